/*
 * Checks how the view breaks records into lines. Each test lays out records through the ViewTest
 * fixture's Open and Layout and compares the line table as Lines renders it: "start+length x= w=
 * [hang=] h= f=". Here start is the offset of the line's first text byte in the stored document, x
 * and w are pixels, hang is the width of the hang column, h is the row height and f is the
 * record's flags. The cases show each record stored as two header bytes, its text and one more
 * byte; for example, a first record "aaa" starts at 2 and the next at 8. Further tests cover the
 * largest top row, refused documents, the number of measurements and fonts made, table growth,
 * running out of memory, and resizing.
 */
#include <gtest/gtest.h>

#include "tests/view/view_fixture.h"
#include "view/paint.h"

namespace vaelo::view {
namespace {

using testing::Lines;
using testing::Record;
using testing::ViewTest;

// One layout case: the view's width in pixels, the records, the expected line strings in table
// order, and the expected row count, which also counts the blank row after a record flagged 0x80
// when another line follows.
struct LayoutCase {
    const char* what;
    int width;
    std::vector<Record> records;
    std::vector<std::string> lines;
    int rows;
};

// Plain text is 6 px a character; a 60 px view holds 10.
const LayoutCase kLayoutCases[] = {
    {"break at a space",
     60,
     {{0x01, 0, "aaaa bbbb cccc"}},
     {"2+9 x=0 w=54 h=12 f=0x01", "12+4 x=0 w=24 h=12 f=0x01"},
     2},
    {"break after a hyphen, which ends the line",
     60,
     {{0x01, 0, "aaaa-bbbbbbb"}},
     {"2+5 x=0 w=30 h=12 f=0x01", "7+7 x=0 w=42 h=12 f=0x01"},
     2},
    {"word wider than the view split at the fit",
     60,
     {{0x01, 0, "aaaaaaaaaaaaaaa"}},
     {"2+10 x=0 w=60 h=12 f=0x01", "12+5 x=0 w=30 h=12 f=0x01"},
     2},
    {"never a break at the line's first byte",
     60,
     {{0x01, 0, "-aaaaaaaaaaaaa"}},
     {"2+10 x=0 w=60 h=12 f=0x01", "12+4 x=0 w=24 h=12 f=0x01"},
     2},
    {"leading spaces skipped, inner ones kept",
     60,
     {{0x01, 0, "  aa  bb"}},
     {"4+6 x=0 w=36 h=12 f=0x01"},
     1},
    {"a character wider than the view still takes a line",
     4,
     {{0x01, 0, "ab"}},
     {"2+1 x=0 w=6 h=12 f=0x01", "3+1 x=0 w=6 h=12 f=0x01"},
     2},
    {"right, centre and left alignment with indents",
     60,
     {{0x21, 5, "aaa"}, {0x41, 4, "aaa"}, {0x01, 5, "aaa"}, {0x61, 5, "aaa"}},
     {"2+3 x=37 w=18 h=12 f=0x21", "8+3 x=23 w=18 h=12 f=0x41", "14+3 x=5 w=18 h=12 f=0x01",
      "20+3 x=5 w=18 h=12 f=0x61"},
     4},
    {"an indent at the view's width starts again at 0",
     60,
     {{0x01, 63, "aa"}},
     {"2+2 x=0 w=12 h=12 f=0x01"},
     1},
    {"an indent exactly as wide as the view starts again at 0",
     62,
     {{0x01, 62, "aa"}},
     {"2+2 x=0 w=12 h=12 f=0x01"},
     1},
    {"hanging first word",
     60,
     {{0x01, 0x42, "ab cd ef gh"}},
     {"2+5 x=14 w=30 hang=12 h=12 f=0x01", "11+2 x=14 w=12 h=12 f=0x01"},
     2},
    {"hang columns of codes 2 and 3: three and four half character widths",
     60,
     {{0x01, 0x82, "ab cd ef gh"}, {0x01, 0xC2, "ab cd ef gh"}},
     {"2+5 x=20 w=30 hang=18 h=12 f=0x01", "11+2 x=20 w=12 h=12 f=0x01",
      "16+5 x=26 w=30 hang=24 h=12 f=0x01", "25+2 x=26 w=12 h=12 f=0x01"},
     4},
    {"a first record starting with a space hangs: nothing before it to continue",
     60,
     {{0x01, 0x42, " ab cd ef"}},
     {"3+5 x=14 w=30 hang=12 h=12 f=0x01"},
     1},
    {"hanging first word of a reversed record",
     60,
     {{0x31, 0x42, "hg fe dc ba"}},
     {"5+5 x=16 w=30 hang=12 h=12 f=0x31", "2+2 x=34 w=12 h=12 f=0x31"},
     2},
    {"continuation record keeps the running indent, shifted",
     60,
     {{0x01, 0x42, "ab cd"}, {0x01, 0x45, " ef gh"}},
     {"2+2 x=14 w=12 hang=12 h=12 f=0x01", "11+5 x=17 w=30 h=12 f=0x01"},
     2},
    {"continuation record after a rule continues the text before it",
     60,
     {{0x01, 0x42, "ab cd"}, {0x07, 100, ""}, {0x01, 0x45, " ef gh"}},
     {"2+2 x=14 w=12 hang=12 h=12 f=0x01", "10+0 x=0 w=60 h=12 f=0x07",
      "14+5 x=17 w=30 h=12 f=0x01"},
     3},
    {"a centred rule shorter than the view stands in the middle",
     60,
     {{0x47, 20, ""}, {0x01, 0, "a"}},
     {"2+0 x=20 w=20 h=12 f=0x47", "5+1 x=0 w=6 h=12 f=0x01"},
     2},
    {"a rule takes the row height of the text before it",
     60,
     {{0x04, 0, "aa"}, {0x07, 30, ""}, {0x01, 0, "b"}},
     {"2+2 x=0 w=20 h=20 f=0x04", "7+0 x=0 w=30 h=20 f=0x07", "10+1 x=0 w=6 h=12 f=0x01"},
     3},
    {"rules: pixels, percent, cut to the width, and 0",
     240,
     {{0x07, 100, ""}, {0x27, 185, ""}, {0x47, 255, ""}, {0x87, 0, ""}, {0x01, 0, "a"}},
     {"2+0 x=0 w=100 h=12 f=0x07", "5+0 x=120 w=120 h=12 f=0x27", "8+0 x=0 w=240 h=12 f=0x47",
      "14+1 x=0 w=6 h=12 f=0x01"},
     4},
    {"blank row after a paragraph's last line, none after the document's",
     60,
     {{0x81, 0, "aaaa bbbb cccc"}, {0x81, 0, "dd"}},
     {"2+9 x=0 w=54 h=12 f=0x01", "12+4 x=0 w=24 h=12 f=0x81", "19+2 x=0 w=12 h=12 f=0x01"},
     4},
    {"trailing spaces that do not fit still end the paragraph",
     60,
     {{0x81, 0, "aaaaaaaaa   "}, {0x01, 0, "b"}},
     {"2+10 x=0 w=60 h=12 f=0x81", "17+1 x=0 w=6 h=12 f=0x01"},
     3},
    {"a record with flags 0x80 does not end the table early",
     60,
     {{0x80, 0, "aaaa bbbb cccc"}, {0x01, 0, "d"}},
     {"2+9 x=0 w=54 h=12 f=0x00", "12+4 x=0 w=24 h=12 f=0x80", "19+1 x=0 w=6 h=12 f=0x01"},
     4},
    {"row heights and widths follow the style's font",
     60,
     {{0x04, 0, "aa"}, {0x02, 0, "aa"}},
     {"2+2 x=0 w=20 h=20 f=0x04", "7+2 x=0 w=14 h=14 f=0x02"},
     2},
};

// Combining the fixture with WithParamInterface gives every case a fresh fixture and surface of
// its own.
class LayoutCases : public ViewTest, public ::testing::WithParamInterface<LayoutCase> {};

// Worked example: "aaaa bbbb cccc" at 60 px (10 characters) gives 2+9 ("aaaa bbbb", 54 px); the
// space at offset 11 is skipped, and the second line is 12+4, 24 px.
TEST_P(LayoutCases, FillsTheLineTable) {
    const LayoutCase& c = GetParam();
    // The second argument is the view's height in pixels; 100 is enough for every case here.
    Open(c.width, 100);
    ASSERT_EQ(Layout(c.records), ViewResult::Ok);
    EXPECT_EQ(Lines(*view), c.lines);
    // lineCount must agree with the number of lines Lines reads from the table.
    EXPECT_EQ(view->lineCount, c.lines.size());
    EXPECT_EQ(view->rowCount, c.rows);
}

// Cases are named case0, case1 and so on by index, because gtest names cannot hold the spaces in
// what.
INSTANTIATE_TEST_SUITE_P(View, LayoutCases, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Widths and fits are taken over the stored order, whatever the Reverse setting: with a wide
// first letter, measuring the reversed string would fit one character less.
TEST_F(ViewTest, MeasuresTheStoredOrderWithReverseInForce) {
    surface.SetWideCharacters(u"\u05D0");  // 'a' under the Hebrew letter base
    for (const bool reverse : {false, true}) {
        Open(60, 100);
        letters = {content::kBaseUnicode, reverse};
        ASSERT_EQ(Layout({{0x01, 0, "bbbbbbbbaa"}}), ViewResult::Ok);
        // Both passes must give the same lines: eight 'b's take 48 px and the first wide 'a' 12
        // px, so nine bytes fill 60 px exactly, and the last 'a' (12 px) goes on a second line.
        EXPECT_EQ(Lines(*view), (std::vector<std::string>{"2+9 x=0 w=60 h=12 f=0x01", "11+1 x=0 w=12 h=12 f=0x01"}))
            << "reverse " << reverse;
    }
}

TEST_F(ViewTest, MaxTopRowLeavesTheLastPageFull) {
    // Ten 20 px rows in 100 px.
    Open(60, 100);
    // Ten 20 px rows make 200 px; a 100 px view shows five of them, so the last full page starts
    // at row 5.
    ASSERT_EQ(Layout(std::vector<Record>(10, {0x04, 0, "a"})), ViewResult::Ok);
    EXPECT_EQ(view->maxTopRow, 5);

    // 50 px over 20 px rows ending in a line with a blank row and one more line: the last page
    // starts at that blank row.
    Open(60, 50);
    // Flags 0x84 add a blank row after "c", giving rows a, b, c, blank, d = 5; 50 px holds two 20
    // px rows, so the last page starts at row 3, the blank one.
    ASSERT_EQ(Layout({{0x04, 0, "a"}, {0x04, 0, "b"}, {0x84, 0, "c"}, {0x04, 0, "d"}}), ViewResult::Ok);
    EXPECT_EQ(view->rowCount, 5);
    EXPECT_EQ(view->maxTopRow, view->rowCount - 2);

    Open(60, 50);
    // With nothing laid out in the new view, ComputeMaxTopRow returns -1 and maxTopRow stays 0.
    EXPECT_EQ(ComputeMaxTopRow(view.get()), -1);
    EXPECT_EQ(view->maxTopRow, 0);
}

TEST_F(ViewTest, RefusesDocumentsItCannotShow) {
    Open(60, 100);
    ASSERT_EQ(Layout({{0x01, 0, "kept"}}), ViewResult::Ok);
    // Marks are set before the refused layouts so the test can show that a refusal clears them.
    view->markStart = 3;
    view->markEnd = 4;
    // A document whose first record has empty text is refused even though a later record has text;
    // a document with no records at all is refused too.
    EXPECT_EQ(Layout({{0x01, 0, ""}, {0x01, 0, "b"}}), ViewResult::EmptyDocument);
    EXPECT_EQ(LayoutDocument(view.get(), testing::MakeDocument({}), true), ViewResult::EmptyDocument);
    // The view keeps what it had, but the marks are gone.
    EXPECT_EQ(Lines(*view), std::vector<std::string>{"2+4 x=0 w=24 h=12 f=0x01"});
    EXPECT_TRUE(view->document);
    EXPECT_EQ(view->markStart + view->markEnd, 0);

    // A rule with its empty text is a document that can be shown.
    EXPECT_EQ(Layout({{0x07, 50, ""}}), ViewResult::Ok);

    // An empty Document returns NothingToDo either way; with false the view keeps its document,
    // with true it lets it go.
    EXPECT_EQ(LayoutDocument(view.get(), content::Document{}, false), ViewResult::NothingToDo);
    EXPECT_TRUE(view->document);
    EXPECT_EQ(LayoutDocument(view.get(), content::Document{}, true), ViewResult::NothingToDo);
    EXPECT_FALSE(view->document);
    // A null view gives Missing.
    EXPECT_EQ(LayoutDocument(nullptr, content::Document{}, true), ViewResult::Missing);
}

TEST_F(ViewTest, MeasuresAtMostTwiceALineAndMakesEachFontOnce) {
    Open(240, 100);
    std::vector<Record> records;
    // Four distinct styles; every third record takes indent 0x45 as the continuation cases do, and
    // the others take 3.
    const std::uint8_t styles[] = {0x01, 0x02, 0x0C, 0x11};
    for (int k = 0; k < 40; ++k)
        records.push_back({styles[k % 4], static_cast<std::uint8_t>(k % 3 == 0 ? 0x45 : 3),
                           "lorem ipsum-dolor sit amet, consectetur adipiscing-elit sed do "
                           "eiusmod tempor incididunt ut labore et dolore magna"});
    // The counters are reset so only this layout's fit calls and font creations are counted.
    surface.ResetCounters();
    ASSERT_EQ(Layout(records), ViewResult::Ok);
    ASSERT_GT(view->lineCount, 40);
    // No more than two fit calls for each line, and one font for each of the four styles.
    EXPECT_LE(surface.FitCalls(), 2 * view->lineCount);
    EXPECT_EQ(surface.FontsCreated(), 4);

    // A second layout finds every font in the cache.
    surface.ResetCounters();
    // Laying out again at a new width uses the same four styles, so no new font is made.
    ASSERT_EQ(ResizeTextView(view.get(), 200, 100), ViewResult::Ok);
    EXPECT_EQ(surface.FontsCreated(), 0);
}

// Lines far longer than the piece of a paragraph measured first: each takes exactly what fits,
// as if all the rest of the paragraph had been measured.
TEST_F(ViewTest, LinesLongerThanAMeasuredPieceTakeAllThatFits) {
    // The text is "abcdefg" with every seventh character a space: one hundred six-letter words,
    // each followed by a space.
    std::string text;  // 700 characters, words of six and a space
    for (int k = 0; k < 700; ++k) text += k % 7 == 6 ? ' ' : static_cast<char>('a' + k % 7);
    const struct {
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {6 * 300,
         {"2+300 x=0 w=1800 h=12 f=0x01", "303+300 x=0 w=1800 h=12 f=0x01",
          "604+98 x=0 w=588 h=12 f=0x01"}},
        {6 * 600, {"2+594 x=0 w=3564 h=12 f=0x01", "597+105 x=0 w=630 h=12 f=0x01"}},
        {6 * 1000, {"2+700 x=0 w=4200 h=12 f=0x01"}},
    };
    // At 1800 px (300 characters), text index 300 is a space, so the first line ends on a whole
    // word and the next starts at 303. At 3600 px, index 599 falls inside a word, so the line
    // breaks at the space after index 593, giving 594 bytes.
    for (const auto& c : cases) {
        Open(c.width, 100);
        ASSERT_EQ(Layout({{0x01, 0, text}}), ViewResult::Ok);
        EXPECT_EQ(Lines(*view), c.lines) << "width " << c.width;
    }
}

TEST_F(ViewTest, TableGrowsBy128WhenFull) {
    Open(60, 100);
    // One hundred one-line records fill a table of 100 lines exactly; one more record grows it by
    // 128, to 228.
    ASSERT_EQ(Layout(std::vector<Record>(100, {0x01, 0, "a"})), ViewResult::Ok);
    EXPECT_EQ(view->lineCapacity, 100);
    ASSERT_EQ(Layout(std::vector<Record>(101, {0x01, 0, "a"})), ViewResult::Ok);
    EXPECT_EQ(view->lineCapacity, 228);
    EXPECT_EQ(view->lineCount, 101);
}

TEST_F(ViewTest, OutOfMemoryStopsTheLayoutAndDropsTheNewDocument) {
    content::ConversionBuffer shared;
    // The conversion runs before allocation failures are turned on, so the shared buffer gets its
    // storage while allocation still works.
    const std::uint8_t warm[64] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    ASSERT_TRUE(content::ConvertLetterCode(warm, &shared, 48, {}));
    const Rect rect{0, 0, 60, 100};
    view = CreateTextView(&surface, &rect, spec, 100, {}, &shared);
    auto doc = testing::MakeDocument(std::vector<Record>(150, {0x01, 0, "a"}));
    // From here every heap allocation fails; the layout must stop with OutOfMemory and leave the
    // view with no document and no lines.
    platform.heap.FailAllocationsAfter(0);
    EXPECT_EQ(LayoutDocument(view.get(), std::move(doc), true), ViewResult::OutOfMemory);
    // The heap is reset before the checks, so the later steps can allocate again.
    platform.heap.Reset();
    EXPECT_FALSE(view->document);
    EXPECT_TRUE(Lines(*view).empty());
    // With its document dropped, painting the view reports Missing.
    EXPECT_EQ(PaintView(view.get(), true), ViewResult::Missing);
}

TEST_F(ViewTest, ResizeLaysOutAgainKeepingTheTopRow) {
    // At 12 px a row, a 24 px view shows two rows.
    Open(60, 24);
    // Twenty-four characters at 10 a line give "aaaa bbbb ", "cccc dddd " and "eeee": three lines.
    ASSERT_EQ(Layout({{0x01, 0, "aaaa bbbb cccc dddd eeee"}}), ViewResult::Ok);
    ASSERT_EQ(view->lineCount, 3);
    view->topRow = 1;
    view->markStart = 4;
    view->markEnd = 6;

    // A zero width is refused with BadSize, and the view keeps its width and marks.
    EXPECT_EQ(ResizeTextView(view.get(), 0, 50), ViewResult::BadSize);
    EXPECT_EQ(view->width, 60);
    EXPECT_EQ(view->markEnd, 6);

    // At 120 px (20 characters) the text needs two lines; topRow stays 1 and the marks are
    // cleared.
    EXPECT_EQ(ResizeTextView(view.get(), 120, 50), ViewResult::Ok);
    EXPECT_EQ(view->lineCount, 2);
    EXPECT_EQ(view->topRow, 1);
    EXPECT_EQ(view->markStart + view->markEnd, 0);
    EXPECT_EQ(ResizeTextView(nullptr, 10, 10), ViewResult::Missing);
}

}  // namespace
}  // namespace vaelo::view
