#include "clipboard/rtf.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/utf.h"

namespace vaelo::clipboard {

const HebrewDecompositionRow HebrewDecomposition[28] = {
    {0xFB2A, {0x05E9, 0x05C1, 0}},      {0xFB2B, {0x05E9, 0x05C2, 0}},
    {0xFB2C, {0x05E9, 0x05BC, 0x05C1}}, {0xFB2D, {0x05E9, 0x05BC, 0x05C2}},
    {0xFB30, {0x05D0, 0x05BC, 0}},      {0xFB31, {0x05D1, 0x05BC, 0}},
    {0xFB32, {0x05D2, 0x05BC, 0}},      {0xFB33, {0x05D3, 0x05BC, 0}},
    {0xFB34, {0x05D4, 0x05BC, 0}},      {0xFB35, {0x05D5, 0x05BC, 0}},
    {0xFB36, {0x05D6, 0x05BC, 0}},      {0xFB38, {0x05D8, 0x05BC, 0}},
    {0xFB39, {0x05D9, 0x05BC, 0}},      {0xFB3A, {0x05DA, 0x05BC, 0}},
    {0xFB3B, {0x05DB, 0x05BC, 0}},      {0xFB3C, {0x05DC, 0x05BC, 0}},
    {0xFB3E, {0x05DE, 0x05BC, 0}},      {0xFB40, {0x05E0, 0x05BC, 0}},
    {0xFB41, {0x05E1, 0x05BC, 0}},      {0xFB43, {0x05E3, 0x05BC, 0}},
    {0xFB44, {0x05E4, 0x05BC, 0}},      {0xFB46, {0x05E6, 0x05BC, 0}},
    {0xFB47, {0x05E7, 0x05BC, 0}},      {0xFB48, {0x05E8, 0x05BC, 0}},
    {0xFB49, {0x05E9, 0x05BC, 0}},      {0xFB4A, {0x05EA, 0x05BC, 0}},
    {0xFB4B, {0x05D5, 0x05B9, 0}},      {0, {0, 0, 0}},
};

const HebrewDecompositionRow* FindDecomposition(char16_t c) {
    if (c <= 0x05EA) return nullptr;
    for (const HebrewDecompositionRow* row = HebrewDecomposition; row->character != 0; ++row)
        if (row->character == c) return row;
    return nullptr;
}

namespace {

constexpr std::string_view kParagraphEnd = "\\par\\par\r\n";

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::uint8_t* PutEscape(std::uint8_t* out, unsigned code) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + code % 10);
        code /= 10;
    } while (code != 0);
    *out++ = '\\';
    *out++ = 'u';
    while (n > 0) *out++ = static_cast<std::uint8_t>(digits[--n]);
    return out;
}

std::uint8_t* Put(std::uint8_t* out, std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

std::size_t SizeBody(std::u16string_view text) {
    std::size_t size = 13;
    bool afterEscape = false;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char16_t c = text[i];
        if (c == u' ') {
            std::size_t run = 0;
            while (i < n && text[i] == u' ') ++run, ++i;
            size += run + 1;
            afterEscape = false;
            continue;
        }
        if (IsLineEnd(c)) {
            while (i < n && IsLineEnd(text[i])) ++i;
            size += 12;
            afterEscape = false;
            continue;
        }
        ++i;
        if (c >= 0x21 && c <= 0x7E) {
            size += (c == u'\\' || c == u'{' || c == u'}') ? 2 : 1;
            if (afterEscape && IsDigit(c)) size += 1;
            afterEscape = false;
        } else if (const HebrewDecompositionRow* row = FindDecomposition(c)) {
            for (char16_t code : row->codes)
                if (code != 0) size += 6;
            afterEscape = true;
        } else {
            size += c < 1000 ? 5 : c <= 9999 ? 6 : 7;
            afterEscape = true;
        }
    }
    return size;
}

}  // namespace

std::size_t WriteRtfBody(std::u16string_view text, std::uint8_t* destination) {
    if (destination == nullptr) return SizeBody(text);
    std::uint8_t* out = destination;
    // A reader takes the first space after a control word as its end, so only there does a
    // run of spaces need one more; after a plain character every space would show.
    bool afterEscape = false;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char16_t c = text[i];
        if (c == u' ') {
            std::size_t run = 0;
            while (i < n && text[i] == u' ') ++run, ++i;
            if (afterEscape) ++run;
            std::memset(out, ' ', run);
            out += run;
            afterEscape = false;
            continue;
        }
        if (IsLineEnd(c)) {
            // One paragraph group for a whole run of line ends.
            while (i < n && IsLineEnd(text[i])) ++i;
            out = Put(out, kParagraphEnd);
            afterEscape = false;
            continue;
        }
        ++i;
        if (c >= 0x21 && c <= 0x7E) {
            if (c == u'\\' || c == u'{' || c == u'}') *out++ = '\\';
            // A digit straight after an escape would join its number.
            else if (afterEscape && IsDigit(c)) *out++ = ' ';
            *out++ = static_cast<std::uint8_t>(c);
            afterEscape = false;
        } else if (const HebrewDecompositionRow* row = FindDecomposition(c)) {
            for (char16_t code : row->codes)
                if (code != 0) out = PutEscape(out, code);
            afterEscape = true;
        } else {
            out = PutEscape(out, c);
            afterEscape = true;
        }
    }
    out = Put(out, kParagraphEnd);
    *out = 0;
    return static_cast<std::size_t>(out - destination);
}

