// The two panes of the main window: the current page above, its commentary below on a light
// background under a red line, each with its scroll bar; the geometry for every size, the
// bottom pane's frame, painting by repaint bits, and the scroll bars kept in step.
#pragma once

#include <cstdint>

#include "platform/surface.h"
#include "platform/window.h"

namespace vaelo {

// Repaint bits: which panes PaintPanes draws, and whether the main pane is erased first.
constexpr unsigned RepaintMain = 0x001;
constexpr unsigned RepaintBottom = 0x002;  // the bottom pane's frame and view
constexpr unsigned RepaintErase = 0x100;
// The combinations the program asks for.
constexpr unsigned RepaintBothPanes = RepaintMain | RepaintBottom;   // 3: a bottom scroll bar moved
constexpr unsigned RepaintMainErased = RepaintErase | RepaintMain;   // 257: a key or bar scrolled the main pane
constexpr unsigned RepaintBottomErased = RepaintErase | RepaintBottom;  // 258
constexpr unsigned RepaintAll = 0x1FF;          // 511: every pane, erased
constexpr unsigned RepaintAfterSplit = 0x3FF;   // 1023: the pane split changed; as RepaintAll

// LayoutPanes: lay out again with the last client size.
constexpr std::uint32_t ReLayoutMarker = 0xBAADF00D;

// The proportion codes the menu makes: 1 (none), 12, 13, 14, 23 and 34.
bool IsProportionCode(std::uint32_t code);

// A new pane split (a proportion code): both panes laid out again and repainted, the menu's
// mark moved. The split left behind, when the bottom pane showed, is kept to show it again.
void SetProportion(platform::WindowId window, std::uint32_t code);

// The bottom pane at the split it last showed at (a proportion or a dragged height), when it
// is hidden: a match found in it must be seen.
void ShowBottomPaneAgain(platform::WindowId window);

// The bottom pane's height dragged with the mouse, in thousandths of both panes' height; it
// holds until a proportion is chosen, and nothing changes while the bottom pane is hidden.
constexpr int kSmallestPermille = 80;
constexpr int kLargestPermille = 920;
void SetCommentaryPermille(platform::WindowId window, int permille);
// The menu's mark on the proportion in force, on none for a dragged height.
void CheckProportionMark(platform::WindowId window);

// 0, or 1 when the main view cannot be made.
int CreatePanes(platform::WindowId window);
void LayoutPanes(platform::WindowId window, std::uint32_t size);
int BottomHeight(int height);
void DrawBottomPane(platform::Surface& surface);
void PaintPanes(platform::Surface* surface, platform::WindowId window, unsigned bits);
void RequestRepaint(platform::WindowId window, unsigned bits);
void UpdateScrollBar(platform::WindowId bar);
void UpdateScrollBars();
// 0, or the answer of the message box when the commentary cannot be loaded.
int LoadCommentary(platform::WindowId window);

}  // namespace vaelo
