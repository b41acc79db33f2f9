// The index tree view: an index list shown as a collapsible tree of right-aligned rows, each
// entry indented by its level from the right edge, with a 9 × 9 box or page icon beside it.
// The view keeps the visible and expanded state per row in its own line table; the list's
// flags bytes are never written, so every layout starts again from the list's initial state.
// The view owns its list, its line table and its fonts; the surface belongs to the dialog. What
// it shares with the text view (surface, rectangle, scroll state, fonts, letter settings, the
// growable table) is view/view_core.h and view/line_table.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "content/document.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "view/font_spec.h"
#include "view/heap_object.h"
#include "view/line_table.h"
#include "view/view_core.h"
#include "view/view_result.h"

namespace vaelo::index {

// One display row. The table ends with an all-zero entry (a zero flags byte ends every walk).
struct IndexLine {
    std::uint16_t textOffset = 0;  // first stored title byte of the row
    std::uint16_t length = 0;      // title bytes in the row
    std::uint16_t x = 0;           // left edge of the row's text on the surface
    std::uint16_t width = 0;       // drawn width of the row's text
    std::uint16_t height = 0;      // text height of the row's font
    std::uint16_t key = 0;         // key of the entry the row belongs to
    std::uint8_t flags = 0;        // the record's flags; 0x80 and 0x40 then change per row
};

// The three icons: a collapsed group, an expanded group, any other entry. A missing one draws
// nothing.
struct IndexIcons {
    std::array<std::optional<platform::SmallBitmap>, 3> bitmaps;
};
constexpr std::uint16_t kIconIds[3] = {201, 202, 203};
// The top-left 9 × 9 pixels of a stored bitmap; nullopt when the bytes are not a bitmap or it
// is smaller than that.
std::optional<platform::SmallBitmap> SmallBitmapOf(platform::ResourceBytes bytes);
// The icons from the installed resources.
IndexIcons LoadIndexIcons();

struct IndexView : view::ViewCore, view::LineTable<IndexLine> {
    std::uint16_t visibleRows = 0;  // entries with the visible bit: the rows topRow counts
    IndexIcons icons;
    int current = -1;  // first row of the entry drawn on the current page's highlight; -1 none
};

using IndexViewPtr = view::HeapPtr<IndexView>;

// HitTestIndex: no row lies under the point.
constexpr std::int32_t kNoRow = static_cast<std::int32_t>(0x80000000u);

// Icon and text: the icon's left edge is 4 pixels right of the text; the title area a tap
// chooses reaches 13 pixels right of the text.
constexpr int kIconGap = 4;
constexpr int kIconArea = 13;

// A view on `surface` (none without one, or without memory). rect may be null; with a capacity
// above 0 that many rows of table are made up front.
IndexViewPtr CreateIndexView(platform::Surface* surface, const Rect* rect, const FontSpec& spec,
                             int capacity, IndexIcons icons = {}, view::LetterSource letters = {});

// Lays `list` out. Ok: done (the view owns the list); NothingToDo without a list (with
// releaseOld the view's list is released); EmptyDocument when the first record is missing or
// its title empty (the view then shows nothing); OutOfMemory when the table cannot grow (the
// table ends after the rows made, and the list is kept); Missing without a view. releaseOld
// releases the list held before.
view::ViewResult LayoutIndex(IndexView* view, content::Document list, bool releaseOld);

// Lays the view's own list out again at a new size; left and top stay. NothingToDo without a
// list, Missing without a view.
view::ViewResult ResizeIndexView(IndexView* view, int width, int height);

// With a spec: takes it, remakes the cached fonts, lays out again and repaints (LayoutFailed
// when the layout fails or there is no list, else the paint's result). Without: releases every
// cached font, returns Ok.
view::ViewResult SetIndexFont(IndexView* view, const FontSpec* spec);

void DestroyIndexView(IndexViewPtr& view);

// The largest useful topRow, stored in maxTopRow; -1 (unchanged) without rows to count.
int ComputeMaxTopRow(IndexView* view);

// Draws the rows from topRow down while whole rows fit. Ok, or Missing without view, list or
// table.
view::ViewResult PaintIndex(IndexView* view, bool erase);

// Moves topRow by delta, never below 0; clamp (or a row past visibleRows) keeps it at most
// maxTopRow. repaint: a move paints with erase and returns the paint's result, no move
// returns Unchanged. Without repaint Moved or Unchanged. Missing without a view.
view::ViewResult ScrollIndex(IndexView* view, int delta, bool repaint, bool clamp);

// A tap at (x, y): an article number above 0 (a link's title or icon), 0 for nothing, a
// negative group id after a toggle, kNoRow when no row lies under the point.
std::int32_t HitTestIndex(IndexView* view, int x, int y);

// Expands or collapses the entry of `row`, repaints, and returns -(key & 0x3FFF).
std::int32_t ToggleEntry(IndexView* view, std::uint16_t row);

// {key, expanded bit} of every visible entry in table order, then a zero key.
using ExpansionList = platform::HeapArray<std::uint16_t>;
ExpansionList SaveExpansion(IndexView* view);
// Shows again, and expands again, the entries of the list; bits are only added. Ok, or
// Missing without list, table or saved list.
view::ViewResult RestoreExpansion(IndexView* view, const std::uint16_t* saved);

// Opens the tree down to the article's first entry that is not a group, unless that entry is
// visible already.
void RevealArticle(IndexView* view, std::uint16_t article);

// Shows the subtree under the entry whose last row is `last` as its groups are set: an entry
// shows when the one it lies under shows and is expanded, and hides otherwise. Counts
// visibleRows; the caller computes maxTopRow.
void ShowOpenSubtree(IndexView& view, int last);

// The indent of a row: level × 13, or 0 for a level too deep for the view. Tree comparisons
// compare these.
std::uint16_t RowIndent(const IndexView& view, const IndexLine& line);

}  // namespace vaelo::index
