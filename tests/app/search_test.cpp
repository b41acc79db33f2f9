// Search and Search Again in the reader on the headless platform: where a match is shown, what
// the panes do, "Not Found!", and the search dialog with its field and keyboard.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/panes.h"
#include "app/search_commands.h"
#include "app/settings.h"
#include "search/keyboard.h"
#include "search/search_dialog.h"
#include "tests/app/reader_fixture.h"
#include "view/scroll.h"

namespace vaelo::testing {
namespace {

constexpr char kToken[] = "7#7";  // in no generated article; digits and '#' pass any base

// Article n with a paragraph holding the token after its tenth paragraph.
Bytes WithToken(int n) {
    Bytes d = DemoArticle(n, n % 2 ? 40 : 25);
    d.pop_back();  // the end marker
    std::size_t at = 0;
    for (int zeros = 0; zeros < 11; ++at)
        if (d[at] == 0) ++zeros;
    const std::string text = std::string("abcd ") + kToken + " efgh";
    Bytes paragraph = {0x21, 0x00};
    paragraph.insert(paragraph.end(), text.begin(), text.end());
    paragraph.push_back(0);
    d.insert(d.begin() + static_cast<long>(at), paragraph.begin(), paragraph.end());
    d.push_back(0);
    return d;
}

class SearchTest : public ReaderTest {
protected:
    // Starts the reader over a book whose articles `withToken` hold the token and whose
    // articles `damaged` run out of packed text before their stated length, with the search
    // dialog's template and keyboard as the program has them.
    void StartWith(std::vector<int> withToken, std::vector<int> damaged = {}) {
        Map book = Book();
        for (int n : withToken) book[{10, static_cast<std::uint16_t>(1000 + n)}] = ArticleResource(WithToken(n));
        for (int n : damaged) {
            Bytes r = ArticleResource(DemoArticle(n, 10));
            const unsigned length = ((r[8] << 8) | r[9]) + 40;
            r[8] = static_cast<std::uint8_t>(length >> 8);
            r[9] = static_cast<std::uint8_t>(length);
            book[{10, static_cast<std::uint16_t>(1000 + n)}] = r;
        }
        auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
        book[{5, 115}] = text(ReadSource("dialog115.txt"));
        Start(book);
    }
    void SetPattern(const std::string& p) {
        std::fill(std::begin(Reader().searchString), std::end(Reader().searchString), 0);
        std::copy(p.begin(), p.end(), Reader().searchString);
    }
    // The document offset of the first visible line of a view.
    static std::uint16_t TopOffset(const view::TextView& v) {
        int row = 0;
        for (int i = 0; i < v.lineCount; ++i) {
            if (row >= v.topRow) return v.lines[i].textOffset;
            row += view::HasBlankAfter(v.lines[i]) ? 2 : 1;
        }
        return 0;
    }
    static int Article(const view::TextView& v) {  // from its title "abg N"
        return std::atoi(reinterpret_cast<const char*>(v.document.data()) + 6);
    }
    // The match sits on the top line of the view, highlighted.
    static void ExpectMatchOnTop(const view::TextView& v) {
        ASSERT_NE(v.markEnd, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.document.data()) + v.markStart, v.markEnd - v.markStart),
                  kToken);
        const std::uint16_t top = TopOffset(v);
        EXPECT_LE(top, v.markStart);
        EXPECT_GT(v.topRow, 0);
        int line = 0;
        while (line < v.lineCount && v.lines[line].textOffset != top) ++line;
        EXPECT_LE(v.markEnd - 1, v.lines[line].textOffset + v.lines[line].length);
    }
    std::vector<std::string> Boxes() const { return platform_.messageBoxes.Log(); }
};

