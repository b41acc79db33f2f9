// The rich-text rendition: the plain text of a copy rewritten as a right-to-left RTF
// document, in one Hebrew font, with every character above ASCII as a Unicode escape. Appending
// joins a new body to the document already on the clipboard with a centred separator line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/heap.h"

namespace vaelo::clipboard {

// 180 bytes: one font (Hebrew character set, code page 1255), black, white and red, a
// right-to-left document and paragraph aligned right, 10 points, no fallback bytes after
// Unicode escapes.
inline constexpr std::string_view kRtfHeader =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset177\\cpg1255 David;}}{\\colortbl\\red0\\green0"
    "\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;}\\rtldoc\\pard\\rtlpar\\qr"
    "\\lang1033\\f0\\fs20\\uc0\r\n";
// 52 bytes: five bold red asterisks centred at 36 points, then back to the body's settings.
inline constexpr std::string_view kRtfSeparator =
    "\\qc\\cf2\\fs72\\b*  *  *  *  *\\b0\\par\\par\\qr\\fs20\\cf0\r\n";
inline constexpr std::string_view kRtfTrailer = "}\r\n";

// A presentation form spelt as its base letter and marks; unused slots hold 0.
struct HebrewDecompositionRow {
    char16_t character;
    char16_t codes[3];
};
// 27 rows, then a row whose character is 0.
extern const HebrewDecompositionRow HebrewDecomposition[28];
// The row for c, or nullptr. Only characters above U+05EA have one.
const HebrewDecompositionRow* FindDecomposition(char16_t c);

// With `destination` null: an upper bound of the body's length (the sizing pass). Otherwise
// writes the body there, ends it with a zero byte and returns the bytes before that zero; the
// destination must hold the sizing pass's count + 1. The body ends with "\par\par" CR LF.
std::size_t WriteRtfBody(std::u16string_view text, std::uint8_t* destination);

// How a new body joins what the clipboard held under the rich-text format.
struct RtfAppendPlan {
    enum class Kind {
        NewDocument,  // nothing worth keeping (absent, empty or only white space)
        Append,       // keep `keep` bytes of the old document, close `closeGroups` groups
        OldAsText,    // not a rich-text document: its bytes become the text of a new one
    };
    Kind kind = Kind::NewDocument;
    std::size_t keep = 0;
    std::size_t closeGroups = 0;
};

// Decides the cut-back of an old document. Any bytes at all are safe input: nothing before the
// start or past the end is read, and a zero byte ends the old content as it ends the
// clipboard's copy. A document is cut back to just before the brace that closes
// it (white space after it dropped first); one that is cut off before its closing brace is
// kept whole, and the groups still open inside it are closed before the separator.
RtfAppendPlan PlanRtfAppend(std::span<const std::uint8_t> old);

// The whole document: the header and the body of `text`, or, with an old document, that
// document cut back, the separator and the new body; then the trailer and a zero byte.
// The block comes from the platform heap; nullptr when there was no memory for it.
struct RtfDocument {
    platform::HeapBytes bytes;
    std::size_t length = 0;  // before the zero byte
};
RtfDocument BuildRtfDocument(std::span<const std::uint8_t> old, std::u16string_view text);

}  // namespace vaelo::clipboard
