// Copy and Append of a selection: the article's own renditions (its plain text, and the RTF
// document made from it at the Unicode base) cut to the selected characters. The cut is made
// on the plain text in reading order, so the selection's text is exactly the part of the
// article's text that the selection covers; the primary selection gets the same text.
#pragma once

#include <cstddef>
#include <string>

#include "clipboard/transfer.h"
#include "view/selection.h"
#include "view/text_view.h"

namespace vaelo::clipboard {

// The unit of the document's rendition (RenderDocumentText) where reading position `position`
// stands: a position inside a record's text counts from that text's first unit; a position
// before a record's text (its header bytes, a rule) stands at the start of the record's line.
std::size_t RenditionUnit(const std::uint8_t* doc, std::uint32_t length, std::uint32_t position);

// The text a copy of `range` writes. Empty with `result` Overflow or NoMemory when the
// rendition could not be made.
std::u16string SelectionText(const content::Document& document,
                             const content::LetterOptions& settings, view::ReadingRange range,
                             CopyResult* result, Allocator allocate = HeapAllocator);

// Copies (or appends) the view's selection as Copy does the article: plain text, and RTF
// beside it at the Unicode base; the primary selection gets the plain text. NothingToCopy
// without a view, a document or a selection.
CopyResult CopySelection(const view::TextView* view, const content::LetterOptions& settings,
                         bool append, const RtfFont& font, Allocator allocate);

// Hands the view's selection to the primary selection alone (after a drag, as X11 programs do);
// nothing without a selection or where the desktop has none.
void OfferPrimarySelection(const view::TextView* view, const content::LetterOptions& settings);

}  // namespace vaelo::clipboard
