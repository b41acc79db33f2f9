// The reader's font: Choose Font (command 40006), the first start that asks for a face, and
// both panes taking the chosen font.
#pragma once

#include "platform/window.h"

namespace vaelo {

// Both panes take the reader's FontSpec, main pane first: each lays its article out again in
// the new face and size and keeps its place, as through a resize (PlaceKeeper): the line that
// holds the character first in reading order on the old top line comes to the top.
void ApplyFontSpec(platform::WindowId window);
// Command 40006: the dialog over the window; OK applies the choice to both panes.
int ChooseFont(platform::WindowId window, unsigned id);
// Start-up, once the window shows: with no face stored, the dialog opens by itself, and both
// panes take whatever it leaves (a Cancel included: the letter base may have been fixed).
void FirstStartFontChoice(platform::WindowId window);

}  // namespace vaelo
