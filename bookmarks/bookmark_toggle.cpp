/*
 * Settles one press of the Bookmark command in up to two calls: a removal that needs asking
 * returns the question, and the second call carries the pressed button.
 */
#include "bookmarks/bookmark_toggle.h"

namespace vaelo {

std::optional<platform::Message> ToggleBookmark(BookmarkList& list, std::uint16_t article, bool present,
                                                std::optional<int> answer) {
    if (!present) {
        AddBookmark(list, article);
        return std::nullopt;
    }
    // Checked before the answer, so once Cancel has been chosen every later removal skips the
    // question and ignores any answer handed in.
    if (list.dontAskAgain) {
        RemoveBookmark(list, article);
        return std::nullopt;
    }
    if (!answer) return kRemoveBookmarkMessage;
    switch (*answer) {
        case platform::mbr::kYes:
            RemoveBookmark(list, article);
            break;
        case platform::mbr::kCancel:
            list.dontAskAgain = true;
            RemoveBookmark(list, article);
            break;
        default:  // No, or a box that could not be shown: the bookmark stays
            break;
    }
    return std::nullopt;
}

}  // namespace vaelo