TEST_F(SearchTest, AMatchInACommentaryBringsItsPageAboveAndActivatesTheBottomPane) {
    StartWith({40});
    SetPattern(kToken);
    ReaderState& s = Reader();
    Command(command::kSearchAgain);
    EXPECT_EQ(s.currentArticle, 39);
    EXPECT_EQ(s.activeView, s.bottomView.get());
    EXPECT_EQ(s.activeScrollBar, s.bottomScrollBar);
    EXPECT_EQ(Article(*s.mainView), 39);
    EXPECT_EQ(s.mainView->topRow, 0);
    EXPECT_EQ(Article(*s.bottomView), 40);
    ExpectMatchOnTop(*s.bottomView);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SearchTest, AMatchInAPageActivatesTheMainPaneAndItsCommentaryFollows) {
    StartWith({9, 51});
    SetPattern(kToken);
    ReaderState& s = Reader();
    s.activeView = s.bottomView.get();  // the bottom pane was tapped
    s.activeScrollBar = s.bottomScrollBar;
    Command(command::kSearchAgain);
    EXPECT_EQ(s.currentArticle, 9);
    EXPECT_EQ(s.activeView, s.mainView.get());
    EXPECT_EQ(Article(*s.mainView), 9);
    EXPECT_EQ(Article(*s.bottomView), 10);
    ExpectMatchOnTop(*s.mainView);

    // Search Again (the Enter key) moves on from the match shown to the next one.
    Key(platform::key::kEnter);
    EXPECT_EQ(s.currentArticle, 51);
    ExpectMatchOnTop(*s.mainView);
    // ...and round the book back to the first, found again with no "Not Found!".
    Key(platform::key::kEnter);
    EXPECT_EQ(s.currentArticle, 9);
    Key(platform::key::kEnter);
    EXPECT_EQ(s.currentArticle, 51);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SearchTest, AMatchInTheShownPageStaysInItsPane) {
    StartWith({1});
    SetPattern(kToken);
    ReaderState& s = Reader();
    const view::TextView* bottomBefore = s.bottomView.get();
    const std::uint8_t* commentary = s.bottomView->document.data();
    Command(command::kSearchAgain);
    EXPECT_EQ(s.currentArticle, 1);
    EXPECT_EQ(s.activeView, s.mainView.get());
    EXPECT_EQ(s.bottomView.get(), bottomBefore);
    EXPECT_EQ(s.bottomView->document.data(), commentary);  // not reloaded
    ExpectMatchOnTop(*s.mainView);
}

TEST_F(SearchTest, NothingFoundSaysSoOverTheAskerAndChangesNothing) {
    StartWith({});
    ReaderState& s = Reader();
    SwitchArticle(s.mainWindow, 5);
    s.mainView->markStart = 20;  // an old highlight stays
    s.mainView->markEnd = 24;
    const std::uint8_t* page = s.mainView->document.data();
    const std::uint8_t* commentary = s.bottomView->document.data();
    Key(platform::key::kEnter);  // no pattern: nothing at all
    Command(command::kSearchAgain);
    EXPECT_TRUE(Boxes().empty());

    SetPattern(kToken);
    Command(command::kSearchAgain);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "MessageBox owner=" + std::to_string(s.mainWindow) +
                              " caption=\"Vaelo\" text=\"Not Found!\" style=0x00 -> 1");
    EXPECT_EQ(s.currentArticle, 5);
    EXPECT_EQ(s.mainView->document.data(), page);
    EXPECT_EQ(s.bottomView->document.data(), commentary);
    EXPECT_EQ(s.mainView->markStart, 20);
    EXPECT_EQ(s.mainView->markEnd, 24);
}

TEST_F(SearchTest, ADamagedArticleOnTheWaySaysSoAndTheWalkGoesOn) {
    StartWith({9}, {5});
    SetPattern(kToken);
    Command(command::kSearchAgain);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "MessageBox owner=0 caption=\"Error\" text=\"UnCompress() buffer error!\" style=0x00 -> 1");
    EXPECT_EQ(Reader().currentArticle, 9);
    ExpectMatchOnTop(*Reader().mainView);
}

TEST_F(SearchTest, AHiddenBottomPaneLeavesCommentariesUnsearched) {
    StartWith({40, 41});
    SetPattern(kToken);
    ReaderState& s = Reader();
    Command(command::kProportionNone);
    Command(command::kSearchAgain);
    EXPECT_EQ(s.currentArticle, 41);
    EXPECT_EQ(s.activeView, s.mainView.get());
}