namespace {
// The clipboard's copy stops at the first zero byte; so does everything made of it here.
std::span<const std::uint8_t> BeforeZero(std::span<const std::uint8_t> bytes) {
    return bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
}
}  // namespace

RtfAppendPlan PlanRtfAppend(std::span<const std::uint8_t> old) {
    old = BeforeZero(old);
    RtfAppendPlan plan;
    auto isSpace = [](std::uint8_t b) { return b == '\r' || b == '\n' || b == ' ' || b == '\t'; };
    std::size_t end = old.size();
    while (end > 0 && isSpace(old[end - 1])) --end;
    if (end == 0) return plan;  // nothing, or only white space: a new document

    std::size_t start = 0;
    while (start < end && isSpace(old[start])) ++start;
    constexpr std::string_view kMagic = "{\\rtf";
    if (end - start < kMagic.size() ||
        std::memcmp(old.data() + start, kMagic.data(), kMagic.size()) != 0) {
        plan.kind = RtfAppendPlan::Kind::OldAsText;
        return plan;
    }
    // Follow the groups: the document ends at the brace that closes its first one. A backslash
    // takes the next byte with it, so an escaped brace opens or closes nothing.
    std::size_t depth = 0;
    for (std::size_t i = start; i < end; ++i) {
        const std::uint8_t b = old[i];
        if (b == '\\') {
            // A backslash cut off at the end would take our closing brace with it.
            if (i + 1 == end) {
                end = i;
                break;
            }
            ++i;
        } else if (b == '{') {
            ++depth;
        } else if (b == '}') {
            if (depth == 0) continue;  // a stray brace before the document's end: not ours
            if (--depth == 0) {
                // Whatever came after the closing brace is not part of the document.
                plan.kind = RtfAppendPlan::Kind::Append;
                plan.keep = i;
                return plan;
            }
        }
    }
    // Cut off before its closing brace: keep it all and close the groups opened inside the
    // document's own; the trailer closes that one.
    plan.kind = RtfAppendPlan::Kind::Append;
    plan.keep = end;
    plan.closeGroups = depth > 0 ? depth - 1 : 0;
    return plan;
}

RtfDocument BuildRtfDocument(std::span<const std::uint8_t> old, std::u16string_view text) {
    old = BeforeZero(old);
    const RtfAppendPlan plan = PlanRtfAppend(old);
    std::u16string oldText;
    if (plan.kind == RtfAppendPlan::Kind::OldAsText) {
        // Another program's text under the rich-text name: kept as the text it is, read as
        // UTF-8, or byte by byte when it is not.
        const std::string_view bytes(reinterpret_cast<const char*>(old.data()), old.size());
        if (auto decoded = FromUtf8(bytes)) oldText = std::move(*decoded);
        else oldText.assign(old.begin(), old.end());
    }
    const std::size_t body = WriteRtfBody(text, nullptr);
    std::size_t bound = body + kRtfTrailer.size() + 1;
    switch (plan.kind) {
        case RtfAppendPlan::Kind::NewDocument: bound += kRtfHeader.size(); break;
        case RtfAppendPlan::Kind::Append: bound += plan.keep + plan.closeGroups + kRtfSeparator.size(); break;
        case RtfAppendPlan::Kind::OldAsText:
            bound += kRtfHeader.size() + WriteRtfBody(oldText, nullptr) + kRtfSeparator.size();
            break;
    }
    RtfDocument doc;
    doc.bytes = platform::HeapAllocArray<std::uint8_t>(bound);
    if (!doc.bytes) return doc;
    std::uint8_t* out = doc.bytes.get();
    switch (plan.kind) {
        case RtfAppendPlan::Kind::NewDocument: out = Put(out, kRtfHeader); break;
        case RtfAppendPlan::Kind::Append:
            if (plan.keep > 0) std::memcpy(out, old.data(), plan.keep);
            out += plan.keep;
            std::memset(out, '}', plan.closeGroups);
            out += plan.closeGroups;
            out = Put(out, kRtfSeparator);
            break;
        case RtfAppendPlan::Kind::OldAsText:
            out = Put(out, kRtfHeader);
            out += WriteRtfBody(oldText, out);
            out = Put(out, kRtfSeparator);
            break;
    }
    out += WriteRtfBody(text, out);
    out = Put(out, kRtfTrailer);
    *out = 0;
    doc.length = static_cast<std::size_t>(out - doc.bytes.get());
    return doc;
}

}  // namespace vaelo::clipboard
