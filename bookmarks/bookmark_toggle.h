// The Bookmark command's action: bookmark the current article, or remove its bookmark after a
// question the user can switch off for the rest of the run. The question comes back to the
// caller, who asks it and hands in the answer; nothing here opens a window.
#pragma once

#include <cstdint>
#include <optional>

#include "bookmarks/bookmark_list.h"
#include "platform/message_box.h"

namespace vaelo {

inline constexpr const char* kRemoveBookmarkQuestion = "Remove Bookmark?\n\nCancel - Don't ask again";
inline constexpr const char* kBookmarkCaption = "Bookmark";
inline constexpr platform::Message kRemoveBookmarkMessage{kRemoveBookmarkQuestion, kBookmarkCaption,
                                                          platform::mb::kYesNoCancel};

// Not present: adds the article. Present: removes it, unless the user must be asked first (no
// answer given and the list's dontAskAgain not set): then nothing changes and the result is
// the question, for the caller to show and to call again with the button pressed. Yes removes;
// No keeps the bookmark; Cancel removes it and sets dontAskAgain; any other answer (a box that
// could not be shown) keeps it.
std::optional<platform::Message> ToggleBookmark(BookmarkList& list, std::uint16_t article, bool present,
                                                std::optional<int> answer = std::nullopt);

}  // namespace vaelo
