#include "index/choose_section.h"

#include <algorithm>
#include <optional>

#include "index/accessible_tree.h"
#include "index/index_format.h"
#include "index/opening.h"
#include "index/section_cursor.h"
#include "platform/modal.h"
#include "platform/platform.h"

namespace vaelo::index {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

platform::Dialogs& Dialogs() { return *platform::Current().dialogs; }

int ScrollBarWidth() {
    auto* system = platform::Current().system;
    return system != nullptr ? system->ScrollBarWidth() : 0;
}

// The client area less the scroll bar's width at its right edge.
Rect ClientLessBar(platform::WindowId dialog) {
    Rect r = Dialogs().ClientRect(dialog);
    r.right -= ScrollBarWidth();
    return r;
}

// Range 0..maxTopRow and position topRow, in one request.
void UpdateScrollBar(ChooseSectionState& s) {
    if (!s.view) return;
    Dialogs().SetScrollBar(s.window, s.view->maxTopRow, s.view->topRow);
}

void DrawCursor(ChooseSectionState& s) {
    if (s.view && s.surface) PaintCursor(*s.view, *s.surface, s.cursor);
}

// The rows, then the cursor over them.
void Paint(ChooseSectionState& s) {
    PaintIndex(s.view.get(), true);
    DrawCursor(s);
    PublishSectionItems(s.window, s.view.get(), s.cursor);
}

void Scroll(ChooseSectionState& s, int delta) {
    // A move repaints the rows (0); the cursor goes back over them.
    if (ScrollIndex(s.view.get(), delta, true, true) == view::ViewResult::Ok) DrawCursor(s);
    UpdateScrollBar(s);
    PublishSectionItems(s.window, s.view.get(), s.cursor);
}

// Puts the cursor on `row`'s entry and scrolls just enough to show all of it.
void PlaceCursor(ChooseSectionState& s, int row) {
    IndexView* view = s.view.get();
    s.cursor = MendCursor(*view, row);
    if (s.cursor != kNoCursor) ScrollIndex(view, TopRowShowing(*view, s.cursor) - view->topRow, false, true);
    Paint(s);
    UpdateScrollBar(s);
}

// Enter on the cursor does what a tap on its title does: a link ends the dialog with its
// article, any other entry expands or collapses.
void Choose(ChooseSectionState& s) {
    const std::uint16_t key = s.view->lines[s.cursor].key;
    if (IsLink(key)) {
        s.result = KeyNumber(key);
        Dialogs().End(s.window, 1);
        return;
    }
    ToggleEntry(s.view.get(), static_cast<std::uint16_t>(s.cursor));
    PlaceCursor(s, s.cursor);
}

bool IsExpandedGroup(const IndexView& view, int row) {
    return IsGroup(view.lines[row].key) && (view.lines[row].flags & kFlagExpanded) != 0;
}

// Left goes into the tree: a collapsed group opens, an open one hands the cursor to its first
// entry. Right goes out: an open group closes, anything else hands the cursor to its group.
void Sideways(ChooseSectionState& s, bool into) {
    const IndexView& view = *s.view;
    const bool group = IsGroup(view.lines[s.cursor].key);
    const bool open = IsExpandedGroup(view, s.cursor);
    if (group && open != into) {
        ToggleEntry(s.view.get(), static_cast<std::uint16_t>(s.cursor));
        PlaceCursor(s, s.cursor);
    } else if (into) {
        if (group) PlaceCursor(s, MoveCursor(view, s.cursor, CursorMove::FirstChild));
    } else {
        PlaceCursor(s, MoveCursor(view, s.cursor, CursorMove::Parent));
    }
}

std::optional<CursorMove> MoveOfKey(std::uintptr_t key) {
    switch (key) {
        case platform::key::kUp: return CursorMove::Up;
        case platform::key::kDown: return CursorMove::Down;
        case platform::key::kPageUp: return CursorMove::PageUp;
        case platform::key::kPageDown: return CursorMove::PageDown;
        case platform::key::kHome: return CursorMove::Home;
        case platform::key::kEnd: return CursorMove::End;
        default: return std::nullopt;
    }
}

// 0 when the key was the cursor's, 1 for any other key.
std::intptr_t Key(ChooseSectionState& s, std::uintptr_t key) {
    const std::optional<CursorMove> move = MoveOfKey(key);
    const bool act = key == platform::key::kEnter || key == platform::key::kLeft || key == platform::key::kRight;
    if (!move && !act) return 1;
    if (!s.view) return 0;
    // Scrolling with the bar may have left the cursor off the page, and a collapse may have
    // hidden it; it is mended before it is used.
    s.cursor = MendCursor(*s.view, s.cursor);
    if (s.cursor == kNoCursor) return 0;
    if (move)
        PlaceCursor(s, MoveCursor(*s.view, s.cursor, *move));
    else if (key == platform::key::kEnter)
        Choose(s);
    else
        Sideways(s, key == platform::key::kLeft);
    return 0;
}

std::intptr_t Open(ChooseSectionState& s, platform::WindowId dialog) {
    s.window = dialog;
    s.surface = Dialogs().ClientSurface(dialog);
    s.client = ClientLessBar(dialog);
    const ChooseSectionRequest& request = *s.request;
    // What the source cannot load is simply not shown: the dialog opens with what it has, and
    // OK and Cancel still end it.
    content::Document list = request.source ? request.source() : content::Document{};
    s.view = CreateIndexView(s.surface, &s.client, *s.fontSpec, kChooseSectionCapacity, request.icons,
                             request.letters);
    LayoutIndex(s.view.get(), std::move(list), false);
    if (s.view) {
        if (request.colours != nullptr) s.view->colours = request.colours;
        // The page's entry in the book's own tree, its groups open to all their entries, a
        // third of the way down the page, highlighted; the cursor starts on it.
        const int current = CurrentEntryRow(*s.view, s.initial);
        OpenPathTo(*s.view, current);
        SettleBoxes(*s.view);
        s.view->current = current;
        s.cursor = current >= 0 ? current : InitialCursor(*s.view, s.initial);
        s.view->topRow = static_cast<std::uint16_t>(TopRowPlacing(*s.view, s.cursor));
    }
    s.opening = true;
    UpdateScrollBar(s);
    return 0;
}

// The place of a row among the shown rows.
int ShownPlace(const IndexView& view, int row) {
    int place = 0;
    for (int r = 0; r < row; ++r)
        if (view.lines[r].flags & kFlagVisible) ++place;
    return place;
}

// The first row drawn at the top of the page.
int TopShownRow(const IndexView& view) {
    int passed = 0;
    for (int r = 0; r < view.lineCount; ++r) {
        if (!(view.lines[r].flags & kFlagVisible)) continue;
        if (passed++ == view.topRow) return r;
    }
    return kNoCursor;
}

void Resize(ChooseSectionState& s, int width, int height) {
    s.client = ClientLessBar(s.window);
    IndexView* view = s.view.get();
    if (view == nullptr) return;
    // The rows change with the width; the entries do not. Each entry keeps its own state (what
    // the user collapsed stays collapsed), the cursor, the current page's mark and the entry
    // at the top of the page stay on their entries, and a cursor on the page stays on it.
    const EntryStates states = SaveEntryStates(*view);
    const int cursorEntry = EntryOrdinal(*view, s.cursor);
    const int currentEntry = EntryOrdinal(*view, view->current);
    const int topEntry = EntryOrdinal(*view, TopShownRow(*view));
    const bool cursorOnPage = s.cursor != kNoCursor && TopRowShowing(*view, s.cursor) == view->topRow;
    // The view takes the whole width the notification gives.
    ResizeIndexView(view, width, height);
    RestoreEntryStates(*view, states);
    s.cursor = MendCursor(*view, RowOfEntry(*view, cursorEntry));
    view->current = currentEntry == kNoCursor ? -1 : RowOfEntry(*view, currentEntry);
    int top = view->topRow;
    if (topEntry != kNoCursor) top = ShownPlace(*view, RowOfEntry(*view, topEntry));
    view->topRow = static_cast<std::uint16_t>(std::min<int>(top, view->maxTopRow));
    if (s.cursor != kNoCursor) {
        // Until the user acts, the dialog is still opening: its real size places the page again.
        if (s.opening) view->topRow = static_cast<std::uint16_t>(TopRowPlacing(*view, s.cursor));
        else if (cursorOnPage) view->topRow = static_cast<std::uint16_t>(TopRowShowing(*view, s.cursor));
    }
    if (view->maxTopRow == 0) view->topRow = 0;
    Paint(s);
    UpdateScrollBar(s);
}

}  // namespace

