#include "app/selection_input.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/main_window.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "clipboard/selection_copy.h"
#include "platform/platform.h"
#include "view/hit_test.h"
#include "view/scroll.h"

namespace vaelo {
namespace {

void KeepScrolling();

struct Pointer {
    bool down = false;
    bool dragging = false;
    view::TextView* pane = nullptr;
    int pressX = 0;
    int pressY = 0;
    // The tap a double click's first click made: the pane and the top row before it, so the
    // word is selected on the page the user clicked on, not the page the tap turned to.
    view::TextView* tapped = nullptr;
    std::uint16_t topBeforeTap = 0;
    // The shape last asked for while hovering: an I-beam over a pane's text.
    std::optional<platform::Pointer> shape;
    // Where the held pointer is now, for the scrolling that goes on while it stays still past
    // the pane's top or bottom; whether a step of it is waiting for its time.
    platform::WindowId window = platform::kNoWindow;
    int x = 0;
    int y = 0;
    bool stepWaiting = false;
};
Pointer& State() {
    static Pointer pointer;
    return pointer;
}

view::TextView* PaneAt(int x, int y) {
    ReaderState& s = Reader();
    if (s.mainView && HitPane(*s.mainView, x, y)) return s.mainView.get();
    if (s.bottomView && s.commentaryProportion != 1 && HitPane(*s.bottomView, x, y))
        return s.bottomView.get();
    return nullptr;
}

unsigned RepaintBits(const view::TextView* pane) {
    return pane == Reader().mainView.get() ? RepaintMainErased : RepaintBottomErased;
}

void MakeActive(view::TextView* pane) {
    ReaderState& s = Reader();
    s.activeView = pane;
    s.activeScrollBar = pane == s.bottomView.get() ? s.bottomScrollBar : s.mainScrollBar;
}

// A pane's selection changed: it is drawn again, and the other pane's goes.
void Select(platform::WindowId window, view::TextView* pane, const view::Selection& selection) {
    ReaderState& s = Reader();
    for (view::TextView* other : {s.mainView.get(), s.bottomView.get()})
        if (other && other != pane && other->selection.active) {
            other->selection = {};
            RequestRepaint(window, RepaintBits(other));
        }
    if (pane->selection == selection) return;
    // The desktop's colours as they are now: a theme may have changed since the last one.
    UseDesktopSelectionColours();
    pane->selection = selection;
    RequestRepaint(window, RepaintBits(pane));
}

// The pane's page as the press found it: a point outside the pane counts at its nearest edge.
std::optional<std::uint16_t> PointedCharacter(view::TextView& pane, int x, int y) {
    const int cx = std::clamp(x, pane.left, pane.left + std::max(pane.width - 1, 0));
    const int cy = std::clamp(y, pane.top, pane.top + std::max(pane.height - 1, 0));
    return view::CharacterAt(pane, cx, cy);
}

// The rows a step of the drag scrolls: none while the pointer is over the pane's rows, one just
// past an edge, up to four far past it; negative above the pane.
int AutoScrollRows(const view::TextView& pane, int y) {
    constexpr int kPixelsPerRow = 24;
    constexpr int kMostRows = 4;
    if (y < pane.top) return -std::min(1 + (pane.top - y) / kPixelsPerRow, kMostRows);
    const int bottom = pane.top + pane.height - 1;
    if (y > bottom) return std::min(1 + (y - bottom) / kPixelsPerRow, kMostRows);
    return 0;
}

// One step of the scrolling a held drag past the pane's edge makes, then the next step
// later, until the button is released, the pointer comes back or the article ends there.
void AutoScrollStep() {
    Pointer& p = State();
    p.stepWaiting = false;
    ReaderState& s = Reader();
    view::TextView* pane = p.pane;
    // The panes may have been made anew (a font change) while the button was held.
    if (!p.down || !p.dragging || !pane || (pane != s.mainView.get() && pane != s.bottomView.get()))
        return;
    const int rows = AutoScrollRows(*pane, p.y);
    if (rows == 0 || view::ScrollView(pane, rows, false, true) != view::ViewResult::Moved) return;
    UpdateScrollBar(s.activeScrollBar);
    RequestRepaint(p.window, RepaintBits(pane));
    if (const auto at = PointedCharacter(*pane, p.x, p.y)) {
        view::Selection moved = pane->selection;
        moved.focus = *at;
        Select(p.window, pane, moved);
    }
    KeepScrolling();
}

void KeepScrolling() {
    Pointer& p = State();
    if (p.stepWaiting || !p.pane || AutoScrollRows(*p.pane, p.y) == 0) return;
    if (auto* windows = platform::Current().windows) {
        constexpr int kStepMs = 50;
        p.stepWaiting = true;
        windows->RunAfter(kStepMs, AutoScrollStep);
    }
}

// Today's tap: the pane under the point becomes active and pages.
void Tap(platform::WindowId window, int x, int y) {
    ReaderState& s = Reader();
    if (!s.mainView) return;
    if (TapPage(window, s.mainView.get(), x, y, true) == 0 && s.bottomView &&
        TapPage(window, s.bottomView.get(), x, y, false) == 1)
        RequestRepaint(window, RepaintBottom);
}

}  // namespace

void PanePress(platform::WindowId window, int x, int y, int clicks, std::uintptr_t modifiers) {
    Pointer& p = State();
    view::TextView* pane = PaneAt(x, y);
    p.down = pane != nullptr;
    p.dragging = false;
    p.pane = pane;
    p.pressX = x;
    p.pressY = y;
    if (!pane || !pane->document) return;

    if (clicks >= 2) {
        // The first click of this double click paged as a tap: the word lies on the page
        // before it.
        if (clicks == 2 && p.tapped == pane && pane->topRow != p.topBeforeTap) {
            view::ScrollView(pane, p.topBeforeTap - pane->topRow, false, true);
            UpdateScrollBar(Reader().activeScrollBar);
            RequestRepaint(window, RepaintBits(pane));
        }
        p.tapped = nullptr;
        MakeActive(pane);
        const auto at = PointedCharacter(*pane, x, y);
        if (!at) return;
        Select(
            window, pane,
            {true, *at, *at, clicks == 2 ? view::SelectUnit::Word : view::SelectUnit::Paragraph});
        p.dragging = true;  // a drag on goes on by words or paragraphs
        return;
    }
    p.tapped = nullptr;
    if ((modifiers & platform::kKeyShift) && pane->selection.active) {
        // Shift+click: the selection's far end moves here; a drag from here goes on moving it.
        MakeActive(pane);
        if (const auto at = PointedCharacter(*pane, x, y)) {
            view::Selection extended = pane->selection;
            extended.focus = *at;
            Select(window, pane, extended);
        }
        p.dragging = true;
    }
}

void PaneMove(platform::WindowId window, int x, int y, bool held) {
    Pointer& p = State();
    if (!held) {
        // A release the window never heard of (outside it, or taken by a dialog) ends a press.
        p.down = p.dragging = false;
        const view::TextView* over = PaneAt(x, y);
        const platform::Pointer shape =
            over && over->document ? platform::Pointer::kText : platform::Pointer::kArrow;
        if (p.shape != shape) {
            p.shape = shape;
            if (auto* windows = platform::Current().windows) windows->SetPointer(window, shape);
        }
        return;
    }
    if (!p.down || !p.pane) return;
    view::TextView& pane = *p.pane;
    p.window = window;
    p.x = x;
    p.y = y;
    if (!p.dragging) {
        if (std::abs(x - p.pressX) <= kDragDistance && std::abs(y - p.pressY) <= kDragDistance)
            return;
        const auto anchor = PointedCharacter(pane, p.pressX, p.pressY);
        if (!anchor) return;
        p.dragging = true;
        MakeActive(&pane);
        Select(window, &pane, {true, *anchor, *anchor, view::SelectUnit::Character});
    }
    if (const auto at = PointedCharacter(pane, x, y)) {
        view::Selection moved = pane.selection;
        moved.focus = *at;
        Select(window, &pane, moved);
    }
    // Held past the top or bottom: the pane scrolls on its own, the first step at once.
    if (!p.stepWaiting && AutoScrollRows(pane, y) != 0) AutoScrollStep();
}

void PaneRelease(platform::WindowId window, int x, int y) {
    Pointer& p = State();
    if (!p.down) return;
    const bool dragged = p.dragging;
    view::TextView* pane = p.pane;
    p.down = p.dragging = false;
    if (dragged) {
        // As X11 programs do: what was selected is what a middle click pastes.
        clipboard::OfferPrimarySelection(pane, Reader().LetterOptions());
        return;
    }
    // A click clears a selection; with none it is the tap that pages.
    if (ClearSelections(window)) return;
    p.tapped = pane;
    p.topBeforeTap = pane ? pane->topRow : 0;
    Tap(window, p.pressX, p.pressY);
    (void)x;
    (void)y;
}

void ForgetPointerShape() { State().shape.reset(); }

view::TextView* SelectionPane() {
    ReaderState& s = Reader();
    view::TextView* active = s.activeView ? s.activeView : s.mainView.get();
    if (active && active->selection.active) return active;
    return nullptr;
}

void SelectAllInPane(platform::WindowId window) {
    ReaderState& s = Reader();
    view::TextView* pane = s.activeView ? s.activeView : s.mainView.get();
    if (!pane || !pane->document) return;
    Select(window, pane, view::SelectAll(pane->document));
}

bool ClearSelections(platform::WindowId window) {
    ReaderState& s = Reader();
    bool cleared = false;
    for (view::TextView* pane : {s.mainView.get(), s.bottomView.get()})
        if (pane && pane->selection.active) {
            pane->selection = {};
            RequestRepaint(window, RepaintBits(pane));
            cleared = true;
        }
    return cleared;
}

void UseDesktopSelectionColours() {
    ReaderState& s = Reader();
    const auto* system = platform::Current().system;
    const platform::System::HighlightColours colours =
        system ? system->SelectionColours() : platform::System::HighlightColours{};
    for (view::TextView* pane : {s.mainView.get(), s.bottomView.get()})
        if (pane) pane->selectionColours = {colours.text, colours.background};
}

}  // namespace vaelo
