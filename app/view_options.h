// The View menu's reading options: night colours (light, dark, or as the desktop is) and the
// comfortable measure (each pane's text in a centred column about 80 characters wide). Both
// are kept under the desktop key; a stored value the reader does not know gives the default.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "view/colours.h"
#include "view/text_view.h"

namespace vaelo {

enum class ColourChoice : std::uint32_t { kLight = 0, kDark = 1, kFollowDesktop = 2 };

// Average characters of the pane's face a capped text column holds.
constexpr int kMeasureCharacters = 80;

// Reads "Colours" and "CapMeasure" from the desktop key; SaveViewOptions writes them.
void LoadViewOptions();
void SaveViewOptions();

// The colour set the choice gives now: following the desktop, dark when the platform says
// the desktop is dark, light when it says nothing.
const view::ColourSet& ColoursInForce();

// At the window's creation: the colours onto the panes, the window and the platform's
// controls, and the menu's marks. Nothing is painted.
void ApplyViewOptionsAtStart(platform::WindowId window);

// A new choice: applied, marked in the menu, and everything drawn again.
void SetColourChoice(platform::WindowId window, ColourChoice choice);
void SetCapMeasure(platform::WindowId window, bool on);
// The desktop's settings changed: colours that follow the desktop are drawn again when the
// desktop turned light or dark.
void FollowDesktopColours(platform::WindowId window);

// How wide a pane's text column is: the pane's width, or with the measure capped the width
// of kMeasureCharacters average characters in the view's plain style, when that is narrower.
int TextColumnWidth(view::TextView& view, int paneWidth);

// Clears the strips of the main pane beside its text column to the page's colour (a column
// that just narrowed leaves text there).
void ClearBesideColumn(platform::Surface& surface);

// The route of the View menu's commands.
int ViewOptionCommand(platform::WindowId window, unsigned id);

}  // namespace vaelo
