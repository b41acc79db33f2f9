#include "index/opening.h"

#include <algorithm>

#include "index/index_format.h"
#include "index/section_cursor.h"

namespace vaelo::index {
namespace {

constexpr std::uint8_t kStateBits = kFlagVisible | kFlagExpanded;

int RowCount(const IndexView& v) { return v.document && v.lines ? v.lineCount : 0; }
bool Shown(const IndexView& v, int row) { return (v.lines[row].flags & kFlagVisible) != 0; }
int Indent(const IndexView& v, int row) { return RowIndent(v, v.lines[row]); }

// One past the last row of the entry that starts at `start`.
int EntryEnd(const IndexView& v, int start) {
    const int n = RowCount(v);
    int row = start + 1;
    while (row < n && EntryStart(v, row) == start) ++row;
    return row;
}

void SetBits(IndexView& v, int start, std::uint8_t bits) {
    for (int r = start, end = EntryEnd(v, start); r < end; ++r)
        v.lines[r].flags = static_cast<std::uint8_t>((v.lines[r].flags & ~kStateBits) | bits);
}

void Recount(IndexView& v) {
    std::uint16_t shown = 0;
    for (int r = 0; r < RowCount(v); ++r)
        if (Shown(v, r)) ++shown;
    v.visibleRows = shown;
    if (shown == 0) v.maxTopRow = 0;
    ComputeMaxTopRow(&v);
    if (v.topRow > v.maxTopRow) v.topRow = v.maxTopRow;
}

// The starts of the entries `row` lies under, innermost first.
std::vector<int> Ancestors(const IndexView& v, int row) {
    std::vector<int> above;
    int indent = Indent(v, row);
    for (int r = EntryStart(v, row) - 1; r >= 0; --r) {
        if (Indent(v, r) >= indent) continue;
        const int start = EntryStart(v, r);
        above.push_back(start);
        indent = Indent(v, start);
        r = start;
    }
    return above;
}

}  // namespace

int CurrentEntryRow(const IndexView& view, std::uint16_t article) {
    const int n = RowCount(view);
    if (article == 0) return -1;
    // Best first: a plain link in the tree, a group that is also the link, the bookmark's copy.
    int found[3] = {-1, -1, -1};
    int bookmarkIndent = -1;  // inside the bookmark group while rows lie deeper than this
    for (int r = 0; r < n; ++r) {
        const IndexLine& line = view.lines[r];
        if (bookmarkIndent >= 0 && Indent(view, r) <= bookmarkIndent) bookmarkIndent = -1;
        if (line.key == kBookmarkGroupKey) {
            bookmarkIndent = Indent(view, r);
            continue;
        }
        if (KeyNumber(line.key) != article || !IsLink(line.key)) continue;
        const int rank = bookmarkIndent >= 0 ? 2 : IsGroup(line.key) ? 1 : 0;
        if (found[rank] < 0) found[rank] = EntryStart(view, r);
        if (rank == 0) break;
    }
    for (int row : found)
        if (row >= 0) return row;
    return -1;
}

void OpenPathTo(IndexView& view, int row) {
    if (row < 0 || row >= RowCount(view)) return;
    const std::vector<int> above = Ancestors(view, row);
    for (int start : above) SetBits(view, start, kStateBits);
    if (above.empty()) {
        SetBits(view, EntryStart(view, row),
                kFlagVisible | (view.lines[row].flags & kFlagExpanded));
    } else {
        // From the outermost: every group on the way is open, so the path and each group's
        // entries show, and groups beside it as they are set.
        ShowOpenSubtree(view, EntryEnd(view, above.back()) - 1);
    }
    Recount(view);
}

void SettleBoxes(IndexView& view) {
    const int n = RowCount(view);
    for (int r = 0; r < n; r = EntryEnd(view, r)) {
        if (!IsGroup(view.lines[r].key) || !Shown(view, r)) continue;
        const int next = EntryEnd(view, r);
        if (next >= n || Indent(view, next) <= Indent(view, r)) continue;  // nothing under it
        const std::uint8_t bits = kFlagVisible | (Shown(view, next) ? kFlagExpanded : 0);
        SetBits(view, r, bits);
    }
}

EntryStates SaveEntryStates(const IndexView& view) {
    EntryStates states;
    for (int r = 0, n = RowCount(view); r < n; r = EntryEnd(view, r))
        states.push_back(view.lines[r].flags & kStateBits);
    return states;
}

void RestoreEntryStates(IndexView& view, const EntryStates& states) {
    std::size_t count = 0;
    for (int r = 0, n = RowCount(view); r < n; r = EntryEnd(view, r)) ++count;
    if (count != states.size()) return;
    std::size_t k = 0;
    for (int r = 0, n = RowCount(view); r < n; r = EntryEnd(view, r)) SetBits(view, r, states[k++]);
    Recount(view);
}

int TopRowPlacing(const IndexView& view, int row) {
    if (row < 0 || row >= RowCount(view) || !Shown(view, row)) return view.topRow;
    int place = 0;  // the row's place among the shown rows
    for (int r = 0; r < row; ++r)
        if (Shown(view, r)) ++place;
    // A third of the page's height above it, in the rows just above it.
    int room = view.height / 3;
    int top = place;
    for (int r = row - 1; r >= 0 && top > 0; --r) {
        if (!Shown(view, r)) continue;
        if (room < view.lines[r].height) break;
        room -= view.lines[r].height;
        --top;
    }
    return std::min(top, static_cast<int>(view.maxTopRow));
}

}  // namespace vaelo::index
