#include "bookmarks/bookmark_toggle.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "platform/message_box.h"
#include "platform/modal.h"

namespace vaelo {
namespace {

// The Bookmark command as the reader runs it: a question that comes back is shown in a box
// owned by window 3, and the list is toggled again with the button pressed.
void Toggle(BookmarkList& list, std::uint16_t article, bool present) {
    if (const auto question = ToggleBookmark(list, article, present))
        ToggleBookmark(list, article, present, platform::ShowMessage(3, *question));
}

TEST(BookmarkToggle, TheQuestionsAnswersDecide) {
    platform::headless::HeadlessPlatform platform;
    BookmarkList list;
    Toggle(list, 5, false);  // adding asks nothing
    EXPECT_TRUE(IsBookmarked(list, 5));
    EXPECT_TRUE(platform.messageBoxes.Log().empty());

    // No keeps it and asks again next time; Cancel removes it and stops the asking; Yes removes.
    platform.messageBoxes.ScriptAnswers({platform::mbr::kNo, platform::mbr::kCancel});
    Toggle(list, 5, true);
    EXPECT_TRUE(IsBookmarked(list, 5));
    ASSERT_EQ(platform.messageBoxes.Log().size(), 1u);
    EXPECT_NE(platform.messageBoxes.Log()[0].find("Remove Bookmark?"), std::string::npos);
    EXPECT_NE(platform.messageBoxes.Log()[0].find("Bookmark"), std::string::npos);
    Toggle(list, 5, true);
    EXPECT_FALSE(IsBookmarked(list, 5));
    EXPECT_TRUE(list.dontAskAgain);
    EXPECT_EQ(platform.messageBoxes.Log().size(), 2u);
    Toggle(list, 9, false);
    Toggle(list, 9, true);
    EXPECT_FALSE(IsBookmarked(list, 9));
    EXPECT_EQ(platform.messageBoxes.Log().size(), 2u);

    BookmarkList fresh;
    AddBookmark(fresh, 7);
    platform.messageBoxes.ScriptAnswers({platform::mbr::kYes});
    Toggle(fresh, 7, true);
    EXPECT_FALSE(IsBookmarked(fresh, 7));
    EXPECT_FALSE(fresh.dontAskAgain);
    EXPECT_EQ(fresh.count, 0);
}

TEST(BookmarkToggle, RemovingAsksBeforeItChangesAnything) {
    platform::headless::HeadlessPlatform platform;
    BookmarkList list;
    AddBookmark(list, 5);
    const auto question = ToggleBookmark(list, 5, true);
    ASSERT_TRUE(question);
    EXPECT_STREQ(question->text, kRemoveBookmarkQuestion);
    EXPECT_STREQ(question->caption, kBookmarkCaption);
    EXPECT_EQ(question->style, platform::mb::kYesNoCancel);
    EXPECT_TRUE(IsBookmarked(list, 5));
    EXPECT_FALSE(list.dontAskAgain);
    EXPECT_TRUE(platform.messageBoxes.Log().empty());
    // A box that could not be shown answers neither Yes nor Cancel: the bookmark stays.
    EXPECT_FALSE(ToggleBookmark(list, 5, true, -1));
    EXPECT_TRUE(IsBookmarked(list, 5));
}

}  // namespace
}  // namespace vaelo
