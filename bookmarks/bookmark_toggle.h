// The Bookmark command's action: bookmark the current article, or remove its bookmark after a
// question the user can switch off for the rest of the run.
#pragma once

#include <cstdint>

#include "bookmarks/bookmark_list.h"
#include "platform/window.h"

namespace vaelo {

inline constexpr const char* kRemoveBookmarkQuestion = "Remove Bookmark?\n\nCancel - Don't ask again";
inline constexpr const char* kBookmarkCaption = "Bookmark";

// Not present: adds the article. Present: removes it, asking first (a Yes/No/Cancel box owned
// by `owner`) unless the list's dontAskAgain is set. Yes removes; No keeps the bookmark; Cancel
// removes it and sets dontAskAgain.
void ToggleBookmark(BookmarkList& list, std::uint16_t article, bool present, platform::WindowId owner);

}  // namespace vaelo
