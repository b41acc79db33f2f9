// The pointer on the panes: a short press and release without a drag is the tap that pages the
// pane (upper half back, lower half on), as it always was; a drag selects from the character
// under the press to the character under the pointer; a double click selects a word, a triple
// click a paragraph, Shift with a click extends the selection, and a click clears one. One
// pane holds a selection at a time, and the pane it is in becomes the active pane, so Copy and
// Append take it.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "view/text_view.h"

namespace vaelo {

// How far (in pixels, either way) the pointer moves from the press before it is a drag.
constexpr int kDragDistance = 4;

// clicks: 1, 2 or 3; modifiers: kKeyShift, kKeyControl, kKeyAlt bits.
void PanePress(platform::WindowId window, int x, int y, int clicks, std::uintptr_t modifiers);
// held: the left button is still down.
void PaneMove(platform::WindowId window, int x, int y, bool held);
void PaneRelease(platform::WindowId window, int x, int y);

// Another part of the window set the pointer's shape: the next hover over a pane sets it again.
void ForgetPointerShape();

// The pane whose selection Copy and Append take: the active pane when it holds one; null when
// no pane holds a selection.
view::TextView* SelectionPane();
// Select All: the active pane's whole article.
void SelectAllInPane(platform::WindowId window);
// Escape: both panes lose their selection. True when there was one.
bool ClearSelections(platform::WindowId window);
// Gives both panes the desktop's selection colours.
void UseDesktopSelectionColours();

}  // namespace vaelo
