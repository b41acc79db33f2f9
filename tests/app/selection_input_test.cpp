// The pointer on the panes, as the platform hands it to the main window: a short press and
// release pages as a tap always did, a drag selects, a double click a word (on the page the
// user clicked, not the one its first click turned to), a triple click a paragraph, Shift with
// a click extends, a click or Esc clears; Ctrl+A, Ctrl+C and the primary selection.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/main_window.h"
#include "clipboard/selection_copy.h"
#include "tests/app/reader_fixture.h"
#include "view/reading_order.h"

namespace vaelo::testing {
namespace {

class SelectionInputTest : public ReaderTest {
  protected:
    void Press(int x, int y, int clicks = 1, std::uintptr_t keys = 0) {
        Send(platform::msg::kPenDown, static_cast<std::uintptr_t>(clicks) | keys,
             platform::PackPoint(x, y));
    }
    void Move(int x, int y) {
        Send(platform::msg::kPenMove, platform::kPenButtonHeld, platform::PackPoint(x, y));
    }
    void Release(int x, int y) { Send(platform::msg::kPenUp, 0, platform::PackPoint(x, y)); }
    void Drag(int x1, int y1, int x2, int y2) {
        Press(x1, y1);
        Move((x1 + x2) / 2, (y1 + y2) / 2);
        Move(x2, y2);
        Release(x2, y2);
    }
    // What a copy of the pane's selection writes.
    static std::u16string Selected(const view::TextView& v) {
        clipboard::CopyResult result;
        const auto options = Reader().LetterOptions();
        return clipboard::SelectionText(
            v.document, options,
            view::SelectedRange(v.document, v.selection, view::ReadsBackwards(options)), &result);
    }
    std::u16string Clipboard() {
        const auto& data = platform_.clipboard.HeldData(platform::ClipboardFormat::UnicodeText);
        std::u16string text(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
        while (!text.empty() && text.back() == 0) text.pop_back();
        return text;
    }
};

TEST_F(SelectionInputTest, AClickStillPagesAndADragSelectsInstead) {
    Start(RightToLeft(Book()));
    ReaderState& s = Reader();
    view::TextView& m = *s.mainView;
    const int page = m.paintedRows - 1;
    const int low = m.top + m.height - 5;
    // A press and a release a few pixels away is still a tap: the lower half pages on.
    Press(100, low);
    Move(102, low + 2);
    Release(102, low + 2);
    EXPECT_EQ(m.topRow, page);
    EXPECT_FALSE(m.selection.active);
    // A drag selects and pages nothing; the primary selection holds what was selected.
    Drag(m.left + m.width - 10, m.top + 30, m.left + 20, m.top + 60);
    EXPECT_EQ(m.topRow, page);
    ASSERT_TRUE(m.selection.active);
    const std::u16string text = Selected(m);
    EXPECT_GT(text.size(), 10u);
    EXPECT_EQ(platform_.clipboard.primary, text);
    // Ctrl+C copies the selection, not the article.
    Key('C' | platform::kKeyControl);
    EXPECT_EQ(Clipboard(), text);
    // A click clears it, and pages nothing; the next click pages again.
    Press(100, low);
    Release(100, low);
    EXPECT_FALSE(m.selection.active);
    EXPECT_EQ(m.topRow, page);
    Press(100, low);
    Release(100, low);
    EXPECT_GT(m.topRow, page);
}

TEST_F(SelectionInputTest, ADragHeldPastAnEdgeScrollsThePaneAndTheSelectionFollows) {
    Start(RightToLeft(Book()));
    view::TextView& m = *Reader().mainView;
    const int x = m.left + m.width / 2;
    const int below = m.top + m.height + 5;
    Press(x, m.top + 30);
    Move(x, m.top + 60);
    const std::u16string onThePage = Selected(m);
    // Past the bottom: a row at once, then a row each time the held pointer's step comes.
    Move(x, below);
    EXPECT_EQ(m.topRow, 1);
    EXPECT_EQ(platform_.windows.RunTimers(), 1);
    EXPECT_EQ(m.topRow, 2);
    // Further out, faster; the selection reaches the bottom row each time.
    Move(x, below + 80);
    platform_.windows.RunTimers();
    EXPECT_GT(m.topRow, 4);
    const std::u16string scrolled = Selected(m);
    EXPECT_GT(scrolled.size(), onThePage.size());
    EXPECT_EQ(scrolled.substr(0, onThePage.size()), onThePage);
    // Back over the rows: the waiting step scrolls nothing, and no more follow. Above the
    // top: back towards the start.
    Move(x, m.top + 40);
    const int top = m.topRow;
    platform_.windows.RunTimers();
    EXPECT_EQ(m.topRow, top);
    EXPECT_EQ(platform_.windows.RunTimers(), 0);
    Move(x, m.top - 5);
    EXPECT_EQ(m.topRow, top - 1);
    // Released: the waiting step does nothing, and none follows.
    Release(x, m.top - 5);
    EXPECT_EQ(platform_.windows.RunTimers(), 1);
    EXPECT_EQ(m.topRow, top - 1);
    EXPECT_EQ(platform_.windows.RunTimers(), 0);
    EXPECT_TRUE(m.selection.active);
}

TEST_F(SelectionInputTest, DoubleAndTripleClicksShiftClickEscAndSelectAll) {
    Start(RightToLeft(Book()));
    ReaderState& s = Reader();
    view::TextView& m = *s.mainView;
    const int x = m.left + m.width / 2, y = m.top + m.height - 8;
    // A double click's first click pages as a tap; its second takes the page back and selects
    // the word under the pointer there.
    Press(x, y);
    Release(x, y);
    Press(x, y, 2);
    Release(x, y);
    EXPECT_EQ(m.topRow, 0);
    ASSERT_TRUE(m.selection.active);
    EXPECT_EQ(m.selection.unit, view::SelectUnit::Word);
    const std::u16string word = Selected(m);
    EXPECT_EQ(word.find(u' '), std::u16string::npos);
    EXPECT_EQ(word.size(), 4u);  // the generated words have four letters
    // A third click: the paragraph, one line of the copy with neither line end nor indent.
    Press(x, y, 3);
    Release(x, y);
    const std::u16string paragraph = Selected(m);
    EXPECT_NE(paragraph.find(word), std::u16string::npos);
    EXPECT_EQ(paragraph.size(), 8u * 4 + 7);
    // Shift with a click further up moves the selection's far end there.
    Press(x, m.top + 30, 1, platform::kKeyShift);
    Release(x, m.top + 30);
    EXPECT_GT(Selected(m).size(), paragraph.size());
    // Esc clears; Ctrl+A takes the article, as Copy without a selection writes it.
    Key(27);
    EXPECT_FALSE(m.selection.active);
    Key('A' | platform::kKeyControl);
    ASSERT_TRUE(m.selection.active);
    Key('C' | platform::kKeyControl);
    const std::u16string all = Clipboard();
    m.selection = {};
    Key('C' | platform::kKeyControl);
    EXPECT_EQ(all, Clipboard());
}

TEST_F(SelectionInputTest, OnePaneHoldsTheSelectionAndCopyTakesItFromThere) {
    Start(RightToLeft(Book()));
    ReaderState& s = Reader();
    view::TextView& m = *s.mainView;
    view::TextView& b = *s.bottomView;
    Drag(m.left + m.width - 10, m.top + 30, m.left + 20, m.top + 30);
    ASSERT_TRUE(m.selection.active);
    Drag(b.left + b.width - 10, b.top + 20, b.left + 20, b.top + 20);
    EXPECT_FALSE(m.selection.active);
    ASSERT_TRUE(b.selection.active);
    EXPECT_EQ(s.activeView, &b);
    Key('C' | platform::kKeyControl);
    EXPECT_EQ(Clipboard(), Selected(b));
    // A new page ends the selection with the document it was made in.
    Key(platform::key::kRight);
    EXPECT_FALSE(b.selection.active);
}

}  // namespace
}  // namespace vaelo::testing
