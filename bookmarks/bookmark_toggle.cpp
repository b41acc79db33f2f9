#include "bookmarks/bookmark_toggle.h"

#include "platform/message_box.h"
#include "platform/modal.h"

namespace vaelo {

void ToggleBookmark(BookmarkList& list, std::uint16_t article, bool present, platform::WindowId owner) {
    if (!present) {
        AddBookmark(list, article);
        return;
    }
    if (list.dontAskAgain) {
        RemoveBookmark(list, article);
        return;
    }
    switch (platform::ShowMessage(owner, kRemoveBookmarkQuestion, std::string(kBookmarkCaption),
                                  platform::mb::kYesNoCancel)) {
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
}

}  // namespace vaelo
