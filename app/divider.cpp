#include "app/divider.h"

#include <algorithm>

#include "app/desktop.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/wayfinding.h"
#include "platform/platform.h"

namespace vaelo {
namespace {

// Pixels above and below the line that still grab it: a one-pixel line is no target.
constexpr int kGrabAbove = 4;
constexpr int kGrabBelow = 3;

// The red line's row: three pixels above the bottom pane's rectangle.
int LineY() { return Reader().bottomRect.top - 3; }

// The height both panes share, as the layout splits it.
int PanesHeight() {
    const ReaderState& s = Reader();
    const int g = static_cast<int>(s.options.surroundingGutter);
    const int h = s.lastClientSize.cy > 2 * g ? s.lastClientSize.cy - 2 * g : s.lastClientSize.cy;
    return h - s.menuBarHeight - StatusLineHeight();
}

void MoveLineTo(platform::WindowId window, int lineY) {
    const ReaderState& s = Reader();
    const int height = PanesHeight();
    if (height <= 0 || !s.mainView) return;
    // The layout puts the line at top + (height - bottom) - 2.
    const int bottom = height - (lineY - s.mainView->top + 2);
    PlaceKeeper keep;  // each pane keeps the character at its top
    SetCommentaryPermille(window, static_cast<int>(static_cast<long long>(bottom) * 1000 / height));
}

}  // namespace

bool OnDivider(int x, int y) {
    const ReaderState& s = Reader();
    if (!s.bottomView || !s.mainView || s.commentaryProportion == 1) return false;
    const int g = static_cast<int>(s.options.surroundingGutter);
    const int line = LineY();
    return y >= line - kGrabAbove && y <= line + kGrabBelow && x >= s.bottomRect.left - g &&
           x <= s.bottomRect.right + g;
}

bool DividerPress(platform::WindowId window, int x, int y) {
    ReaderState& s = Reader();
    if (!OnDivider(x, y)) return false;
    s.way.dragging = true;
    s.way.dragGrab = y - LineY();
    platform::Current().windows->SetPointer(window, platform::Pointer::kSplitVertical);
    return true;
}

bool DividerMove(platform::WindowId window, std::uintptr_t value, int x, int y) {
    ReaderState& s = Reader();
    auto* windows = platform::Current().windows;
    if (!s.way.dragging) {
        // Hovering: the pointer tells the line can be moved, and gives the shape back to the
        // panes when it leaves. A drag that began elsewhere belongs to the panes.
        if ((value & platform::kPenButtonHeld) != 0) return false;
        const bool over = OnDivider(x, y);
        if (over != s.way.overDivider)
            windows->SetPointer(window, over ? platform::Pointer::kSplitVertical : platform::Pointer::kArrow);
        s.way.overDivider = over;
        return over;
    }
    if ((value & platform::kPenButtonHeld) == 0) return DividerRelease(window, x, y);
    MoveLineTo(window, y - s.way.dragGrab);
    return true;
}

bool DividerRelease(platform::WindowId window, int x, int y) {
    ReaderState& s = Reader();
    if (!s.way.dragging) return false;
    s.way.dragging = false;
    s.way.overDivider = OnDivider(x, y);
    platform::Current().windows->SetPointer(
        window, s.way.overDivider ? platform::Pointer::kSplitVertical : platform::Pointer::kArrow);
    SaveReaderState();
    return true;
}

}  // namespace vaelo
