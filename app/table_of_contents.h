// The reader's side of the table of contents and the bookmarks: the Choose Section command
// (it hands the dialog the current article, the fonts, the letter settings and the index with
// the bookmark group in front, and switches to the article chosen) and the Bookmark command.
#pragma once

#include "platform/window.h"

namespace vaelo {

// Commands 107 and 119 (also what a second start sends).
int ChooseSectionCommand(platform::WindowId window, unsigned id);
// Command 123: adds or removes the current article's bookmark, then sets the check mark.
int BookmarkCommand(platform::WindowId window, unsigned id);

}  // namespace vaelo
