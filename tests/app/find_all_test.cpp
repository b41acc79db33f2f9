// Find All in the reader: its list holds exactly the matches Search Again steps through, one
// after the other, from the start of the book; a choice from the list shows its hit as Search
// Again would, and Search Again goes on from there.
#include "search/find_all.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/commands.h"
#include "app/desktop.h"
#include "app/find_all_commands.h"
#include "app/main_window.h"
#include "app/search_commands.h"
#include "search/find_all_dialog.h"
#include "search/search_dialog.h"
#include "tests/app/reader_fixture.h"

namespace vaelo::testing {
namespace {

class FindAllTest : public ReaderTest {
  protected:
    void StartBook() {
        Map book = RightToLeft(Book());
        auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
        book[{5, 115}] = text(ReadSource("dialog115.txt"));
        book[{5, 122}] = text(ReadSource("dialog122.txt"));
        Start(book);
    }
    void SetPattern(const std::string& p) {
        std::fill(std::begin(Reader().searchString), std::end(Reader().searchString), 0);
        std::copy(p.begin(), p.end(), Reader().searchString);
    }
    // The match the reader shows: article, first and last byte.
    static search::Hit Shown() {
        const ReaderState& s = Reader();
        const view::TextView* v = s.activeView ? s.activeView : s.mainView.get();
        const int article = v == s.bottomView.get() ? s.currentArticle + 1 : s.currentArticle;
        return {article, v->markStart, static_cast<std::uint16_t>(v->markEnd - 1)};
    }
    // Back to the top of page 1 with nothing highlighted, as after a start.
    void FromTheStart() {
        SwitchArticle(Reader().mainWindow, 1);
        Reader().activeView = Reader().mainView.get();
    }
};

TEST_F(FindAllTest, TheListIsTheSequenceOfSearchAgainOverTheWholeBook) {
    StartBook();
    struct Case {
        const char* pattern;
        bool hideCommentaries;
    } cases[] = {
        {"bcd", false},                 // a word part in every article, several times
        {"b?d", false},                 // the wildcards
        {"c*f", false}, {"z{a", true},  // with the bottom pane hidden, pages only
        {"abg", false},                 // the titles
    };
    for (const Case& c : cases) {
        Command(c.hideCommentaries ? command::kProportionNone : command::kProportionHalf);
        SetPattern(c.pattern);
        const auto hits = search::FindAll(
            *search::Pattern::FromBytes(
                {reinterpret_cast<const std::uint8_t*>(c.pattern), std::strlen(c.pattern)}),
            {c.hideCommentaries, false});
        ASSERT_GT(hits.size(), 10u) << c.pattern;
        FromTheStart();
        std::size_t k = 0;
        for (; k < hits.size(); ++k) {
            ASSERT_EQ(SearchAgain(Reader().mainWindow), 1) << c.pattern;
            if (!(Shown() == hits[k])) break;
        }
        EXPECT_EQ(k, hits.size()) << c.pattern << ": hit " << k << " of " << hits.size();
        // And round again to the first.
        SearchAgain(Reader().mainWindow);
        EXPECT_EQ(Shown(), hits.front()) << c.pattern;
    }
}

TEST_F(FindAllTest, AChoiceIsShownAndSearchAgainGoesOnToTheNextHit) {
    StartBook();
    SetPattern("bcd");
    const auto hits = search::FindAll(
        *search::Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>("bcd"), 3}), {});
    ASSERT_GT(hits.size(), 40u);
    std::vector<std::u16string> listed;
    std::u16string count;
    platform_.dialogs.AddScript([&](platform::WindowId dialog) {
        auto& d = platform_.dialogs;
        count = d.ItemText(d.Item(dialog, search::kFindAllCount), 40);
        listed = d.ListEntries(d.Item(dialog, search::kFindAllList));
        d.UserSelects(dialog, search::kFindAllList, 37);
        d.Command(dialog, 1);
    });
    Command(command::kFindAll);
    EXPECT_EQ(count, search::HitCountText(hits.size()));
    ASSERT_EQ(listed.size(), hits.size());
    EXPECT_NE(listed[37].find(u"\u00AB"), std::u16string::npos);
    EXPECT_EQ(Shown(), hits[37]);
    const view::TextView& v = Reader().activeView ? *Reader().activeView : *Reader().mainView;
    EXPECT_TRUE(OnTopRow(v, hits[37].last));
    Command(command::kSearchAgain);
    EXPECT_EQ(Shown(), hits[38]);
}

TEST_F(FindAllTest, FoldingIsRememberedAndSharedBySearchAgain) {
    StartBook();
    EXPECT_FALSE(StoredFoldFinals());
    // k n p t v are final forms: folded, "mo" also finds the book's "mn".
    SetPattern("mo");
    const search::Pattern lo =
        *search::Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>("mo"), 2});
    const auto plain = search::FindAll(lo, {});
    const auto folded = search::FindAll(lo, {false, true});
    EXPECT_GT(folded.size(), plain.size());
    // The search dialog's check box stores the choice; Search Again then folds too.
    platform_.dialogs.AddScript([&](platform::WindowId dialog) {
        platform_.dialogs.UserClicksCheck(dialog, search::kFoldFinalsBox);
        platform_.dialogs.Command(dialog, 2);
    });
    Command(command::kSearch);
    EXPECT_TRUE(StoredFoldFinals());
    FromTheStart();
    for (std::size_t k = 0; k < 12; ++k) {
        ASSERT_EQ(SearchAgain(Reader().mainWindow), 1);
        EXPECT_EQ(Shown(), folded[k]) << k;
    }
    // A stored value other than 0 or 1 is no choice: the byte-for-byte match stays.
    platform_.settings.Write(kDesktopKey, "FoldFinals", platform::SettingValue::Number(7));
    EXPECT_FALSE(StoredFoldFinals());
}

}  // namespace
}  // namespace vaelo::testing
