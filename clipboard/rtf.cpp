#include "clipboard/rtf.h"

#include <algorithm>
#include <cstdint>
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

int HalfPointsForPixels(int pixels) {
    constexpr int kFallback = 20;
    constexpr int kLargestPixels = 1000;  // the tallest font the reader draws
    if (pixels <= 0) return kFallback;
    pixels = std::min(pixels, kLargestPixels);
    return (pixels * 3 + 1) / 2;  // × 3 / 2, half a half point rounded up
}

RtfFont RtfFontFor(std::u16string_view face, int pixels) {
    RtfFont font;
    face = face.substr(0, face.find(u'\0'));
    if (!face.empty()) font.face.assign(face);
    // A negative size is a character height, drawn at that many pixels as a positive one is.
    const long long height = pixels < 0 ? -static_cast<long long>(pixels) : pixels;
    font.halfPoints = HalfPointsForPixels(static_cast<int>(std::min(height, 1000LL)));
    return font;
}

namespace {

// The face as a font table entry holds it. A semicolon would end the entry and a control
// character means nothing in a name: both are left out. Backslash and braces are escaped, and
// everything beyond ASCII is a Unicode escape with its one fallback byte (the table comes
// before \uc0, so a reader that honours escapes skips the '?' and one that does not shows it).
std::string FontTableName(std::u16string_view face) {
    std::string out;
    for (const char16_t c : face) {
        if (c == 0) break;
        if (c == u';' || c < 0x20 || c == 0x7F) continue;
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned>(c)) + "?";
        }
    }
    // A name of nothing but spaces names no font.
    if (out.find_first_not_of(' ') == std::string::npos) return "David";
    return out;
}

// The size for right-to-left text (\afs after \rtlch) and for the rest (\fs after \ltrch):
// word processors take Hebrew's size from the first and would leave it at their default
// with \fs alone.
std::string SizeWords(int halfPoints) {
    const std::string n = std::to_string(halfPoints);
    return "\\rtlch\\afs" + n + "\\ltrch\\fs" + n;
}

}  // namespace

std::string RtfHeader(const RtfFont& font) {
    const std::string n = std::to_string(font.halfPoints);
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset177\\cpg1255 " + FontTableName(font.face) +
           ";}}{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0"
           "\\blue0;}\\rtldoc\\pard\\rtlpar\\qr\\lang1033\\rtlch\\af0\\afs" +
           n + "\\ltrch\\f0\\fs" + n + "\\uc0\r\n";
}

std::string RtfSeparator(const RtfFont& font) {
    return "\\qc\\cf2\\fs72\\b*  *  *  *  *\\b0\\par\\par\\qr" + SizeWords(font.halfPoints) +
           "\\cf0\r\n";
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

namespace {

// The longest text a document is made of: a body's bound is at most 21 bytes a unit, so two
// texts this long and the rest cannot wrap the sizing around. Far beyond any clipboard a
// desktop holds; a longer text gets no document, as if memory ran out.
constexpr std::size_t kLargestText = SIZE_MAX / 64;

// The document from its parts: the old document's kept bytes (with groups to close) or a
// header, a first text (another program's, kept as text), the separator before the new body
// when something came before it, the new body and the trailer.
RtfDocument Assemble(const RtfAppendPlan& plan, std::span<const std::uint8_t> old,
                     std::u16string_view previous, std::u16string_view text, const RtfFont& font) {
    RtfDocument doc;
    if (text.size() > kLargestText || previous.size() > kLargestText) return doc;
    const bool append = plan.kind == RtfAppendPlan::Kind::Append;
    const bool keepText = !previous.empty();
    const std::string header = append ? std::string() : RtfHeader(font);
    const std::string separator = append || keepText ? RtfSeparator(font) : std::string();
    std::size_t bound =
        header.size() + separator.size() + WriteRtfBody(text, nullptr) + kRtfTrailer.size() + 1;
    if (append) bound += plan.keep + plan.closeGroups;
    if (keepText) bound += WriteRtfBody(previous, nullptr);
    doc.bytes = platform::HeapAllocArray<std::uint8_t>(bound);
    if (!doc.bytes) return doc;
    std::uint8_t* out = doc.bytes.get();
    if (append) {
        if (plan.keep > 0) std::memcpy(out, old.data(), plan.keep);
        out += plan.keep;
        std::memset(out, '}', plan.closeGroups);
        out += plan.closeGroups;
    }
    out = Put(out, header);
    if (keepText) out += WriteRtfBody(previous, out);
    out = Put(out, separator);
    out += WriteRtfBody(text, out);
    out = Put(out, kRtfTrailer);
    *out = 0;
    doc.length = static_cast<std::size_t>(out - doc.bytes.get());
    return doc;
}

}  // namespace

RtfDocument BuildRtfDocument(std::span<const std::uint8_t> old, std::u16string_view text,
                             const RtfFont& font) {
    old = BeforeZero(old);
    const RtfAppendPlan plan = PlanRtfAppend(old);
    if (plan.kind != RtfAppendPlan::Kind::OldAsText) return Assemble(plan, old, {}, text, font);
    // Another program's text under the rich-text name: kept as the text it is, read as UTF-8,
    // or byte by byte when it is not.
    const std::string_view bytes(reinterpret_cast<const char*>(old.data()), old.size());
    std::u16string previous;
    if (auto decoded = FromUtf8(bytes))
        previous = std::move(*decoded);
    else
        previous.assign(old.begin(), old.end());
    return Assemble(plan, old, previous, text, font);
}

RtfDocument BuildRtfDocumentAfterText(std::u16string_view previous, std::u16string_view text,
                                      const RtfFont& font) {
    return Assemble(RtfAppendPlan{}, {}, previous, text, font);
}

}  // namespace vaelo::clipboard