ChooseSectionState& ChooseSection() {
    static ChooseSectionState state;
    return state;
}

int ScrollDelta(const IndexView& view, unsigned code, int thumb) {
    switch (code) {
        case platform::scroll::kLineUp: return -1;
        case platform::scroll::kLineDown: return 1;
        case platform::scroll::kPageUp: return -view.paintedRows;
        case platform::scroll::kPageDown: return view.paintedRows;
        case platform::scroll::kThumbPosition:
        case platform::scroll::kThumbTrack: return thumb - view.topRow;
        case platform::scroll::kTop: return -view.topRow;
        case platform::scroll::kBottom: return 1;  // one row, not to the end
        default: return 0;
    }
}

std::intptr_t ChooseSectionProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                                std::intptr_t extra) {
    ChooseSectionState& s = ChooseSection();
    switch (message) {
        case platform::msg::kInitDialog:
            return Open(s, dialog);
        case platform::msg::kSize:
            Resize(s, static_cast<int>(value & 0xFFFF), static_cast<int>((value >> 16) & 0xFFFF));
            return 0;
        case platform::msg::kPaint:
            Paint(s);
            return 0;
        case platform::msg::kActivate:
            if ((value & 0xFFFF) == 1 && s.request && s.request->onActivate) s.request->onActivate();
            return 0;
        case platform::msg::kDestroy:
            DestroyIndexView(s.view);  // the list and the fonts go with it
            s.surface = nullptr;
            return 0;
        case platform::msg::kKeyDown:
            s.opening = false;
            return Key(s, value);
        case platform::msg::kVScroll: {
            if (!s.view) return 1;
            s.opening = false;
            const int thumb = static_cast<std::int16_t>((value >> 16) & 0xFFFF);
            const int delta = ScrollDelta(*s.view, static_cast<unsigned>(value & 0xFFFF), thumb);
            if (delta != 0) Scroll(s, delta);
            return 1;
        }
        case platform::msg::kCommand:
            switch (value & 0xFFFF) {
                case kOk: Dialogs().End(dialog, kOk); return 1;
                case kCancel:
                    s.result = 0;
                    Dialogs().End(dialog, kCancel);
                    return 1;
                default: return 0;
            }
        case platform::msg::kPenDown: {
            s.opening = false;
            const int x = static_cast<int>(extra & 0xFFFF);
            const int y = static_cast<int>((extra >> 16) & 0xFFFF);
            // The row is read before the tap, which may toggle what lies under it.
            const int row = s.view ? RowAtY(*s.view, y) : kNoCursor;
            const std::int32_t hit = HitTestIndex(s.view.get(), x, y);
            if (hit > 0) {
                s.result = static_cast<std::uint16_t>(hit);
                Dialogs().End(dialog, kOk);
                return 0;
            }
            if (s.view && hit != kNoRow && row != kNoCursor) {
                s.cursor = EntryStart(*s.view, row);
                Paint(s);
            }
            if (hit < 0) UpdateScrollBar(s);  // a group was toggled, or no row was there
            return 0;
        }
        default:
            return 0;
    }
}

std::uint16_t RunChooseSection(platform::WindowId owner, const ChooseSectionRequest& request) {
    ChooseSectionState& s = ChooseSection();
    s = ChooseSectionState{};
    s.result = request.article;
    s.initial = request.article;
    FontSpec fallback;
    s.fontSpec = request.fontSpec != nullptr ? request.fontSpec : &fallback;
    s.request = &request;
    const int code = platform::RunDialog(kChooseSectionTemplate, owner, ChooseSectionProc, 0);
    // A dialog that could not be shown chooses nothing.
    const std::uint16_t result = code == -1 ? 0 : s.result;
    s.view.reset();
    s.request = nullptr;
    s.fontSpec = nullptr;
    return result;
}

}  // namespace vaelo::index
