#include "clipboard/rtf.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

std::uint8_t* Put(std::uint8_t* out, std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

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

// How a character is written, for the characters below U+0800 (Hebrew among them), made once:
// the writing pass looks a character up instead of deciding on it, and writes it as one 8-byte
// store.
enum Class : std::uint8_t { kSpace, kLineEnd, kPlain, kDigit, kEscape };
struct Spelling {
    std::uint8_t bytes[8];  // the bytes to write, then padding
    std::uint8_t length;    // bytes written
    Class kind;
};
constexpr unsigned kTabled = 0x800;

const Spelling* SpellingTable() {
    static const auto table = [] {
        std::vector<Spelling> t(kTabled);
        for (unsigned c = 0; c < kTabled; ++c) {
            Spelling& e = t[c];
            std::memset(&e, 0, sizeof e);
            if (c == ' ') {
                e.bytes[0] = ' ';
                e.length = 1;
                e.kind = kSpace;
            } else if (c == '\r' || c == '\n') {
                e.kind = kLineEnd;
            } else if (c >= 0x21 && c <= 0x7E) {
                const bool escaped = c == '\\' || c == '{' || c == '}';
                e.kind = c >= '0' && c <= '9' ? kDigit : kPlain;
                e.length = escaped ? 2 : 1;
                e.bytes[0] = '\\';
                e.bytes[escaped ? 1 : 0] = static_cast<std::uint8_t>(c);
            } else {
                e.kind = kEscape;
                e.length = static_cast<std::uint8_t>(PutEscape(e.bytes, c) - e.bytes);
            }
        }
        return t;
    }();
    return table.data();
}

std::uint8_t* PutLarge(std::uint8_t* out, char16_t c) {
    if (const HebrewDecompositionRow* row = FindDecomposition(c)) {
        for (char16_t code : row->codes)
            if (code != 0) out = PutEscape(out, code);
        return out;
    }
    return PutEscape(out, c);
}

// A bound, not the size, in one pass that the compiler turns into vector code: 7 bytes a
// character cover every spelling (an escape of up to five digits; a space or digit with the
// space that may go before it) but two: a line end, which may start a 10-byte paragraph group
// (3 more), and a presentation form, which may decompose into three 6-byte escapes (11 more).
// 13 for the closing group and the zero after it.
std::size_t SizeBody(std::u16string_view text) {
    std::size_t lineEnds = 0, forms = 0;
    for (const char16_t c : text) {
        lineEnds += (c == u'\r') | (c == u'\n');
        forms += c >= 0xFB1D;
    }
    return 13 + 7 * text.size() + 3 * lineEnds + 11 * forms;
}

}  // namespace

std::size_t WriteRtfBody(std::u16string_view text, std::uint8_t* destination) {
    if (destination == nullptr) return SizeBody(text);
    const Spelling* table = SpellingTable();
    std::uint8_t* out = destination;
    // Within the sizing pass's bound every character is followed by at least the closing
    // paragraph group, so the 8-byte stores and the space stored ahead stay inside the block.
    Class previous = kPlain;
    for (const char16_t c : text) {
        const Class kind = c < kTabled ? table[c].kind : kEscape;
        // A reader takes the first space after a control word as its end, and a digit right
        // after one would join its number: both get a space of their own there. After a plain
        // character every space shows, so nothing is added.
        *out = ' ';
        out += ((kind == kSpace) | (kind == kDigit)) & (previous == kEscape);
        if (kind == kLineEnd) {
            // One paragraph group for a whole run of line ends.
            if (previous != kLineEnd) out = Put(out, kParagraphEnd);
        } else if (c < kTabled) {
            std::memcpy(out, table[c].bytes, 8);
            out += table[c].length;
        } else {
            out = PutLarge(out, c);
        }
        previous = kind;
    }
    out = Put(out, kParagraphEnd);
    *out = 0;
    return static_cast<std::size_t>(out - destination);
}

namespace {
// The clipboard's copy stops at the first zero byte; so does everything made of it here.
std::span<const std::uint8_t> BeforeZero(std::span<const std::uint8_t> bytes) {
    return bytes.first(
        static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), 0) - bytes.begin()));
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
        if (auto decoded = FromUtf8(bytes))
            oldText = std::move(*decoded);
        else
            oldText.assign(old.begin(), old.end());
    }
    const std::size_t body = WriteRtfBody(text, nullptr);
    std::size_t bound = body + kRtfTrailer.size() + 1;
    switch (plan.kind) {
        case RtfAppendPlan::Kind::NewDocument:
            bound += kRtfHeader.size();
            break;
        case RtfAppendPlan::Kind::Append:
            bound += plan.keep + plan.closeGroups + kRtfSeparator.size();
            break;
        case RtfAppendPlan::Kind::OldAsText:
            bound += kRtfHeader.size() + WriteRtfBody(oldText, nullptr) + kRtfSeparator.size();
            break;
    }
    RtfDocument doc;
    doc.bytes = platform::HeapAllocArray<std::uint8_t>(bound);
    if (!doc.bytes) return doc;
    std::uint8_t* out = doc.bytes.get();
    switch (plan.kind) {
        case RtfAppendPlan::Kind::NewDocument:
            out = Put(out, kRtfHeader);
            break;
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
