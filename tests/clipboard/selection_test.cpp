// A selection made by pointing, read back as the text a copy writes: the two points are hit
// tested on the page as painting drew it, and the copied text shows both which characters were
// found and that they were taken in reading order.
#include <gtest/gtest.h>

#include "clipboard/selection_copy.h"
#include "platform/headless/headless_clipboard.h"
#include "tests/view/view_fixture.h"
#include "view/hit_test.h"
#include "view/paint.h"
#include "view/reading_order.h"

namespace vaelo::clipboard {
namespace {

using view::testing::Record;

// Letter code to the Unicode letters of the copy; other bytes stay.
std::u16string H(const std::string& letters) {
    std::u16string out;
    for (unsigned char c : letters)
        out += c >= 'a' && c <= '{' ? content::DisplayCode(c, content::kBaseUnicode) : c;
    return out;
}

class SelectionTest : public view::testing::ViewTest {
  protected:
    // At 6 pixels a character, 10 to a line of the 60-pixel view:
    //   row 0 (y 0..11)   "ab 12 cd"             a right-to-left line with a number in it
    //   row 1             blank
    //   row 2 (y 24..35)  "ijkl mnop"            a reversed record filled from its stored end,
    //   row 3 (y 36..47)  "efgh"                 so its first line holds its last stored bytes
    //   row 4 (y 48..59)  hang word "qr", "stu"
    void SetUp() override {
        letters = {content::kBaseUnicode, false};
        Open(60, 100);
        ASSERT_EQ(
            Layout({{0x81, 0, "ab 12 cd"}, {0x11, 0, "efgh ijkl mnop"}, {0x01, 0x40, "qr stu"}}),
            view::ViewResult::Ok);
    }
    std::u16string Copied(int x1, int y1, int x2, int y2) {
        const auto a = view::CharacterAt(*view, x1, y1);
        const auto b = view::CharacterAt(*view, x2, y2);
        if (!a || !b) return u"<none>";
        view->selection = {true, *a, *b, view::SelectUnit::Character};
        CopyResult result;
        const auto range =
            view::SelectedRange(view->document, view->selection, view::ReadsBackwards(letters));
        return SelectionText(view->document, letters, range, &result);
    }
    // The x of the middle of character k of a line drawn at x0.
    static int At(int k, int x0 = 0) { return x0 + 6 * k + 3; }
    // Selects " 1" of the first line (characters 5 and 3 from the left) and paints the view
    // with the log cleared before.
    void PaintSpaceAndOneSelected() {
        const auto a = view::CharacterAt(*view, At(5), 5);
        const auto b = view::CharacterAt(*view, At(3), 5);
        ASSERT_TRUE(a && b);
        view->selection = {true, *a, *b, view::SelectUnit::Character};
        surface.ClearLog();
        view::PaintView(view.get(), true);
    }
    const view::ViewLine& HangLine() const { return view->lines[3]; }
};

TEST_F(SelectionTest, PointsAreFoundWhereTheTextIsDrawnAndReadInReadingOrder) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        std::u16string text;
    } cases[] = {
        {"one character", At(0), 5, At(0), 5, H("a")},
        {"right to left: from the d at the right to the b", At(7), 5, At(1), 5, H("dc 12 b")},
        {"the same either way round", At(1), 5, At(7), 5, H("dc 12 b")},
        {"a number reads left to right inside its line", At(3), 5, At(4), 5, u"12"},
        {"from the number into the letters", At(4), 5, At(6), 5, H("c 12")},
        {"left of a line is its left end", -20, 5, At(6), 5, H("c 12 ba")},
        {"right of a line is its right end, where it starts", 59, 5, At(7), 5, H("d")},
        {"a blank row counts as the line above it", At(0), 18, At(1), 5, H("ba")},
        {"across a paragraph end, blank row included", At(0), 5, At(8), 30,
         H("a") + u"\r\n\r\n" + H("p")},
        {"across a line end: on to the end of the next line", At(8), 30, 59, 40, H("ponm lkji h")},
        {"the next line's far end", At(8), 30, 0, 40, H("ponm lkji hgfe")},
        {"below the page's last line is that line: its hang word", At(0), 99, At(0), 99, H("q")},
    };
    for (const Case& c : cases) EXPECT_EQ(Copied(c.x1, c.y1, c.x2, c.y2), c.text) << c.what;
}

TEST_F(SelectionTest, AHangWordIsFoundInItsColumn) {
    const view::ViewLine& line = HangLine();
    ASSERT_NE(line.hang, 0);
    const int column = line.x - line.hang;
    // "qr stu" reads "uts rq": the hang word's q ends it.
    EXPECT_EQ(Copied(column + 3, 50, column + 3, 50), H("q"));
    EXPECT_EQ(Copied(column + 3, 50, At(1, line.x), 50), H("ts rq"));
}

