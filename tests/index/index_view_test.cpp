#include "index/index_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/index/index_fixture.h"

namespace vaelo::index::testing {
namespace {

// A small tree: group 1 (expanded) holds link 2 and group-and-link 3 (collapsed), which holds
// link 4 and group 5 (hidden but with its expanded bit), which holds link 6; then group 7
// (collapsed) with link 8.
const std::vector<Rec> kTree = {
    {0x8001, VE, 1, "aa"}, {0x4002, V, 2, "bb"},  {0xC003, V, 2, "cc"}, {0x4004, H, 3, "dd"},
    {0x8005, HE, 3, "ee"}, {0x4006, H, 4, "ff"},  {0x8007, V, 1, "gg"}, {0x4008, H, 2, "hh"},
};
const char* const kTreeStart = "8001+ 4002 C003 - - - 8007 -";

std::string Row(const IndexView& v, int i) {
    const IndexLine& l = v.lines[i];
    return std::to_string(l.textOffset) + "+" + std::to_string(l.length) + " x=" +
           std::to_string(static_cast<std::int16_t>(l.x)) + " w=" + std::to_string(l.width) +
           " indent=" + std::to_string(RowIndent(v, l));
}

using IndexLayout = IndexViewTest;

TEST_F(IndexLayout, TitlesBreakIntoRightAlignedRowsFromTheEndOfTheStoredTitle) {
    struct Case {
        const char* what;
        int width;
        std::uint8_t level;
        std::string title;
        std::vector<std::string> rows;
    };
    // Titles start at offset 4. A level-1 row in a view 100 wide has 87 px: 14 letters.
    const Case cases[] = {
        {"whole words", 100, 1, "aaaa bbbb cccc dddd",
         {"9+14 x=3 w=84 indent=13", "4+4 x=63 w=24 indent=13"}},
        {"the fit ends inside a word", 100, 1, "aaaaaaaaaa bbbbbbbb",
         {"15+8 x=39 w=48 indent=13", "4+10 x=27 w=60 indent=13"}},
        {"a word wider than the view is cut", 100, 1, "abcdefghijklmnopqrst",
         {"10+14 x=3 w=84 indent=13", "4+6 x=51 w=36 indent=13"}},
        {"no row begins with a space", 100, 1, "  aa   ", {"4+4 x=63 w=24 indent=13"}},
        {"a level too deep draws without indent", 100, 8, "aa", {"4+2 x=88 w=12 indent=0"}},
        // Not one byte fits in 16 - 13 px: each row takes one byte and overflows to the left,
        // keeping its indent.
        {"not one byte fits", 16, 1, "ab", {"5+1 x=-3 w=6 indent=13", "4+1 x=-3 w=6 indent=13"}},
    };
    for (const Case& c : cases) {
        auto v = Make({{0x4001, V, c.level, c.title}}, Rect{0, 0, c.width, 100});
        std::vector<std::string> rows;
        for (int i = 0; i < v->lineCount; ++i) rows.push_back(Row(*v, i));
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(v->visibleRows, c.rows.size()) << c.what;
    }
}

TEST_F(IndexLayout, EmptyTitlesHaveNoRowsAndTheTableGrowsPastItsCapacity) {
    std::vector<Rec> records;
    for (int k = 0; k < 300; ++k)
        records.push_back({static_cast<std::uint16_t>(0x4001 + k % 260), k % 2 ? H : V, 1,
                           k % 3 == 2 ? "" : "ab"});
    auto v = Make(records);
    EXPECT_EQ(v->lineCount, 200);
    EXPECT_GE(v->lineCapacity, 200);
    EXPECT_EQ(v->lines[200].flags, 0);
    EXPECT_EQ(v->visibleRows, 100);
}

TEST_F(IndexLayout, RefusedListsShowNothing) {
    auto v = Make(kTree);
    EXPECT_EQ(LayoutIndex(v.get(), MakeList({{0x4001, V, 1, ""}, {0x4002, V, 1, "ab"}}), true),
              view::ViewResult::EmptyDocument);
    EXPECT_EQ(LayoutIndex(v.get(), vaelo::testing::DocumentFromBytes({0, 0, 0, 0, 0}), true),
              view::ViewResult::EmptyDocument);
    // A record cut off by the end of the data is not read.
    EXPECT_EQ(LayoutIndex(v.get(), vaelo::testing::DocumentFromBytes({0x01, 0x40, 0x81}), true),
              view::ViewResult::EmptyDocument);
    EXPECT_EQ(v->lineCount, 0);
    EXPECT_EQ(v->visibleRows, 0);
    EXPECT_EQ(PaintIndex(v.get(), true), view::ViewResult::Ok);
    EXPECT_EQ(v->paintedRows, 0);
    EXPECT_EQ(LayoutIndex(v.get(), content::Document{}, true), view::ViewResult::NothingToDo);
    EXPECT_EQ(PaintIndex(v.get(), true), view::ViewResult::Missing);
}

TEST_F(IndexLayout, ATableThatCannotGrowEndsAfterTheRowsMade) {
    std::vector<Rec> records(10, Rec{0x4001, V, 1, "ab"});
    auto v = Make({{0x4001, V, 1, "ab"}});
    auto list = MakeList(records);
    platform.heap.FailAllocationsAfter(1);  // the title's working copy, then nothing
    EXPECT_EQ(LayoutIndex(v.get(), std::move(list), true), view::ViewResult::OutOfMemory);
    platform.heap.Reset();
    EXPECT_EQ(v->lineCount, 4);
    EXPECT_EQ(v->lines[4].flags, 0);
    EXPECT_EQ(PaintIndex(v.get(), true), view::ViewResult::Ok);
    EXPECT_EQ(v->paintedRows, 4);
}

TEST_F(IndexLayout, MaxTopRowLeavesTheLastPageFull) {
    struct Case {
        int height;
        int maxTopRow;
    };
    // Four visible rows of 12 px.
    for (const Case c : {Case{10, 4}, Case{30, 2}, Case{48, 0}, Case{100, 0}}) {
        auto v = Make(kTree, Rect{0, 0, 200, c.height});
        EXPECT_EQ(v->maxTopRow, c.maxTopRow) << c.height;
    }
    auto shortView = Make(kTree, Rect{0, 0, 200, 10});
    PaintIndex(shortView.get(), true);
    EXPECT_EQ(shortView->paintedRows, 0);
}

using IndexPaint = IndexViewTest;

TEST_F(IndexPaint, RowsWithTheirIconsBesideTheText) {
    auto v = Make({{0x8001, VE, 1, "aa"}, {0x4002, V, 2, "bb"}, {0x8003, V, 0, "cc"}});
    surface.ClearLog();
    EXPECT_EQ(PaintIndex(v.get(), true), view::ViewResult::Ok);
    std::vector<std::string> icons;
    for (const auto& line : surface.Drawing())
        if (line.starts_with("CopyBitmap")) icons.push_back(line);
    // 4 px right of each text, centred on the 12 px row; at level 0 right of the view.
    EXPECT_EQ(icons, (std::vector<std::string>{"CopyBitmap (191,1)", "CopyBitmap (178,13)",
                                               "CopyBitmap (204,25)"}));
    EXPECT_EQ(v->paintedRows, 3);
}

TEST_F(IndexPaint, OnlyLargerBoldTitlesTakeAColourAndTheSurfaceKeepsItsOwn) {
    // Plain, smaller (navy in the text view, black here), larger bold, larger alone.
    constexpr std::uint8_t kShown = kFlagVisible;
    auto v = Make({{0x4001, kShown | kStylePlain, 1, "aa"},
                   {0x4002, kShown | kStyleSmaller, 1, "bb"},
                   {0x4003, kShown | kStyleLarger | kStyleBold, 1, "cc"},
                   {0x4004, kShown | kStyleLarger, 1, "dd"}});
    surface.SetTextColor(0x123456);
    surface.ClearLog();
    ASSERT_EQ(PaintIndex(v.get(), true), view::ViewResult::Ok);
    std::vector<std::string> colours;
    for (const auto& line : surface.Drawing())
        if (line.starts_with("DrawText")) colours.push_back(line.substr(line.find("color="), 14));
    EXPECT_EQ(colours, (std::vector<std::string>{"color=0x000000", "color=0x000000",
                                                 "color=0xFF0000", "color=0x000000"}));
    EXPECT_EQ(surface.GetTextColor(), 0x123456u);
}

using IndexHit = IndexViewTest;

TEST_F(IndexHit, TapGeometry) {
    // Rows 12 px high: link 1 at level 1 (text 175..187), link 2 at level 1, link 3 at level 2
    // (text 162..174).
    const std::vector<Rec> links = {{0x4001, V, 1, "aa"}, {0x4002, V, 1, "aa"}, {0x4003, V, 2, "aa"}};
    struct Case {
        const char* what;
        int x, y;
        std::int32_t result;
    };
    const Case cases[] = {
        {"on a title", 180, 5, 1},
        {"the bottom edge belongs to the row", 180, 12, 1},
        {"just below it is the next row", 180, 13, 2},
        {"13 px right of the text is still the title", 200, 5, 1},
        {"left of a title", 174, 5, 0},
        {"right of the icon of a link", 188, 30, 0},
        {"left edge of the level-2 text", 162, 30, 3},
        {"below the last row", 100, 60, kNoRow},
        {"outside the view", 100, 121, 0},
        {"right of the view", 201, 5, 0},
    };
    auto v = Make(links);
    for (const Case& c : cases) EXPECT_EQ(HitTestIndex(v.get(), c.x, c.y), c.result) << c.what;

    // The same rows scrolled by one: the first row on the page is link 2.
    v->topRow = 1;
    EXPECT_EQ(HitTestIndex(v.get(), 180, 5), 2);
}

TEST_F(IndexHit, AGroupThatIsALinkOpensFromItsTitleAndTogglesRightOfIt) {
    auto v = Make(kTree);
    // Group-and-link 3 is row 2 at level 2: text 162..174.
    EXPECT_EQ(HitTestIndex(v.get(), 170, 30), 3);
    EXPECT_EQ(State(*v), kTreeStart);
    EXPECT_EQ(HitTestIndex(v.get(), 195, 30), -3);
    EXPECT_EQ(State(*v), "8001+ 4002 C003+ 4004 8005+ 4006 8007 -");  // group 5 starts expanded
    // A plain group toggles from its title as well.
    EXPECT_EQ(HitTestIndex(v.get(), 180, 5), -1);
    EXPECT_EQ(State(*v), "8001 - - - - - 8007 -");
}

using IndexToggle = IndexViewTest;

// A box tells the truth: a group shown with a minus box shows its entries. Expanding shows the
// tree under a group as it was left, so collapsing and expanding again changes nothing below.
TEST_F(IndexToggle, ExpandShowsTheTreeAsItWasLeftAndCollapseHidesTheSubtree) {
    struct Step {
        std::uint16_t row;
        const char* state;
        int visibleRows;
    };
    const Step steps[] = {
        // Group 5 starts expanded in the list: it shows with its entry.
        {2, "8001+ 4002 C003+ 4004 8005+ 4006 8007 -", 7},
        {4, "8001+ 4002 C003+ 4004 8005 - 8007 -", 6},
        {4, "8001+ 4002 C003+ 4004 8005+ 4006 8007 -", 7},
        {0, "8001 - - - - - 8007 -", 2},
        {0, "8001+ 4002 C003+ 4004 8005+ 4006 8007 -", 7},
        {4, "8001+ 4002 C003+ 4004 8005 - 8007 -", 6},
        {2, "8001+ 4002 C003 - - - 8007 -", 4},
        {2, "8001+ 4002 C003+ 4004 8005 - 8007 -", 6},
        {6, "8001+ 4002 C003+ 4004 8005 - 8007+ 4008", 7},
    };
    auto v = Make(kTree, Rect{0, 0, 200, 36});
    for (const Step& s : steps) {
        EXPECT_EQ(ToggleEntry(v.get(), s.row), -static_cast<int>(v->lines[s.row].key & 0x3FFF));
        EXPECT_EQ(State(*v), s.state) << "toggle row " << s.row;
        EXPECT_EQ(v->visibleRows, s.visibleRows);
        EXPECT_EQ(v->maxTopRow, std::max(0, s.visibleRows - 3));
    }
}

TEST_F(IndexToggle, ARowOfAMultiRowTitleTogglesTheWholeEntry) {
    // The group's title takes two rows in a view 50 wide (37 px: 6 letters a row).
    auto v = Make({{0x8001, VE, 1, "aaaa bbbb"}, {0x4002, V, 2, "c"}, {0x8003, V, 1, "d"}},
                  Rect{0, 0, 50, 100});
    ASSERT_EQ(v->lineCount, 4);
    EXPECT_EQ(ToggleEntry(v.get(), 1), -1);
    EXPECT_EQ(State(*v), "8001 8001 - 8003");
    EXPECT_EQ(ToggleEntry(v.get(), 0), -1);
    EXPECT_EQ(State(*v), "8001+ 8001+ 4002 8003");
}

TEST_F(IndexToggle, AnEntryWithNothingBelowItTogglesOnlyItsOwnBox) {
    // The bookmark group's header when no bookmark has an entry, and a plain entry.
    auto v = Make({{kBookmarkGroupKey, VE, 1, "abcd"}, {0x0009, V, 1, "aa"}, {0x4001, V, 1, "bb"}});
    EXPECT_EQ(ToggleEntry(v.get(), 0), -2167);
    EXPECT_EQ(HitTestIndex(v.get(), 180, 15), -9);
    EXPECT_EQ(HitTestIndex(v.get(), 180, 15), -9);
    EXPECT_EQ(State(*v), "8877 9 4001");
    EXPECT_EQ(v->visibleRows, 3);
}

using IndexExpansion = IndexViewTest;

TEST_F(IndexExpansion, AResizeKeepsWhatTheUserExpandedAndTheTopRow) {
    auto v = Make(kTree, Rect{0, 0, 200, 24});
    ToggleEntry(v.get(), 2);  // expand 3
    ToggleEntry(v.get(), 6);  // expand 7
    v->topRow = 2;
    const std::string expanded = State(*v);
    auto saved = SaveExpansion(v.get());
    ASSERT_TRUE(saved);
    EXPECT_EQ(ResizeIndexView(v.get(), 120, 30), view::ViewResult::Ok);
    EXPECT_EQ(State(*v), kTreeStart);
    EXPECT_EQ(RestoreExpansion(v.get(), saved.get()), view::ViewResult::Ok);
    EXPECT_EQ(State(*v), expanded);
    EXPECT_EQ(v->topRow, 2);
    EXPECT_EQ(v->maxTopRow, v->visibleRows - 2);
}

TEST_F(IndexExpansion, EntriesTheListStartsExpandedComeBackExpanded) {
    auto v = Make(kTree);
    ToggleEntry(v.get(), 0);  // collapse 1
    auto saved = SaveExpansion(v.get());
    ASSERT_TRUE(saved);
    // {8001, 0}, {8007, 0}, end.
    EXPECT_EQ(std::vector<std::uint16_t>(saved.get(), saved.get() + 5),
              (std::vector<std::uint16_t>{0x8001, 0, 0x8007, 0, 0}));
    ResizeIndexView(v.get(), 200, 120);
    RestoreExpansion(v.get(), saved.get());
    EXPECT_EQ(State(*v), kTreeStart);
}

using IndexReveal = IndexViewTest;

TEST_F(IndexReveal, OpensThePathWithNewlyShownGroupsCollapsed) {
    struct Case {
        std::uint16_t article;
        const char* state;
    };
    const Case cases[] = {
        // Group 5 was hidden: shown with a plus box; the article's follower is shown too.
        {6, "8001+ 4002 C003 - 8005 4006 8007 -"},
        {4, "8001+ 4002 C003 4004 8005 - 8007 -"},
        {8, "8001+ 4002 C003 - - - 8007 4008"},
        // Visible already, a group's own number, no entry, nothing asked.
        {2, kTreeStart},
        {3, kTreeStart},
        {99, kTreeStart},
        {0, kTreeStart},
    };
    for (const Case& c : cases) {
        auto v = Make(kTree);
        RevealArticle(v.get(), c.article);
        EXPECT_EQ(State(*v), c.state) << c.article;
        const std::string state = c.state;
        EXPECT_EQ(v->visibleRows, std::count(state.begin(), state.end(), ' ') + 1 -
                                      std::count(state.begin(), state.end(), '-'));
    }
}

TEST_F(IndexReveal, AnArticleVisibleThroughItsBookmarkOpensNothingBelow) {
    std::vector<Rec> merged = {{kBookmarkGroupKey, VE, 1, "abcd"}, {0x4006, V, 2, "ff"}};
    merged.insert(merged.end(), kTree.begin(), kTree.end());
    auto v = Make(merged);
    RevealArticle(v.get(), 6);
    EXPECT_EQ(State(*v), std::string("8877+ 4006 ") + kTreeStart);
}

using IndexScroll = IndexViewTest;

TEST_F(IndexScroll, StopsAtEitherEndAndDrawsNothingWhenItDoesNotMove) {
    // Eight visible rows, two fit: maxTopRow 6.
    std::vector<Rec> rows(8, Rec{0x4001, V, 1, "ab"});
    auto v = Make(rows, Rect{0, 0, 200, 24});
    ASSERT_EQ(v->maxTopRow, 6);
    struct Case {
        int from, delta;
        bool clamp;
        int to;
    };
    const Case cases[] = {
        {0, -1, true, 0}, {2, -5, true, 0}, {5, 3, true, 6},  {6, 1, true, 6},
        {5, 1, true, 6},  {5, 3, false, 8}, {5, 4, false, 6}, {0, 6, true, 6},
    };
    for (const Case& c : cases) {
        v->topRow = static_cast<std::uint16_t>(c.from);
        const view::ViewResult moved = ScrollIndex(v.get(), c.delta, false, c.clamp);
        EXPECT_EQ(v->topRow, c.to) << c.from << " by " << c.delta;
        EXPECT_EQ(moved, c.to == c.from ? view::ViewResult::Unchanged : view::ViewResult::Moved)
            << c.from << " by " << c.delta;
    }
    v->topRow = 6;
    surface.ClearLog();
    EXPECT_EQ(ScrollIndex(v.get(), 1, true, true), view::ViewResult::Unchanged);
    EXPECT_TRUE(surface.Drawing().empty());
    EXPECT_EQ(ScrollIndex(v.get(), -1, true, true), view::ViewResult::Ok);
    EXPECT_EQ(v->topRow, 5);
    EXPECT_FALSE(surface.Drawing().empty());
}

}  // namespace
}  // namespace vaelo::index::testing
