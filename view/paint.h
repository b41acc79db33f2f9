// Painting a view's page from its line table, and the match highlight drawn over it in blue on
// yellow. The text boxes here are shared with the index view and the title box.
#pragma once

#include <cstdint>

#include "view/text_view.h"

namespace vaelo::view {

// Draws the page that starts at view.topRow: whole lines only, in their styles' fonts and
// colours, rules as one-pixel lines, hang words in their column, all in the view's colour
// set. clear fills the view with its paper first. Then the match, if any (PaintMatch's result). Missing without a view, a
// document or a line table. A topRow past rowCount is first set to maxTopRow.
ViewResult PaintView(TextView* view, bool clear);

// Draws the matched bytes of the page again, blue on yellow. Missing as PaintView.
ViewResult PaintMatch(TextView* view);

// Draws the part of the n bytes at s (a line's text or hang word, drawn at x, y) that lies
// inside the view's match.
void PaintMatchSegment(TextView& view, const std::uint8_t* document, const std::uint8_t* s, int n,
                       int x, int y);

// n LetterCode bytes on one line, converted with the settings in force (Reverse included),
// centred in the rectangle (x, y, w, h); callers give w as the text's measured width.
void DrawTextBox(platform::Surface& surface, const Letters& letters, const std::uint8_t* text,
                 int n, int x, int y, int w, int h);

// DrawTextBox on an opaque background of the given colours; mode and colours come back after.
void DrawTextBoxColored(platform::Surface& surface, const Letters& letters,
                        const std::uint8_t* text, int n, int x, int y, int w, int h,
                        Color textColor, Color backgroundColor);

// Fills (left, top)-(left + width, top + height) with a stock brush, or with a paper colour.
void FillViewRect(platform::Surface& surface, int left, int top, int width, int height,
                  platform::StockBrush brush);
void FillViewRect(platform::Surface& surface, int left, int top, int width, int height, Color paper);

// A rule one pixel high across `rect`, in `colour`.
void DrawRule(platform::Surface& surface, const Rect& rect, Color colour);

}  // namespace vaelo::view
