/*
 * Checks PaintView and PaintMatch against the fixture's logging surface. Each test lays out
 * records, clears the surface log, paints, and compares the draw calls returned by Drawn or
 * DrawnIn with strings built by Text. The tests cover which rows a page draws from its top row,
 * hang words, rules and style colours in the light and dark sets, hang words wider than their
 * column, match highlights, and painting without a document. They also check that painting puts
 * back the surface's text colour, font, background mode and number of live objects.
 */
#include "view/paint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/view/view_fixture.h"

namespace vaelo::view {
namespace {

using testing::Record;
using testing::ViewTest;

// Builds the log line a text draw produces: the clip rectangle as left, top, right and bottom, the
// draw position at its top-left corner, the colour and the quoted text.
std::string Text(int l, int t, int r, int b, const char* color, const std::string& text) {
    return "DrawText [" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) +
           "," + std::to_string(b) + "] at (" + std::to_string(l) + "," + std::to_string(t) +
           ") color=" + color + " \"" + text + "\"";
}
constexpr const char* kBlackText = "0x000000";
constexpr const char* kMatch = "0xFF0000";

// One page case: the view's height, the top row set before painting, the text draws expected after
// the clearing fill, and paintedRows and topRow as painting leaves them.
struct PageCase {
    const char* what;
    int height;
    std::uint16_t topRow;
    std::vector<std::string> drawn;  // after the clearing fill
    int paintedRows;
    std::uint16_t topRowAfter;
};

// "aa" with a blank row, then "bb" and "cc": rows aa 0, blank 1, bb 2, cc 3.
const PageCase kPageCases[] = {
    {"from the blank top row the page starts one row down",
     60,
     1,
     {Text(0, 12, 12, 24, kBlackText, "bb"), Text(0, 24, 12, 36, kBlackText, "cc")},
     2,
     1},
    {"no partial line at the bottom; the blank row is counted",
     30,
     0,
     {Text(0, 0, 12, 12, kBlackText, "aa")},
     2,
     0},
    {"a blank row that no longer fits is counted too",
     12,
     0,
     {Text(0, 0, 12, 12, kBlackText, "aa")},
     2,
     0},
    {"a top row past the rows becomes the largest top row",
     24,
     9,
     {Text(0, 0, 12, 12, kBlackText, "bb"), Text(0, 12, 12, 24, kBlackText, "cc")},
     2,
     2},
};

class PageCases : public ViewTest, public ::testing::WithParamInterface<PageCase> {};

// Worked example: at 30 px from row 0, "aa" takes 0–12 and the blank row 12–24 is counted, while
// "bb" at 24–36 would be cut, so it is not drawn and paintedRows is 2.
TEST_P(PageCases, DrawsWholeLinesFromTheTopRow) {
    const PageCase& c = GetParam();
    Open(60, c.height);
    ASSERT_EQ(Layout({{0x81, 0, "aa"}, {0x01, 0, "bb"}, {0x01, 0, "cc"}}), ViewResult::Ok);
    // topRow is set straight after layout; a value past the rows (9 of 4) is pulled back by
    // painting, here to 2 for a 24 px page.
    view->topRow = c.topRow;
    surface.ClearLog();
    // With true, painting first fills the whole view with the paper colour; the paints given false
    // log no fill.
    EXPECT_EQ(PaintView(view.get(), true), ViewResult::Ok);
    std::vector<std::string> want = {"FillRect [0,0,60," + std::to_string(c.height) + "] 0xFFFFFF"};
    want.insert(want.end(), c.drawn.begin(), c.drawn.end());
    EXPECT_EQ(Drawn(), want);
    EXPECT_EQ(view->paintedRows, c.paintedRows);
    EXPECT_EQ(view->topRow, c.topRowAfter);
}

INSTANTIATE_TEST_SUITE_P(View, PageCases, ::testing::ValuesIn(kPageCases));

TEST_F(ViewTest, PaintsHangWordsRulesAndStyleColours) {
    Open(60, 100);
    ASSERT_EQ(Layout({{0x01, 0x42, "ab cd ef gh"},
                      {0x31, 0x42, "hg fe dc ba"},
                      {0x07, 30, ""},
                      {0x02, 0, "s"},
                      {0x0C, 0, "t"}}),
              ViewResult::Ok);
    // The surface's text colour is set beforehand so the test can check that painting puts it
    // back.
    surface.SetTextColor(0x123456);
    surface.ClearLog();
    EXPECT_EQ(PaintView(view.get(), false), ViewResult::Ok);
    // The hang word stands in a 12 px column left of x=14, at 2–14; in the reversed record the
    // line spans 16–46 and the column stands right of it, at 46–58; the rule is a one-pixel
    // rectangle in the middle of its 12 px row, 48–60.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           // The hang word in its column left of the line.
                           Text(2, 0, 14, 12, kBlackText, "ab"),
                           Text(14, 0, 44, 12, kBlackText, "cd ef"),
                           Text(14, 12, 26, 24, kBlackText, "gh"),
                           // Reversed: the column stands right of the line.
                           Text(46, 24, 58, 36, kBlackText, "ba"),
                           Text(16, 24, 46, 36, kBlackText, "fe dc"),
                           Text(34, 36, 46, 48, kBlackText, "hg"),
                           "Rectangle [0,54,30,55] pen=0x000000 brush=0x000000",
                           Text(0, 60, 7, 74, "0x800000", "s"),
                           Text(0, 74, 10, 94, "0xFF0000", "t"),
                       }));
    // Font and text colour are as they were before.
    EXPECT_EQ(surface.GetTextColor(), 0x123456u);
    // The surface's own font, 10 px high, is selected again after the styles' fonts are used.
    EXPECT_EQ(surface.GetTextMetrics().height, 10);
}

