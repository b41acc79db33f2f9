#include "index/choose_section.h"

#include <gtest/gtest.h>

#include "bookmarks/bookmark_group.h"
#include "tests/index/choose_section_resources.h"
#include "tests/index/index_fixture.h"

namespace vaelo::index::testing {
namespace {

using platform::WindowId;
namespace msg = platform::msg;

// The headless dialog is 320 × 320 pixels; its scroll bar 13 wide. Rows are 12 px high.
constexpr int kSide = 320;
constexpr int kBar = 13;

class ChooseSectionTest : public IndexViewTest {
  protected:
    void SetUp() override { platform.SetResources(ChooseSectionResources()); }

    ChooseSectionRequest Request(std::uint16_t article, std::vector<Rec> list = kMerged) {
        ChooseSectionRequest r;
        r.article = article;
        r.fontSpec = &spec;
        r.source = [list] { return list.empty() ? content::Document{} : MakeList(list); };
        r.icons = TestIcons();
        return r;
    }
    // Runs the dialog with a script, and returns what it returned.
    std::uint16_t Run(const ChooseSectionRequest& request, std::function<void(WindowId)> script) {
        platform.dialogs.AddScript(std::move(script));
        return RunChooseSection(7, request);
    }
    static std::intptr_t Send(WindowId d, unsigned message, std::uintptr_t value = 0, std::intptr_t extra = 0) {
        return ChooseSectionProc(d, message, value, extra);
    }
    static std::intptr_t Tap(WindowId d, int x, int y) {
        return Send(d, msg::kPenDown, 0, platform::PackPoint(x, y));
    }
    IndexView& View() { return *ChooseSection().view; }

