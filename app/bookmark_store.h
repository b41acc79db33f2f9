// The bookmark list in the settings: the value "Bookmarks" of the program key.
#pragma once

#include "bookmarks/bookmark_list.h"

namespace vaelo {

// Reads "Bookmarks" from the program key; entries held before are released.
void LoadBookmarks(BookmarkList& list);
// Writes the list; an empty or absent list is written as one zero entry.
void SaveBookmarks(const BookmarkList& list);

}  // namespace vaelo