// The dark set: the same page on dark paper, each role in its dark colour, the rule drawn with
// a pen and brush of its own that go again after it.
TEST_F(ViewTest, PaintsEachRoleInTheColourSetItIsGiven) {
    Open(60, 100);
    ASSERT_EQ(Layout({{0x01, 0x42, "ab cd ef gh"}, {0x07, 30, ""}, {0x02, 0, "s"}, {0x0C, 0, "t"}}), ViewResult::Ok);
    view->colours = &DarkColours();
    // The first paint makes the styles' fonts, so comparing live objects across the second paint
    // catches any pen, brush or font that is left alive.
    PaintView(view.get(), true);  // the styles' fonts are made once
    const int liveBefore = surface.LiveObjects();
    surface.ClearLog();
    EXPECT_EQ(PaintView(view.get(), true), ViewResult::Ok);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "FillRect [0,0,60,100] 0x211D1C",
                           Text(2, 0, 14, 12, "0xDCDCDC", "ab"),
                           Text(14, 0, 44, 12, "0xDCDCDC", "cd ef"),
                           Text(14, 12, 26, 24, "0xDCDCDC", "gh"),
                           "Rectangle [0,30,30,31] pen=0x9A9A9A brush=0x9A9A9A",
                           Text(0, 36, 7, 50, "0xE6C1A9", "s"),
                           Text(0, 50, 10, 70, "0xF8B48A", "t"),
                       }));
    EXPECT_EQ(surface.LiveObjects(), liveBefore);
}

// A hang word never loses the start of its reading order, which in a reversed record is its
// last stored byte: a word wider than its column widens the column for that line (later lines
// keep the column), and a word wider than the whole line keeps its stored end.
TEST_F(ViewTest, AHangWordWiderThanItsColumnIsShownFromItsStart) {
    Open(60, 100);
    // "cba" is 18 px, wider than the 12 px column, so this line's column widens to 18 and the line
    // moves left to x=10; the second line keeps the 12 px column at x=34.
    ASSERT_EQ(Layout({{0x31, 0x42, "xx fe dc cba"}}), ViewResult::Ok);
    EXPECT_EQ(testing::Lines(*view),
              (std::vector<std::string>{"5+5 x=10 w=30 hang=18 h=12 f=0x31", "2+2 x=34 w=12 h=12 f=0x31"}));
    surface.ClearLog();
    EXPECT_EQ(PaintView(view.get(), false), ViewResult::Ok);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{Text(40, 0, 58, 12, kBlackText, "cba"),
                                                 Text(10, 0, 40, 12, kBlackText, "fe dc"),
                                                 Text(34, 12, 46, 24, kBlackText, "xx")}));

    Open(30, 100);
    // In a 30 px view the reversed record's hang word "abcdefgh" (48 px) is wider than the whole
    // line, so the first draw is clipped to 0–30 and shows its stored end, "defgh".
    ASSERT_EQ(Layout({{0x31, 0x40, "x abcdefgh"}}), ViewResult::Ok);
    surface.ClearLog();
    EXPECT_EQ(PaintView(view.get(), false), ViewResult::Ok);
    ASSERT_FALSE(Drawn().empty());
    EXPECT_EQ(Drawn().front(), Text(0, 0, 30, 12, kBlackText, "defgh"));
}

