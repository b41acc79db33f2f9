/*
 * Finds and moves the dialog's keyboard cursor over an index view's line table, where consecutive
 * rows that Continues joins make one entry. The scrolling, hit-testing and painting functions
 * first collect the visible rows in order (ShownRows). topRow is a place in that list, so these
 * functions walk it from topRow and stop at the first row that no longer fits the view's height.
 * MoveCursor mends the cursor before moving it, so a row left over from before a collapse still
 * lands on a visible entry.
 */
#include "index/section_cursor.h"

#include <algorithm>
#include <vector>

#include "index/index_format.h"

namespace vaelo::index {
namespace {

// Zero rows without a document or a line table, so every loop bounded by it does nothing on an
// empty view.
int RowCount(const IndexView& v) { return v.document && v.lines ? v.lineCount : 0; }
bool Shown(const IndexView& v, int row) { return (v.lines[row].flags & kFlagVisible) != 0; }

// Row b goes on with row a's title. A title's rows take its stored bytes from the end
// backwards, and a later record lies further on in the list, so a smaller offset under the
// same key is the same title; two records that share a key stay two entries.
bool Continues(const IndexLine& a, const IndexLine& b) { return b.key == a.key && b.textOffset < a.textOffset; }

// Walks only forward, so `start` must already be an entry's first row; returns one past the
// entry's last row.
int EntryEnd(const IndexView& v, int start) {
    int row = start + 1;
    while (row < RowCount(v) && Continues(v.lines[row - 1], v.lines[row])) ++row;
    return row;
}

// Rows with the visible flag, in rising order; a place in this list is what topRow and the page
// arithmetic count.
std::vector<int> ShownRows(const IndexView& v) {
    std::vector<int> rows;
    for (int r = 0; r < RowCount(v); ++r)
        if (Shown(v, r)) rows.push_back(r);
    return rows;
}

// The first shown row of each shown entry, in order.
std::vector<int> ShownEntries(const IndexView& v, const std::vector<int>& shown) {
    std::vector<int> entries;
    for (int r : shown) {
        const int start = EntryStart(v, r);
        // Rows arrive rising, so an entry's rows are adjacent and comparing with the last start
        // keeps each entry once.
        if (entries.empty() || entries.back() != start) entries.push_back(start);
    }
    return entries;
}

int PlaceOf(const std::vector<int>& rows, int row) {
    const auto it = std::lower_bound(rows.begin(), rows.end(), row);
    return it != rows.end() && *it == row ? static_cast<int>(it - rows.begin()) : -1;
}

// The rows a page shows from topRow, at least one.
int PageRows(const IndexView& v, const std::vector<int>& shown) {
    int remaining = v.height;
    int rows = 0;
    // topRow indexes `shown`, not the line table; a row that only partly fits ends the page.
    for (std::size_t k = v.topRow; k < shown.size(); ++k) {
        const int h = v.lines[shown[k]].height;
        if (remaining < h) break;
        remaining -= h;
        ++rows;
    }
    // An empty page, or a first row taller than the height, still counts one row, so a page move
    // is never zero rows.
    return std::max(1, rows);
}

}  // namespace

int EntryStart(const IndexView& view, int row) {
    if (row < 0 || row >= RowCount(view)) return kNoCursor;
    while (row > 0 && Continues(view.lines[row - 1], view.lines[row])) --row;
    return row;
}

int InitialCursor(const IndexView& view, std::uint16_t article) {
    const int n = RowCount(view);
    // Only the article's first non-group row is tried. When that row is hidden the search stops,
    // and the first visible entry is chosen instead; article 0 skips the search.
    if (article != 0)
        for (int r = 0; r < n; ++r) {
            const std::uint16_t key = view.lines[r].key;
            if (KeyNumber(key) == article && !IsGroup(key)) {
                if (Shown(view, r)) return EntryStart(view, r);
                break;
            }
        }
    for (int r = 0; r < n; ++r)
        if (Shown(view, r)) return EntryStart(view, r);
    return kNoCursor;
}

int MendCursor(const IndexView& view, int cursor) {
    const int n = RowCount(view);
    if (cursor >= 0 && cursor < n && Shown(view, cursor)) return EntryStart(view, cursor);
    // Starting from min(cursor, n) makes a cursor past the list look from the last row; kNoCursor
    // (-1) gives -2, skips this loop and falls to the first shown row below.
    for (int r = std::min(cursor, n) - 1; r >= 0; --r)
        if (Shown(view, r)) return EntryStart(view, r);
    for (int r = std::max(cursor, 0); r < n; ++r)
        if (Shown(view, r)) return EntryStart(view, r);
    return kNoCursor;
}

int MoveCursor(const IndexView& view, int cursor, CursorMove move) {
    cursor = MendCursor(view, cursor);
    if (cursor == kNoCursor) return kNoCursor;
    const std::vector<int> shown = ShownRows(view);
    const std::vector<int> entries = ShownEntries(view, shown);
    // The cursor and every element of `entries` come from EntryStart of a shown row, so k is
    // always found here.
    const int k = PlaceOf(entries, cursor);
    const int last = static_cast<int>(entries.size()) - 1;
    const std::uint16_t indent = RowIndent(view, view.lines[cursor]);
    switch (move) {
        case CursorMove::Up: return entries[std::max(k - 1, 0)];
        case CursorMove::Down: return entries[std::min(k + 1, last)];
        case CursorMove::Home: return entries.front();
        case CursorMove::End: return entries.back();
        case CursorMove::PageUp:
        case CursorMove::PageDown: {
            const int page = PageRows(view, shown);
            // Pages count shown rows, not entries: with 5 rows fitting and the cursor at place 3,
            // PageDown lands on the entry holding shown[8], clamped to the list's ends.
            const int at = PlaceOf(shown, cursor) + (move == CursorMove::PageDown ? page : -page);
            const int target = EntryStart(view, shown[std::clamp(at, 0, static_cast<int>(shown.size()) - 1)]);
            // An entry taller than the page still moves on by one.
            if (target == cursor) return entries[std::clamp(move == CursorMove::PageDown ? k + 1 : k - 1, 0, last)];
            return target;
        }
        case CursorMove::Parent:
            // The rows above a first row belong to other entries; the nearest shown one with a
            // smaller indent is the group the entry lies under.
            for (int r = cursor - 1; r >= 0; --r)
                if (Shown(view, r) && RowIndent(view, view.lines[r]) < indent) return EntryStart(view, r);
            return cursor;
        case CursorMove::FirstChild: {
            // The row right after the entry is its first child only when it shows and is indented
            // deeper; a collapsed group's next row is hidden, so the cursor stays.
            const int next = EntryEnd(view, cursor);
            if (next < RowCount(view) && Shown(view, next) && RowIndent(view, view.lines[next]) > indent) return next;
            return cursor;
        }
    }
    return cursor;
}

int TopRowShowing(const IndexView& view, int cursor) {
    const std::vector<int> shown = ShownRows(view);
    const int first = PlaceOf(shown, cursor);
    // A hidden cursor, or an empty list, keeps the scroll as it is.
    if (first < 0) return view.topRow;
    int last = first;
    const int end = EntryEnd(view, cursor);
    while (last + 1 < static_cast<int>(shown.size()) && shown[last + 1] < end) ++last;
    // topRow may point past the list after a collapse, so it is clamped to the last shown place.
    int top = std::min<int>(view.topRow, static_cast<int>(shown.size()) - 1);
    if (first < top) return first;
    int used = 0;
    for (int k = top; k <= last; ++k) used += view.lines[shown[k]].height;
    while (used > view.height && top < first) used -= view.lines[shown[top++]].height;
    return top;
}

int RowAtY(const IndexView& view, int y) {
    if (y < view.top) return kNoCursor;
    const std::vector<int> shown = ShownRows(view);
    int bottom = view.top;
    int remaining = view.height;
    for (std::size_t k = view.topRow; k < shown.size(); ++k) {
        const int h = view.lines[shown[k]].height;
        if (remaining < h) break;
        remaining -= h;
        bottom += h;
        // A y on a row's lower edge counts for that row; rows that do not fully fit on the page
        // are never hit.
        if (y <= bottom) return shown[k];
    }
    return kNoCursor;
}

int EntryOrdinal(const IndexView& view, int row) {
    if (row < 0 || row >= RowCount(view)) return kNoCursor;
    int ordinal = 0;
    // Counts the entry boundaries up to `row`, so every row of one entry gives the same ordinal,
    // and the first entry gives 0.
    for (int r = 1; r <= row; ++r)
        if (!Continues(view.lines[r - 1], view.lines[r])) ++ordinal;
    return ordinal;
}

int RowOfEntry(const IndexView& view, int ordinal) {
    const int n = RowCount(view);
    if (ordinal < 0 || n == 0) return kNoCursor;
    int start = 0;
    // An ordinal past the last entry gives the last entry's start.
    for (int r = 1; r < n && ordinal > 0; ++r)
        if (!Continues(view.lines[r - 1], view.lines[r])) {
            start = r;
            --ordinal;
        }
    return start;
}

void PaintCursor(IndexView& view, platform::Surface& surface, int cursor) {
    if (cursor < 0 || cursor >= RowCount(view)) return;
    const int end = EntryEnd(view, cursor);
    const std::vector<int> shown = ShownRows(view);
    int y = view.top;
    int remaining = view.height;
    Rect frame{};
    bool any = false;
    for (std::size_t k = view.topRow; k < shown.size(); ++k) {
        const IndexLine& line = view.lines[shown[k]];
        if (remaining < line.height) break;
        // Only rows of the cursor's entry that lie on the page join the frame.
        if (shown[k] >= cursor && shown[k] < end) {
            // Rows are indented from the right edge; a row's box runs from 2 pixels left of its
            // text to 2 pixels beyond the icon area.
            const int right = view.left + view.width - RowIndent(view, line);
            const Rect row{right - line.width - 2, y, right + kIconArea + 2, y + line.height};
            // Rows come downward, so the first sets the top, each later one moves the bottom, and
            // the sides widen to cover all of them.
            frame = any ? Rect{std::min(frame.left, row.left), frame.top, std::max(frame.right, row.right), row.bottom}
                        : row;
            any = true;
        }
        y += line.height;
        remaining -= line.height;
    }
    if (!any) return;
    frame.left = std::max(frame.left, view.left);
    frame.right = std::min(frame.right, view.left + view.width);
    const platform::ObjectHandle brush = surface.CreateSolidBrush(view.colours->cursorFrame);
    // Four one-pixel strips draw the outline without filling it.
    surface.FillRect({frame.left, frame.top, frame.right, frame.top + 1}, brush);
    surface.FillRect({frame.left, frame.bottom - 1, frame.right, frame.bottom}, brush);
    surface.FillRect({frame.left, frame.top, frame.left + 1, frame.bottom}, brush);
    surface.FillRect({frame.right - 1, frame.top, frame.right, frame.bottom}, brush);
    surface.DeleteObject(brush);
}

}  // namespace vaelo::index
