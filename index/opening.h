// Where the table of contents opens, and what it keeps: the current page's entry found in the
// book's own tree, every group above it opened to all its entries, the page placed a third of
// the way down; boxes that tell the truth (a minus box only over entries that show); and the
// shown and expanded state of every entry carried across a new layout at another width.
#pragma once

#include <cstdint>
#include <vector>

#include "index/index_view.h"

namespace vaelo::index {

// The first row of the article's entry in the book's own tree (outside the bookmark group): a
// plain link, else a group that is also its link; the bookmark group's copy only when the tree
// lacks the article. -1 for none.
int CurrentEntryRow(const IndexView& view, std::uint16_t article);

// Opens every group above `row` to all its entries (groups among them as they are set) and
// shows the row's own entry. Counts visibleRows and maxTopRow again.
void OpenPathTo(IndexView& view, int row);

// A shown group's box says whether its entries show: its expanded bit is set exactly when the
// first entry under it shows. A group with nothing under it keeps its bit.
void SettleBoxes(IndexView& view);

// The visible and expanded bits of every entry, in entry order. Entries stay what they are
// at any width; only their rows change.
using EntryStates = std::vector<std::uint8_t>;
EntryStates SaveEntryStates(const IndexView& view);
// Puts the saved bits back on every row of each entry, exactly: what the user collapsed stays
// collapsed. A list with another number of entries is left as laid out. Counts visibleRows and
// maxTopRow again.
void RestoreEntryStates(IndexView& view, const EntryStates& states);

// The topRow that puts the entry of `row` about a third of the way down the page (as high
// as the end of the list allows), or topRow unchanged when the row does not show.
int TopRowPlacing(const IndexView& view, int row);

}  // namespace vaelo::index
