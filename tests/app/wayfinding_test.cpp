// Finding one's way on the headless backend: the status line, Back and Forward, Go to Page,
// the bookmark key and mark, the chosen text size, full screen and the divider, each with
// what it leaves in the settings file for the next run.
#include <gtest/gtest.h>

#include "app/article_loading.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/go_to_page.h"
#include "app/panes.h"
#include "app/place_history.h"
#include "app/settings.h"
#include "app/wayfinding.h"
#include "bookmarks/bookmark_list.h"
#include "content/article_store.h"
#include "tests/app/reader_fixture.h"

namespace vaelo {
namespace {

using testing::Bytes;
using testing::ReaderTest;

TEST(PlaceHistory, BackAndForwardWalkTheJumpsAsABrowserDoes) {
    const Place a{1}, b{3}, c{5}, d{7};
    PlaceHistory h;
    EXPECT_FALSE(h.Back(a));
    h.Jumped(a);
    h.Jumped(b);
    EXPECT_EQ(h.Back(c), b);
    EXPECT_EQ(h.Back(b), a);
    EXPECT_FALSE(h.Back(a));
    EXPECT_EQ(h.Forward(a), b);
    EXPECT_EQ(h.Forward(b), c);
    EXPECT_FALSE(h.Forward(c));
    // A new jump after going back drops the way forward.
    EXPECT_EQ(h.Back(c), b);
    h.Jumped(d);
    EXPECT_FALSE(h.CanGoForward());
    // Two jumps from one place leave one entry.
    h.Jumped(d);
    EXPECT_EQ(h.BackDepth(), 2u);
}

TEST(PlaceHistory, KeepsTheNewestPlacesWhenFull) {
    PlaceHistory h;
    for (int i = 1; i <= 150; ++i) h.Jumped(Place{static_cast<std::uint16_t>(i)});
    EXPECT_EQ(h.BackDepth(), PlaceHistory::kDepth);
    EXPECT_EQ(h.Back(Place{999})->article, 150);
    Place last;
    while (auto p = h.Back(last)) last = *p;
    EXPECT_EQ(last.article, 150 - PlaceHistory::kDepth + 1);
}

TEST(GoToPage, NumbersAndTitleStartsChooseTheirPages) {
    const std::vector<PageEntry> entries = {
        {1, u"בראשית", u""}, {3, u"בריאה", u""}, {5, u"נח", u""}, {33, u"לך לך", u""}};
    struct Case {
        const char16_t* typed;
        std::vector<int> shown;
        std::uint16_t numbered;
    } cases[] = {
        {u"17", {3}, 33},     {u" 2 ", {1}, 3},        {u"1", {0}, 1},   {u"130", {}, 259},
        {u"131", {}, 0},      {u"0", {}, 0},          {u"-3", {}, 0},   {u"12345", {}, 0},
        {u"בר", {0, 1}, 0},   {u"בריא", {1}, 0},      {u"  נח", {2}, 0}, {u"לך ל", {3}, 0},
        {u"ראשית", {}, 0},    {u"", {0, 1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchPages(entries, c.typed), c.shown) << std::string(c.typed, c.typed + 1);
        EXPECT_EQ(PageNumberArticle(c.typed), c.numbered);
    }
}

class WayfindingTest : public ReaderTest {
protected:
    WayfindingTest() { platform_.windows.statusLineHeight = 20; }

    // The test book with the Go to Page dialog and a table of contents that names every page.
    Map Book() {
        Map m = ReaderTest::Book();
        const std::string dialog = testing::ReadSource("dialog121.txt");
        m[{5, 121}] = Bytes(dialog.begin(), dialog.end());
        Bytes list;
        for (int n = 1; n <= 259; n += 2) {
            const std::string title = "abg " + std::to_string(n);
            list.insert(list.end(), {static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(0x40 | (n >> 8)),
                                     0x81, 1});
            list.insert(list.end(), title.begin(), title.end());
            list.push_back(0);
        }
        list.insert(list.end(), 5, 0);
        m[{10, 32767}] = testing::ArticleResource(list);
        return m;
    }
    void Store(const char* key, const char* name, std::uint32_t n) {
        platform_.settings.Write(key, name, platform::SettingValue::Number(n));
    }
    std::optional<std::uint32_t> Stored(const char* key, const char* name) {
        const auto v = platform_.settings.Read(key, name);
        if (!v || v->type != platform::ValueType::Number) return std::nullopt;
        return v->number;
    }
    std::vector<std::u16string> Fields() { return platform_.windows.StatusFields(Reader().way.statusLine); }
    // Exit, and a new run on the same settings.
    void Restart() {
        Command(command::kExit);
        ResetReader();
        platform_.instance.Release();
        ASSERT_NE(Start(Book()), platform::kNoWindow);
    }
    void ScrollMain(int rows) {
        for (int i = 0; i < rows; ++i) Key(platform::key::kDown);
    }
};

TEST_F(WayfindingTest, StatusLineFollowsPagesScrollingAndItsOwnSetting) {
    Start(Book());
    ASSERT_NE(Reader().way.statusLine, platform::kNoWindow);
    EXPECT_EQ(Fields().front(), u"page 1 of 130");
    EXPECT_EQ(Fields().back(), PageTitle());
    EXPECT_FALSE(PageTitle().empty());
    const std::u16string atTop = Fields()[1];
    Key(platform::key::kRight);
    EXPECT_EQ(Fields().front(), u"page 2 of 130");
    Key(platform::key::kEnd);
    EXPECT_EQ(Fields()[1], u"100%");
    EXPECT_NE(atTop, u"100%");
    // The panes end where the status line begins.
    const int paneHeightWith = Reader().mainView->height + (Reader().bottomView ? Reader().bottomView->height : 0);
    Command(command::kStatusLine);
    EXPECT_FALSE(platform_.windows.IsVisible(Reader().way.statusLine));
    const int paneHeightWithout = Reader().mainView->height + (Reader().bottomView ? Reader().bottomView->height : 0);
    EXPECT_GT(paneHeightWithout, paneHeightWith);
    EXPECT_EQ(platform_.menus.BarOf(Reader().mainWindow)->checks.at(command::kStatusLine), false);
    Restart();
    EXPECT_EQ(Stored(kDesktopKey, "StatusLine"), 0u);
    EXPECT_FALSE(platform_.windows.IsVisible(Reader().way.statusLine));
}

TEST_F(WayfindingTest, GoToPageOpensThePageAndBackReturnsToTheSameRow) {
    Store(kProgramKey, "Lesson", 201);
    Start(Book());
    ASSERT_EQ(Reader().currentArticle, 201);
    ScrollMain(7);
    const std::uint16_t row = Reader().mainView->topRow;
    ASSERT_GT(row, 0);
    platform_.dialogs.AddScript([&](platform::WindowId d) {
        platform_.dialogs.Type(d, kGoToPageEdit, u"17");
        EXPECT_EQ(platform_.dialogs.ListCount(platform_.dialogs.Item(d, kGoToPageList)), 1);
        platform_.dialogs.Command(d, 1);
    });
    Send(platform::msg::kKeyDown, 'G' | platform::kKeyControl);
    EXPECT_EQ(Reader().currentArticle, 33);
    EXPECT_EQ(Fields().front(), u"page 17 of 130");
    Send(platform::msg::kKeyDown, platform::key::kLeft | platform::kKeyAlt);
    EXPECT_EQ(Reader().currentArticle, 201);
    EXPECT_EQ(Reader().mainView->topRow, row);
    // The mouse's forward button goes to page 17 again.
    Key(platform::key::kForward);
    EXPECT_EQ(Reader().currentArticle, 33);
    // Page turns are no jumps: Back from two pages on still returns to page 201.
    Key(platform::key::kRight);
    Key(platform::key::kRight);
    Key(platform::key::kBack);
    EXPECT_EQ(Reader().currentArticle, 201);
}

TEST_F(WayfindingTest, GoToPageByTitleAndWhatItRefuses) {
    Start(Book());
    // The start of a title: the list shows every page it starts, the first one chosen.
    platform_.dialogs.AddScript([&](platform::WindowId d) {
        const platform::WindowId list = platform_.dialogs.Item(d, kGoToPageList);
        EXPECT_EQ(platform_.dialogs.ListCount(list), 130);
        EXPECT_EQ(platform_.dialogs.ListSelection(list), -1);
        // "abg 7" is its stored form; what the list and the user work with is the title read.
        const content::Document index = LoadArticleOrReport(content::kIndexArticleNumber);
        const std::vector<PageEntry> entries = PageEntries(std::span<const std::uint8_t>(index.data(), index.length));
        ASSERT_EQ(entries.size(), 130u);
        ASSERT_EQ(entries[3].article, 7);
        platform_.dialogs.Type(d, kGoToPageEdit, entries[3].title);
        EXPECT_GE(platform_.dialogs.ListCount(list), 1);
        EXPECT_EQ(platform_.dialogs.ListSelection(list), 0);
        platform_.dialogs.Command(d, 1);
    });
    Command(command::kGoToPage);
    EXPECT_EQ(Reader().currentArticle, 7);
    // A number past the book: nothing opens, the dialog says why and stays.
    platform_.dialogs.AddScript([&](platform::WindowId d) {
        platform_.dialogs.Type(d, kGoToPageEdit, u"400");
        platform_.dialogs.Command(d, 1);
        EXPECT_FALSE(platform_.dialogs.ItemText(platform_.dialogs.Item(d, kGoToPageNote), 200).empty());
        platform_.dialogs.Command(d, 2);
    });
    Command(command::kGoToPage);
    EXPECT_EQ(Reader().currentArticle, 7);
}

TEST_F(WayfindingTest, CtrlBTogglesTheBookmarkAndTheMarkBesideTheTitle) {
    Start(Book());
    const auto marks = [&] {
        int n = 0;
        for (const std::string& line : Surface().Log())
            if (line.starts_with("FillRect") && line.ends_with("0x3C3CDC")) ++n;
        return n;
    };
    Surface().ClearLog();
    Send(platform::msg::kKeyDown, 'B' | platform::kKeyControl);
    EXPECT_TRUE(IsBookmarked(Reader().bookmarks, 1));
    EXPECT_EQ(platform_.menus.BarOf(Reader().mainWindow)->checks.at(command::kBookmark), true);
    EXPECT_EQ(marks(), 1);
    // Scrolled off the first line, the mark goes with it.
    Surface().ClearLog();
    ScrollMain(3);
    EXPECT_EQ(marks(), 0);
    // Removing asks first; yes removes it.
    platform_.messageBoxes.ScriptAnswers({platform::mbr::kYes});
    Send(platform::msg::kKeyDown, 'B' | platform::kKeyControl);
    EXPECT_FALSE(IsBookmarked(Reader().bookmarks, 1));
}

TEST_F(WayfindingTest, CtrlZeroReturnsToTheChosenSizeAndTheStatusLineShowsTheSize) {
    Store(kProgramKey, "FontSize", 20);
    Start(Book());
    Send(platform::msg::kKeyDown, platform::key::kPlus | platform::kKeyControl);
    Send(platform::msg::kKeyDown, platform::key::kPlus | platform::kKeyControl);
    EXPECT_EQ(Reader().fontSpec.fontSize, 24);
    EXPECT_NE(std::find(Fields().begin(), Fields().end(), u"text size 24 px"), Fields().end());
    Send(platform::msg::kKeyDown, '0' | platform::kKeyControl);
    EXPECT_EQ(Reader().fontSpec.fontSize, 20);
    // The notice goes with the next move.
    Key(platform::key::kDown);
    for (const auto& f : Fields()) EXPECT_FALSE(f.starts_with(u"text size"));
    Restart();
    EXPECT_EQ(Stored(kDesktopKey, "ChosenFontSize"), 20u);
}

TEST_F(WayfindingTest, F11TogglesFullScreenAndTheNextRunStartsAsLeft) {
    Start(Book());
    Key(platform::key::kF11);
    EXPECT_TRUE(platform_.windows.IsFullScreen(Reader().mainWindow));
    Restart();
    EXPECT_TRUE(platform_.windows.IsFullScreen(Reader().mainWindow));
    Key(platform::key::kF11);
    EXPECT_FALSE(platform_.windows.IsFullScreen(Reader().mainWindow));
    Restart();
    EXPECT_FALSE(platform_.windows.IsFullScreen(Reader().mainWindow));
}

TEST_F(WayfindingTest, DraggingTheDividerSetsAndKeepsTheCommentaryHeight) {
    Start(Book());
    const int lineY = Reader().bottomRect.top - 3;
    const int x = Reader().mainView->left + 20;
    const int before = Reader().bottomView->height;
    const std::uint16_t mainTop = Reader().mainView->topRow;
    // Hovering shows the splitter; a press and a drag up 60 pixels make the bottom pane taller.
    Send(platform::msg::kPenMove, 0, platform::PackPoint(x, lineY + 1));
    EXPECT_EQ(platform_.windows.PointerOf(Reader().mainWindow), platform::Pointer::kSplitVertical);
    Send(platform::msg::kPenDown, 1, platform::PackPoint(x, lineY + 1));
    Send(platform::msg::kPenMove, platform::kPenButtonHeld, platform::PackPoint(x, lineY - 30));
    Send(platform::msg::kPenMove, platform::kPenButtonHeld, platform::PackPoint(x, lineY - 59));
    Send(platform::msg::kPenUp, 0, platform::PackPoint(x, lineY - 59));
    EXPECT_NEAR(Reader().bottomView->height, before + 60, 2);
    EXPECT_EQ(Reader().mainView->topRow, mainTop);  // a press on the line pages nothing
    EXPECT_EQ(platform_.menus.BarOf(Reader().mainWindow)->checks.at(command::kProportionHalf), false);
    const int dragged = Reader().bottomView->height;
    Restart();
    EXPECT_EQ(Reader().bottomView->height, dragged);
    // A drag far past the window's top stops with some of the main pane left.
    const int top = Reader().bottomRect.top - 3;
    Send(platform::msg::kPenDown, 1, platform::PackPoint(x, top));
    Send(platform::msg::kPenMove, platform::kPenButtonHeld, platform::PackPoint(x, -500));
    Send(platform::msg::kPenUp, 0, platform::PackPoint(x, -500));
    EXPECT_GT(Reader().mainView->height, 0);
    EXPECT_EQ(Reader().way.commentaryPermille, kLargestPermille);
    // A proportion from the menu is a preset again.
    Command(command::kProportionThird);
    EXPECT_EQ(Reader().way.commentaryPermille, 0);
    EXPECT_EQ(platform_.menus.BarOf(Reader().mainWindow)->checks.at(command::kProportionThird), true);
}

TEST_F(WayfindingTest, OddStoredValuesFallBackToTheDefaults) {
    Store(kDesktopKey, "CommentaryHeight", 5000);
    Store(kDesktopKey, "ChosenFontSize", 0x80000000u);
    Store(kDesktopKey, "StatusLine", 7);
    Start(Book());
    EXPECT_EQ(Reader().way.commentaryPermille, 0);
    EXPECT_EQ(Reader().way.chosenFontSize, 0);
    EXPECT_TRUE(Reader().way.statusLineShown);
}

}  // namespace
}  // namespace vaelo
