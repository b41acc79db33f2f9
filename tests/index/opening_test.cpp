// Where the table of contents opens and what it keeps: the current page's entry in the book's
// own tree, the groups above it open to all their entries, boxes that tell the truth, every
// entry's state across a new width, and the page placed a third of the way down.
#include "index/opening.h"

#include <gtest/gtest.h>

#include "tests/index/index_fixture.h"

namespace vaelo::index::testing {
namespace {

using Opening = IndexViewTest;

// Rows of kMerged: 0 bookmark group, 1 bookmark 6, 2 group 1 (open), 3 link 2, 4 group-and-link
// 3 (closed), 5 link 4, 6 group 5 (hidden, expanded), 7 link 6, 8 group 7 (closed), 9 link 8.
TEST_F(Opening, TheCurrentEntryIsTheTreesOwnAndItsGroupsOpenToAllTheirEntries) {
    struct Case {
        std::uint16_t article;
        int row;
        const char* state;
    };
    const Case cases[] = {
        // Bookmarked: the tree's entry, three levels down, not the copy at the head.
        {6, 7, "8877+ 4006 8001+ 4002 C003+ 4004 8005+ 4006 8007 -"},
        // Group 5 under it shows as the list sets it: expanded, so with its entry.
        {4, 5, "8877+ 4006 8001+ 4002 C003+ 4004 8005+ 4006 8007 -"},
        {8, 9, "8877+ 4006 8001+ 4002 C003 - - - 8007+ 4008"},
        // A group that is its own link.
        {3, 4, "8877+ 4006 8001+ 4002 C003 - - - 8007 -"},
        {2, 3, "8877+ 4006 8001+ 4002 C003 - - - 8007 -"},
        {9, -1, "8877+ 4006 8001+ 4002 C003 - - - 8007 -"},
    };
    for (const Case& c : cases) {
        auto v = Make(kMerged, Rect{0, 0, 200, 300});
        const int row = CurrentEntryRow(*v, c.article);
        EXPECT_EQ(row, c.row) << c.article;
        OpenPathTo(*v, row);
        SettleBoxes(*v);
        EXPECT_EQ(State(*v), c.state) << c.article;
        int shown = 0;
        for (int i = 0; i < v->lineCount; ++i) shown += (v->lines[i].flags & kFlagVisible) != 0;
        EXPECT_EQ(v->visibleRows, shown) << c.article;
    }
    // Only in the bookmark group: its copy.
    auto v =
        Make({{kBookmarkGroupKey, VE, 1, "abcd"}, {0x4006, 0x81, 2, "ff"}, {0x8001, V, 1, "aa"}});
    EXPECT_EQ(CurrentEntryRow(*v, 6), 1);
}

TEST_F(Opening, ABoxSaysWhetherItsEntriesShow) {
    struct Case {
        std::vector<Rec> list;
        const char* state;
    };
    const Case cases[] = {
        {{{0x8001, VE, 1, "aa"}, {0x4002, H, 2, "bb"}}, "8001 -"},      // minus over nothing: plus
        {{{0x8001, V, 1, "aa"}, {0x4002, V, 2, "bb"}}, "8001+ 4002"},   // plus over entries: minus
        {{{0x8001, VE, 1, "aa"}, {0x8003, V, 1, "bb"}}, "8001+ 8003"},  // nothing under it: as set
        {{{0x8001, H, 1, "aa"}, {0x4002, V, 2, "bb"}}, "- 4002"},       // not shown: not touched
    };
    for (const Case& c : cases) {
        auto v = Make(c.list);
        SettleBoxes(*v);
        EXPECT_EQ(State(*v), c.state);
    }
}

TEST_F(Opening, ANewWidthKeepsEveryEntryAsTheUserLeftIt) {
    // The list starts with group 1 expanded; the user collapses it and opens group 7, whose
    // title takes two rows at the narrow width.
    std::vector<Rec> list = kMerged;
    list[8].title = "gggg gggg gggg";
    auto v = Make(list, Rect{0, 0, 200, 300});
    ToggleEntry(v.get(), 2);
    ToggleEntry(v.get(), 8);
    const std::string before = State(*v);
    const EntryStates states = SaveEntryStates(*v);
    ResizeIndexView(v.get(), 80, 300);
    ASSERT_EQ(v->lineCount, 11);
    RestoreEntryStates(*v, states);
    EXPECT_EQ(State(*v), "8877+ 4006 8001 - - - - - 8007+ 8007+ 4008");
    ResizeIndexView(v.get(), 200, 300);
    RestoreEntryStates(*v, states);
    EXPECT_EQ(State(*v), before);
    EXPECT_EQ(v->visibleRows, 5);
    // Saved from another list: nothing is put back.
    auto other = Make(kMerged);
    RestoreEntryStates(*other, EntryStates(3, kFlagVisible));
    EXPECT_EQ(State(*other), "8877+ 4006 8001+ 4002 C003 - - - 8007 -");
}

TEST_F(Opening, TheEntryStandsAThirdOfTheWayDown) {
    std::vector<Rec> rows(20, Rec{0x4001, V, 1, "ab"});
    auto v = Make(rows, Rect{0, 0, 200, 60});  // five rows of 12: maxTopRow 15
    struct Case {
        int row, top;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{10, 9}, Case{19, 15}})
        EXPECT_EQ(TopRowPlacing(*v, c.row), c.top) << c.row;
    auto tall = Make(rows, Rect{0, 0, 200, 120});  // ten rows: a third is three
    EXPECT_EQ(TopRowPlacing(*tall, 8), 5);
}

}  // namespace
}  // namespace vaelo::index::testing