// A search that lands on another page leaves the window's title and the settings as a page
// change to that page does, at once: the title names the page, Lesson and both rows are
// stored. One on the page shown stores nothing.
TEST_F(SearchTest, ASearchOntoAnotherPageRetitlesTheWindowAndStoresThePlaceAtOnce) {
    struct Case {
        int tokenIn;
        bool bottomActive;
        int page;
        bool stored;
    };
    const Case cases[] = {{9, false, 9, true}, {40, false, 39, true}, {12, true, 11, true}, {1, false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokenIn);
        if (Reader().mainView) Command(command::kExit);
        ResetReader();
        platform_.instance.Release();
        platform_.settings.Clear();
        StartWith({c.tokenIn});
        ReaderState& s = Reader();
        const std::u16string firstTitle = platform_.windows.ShownTitle(s.mainWindow);
        if (c.bottomActive) {
            s.activeView = s.bottomView.get();
            s.activeScrollBar = s.bottomScrollBar;
        }
        SetPattern(kToken);
        Command(command::kSearchAgain);
        ASSERT_EQ(s.currentArticle, c.page);
        const std::u16string title = platform_.windows.ShownTitle(s.mainWindow);
        auto stored = [&](const char* name) { return platform_.settings.Read(kProgramKey, name); };
        if (!c.stored) {
            EXPECT_EQ(title, firstTitle);
            EXPECT_FALSE(stored("Lesson"));
            continue;
        }
        EXPECT_EQ(stored("Lesson"), platform::SettingValue::Number(c.page));
        EXPECT_EQ(stored("LastPosition"), platform::SettingValue::Number(s.mainView->topRow));
        EXPECT_EQ(stored("BottomSectionLastPosition"), platform::SettingValue::Number(s.bottomView->topRow));
        // The same page reached by a page change gives the same title.
        SwitchArticle(s.mainWindow, 1);
        EXPECT_EQ(platform_.windows.ShownTitle(s.mainWindow), firstTitle);
        SwitchArticle(s.mainWindow, static_cast<std::uint32_t>(c.page));
        EXPECT_EQ(title, platform_.windows.ShownTitle(s.mainWindow));
        EXPECT_NE(title, firstTitle);
    }
}

// A match in the bottom pane while it is hidden shows the pane again, at the split it had
// last (or at half when it was hidden from the start), with the match on its top row.
TEST_F(SearchTest, AMatchInTheHiddenBottomPaneShowsItAtItsLastSplit) {
    struct Case {
        unsigned splitBefore;  // 0: hidden from the start
        std::uint32_t shownAt;
    };
    for (const Case& c : {Case{command::kProportionThird, 13}, Case{command::kProportionThreeQuarters, 34},
                          Case{0, 12}}) {
        SCOPED_TRACE(c.shownAt);
        if (Reader().mainView) Command(command::kExit);
        ResetReader();
        platform_.instance.Release();
        platform_.settings.Clear();
        platform_.settings.Write(kProgramKey, "BottomSection", platform::SettingValue::Number(c.splitBefore ? 12 : 1));
        StartWith({2});
        ReaderState& s = Reader();
        if (c.splitBefore) Command(c.splitBefore);
        const int shownHeight = s.bottomView->height;
        s.activeView = s.bottomView.get();  // the bottom pane was active when it was hidden
        s.activeScrollBar = s.bottomScrollBar;
        Command(command::kProportionNone);
        ASSERT_EQ(s.commentaryProportion, 1u);
        SetPattern(kToken);
        Command(command::kSearchAgain);
        EXPECT_EQ(s.commentaryProportion, c.shownAt);
        EXPECT_EQ(s.activeView, s.bottomView.get());
        if (c.splitBefore) {
            EXPECT_EQ(s.bottomView->height, shownHeight);
        }
        ExpectMatchOnTop(*s.bottomView);
        EXPECT_TRUE(Boxes().empty());
    }
}

// The caption line as the field changes: a note while `?` or `*` stands at an end, from the
// opening on, and "Search" again once it does not.
TEST_F(SearchTest, TheDialogsCaptionWarnsOfAWildcardAtAnEndOfThePattern) {
    StartWith({});
    auto& d = platform_.dialogs;
    SetPattern("ab*");
    std::vector<std::u16string> captions;
    d.AddScript([&](platform::WindowId dialog) {
        auto caption = [&] { captions.push_back(d.ItemText(d.Item(dialog, search::kSearchLabel), 99)); };
        caption();                                          // opened on "ab*"
        d.Type(dialog, search::kSearchField, u"א");     // over the selection
        caption();
        d.Type(dialog, search::kSearchField, u"*");         // "*" before alef
        caption();
        d.Type(dialog, search::kSearchField, u"");
        caption();
        d.Type(dialog, search::kSearchField, u"?ב");   // "?" between the letters
        caption();
        d.Command(dialog, 2);
    });
    Command(command::kSearch);
    EXPECT_EQ(captions, (std::vector<std::u16string>{search::kEdgeWildcardNote, search::kSearchCaption,
                                                     search::kEdgeWildcardNote, search::kSearchCaption,
                                                     search::kSearchCaption}));
}

