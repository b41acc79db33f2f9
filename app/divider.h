// The line between the panes, moved with the mouse: a press on it (a few pixels either side)
// and a drag set the bottom pane's height, which is kept as a share of both panes' height and
// remembered; the menu's proportions stay as presets. The pointer shows a splitter over it.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace vaelo {

// Whether the point (client pixels) is on the line, with the bottom pane showing.
bool OnDivider(int x, int y);

// The pointer messages of the main window: each returns true when the divider took it (a
// press on the line, a move or release of that press), false to leave it to the panes.
bool DividerPress(platform::WindowId window, int x, int y);
bool DividerMove(platform::WindowId window, std::uintptr_t value, int x, int y);
bool DividerRelease(platform::WindowId window, int x, int y);

}  // namespace vaelo
