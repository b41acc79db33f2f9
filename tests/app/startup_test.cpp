// What a start makes of the article stored by the last run.
#include "app/startup.h"

#include "app/reader_state.h"
#include "app/settings.h"
#include "tests/app/reader_fixture.h"

namespace vaelo::testing {
namespace {

struct StoredLesson {
    std::uint32_t stored;
    std::uint16_t currentArticle;
    std::uint16_t row;
};

class StartupTest : public ReaderTest, public ::testing::WithParamInterface<StoredLesson> {};

// A stored article the reader cannot show on its own starts it on a page, at the top; a page
// keeps its place.
TEST_P(StartupTest, AStoredArticleStartsTheReaderOnAPage) {
    const StoredLesson c = GetParam();
    platform_.settings.Write(kProgramKey, "Lesson", platform::SettingValue::Number(c.stored));
    platform_.settings.Write(kProgramKey, "LastPosition", platform::SettingValue::Number(3));
    Start();
    EXPECT_EQ(Reader().currentArticle, c.currentArticle);
    ASSERT_TRUE(Reader().mainView);
    EXPECT_TRUE(Reader().mainView->document);
    EXPECT_EQ(Reader().mainView->topRow, c.row);
    const auto& boxes = platform_.messageBoxes.Log();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

INSTANTIATE_TEST_SUITE_P(Stored, StartupTest,
                         ::testing::Values(StoredLesson{17, 17, 3},    // a page: kept with its row
                                           StoredLesson{18, 17, 0},    // its commentary: the page
                                           StoredLesson{2, 1, 0},      // the first commentary
                                           StoredLesson{260, 259, 0},  // the last one
                                           StoredLesson{261, 1, 0}));  // beyond the book

}  // namespace
}  // namespace vaelo::testing