// The search dialog, acted on by a script while it runs.
TEST_F(SearchTest, TheDialogTakesTypedKeysAndTapsAndSearchesOnOk) {
    StartWith({40});
    ReaderState& s = Reader();
    auto& d = platform_.dialogs;
    std::u16string shown, tapped, afterNote, note;
    d.AddScript([&](platform::WindowId dialog) {
        const platform::WindowId field = d.Item(dialog, search::kSearchField);
        shown = d.ItemText(field, 99);
        // Taps with the headless units (8, 16): the picture's corner is at (14, 142). Keys 1,
        // 2 and 3 in that order, then the space bar, leave space, gimel, bet, alef.
        d.SetItemText(field, u"");
        for (int key : {1, 2, 3}) d.Tap(dialog, 14 + 17 * (9 - key) + 8, 142 + 12);
        d.Tap(dialog, 14 + 60, 142 + 80);
        tapped = d.ItemText(field, 99);
        // A typed character no pattern byte stands for is refused with a note.
        d.Type(dialog, search::kSearchField, u"\u0100");
        note = d.ItemText(d.Item(dialog, search::kSearchLabel), 99);
        d.Type(dialog, search::kSearchField, u"\b\b\b\b");
        afterNote = d.ItemText(d.Item(dialog, search::kSearchLabel), 99);
        // The token typed in reading order enters right to left: "7#7" reads the same.
        d.Type(dialog, search::kSearchField, u"7#7");
        d.Command(dialog, 1);
    });
    Command(command::kSearch);
    EXPECT_EQ(shown, u"");  // no pattern yet
    EXPECT_EQ(tapped, u" \u05D2\u05D1\u05D0");
    EXPECT_EQ(note, search::kRefusedNote);
    EXPECT_EQ(afterNote, search::kRefusedNote);  // Backspace types nothing
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.searchString)), kToken);
    EXPECT_EQ(s.currentArticle, 39);
    ExpectMatchOnTop(*s.bottomView);
}

TEST_F(SearchTest, NotFoundKeepsTheDialogOpenWithItsTextSelected) {
    StartWith({});
    ReaderState& s = Reader();
    auto& d = platform_.dialogs;
    platform::WindowId owner = platform::kNoWindow;
    platform::Selection selected;
    bool stillOpen = false;
    d.AddScript([&](platform::WindowId dialog) {
        owner = dialog;
        const platform::WindowId field = d.Item(dialog, search::kSearchField);
        d.Type(dialog, search::kSearchField, u"\u05D0  \u05D1");  // runs of spaces become one
        d.Command(dialog, 1);
        selected = d.ItemSelection(field);
        stillOpen = d.Item(dialog, search::kSearchField) != platform::kNoWindow && Boxes().size() == 1;
        d.Command(dialog, 2);
    });
    Command(command::kSearch);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("owner=" + std::to_string(owner) + " caption=\"Vaelo\" text=\"Not Found!\""),
              std::string::npos);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(selected, (platform::Selection{0, 4}));
    // The failed OK stored its pattern, in field order; Search Again uses it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.searchString)), "b a");
    Command(command::kSearchAgain);
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(SearchTest, TheFieldShowsTheStoredPatternAndOkKeepsItsShownOrder) {
    StartWith({});
    ReaderState& s = Reader();
    auto& d = platform_.dialogs;
    s.flags |= flags::kReverse;
    s.fontSpec.fontAsciiBase = 1488;
    SetPattern("(ab");
    std::u16string shown;
    d.AddScript([&](platform::WindowId dialog) {
        shown = d.ItemText(d.Item(dialog, search::kSearchField), 99);
        d.Command(dialog, 1);
    });
    Command(command::kSearch);
    EXPECT_EQ(shown, u"\u05D1\u05D0)");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.searchString)), "ba)");

    // An empty field closes the dialog without a search; Cancel keeps the pattern.
    d.AddScript([&](platform::WindowId dialog) {
        d.SetItemText(d.Item(dialog, search::kSearchField), u"");
        d.Command(dialog, 1);
    });
    platform_.messageBoxes.ClearLog();
    EXPECT_EQ(OpenSearchDialog(s.mainWindow), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(s.searchString[0], 0);
    SetPattern("ab");
    d.AddScript([&](platform::WindowId dialog) {
        d.SetItemText(d.Item(dialog, search::kSearchField), u"xyz");
        d.Command(dialog, 2);
    });
    EXPECT_EQ(OpenSearchDialog(s.mainWindow), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.searchString)), "ab");
}

}  // namespace
}  // namespace vaelo::testing