// One match case: the records, the letter options, the mark range as document offsets (end
// excluded), the draws expected in the match colour, and the view's height.
struct MatchCase {
    const char* what;
    std::vector<Record> records;
    content::LetterOptions letters;
    std::uint16_t markStart, markEnd;
    std::vector<std::string> highlighted;
    int height = 100;
};

// Latin letters, Reverse off.
const content::LetterOptions kPlain{content::kBaseLatin, false};

// Worked example: with the text of "aaaa bbbb cccc" at offset 2, marks 9–14 cover "bb" (9, 10) at
// x=(9−2)×6=42 on the first line, the skipped space at 11, and "cc" (12, 13) at the start of the
// second.
const MatchCase kMatchCases[] = {
    {"a match across two lines is drawn on both",
     {{0x01, 0, "aaaa bbbb cccc"}},
     kPlain,
     9,
     14,
     {Text(42, 0, 54, 12, kMatch, "bb"), Text(0, 12, 12, 24, kMatch, "cc")}},
    {"a line that only touches the match draws nothing",
     {{0x01, 0, "aaaa bbbb cccc"}},
     kPlain,
     11,
     13,
     {Text(0, 12, 6, 24, kMatch, "c")}},
    {"no match, no highlight", {{0x01, 0, "aaaa bbbb cccc"}}, kPlain, 0, 0, {}},
    {"a match at the end of a hanging line's text",
     {{0x01, 0x42, "ab cd ef gh"}},
     kPlain,
     8,
     10,
     {Text(32, 0, 44, 12, kMatch, "ef")}},
    {"a match inside a reversed record's hang word",
     {{0x31, 0x42, "hg fe dc ba"}},
     kPlain,
     11,
     13,
     {Text(46, 0, 58, 12, kMatch, "ba")}},
    {"each line's match is measured in that line's font",
     {{0x01, 0, "aa bb"}, {0x04, 0, "cc dd"}},
     kPlain,
     5,
     13,
     {Text(18, 0, 30, 12, kMatch, "bb"), Text(0, 12, 30, 32, kMatch, "cc ")}},
    {"a line that does not fit below the page is not highlighted",
     {{0x01, 0, "aa"}, {0x01, 0, "bb"}},
     kPlain,
     7,
     9,
     {},
     20},
    {"with Reverse on, the highlight stands on the mirrored characters",
     {{0x01, 0, "abcdef"}},
     {content::kBaseUnicode, true},
     3,
     5,
     {Text(18, 0, 30, 12, kMatch, "\u05D2\u05D1")}},
};

class MatchCases : public ViewTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchCases, DrawsTheMatchBlueOnYellow) {
    const MatchCase& c = GetParam();
    Open(60, c.height);
    letters = c.letters;
    ASSERT_EQ(Layout(c.records), ViewResult::Ok);
    view->markStart = c.markStart;
    view->markEnd = c.markEnd;
    // The mode is set to transparent before painting so the test can check that the highlight puts
    // it back.
    surface.SetBackgroundMode(platform::BackgroundMode::Transparent);
    surface.ClearLog();
    EXPECT_EQ(PaintView(view.get(), false), ViewResult::Ok);
    EXPECT_EQ(DrawnIn(kMatch), c.highlighted);
    if (!c.highlighted.empty()) {
        // Drawn opaque on yellow, and the surface's colours and mode come back.
        const auto& log = surface.Log();
        // The log must show the highlight's background colour being set, and the last Background
        // call must return the mode to transparent.
        EXPECT_NE(std::find(log.begin(), log.end(), "BackgroundColor 0x00FFFF"), log.end());
        auto mode = std::find_if(log.rbegin(), log.rend(),
                                 [](const std::string& l) { return l.starts_with("Background"); });
        ASSERT_NE(mode, log.rend());
        EXPECT_EQ(*mode, "BackgroundMode transparent");
    }
}

INSTANTIATE_TEST_SUITE_P(View, MatchCases, ::testing::ValuesIn(kMatchCases));

TEST_F(ViewTest, PaintNeedsADocument) {
    Open(60, 60);
    // A view with no laid-out document, like a null view, makes both paints report Missing.
    EXPECT_EQ(PaintView(view.get(), true), ViewResult::Missing);
    EXPECT_EQ(PaintMatch(view.get()), ViewResult::Missing);
    EXPECT_EQ(PaintView(nullptr, true), ViewResult::Missing);
}

}  // namespace
}  // namespace vaelo::view