    FontSpec spec;
};

TEST_F(ChooseSectionTest, OpensRevealedAndTakesTheWholeWidthAtTheFirstSize) {
    bool ran = false;
    Run(Request(4), [&](WindowId d) {
        ran = true;
        // The dialog keeps the client less its scroll bar; the size notification that follows
        // the opening lays the view out again at the full width, keeping the reveal.
        EXPECT_EQ(ChooseSection().client, (Rect{0, 0, kSide - kBar, kSide}));
        EXPECT_EQ(View().width, kSide);
        // Group 3, which 4004 lies under, opens to all its entries; group 5 among them starts
        // expanded in the list, so its entry shows too. The first size keeps all of it.
        EXPECT_EQ(State(View()), "8877+ 4006 8001+ 4002 C003+ 4004 8005+ 4006 8007 -");
        EXPECT_EQ(View().current, 5);
        EXPECT_EQ(ChooseSection().cursor, 5);
        EXPECT_EQ(platform.dialogs.ScrollBar(d), (std::pair<int, int>{0, 0}));
    });
    EXPECT_TRUE(ran);
    // The view, its list and its fonts went with the dialog.
    EXPECT_FALSE(ChooseSection().view);
    for (const auto& line : platform.log.lines) EXPECT_FALSE(line.starts_with("Leaked")) << line;
}

TEST_F(ChooseSectionTest, WhatEachWayOfEndingReturns) {
    struct Case {
        const char* what;
        std::function<void(WindowId)> act;
        std::uint16_t result;
    };
    // Rows: 0 header, 1 bookmark 6, 2 group 1, 3 link 2 (level 2: text 282..294), ...
    const Case cases[] = {
        {"a tap on a link", [](WindowId d) { Tap(d, 290, 40); }, 2},
        {"a tap on the current article's bookmark", [](WindowId d) { Tap(d, 290, 20); }, 6},
        {"OK", [](WindowId d) { Send(d, msg::kCommand, 1); }, 6},
        {"Cancel", [](WindowId d) { Send(d, msg::kCommand, 2); }, 0},
        {"closed by the user", [](WindowId) {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(Request(6), c.act), c.result) << c.what;
}

TEST_F(ChooseSectionTest, AGroupTapTogglesAndTheScrollBarFollows) {
    Run(Request(2), [&](WindowId d) {
        Send(d, msg::kSize, platform::PackSize(kSide, 36));  // three rows: 4002 second from the top
        EXPECT_EQ(platform.dialogs.ScrollBar(d), (std::pair<int, int>{3, 2}));
        // The group 7 row is the sixth: scroll it to the top, then tap its title.
        View().topRow = 5;
        EXPECT_EQ(Tap(d, 300, 5), 0);
        EXPECT_EQ(State(View()), "8877+ 4006 8001+ 4002 C003 - - - 8007+ 4008");
        EXPECT_EQ(platform.dialogs.ScrollBar(d), (std::pair<int, int>{4, 5}));
        Send(d, msg::kCommand, 2);
    });
}

TEST_F(ChooseSectionTest, ScrollCodes) {
    std::vector<Rec> rows(20, Rec{0x4001, V, 1, "ab"});
    Run(Request(0, rows), [&](WindowId d) {
        Send(d, msg::kSize, platform::PackSize(kSide, 60));  // five rows: maxTopRow 15
        ASSERT_EQ(View().maxTopRow, 15);
        PaintIndex(&View(), true);
        struct Step {
            unsigned message;
            std::uintptr_t value;
            int topRow;
        };
        auto vscroll = [](unsigned code, int pos = 0) {
            return static_cast<std::uintptr_t>(code | (static_cast<unsigned>(pos) & 0xFFFF) << 16);
        };
        const Step steps[] = {
            {msg::kVScroll, vscroll(platform::scroll::kLineDown), 1},
            {msg::kVScroll, vscroll(platform::scroll::kPageDown), 6},
            {msg::kVScroll, vscroll(platform::scroll::kLineUp), 5},
            {msg::kVScroll, vscroll(platform::scroll::kThumbTrack, 12), 12},
            {msg::kVScroll, vscroll(platform::scroll::kThumbPosition, 40), 15},
            {msg::kVScroll, vscroll(platform::scroll::kPageUp), 10},
            {msg::kVScroll, vscroll(platform::scroll::kBottom), 11},  // one row, not to the end
            {msg::kVScroll, vscroll(platform::scroll::kEndScroll), 11},
            {msg::kVScroll, vscroll(platform::scroll::kThumbTrack, -3), 0},
            {msg::kVScroll, vscroll(platform::scroll::kBottom), 1},
            {msg::kVScroll, vscroll(platform::scroll::kTop), 0},
        };
        for (const Step& s : steps) {
            Send(d, s.message, s.value);
            EXPECT_EQ(View().topRow, s.topRow) << s.message << " " << (s.value & 0xFFFF);
            EXPECT_EQ(platform.dialogs.ScrollBar(d), (std::pair<int, int>{15, s.topRow}));
        }
        Send(d, msg::kCommand, 2);
    });
}

// The keyboard cursor. Rows of kMerged: 0 bookmark group, 1 bookmark 6, 2 group 1 (open),
// 3 link 2, 4 group-and-link 3 (closed; under it 4004 and 8005), 5..7 hidden, 8 group 7
// (closed; under it 4008).
TEST_F(ChooseSectionTest, TheKeyboardCursorMovesOverTheShownEntries) {
    using namespace platform::key;
    struct Case {
        const char* keys;
        std::vector<unsigned> press;
        int cursor;           // the cursor's row afterwards
        std::uint16_t result;  // what the dialog returns (0: still open, then closed)
        const char* state = nullptr;
    };
    // From the bookmark of 6 (Home, Down) on; article 2 is current.
    const Case cases[] = {
        {"none: on the current article's entry", {}, 3, 0},
        {"Up, Up stops at the top", {kUp, kUp}, 0, 0},
        {"Down skips hidden rows", {kDown, kDown, kDown, kDown}, 8, 0},
        {"End, Home", {kEnd, kHome}, 0, 0},
        {"Enter on a link opens it", {kDown, kDown, kEnter}, 3, 2},
        {"Enter on a group-and-link opens the link", {kEnd, kUp, kEnter}, 4, 3},
        {"Enter on a group toggles it", {kDown, kEnter}, 2, 0, "8877+ 4006 8001 - - - - - 8007 -"},
        {"Right closes an open group", {kDown, kRight}, 2, 0, "8877+ 4006 8001 - - - - - 8007 -"},
        {"Right on a link goes to its group", {kDown, kDown, kRight}, 2, 0},
        {"Right on a closed group goes to its group", {kEnd, kUp, kRight}, 2, 0},
        {"Left on a link does nothing", {kDown, kDown, kLeft}, 3, 0},
        {"Left opens a closed group", {kEnd, kLeft}, 8, 0, "8877+ 4006 8001+ 4002 C003 - - - 8007+ 4008"},
        {"Left, Left goes into it", {kEnd, kUp, kLeft, kLeft, kEnter}, 5, 4},
    };
    for (const Case& c : cases) {
        int cursor = -2;
        std::string state;
        const std::uint16_t result = Run(Request(2), [&](WindowId d) {
            if (!c.press.empty()) {
                Send(d, msg::kKeyDown, kHome);
                Send(d, msg::kKeyDown, kDown);
            }
            for (unsigned key : c.press) EXPECT_EQ(Send(d, msg::kKeyDown, key), 0) << c.keys;
            cursor = ChooseSection().cursor;
            if (ChooseSection().view) state = State(View());
            // A dialog still open is closed as a user closes it: it returns 0.
        });
        EXPECT_EQ(cursor, c.cursor) << c.keys;
        EXPECT_EQ(result, c.result) << c.keys;
        if (c.state) {
            EXPECT_EQ(state, c.state) << c.keys;
        }
    }
    // Keys the cursor does not use are left to the platform.
    Run(Request(6), [&](WindowId d) {
        EXPECT_EQ(Send(d, msg::kKeyDown, kPlus), 1);
        Send(d, msg::kCommand, 2);
    });
}

// The page keys move by a page and the view follows the cursor; a title that takes two rows
// is one entry; a resize keeps the cursor on its entry.
TEST_F(ChooseSectionTest, TheViewFollowsTheCursor) {
    using namespace platform::key;
    std::vector<Rec> rows(20, Rec{0x4001, V, 1, "ab"});
    rows[2].title = "cc dd ee ff gg hh";  // two rows at a width of 80
    Run(Request(0, rows), [&](WindowId d) {
        Send(d, msg::kSize, platform::PackSize(80, 60));  // five rows
        struct Step {
            unsigned key;
            int cursor, topRow;
        };
        const Step steps[] = {
            {kDown, 1, 0}, {kDown, 2, 0}, {kDown, 4, 0},  // rows 2 and 3 are one title
            {kPageDown, 9, 5}, {kPageDown, 14, 10}, {kEnd, 20, 16}, {kPageUp, 15, 15},
            {kUp, 14, 14}, {kHome, 0, 0},
        };
        for (const Step& s : steps) {
            Send(d, msg::kKeyDown, s.key);
            EXPECT_EQ(ChooseSection().cursor, s.cursor) << s.key;
            EXPECT_EQ(View().topRow, s.topRow) << s.key;
            EXPECT_EQ(platform.dialogs.ScrollBar(d), (std::pair<int, int>{View().maxTopRow, s.topRow}));
        }
        Send(d, msg::kKeyDown, kDown);
        Send(d, msg::kKeyDown, kDown);
        Send(d, msg::kSize, platform::PackSize(kSide, 60));  // one row each: the title at row 2
        EXPECT_EQ(ChooseSection().cursor, 2);
        Send(d, msg::kCommand, 2);
    });
}

TEST_F(ChooseSectionTest, AResizeKeepsTheExpansionAndResetsTheTopOnlyWhenAllFits) {
    Run(Request(2), [&](WindowId d) {
        Send(d, msg::kSize, platform::PackSize(kSide, 36));
        ChooseSection().opening = false;  // the user has acted: sizes no longer place the page
        ToggleEntry(&View(), 4);  // expand 3
        ToggleEntry(&View(), 0);  // collapse the bookmark group, which the list starts expanded
        View().topRow = 2;
        Send(d, msg::kSize, platform::PackSize(200, 48));
        EXPECT_EQ(State(View()), "8877 - 8001+ 4002 C003+ 4004 8005+ 4006 8007 -");
        EXPECT_EQ(View().topRow, 2);
        Send(d, msg::kSize, platform::PackSize(200, 300));
        EXPECT_EQ(View().topRow, 0);
        EXPECT_EQ(platform.dialogs.ScrollBar(d), (std::pair<int, int>{0, 0}));
        Send(d, msg::kCommand, 2);
    });
}

TEST_F(ChooseSectionTest, WithoutAnIndexTheDialogShowsWhatItHasAndStillEnds) {
    // No index and no bookmarks: nothing. No index with bookmarks: the group's header alone.
    const std::vector<Rec> headerAlone = {{kBookmarkGroupKey, VE, 1, "abcd"}};
    for (const auto& list : {std::vector<Rec>{}, headerAlone}) {
        EXPECT_EQ(Run(Request(9, list), [&](WindowId d) {
                      EXPECT_EQ(View().visibleRows, list.size());
                      EXPECT_EQ(Tap(d, 300, 100), 0);
                      Send(d, msg::kCommand, 1);
                  }),
                  9);
    }
}

}  // namespace
}  // namespace vaelo::index::testing
