// The text view: one document shown in a rectangle of a drawing surface. The view owns the
// document it adopted, its line table and its font cache; the surface belongs to its owner and
// outlives the view. What it shares with the index view is in view_core.h and line_table.h;
// layout, painting and scrolling live in layout.h, paint.h and scroll.h. This file holds the
// record and the operations that create, resize, re-font and release it.
#pragma once

#include <cstdint>

#include "content/document.h"
#include "content/letter_code.h"
#include "platform/surface.h"
#include "view/font_spec.h"
#include "view/heap_object.h"
#include "view/line_table.h"
#include "view/selection.h"
#include "view/view_core.h"
#include "view/view_result.h"

namespace vaelo::view {

// One display line. The table ends with an all-zero entry.
struct ViewLine {
    std::uint16_t textOffset = 0;  // first text byte of the line (a rule: its empty text)
    std::uint16_t length = 0;      // bytes drawn at x; a hang word is not counted
    std::uint16_t x = 0;           // left edge of that text on the surface
    std::uint16_t hang = 0;        // hang column width on a hanging first line, else 0
    std::uint16_t width = 0;       // measured width of the text at x, or the rule's length
    std::uint16_t height = 0;      // row height of the line's font
    std::uint8_t flags = 0;        // record flags; ParaBlankAfter only on a record's last line
};

// The terminating entry. Real lines always start at offset 2 or later (after the first
// record's flags and indent bytes), so a line whose flags are 0 (a record with the flags 0x80
// on a line that is not its last) is never taken for the end of the table.
constexpr bool IsTableEnd(const ViewLine& line) { return line.flags == 0 && line.textOffset == 0; }
constexpr bool HasBlankAfter(const ViewLine& line) {
    return (line.flags & content::ParaBlankAfter) != 0;
}

struct TextView : ViewCore, LineTable<ViewLine> {
    std::uint16_t rowCount = 0;   // display rows of the layout, blank rows included
    std::uint16_t markStart = 0;  // with markEnd 0 as well: no match
    std::uint16_t markEnd = 0;    // one past the match's last byte
    Selection selection;          // in reading positions: a layout of the own document keeps it
    SelectionColours selectionColours;
};

using TextViewPtr = HeapPtr<TextView>;

// Creates an empty view on `surface` (nothing without one, or when memory runs out). rect may
// be null; capacity entries of line table are made up front when above 0. letters tells the
// view the letter settings in force; buffer is the conversion buffer shared by the program's
// views, or null for one of the view's own.
TextViewPtr CreateTextView(platform::Surface* surface, const Rect* rect, const FontSpec& spec,
                           int capacity, LetterSource letters = {},
                           content::ConversionBuffer* buffer = nullptr);

// Missing without a view, BadSize for a width or height of 0 or less (nothing changes), else
// the result of laying the view's own document out again at the new size.
ViewResult ResizeTextView(TextView* view, int width, int height);

// With a spec: takes it, remakes every cached font, lays the own document out again and
// repaints with clearing (LayoutFailed when the layout fails, else the paint's result).
// Without one: deletes every cached font (the nodes stay) and returns Ok. Missing without a
// view.
ViewResult SetViewFontSpec(TextView* view, const FontSpec* spec);

// Releases the view with everything it owns.
void ReleaseTextView(TextViewPtr& view);

}  // namespace vaelo::view
