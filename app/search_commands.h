// Search and Search Again in the reader: the search dialog over the main window, and the walk
// of the search core shown in the panes (the match at the top of its pane, highlighted, with
// the title box), or "Not Found!" over the window that asked.
#pragma once

#include "platform/window.h"

namespace vaelo {

// 1 when a match was shown; 0 for an empty pattern (nothing happens) or when nothing was
// found (after "Not Found!", owned by `owner`). Nothing changes without a match.
int SearchAgain(platform::WindowId owner);
// Opens the search dialog over the window; its end code.
int OpenSearchDialog(platform::WindowId window);

}  // namespace vaelo
