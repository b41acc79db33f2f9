// Find All in the reader: every hit of the pattern in force listed in one dialog, the chosen one
// shown as Search Again shows a match (so Search Again goes on from it to the next hit), and
// the folding of final letters that Find All and Search Again share, kept in the settings.
#pragma once

#include "platform/window.h"

namespace vaelo {

// The stored choice: final letters match their regular ones. Off unless the settings hold
// exactly 1 (a damaged or hand-edited value leaves the byte-for-byte match in force).
bool StoredFoldFinals();
void StoreFoldFinals(bool on);

// Shift+Ctrl+F, and the search dialog's Find All: with no pattern set, the search dialog opens
// instead. 0 after the list, whatever was chosen.
int FindAllCommand(platform::WindowId window);

}  // namespace vaelo
