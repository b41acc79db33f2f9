// Search and Search Again in the reader: the search dialog over the main window, and the walk
// of the search core shown in the panes (the match at the top of its pane, highlighted, with
// the title box), or "Not Found!" over the window that asked.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace vaelo {

// 1 when a match was shown; 0 for an empty pattern (nothing happens) or when nothing was
// found (after "Not Found!", owned by `owner`). Nothing changes without a match.
int SearchAgain(platform::WindowId owner);
// Opens the search dialog over the window; its end code. Its Find All button lists every hit
// (FindAllCommand) once it has closed.
int OpenSearchDialog(platform::WindowId window);
// Shows a hit in article `article` at bytes first..last as Search Again shows a match: its pane
// active, the match on the pane's top row, highlighted, with the title box.
void ShowHit(int article, std::uint16_t first, std::uint16_t last);

}  // namespace vaelo
