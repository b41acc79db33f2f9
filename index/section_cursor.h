// The keyboard cursor of the Choose Section dialog: one entry of an index view, drawn as a
// frame around its rows, that the arrow, page, Home and End keys move over the visible
// entries. It is kept as the line-table row of the entry's first row; an entry is one record's
// title, which may take several rows.
//
// The tree reads right to left, so Left goes into it and Right out of it, as a right-to-left
// tree view does: Left expands a collapsed group or steps to the first entry under an expanded
// one; Right collapses an expanded group or steps to the entry it lies under.
#pragma once

#include <cstdint>

#include "index/index_view.h"
#include "platform/surface.h"

namespace vaelo::index {

constexpr int kNoCursor = -1;

enum class CursorMove { Up, Down, PageUp, PageDown, Home, End, Parent, FirstChild };

// The first row of the entry that holds `row` (kNoCursor without one).
int EntryStart(const IndexView& view, int row);
// The article's first entry that is not a group (what the dialog reveals), when it shows; else
// the first visible entry; kNoCursor when nothing shows.
int InitialCursor(const IndexView& view, std::uint16_t article);
// Where a move takes the cursor; the cursor itself when it cannot go that way.
int MoveCursor(const IndexView& view, int cursor, CursorMove move);
// A cursor whose entry a collapse hid goes to the nearest visible entry above it, the group
// that hid it.
int MendCursor(const IndexView& view, int cursor);
// The top row that shows the cursor's whole entry with the least scrolling.
int TopRowShowing(const IndexView& view, int cursor);
// The visible row drawn at client height y, kNoCursor below the last one.
int RowAtY(const IndexView& view, int y);
// The cursor's entry counted among all entries, and back: a re-layout at a new width changes
// the rows but not the entries.
int EntryOrdinal(const IndexView& view, int row);
int RowOfEntry(const IndexView& view, int ordinal);
// Frames the cursor's rows that are on the page, on the view's surface (after PaintIndex).
void PaintCursor(IndexView& view, platform::Surface& surface, int cursor);

}  // namespace vaelo::index
