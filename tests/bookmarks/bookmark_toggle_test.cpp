#include "bookmarks/bookmark_toggle.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "platform/message_box.h"

namespace vaelo {
namespace {

TEST(BookmarkToggle, TheQuestionsAnswersDecide) {
    platform::headless::HeadlessPlatform platform;
    BookmarkList list;
    ToggleBookmark(list, 5, false, 3);  // adding asks nothing
    EXPECT_TRUE(IsBookmarked(list, 5));
    EXPECT_TRUE(platform.messageBoxes.Log().empty());

    struct Step {
        int answer;
        bool kept;
        bool asked;
    };
    // No keeps it and asks again next time; Cancel removes it and stops the asking; Yes removes.
    platform.messageBoxes.ScriptAnswers({platform::mbr::kNo, platform::mbr::kCancel});
    ToggleBookmark(list, 5, true, 3);
    EXPECT_TRUE(IsBookmarked(list, 5));
    ASSERT_EQ(platform.messageBoxes.Log().size(), 1u);
    EXPECT_NE(platform.messageBoxes.Log()[0].find("Remove Bookmark?"), std::string::npos);
    EXPECT_NE(platform.messageBoxes.Log()[0].find("Bookmark"), std::string::npos);
    ToggleBookmark(list, 5, true, 3);
    EXPECT_FALSE(IsBookmarked(list, 5));
    EXPECT_TRUE(list.dontAskAgain);
    EXPECT_EQ(platform.messageBoxes.Log().size(), 2u);
    ToggleBookmark(list, 9, false, 3);
    ToggleBookmark(list, 9, true, 3);
    EXPECT_FALSE(IsBookmarked(list, 9));
    EXPECT_EQ(platform.messageBoxes.Log().size(), 2u);

    BookmarkList fresh;
    AddBookmark(fresh, 7);
    platform.messageBoxes.ScriptAnswers({platform::mbr::kYes});
    ToggleBookmark(fresh, 7, true, 3);
    EXPECT_FALSE(IsBookmarked(fresh, 7));
    EXPECT_FALSE(fresh.dontAskAgain);
    EXPECT_EQ(fresh.count, 0);
}

}  // namespace
}  // namespace vaelo