TEST_F(SelectionTest, WithReverseOnTheMirroredLineIsReadInStoredOrder) {
    // Reverse at the Unicode base draws each line turned round, and a copy then leaves the
    // stored order as it is: the leftmost glyph is the line's last stored byte.
    letters = {content::kBaseUnicode, true};
    EXPECT_EQ(Copied(At(0), 5, At(1), 5), H("cd"));
    EXPECT_EQ(Copied(At(7), 5, At(0), 5), H("ab 12 cd"));
}

TEST_F(SelectionTest, WordsParagraphsAndEverything) {
    const auto c = view::CharacterAt(*view, At(6), 5);
    ASSERT_TRUE(c);
    auto text = [&](view::Selection s) {
        CopyResult result;
        return SelectionText(view->document, letters, view::SelectedRange(view->document, s, true),
                             &result);
    };
    EXPECT_EQ(text({true, *c, *c, view::SelectUnit::Word}), H("dc"));
    EXPECT_EQ(text({true, *c, *c, view::SelectUnit::Paragraph}), H("dc 12 ba"));
    // Everything is the article's whole text, as Copy without a selection writes it.
    CopyResult result;
    EXPECT_EQ(text(view::SelectAll(view->document)),
              RenderDocumentText(view->document.data(), view->document.length, letters, &result));
}

TEST_F(SelectionTest, PaintsEverySelectedGlyphWhereItStandsAndKeepsThroughAResize) {
    view->selectionColours = {0x00FFFFFF, 0x00112233};
    // " 1" in reading order ("dc 12 ba"): the space stands right of the number, and the 1 at
    // the number's left end, with the 2 between them unselected.
    ASSERT_NO_FATAL_FAILURE(PaintSpaceAndOneSelected());
    EXPECT_EQ(DrawnIn("0xFFFFFF"),
              (std::vector<std::string>{"DrawText [18,0,24,12] at (18,0) color=0xFFFFFF \"1\"",
                                        "DrawText [30,0,36,12] at (30,0) color=0xFFFFFF \" \""}));
    // A narrower view lays the text out again; the selection is the same characters.
    const view::Selection before = view->selection;
    ASSERT_EQ(view::ResizeTextView(view.get(), 40, 100), view::ViewResult::Ok);
    EXPECT_EQ(view->selection, before);
    // A new document ends it.
    ASSERT_EQ(Layout({{0x01, 0, "xyz"}}), view::ViewResult::Ok);
    EXPECT_FALSE(view->selection.active);
}

TEST_F(SelectionTest, ASelectedGlyphIsDrawnOnlyInTheHighlight) {
    view->selectionColours = {0x00FFFFFF, 0x00112233};
    // The text drawn in its own colour: everything but the highlight's white.
    auto textDrawn = [&] {
        std::vector<std::string> out;
        for (const auto& line : Drawn())
            if (line.starts_with("DrawText") && line.find("color=0xFFFFFF") == std::string::npos)
                out.push_back(line.substr(0, line.find(" color=")));
        return out;
    };
    // " 1" on the first line: the rest of that line is drawn in its own colour in the pieces
    // left of, between and right of the two highlighted boxes.
    ASSERT_NO_FATAL_FAILURE(PaintSpaceAndOneSelected());
    const auto drawn = textDrawn();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(drawn.begin(), drawn.begin() + 3),
        (std::vector<std::string>{"DrawText [0,0,18,12] at (0,0)", "DrawText [24,0,30,12] at (0,0)",
                                  "DrawText [36,0,48,12] at (0,0)"}));
    // Everything selected: no text goes down in its own colour, all of it in the highlight.
    view->selection = view::SelectAll(view->document);
    surface.ClearLog();
    view::PaintView(view.get(), true);
    EXPECT_EQ(textDrawn(), std::vector<std::string>{});
    EXPECT_EQ(DrawnIn("0xFFFFFF").size(), 5u);
}

TEST_F(SelectionTest, CopyPutsTheSelectionOnTheClipboardAndThePrimarySelection) {
    platform::headless::HeadlessClipboard& clipboard = platform.clipboard;
    const auto a = view::CharacterAt(*view, At(3), 5);
    const auto b = view::CharacterAt(*view, At(4), 5);
    ASSERT_TRUE(a && b);
    view->selection = {true, *a, *b, view::SelectUnit::Character};
    EXPECT_EQ(CopySelection(view.get(), letters, false, {}, HeapAllocator), CopyResult::Copied);
    EXPECT_EQ(clipboard.primary, u"12");
    // At the Unicode base an RTF document goes beside the plain text, cut to the selection.
    EXPECT_TRUE(clipboard.Holds(platform::ClipboardFormat::RichText));
    const auto& plain = clipboard.HeldData(platform::ClipboardFormat::UnicodeText);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(plain.data()), 2), u"12");
    view->selection = {};
    EXPECT_EQ(CopySelection(view.get(), letters, false, {}, HeapAllocator),
              CopyResult::NothingToCopy);
}

}  // namespace
}  // namespace vaelo::clipboard
