// The rich-text rendition: the plain text of a copy rewritten as a right-to-left RTF
// document, in the face and size the reader draws with, every character above ASCII a Unicode
// escape. Appending joins a new body to the document already on the clipboard with a centred
// separator line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/heap.h"

namespace vaelo::clipboard {

// The face and size the document names: the reader's own, so a paste looks like the page.
struct RtfFont {
    std::u16string face = u"David";  // the family; where it is unknown, David is named
    int halfPoints = 20;             // the body's size in half points (\fs and \afs)
};

// The reader's font as the document names it. `face` is the family the reader draws in, up
// to its first zero unit; an empty one (or one made only of characters a font table cannot
// hold) is named David. `pixels` is the text height the reader asks the platform for, the
// font size of the settings with 0 resolved to the size the reader then draws (negative: a
// character height of that many pixels, drawn as that size too).
RtfFont RtfFontFor(std::u16string_view face, int pixels);
// A reader pixel in half points. The reader asks for its fonts in logical pixels, and the
// desktop's logical pixel is 1/96 inch (the reference density Qt's logical DPI and CSS pixels
// share) while a point is 1/72 inch: points = pixels × 72 / 96 = pixels × 3 / 4, so half points
// = pixels × 3 / 2, rounded to the nearest (13 px = 9.75 pt → 10 pt, \fs20). Heights beyond
// 1000 pixels are drawn at 1000 and named so; 0 and below give the fallback 10 points.
int HalfPointsForPixels(int pixels);

// The header: one font (the face, Hebrew character set, code page 1255), black, white and red,
// a right-to-left document and paragraph aligned right, the size for right-to-left text (\afs,
// which word processors apply to Hebrew) and for the rest (\fs), no fallback bytes after
// Unicode escapes; then CR LF.
std::string RtfHeader(const RtfFont& font = {});
// Five bold red asterisks centred at 36 points, then back to the body's settings at the
// font's size; then CR LF.
std::string RtfSeparator(const RtfFont& font = {});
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
// document cut back, the separator and the new body; then the trailer and a zero byte. The
// header and separator name `font`.
// The block comes from the platform heap; nullptr when there was no memory for it.
struct RtfDocument {
    platform::HeapBytes bytes;
    std::size_t length = 0;  // before the zero byte
};
RtfDocument BuildRtfDocument(std::span<const std::uint8_t> old, std::u16string_view text,
                             const RtfFont& font = {});
// A new document that keeps plain text another program left on the clipboard: the header, the
// body of `previous` (escaped as any text is), the separator and the body of `text`; then the
// trailer and a zero byte.
RtfDocument BuildRtfDocumentAfterText(std::u16string_view previous, std::u16string_view text,
                                      const RtfFont& font = {});

}  // namespace vaelo::clipboard
