// The panes as a screen reader gets them: published only while a tool listens, the article's
// text in reading order with the page's start as the caret, and character boxes where the
// characters are drawn.
#include "app/commands.h"
#include "app/panes.h"
#include "tests/app/reader_fixture.h"
#include "view/scroll.h"

namespace vaelo::testing {
namespace {

constexpr int kMain = 0;
constexpr int kBottom = 1;

// A record's stored bytes as a reader reads them: reversed when the record is right to left
// (numbers kept as they read), the letters from U+05D0.
std::u16string Reading(const Bytes& stored, bool reversed) {
    std::u16string out;
    for (std::uint8_t b : stored)
        out += b >= 'a' && b <= '{' ? static_cast<char16_t>(0x05D0 + (b - 'a'))
                                    : static_cast<char16_t>(b);
    if (!reversed) return out;
    std::u16string turned(out.rbegin(), out.rend());
    for (std::size_t i = 0; i < turned.size();) {  // digits read left to right
        std::size_t end = i;
        while (end < turned.size() && turned[end] >= u'0' && turned[end] <= u'9') ++end;
        std::reverse(turned.begin() + static_cast<std::ptrdiff_t>(i),
                     turned.begin() + static_cast<std::ptrdiff_t>(end));
        i = end > i ? end : i + 1;
    }
    return turned;
}

// The whole article as the pane text has it: one line per record.
std::u16string ArticleReading(const Bytes& doc) {
    std::u16string out;
    for (std::size_t i = 0; i + 1 < doc.size() && doc[i] != 0;) {
        const bool reversed = (doc[i] & 0x10) != 0;
        std::size_t end = i + 2;
        while (doc[end] != 0) ++end;
        out += Reading(Bytes(doc.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                             doc.begin() + static_cast<std::ptrdiff_t>(end)),
                       reversed);
        out += u'\n';
        i = end + 1;
    }
    return out;
}

class AccessiblePanesTest : public ReaderTest {
  protected:
    const platform::AccessibleText* Pane(int slot) const {
        return platform_.accessibility.Text(Reader().mainWindow, slot);
    }
};

TEST_F(AccessiblePanesTest, NothingIsPublishedWhileNoToolListens) {
    Start();
    Key(platform::key::kRight);
    Key(platform::key::kPageDown);
    EXPECT_EQ(platform_.accessibility.textPublications, 0);
    EXPECT_EQ(Pane(kMain), nullptr);
}

TEST_F(AccessiblePanesTest, PagesTurnAndScrollInReadingOrder) {
    platform_.accessibility.active = true;
    Start(RightToLeft(Book()));
    ASSERT_NE(Pane(kMain), nullptr);
    EXPECT_EQ(Pane(kMain)->name, u"Page");
    EXPECT_EQ(Pane(kMain)->text, ArticleReading(RightToLeftArticle(DemoArticle(1, 40))));
    EXPECT_EQ(Pane(kBottom)->name, u"Commentary");
    EXPECT_EQ(Pane(kBottom)->text, ArticleReading(RightToLeftArticle(DemoArticle(2, 25))));
    // The title "abg 1" reads "1 gba": the number keeps its place at the start.
    EXPECT_EQ(Pane(kMain)->text.substr(0, 2), u"1 ");

    Key(platform::key::kRight);
    EXPECT_EQ(Pane(kMain)->text, ArticleReading(RightToLeftArticle(DemoArticle(3, 40))));
    EXPECT_EQ(Pane(kMain)->readingPosition, 0);
    // The turn goes through both scroll bars; the pane the keys act on stays the one with focus.
    EXPECT_TRUE(Pane(kMain)->active);
    EXPECT_FALSE(Pane(kBottom)->active);

    // A scroll keeps the text and moves the caret to the first character of the new top line.
    Key(platform::key::kPageDown);
    const ReaderState& s = Reader();
    const platform::AccessibleText& page = *Pane(kMain);
    ASSERT_GT(s.mainView->topRow, 0);
    const int top = page.readingPosition;
    ASSERT_GT(top, 0);
    const auto line = std::find(page.lineStarts.begin(), page.lineStarts.end(), top);
    ASSERT_NE(line, page.lineStarts.end());
    EXPECT_TRUE(page.active);

    // Its first character read is the rightmost drawn on the top row; a character of the first
    // line, now above the page, has no box.
    const Rect first = page.characterBox(top);
    ASSERT_FALSE(first.Empty());
    EXPECT_EQ(first.top, s.mainView->top);
    const auto& lines = s.mainView->lines;
    const std::size_t index = static_cast<std::size_t>(line - page.lineStarts.begin());
    EXPECT_EQ(first.right, lines[index].x + lines[index].width);
    const Rect next = page.characterBox(top + 1);
    EXPECT_EQ(next.right, first.left);
    EXPECT_TRUE(page.characterBox(0).Empty());
}

TEST_F(AccessiblePanesTest, AHiddenBottomPaneIsWithdrawnAndTheSearchHitMovesTheCaret) {
    platform_.accessibility.active = true;
    Start();
    ASSERT_NE(Pane(kBottom), nullptr);
    Command(command::kProportionNone);
    EXPECT_EQ(Pane(kBottom), nullptr);
    Command(command::kProportionHalf);
    ASSERT_NE(Pane(kBottom), nullptr);

    // The active pane is the one the keys act on; a scroll of it reaches the reader.
    ReaderState& s = Reader();
    s.activeView = s.bottomView.get();
    view::ScrollToOffset(s.bottomView.get(), 200);
    RequestRepaint(s.mainWindow, RepaintBothPanes);
    EXPECT_TRUE(Pane(kBottom)->active);
    EXPECT_FALSE(Pane(kMain)->active);
    EXPECT_GT(Pane(kBottom)->readingPosition, 0);
}

}  // namespace
}  // namespace vaelo::testing
