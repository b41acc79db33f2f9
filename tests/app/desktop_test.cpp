// The wheel, the text size steps, the place kept across a new layout and the hidden bottom
// pane, on the headless backend.
#include "app/desktop.h"
#include "app/commands.h"
#include "app/main_window.h"

#include "app/reader_state.h"
#include "app/settings.h"
#include "tests/app/reader_fixture.h"
#include "view/scroll.h"

namespace vaelo::testing {
namespace {

using platform::PackPoint;
using platform::PackWheel;

class DesktopTest : public ReaderTest {
  protected:
    void Wheel(int turn, int y, bool control = false) {
        Send(platform::msg::kMouseWheel, PackWheel(turn, control), PackPoint(20, y));
    }
    int BottomY() const { return Reader().bottomView->top + 5; }
    int MainY() const { return Reader().mainView->top + 5; }

    // Resizes wider, narrower and back, and checks the top of each pane; Start() comes first.
    void ResizesKeepTheTop() {
        ReaderState& s = Reader();
        const Size size = s.lastClientSize;
        view::ScrollView(s.mainView.get(), 30, false, true);
        view::ScrollView(s.bottomView.get(), 7, false, true);
        const auto mainTop = TopCharacter(*s.mainView), bottomTop = TopCharacter(*s.bottomView);
        const int mainRow = s.mainView->topRow;
        ASSERT_TRUE(mainTop && bottomTop);
        Send(platform::msg::kSize, platform::PackSize(size.cx * 2, size.cy));
        EXPECT_TRUE(OnTopRow(*s.mainView, *mainTop));
        EXPECT_TRUE(OnTopRow(*s.bottomView, *bottomTop));
        EXPECT_LT(s.mainView->topRow, mainRow);
        // Narrower than at first, then back: the same line as before the first resize, not the
        // start of the wide line that held its character.
        Send(platform::msg::kSize, platform::PackSize(size.cx * 2 / 3, size.cy));
        EXPECT_TRUE(OnTopRow(*s.mainView, *mainTop));
        Send(platform::msg::kSize, platform::PackSize(size.cx, size.cy));
        EXPECT_EQ(TopCharacter(*s.mainView), mainTop);
        EXPECT_EQ(TopCharacter(*s.bottomView), bottomTop);
        EXPECT_EQ(s.mainView->topRow, mainRow);
        // After the pane moves, its new top is what is kept; wider, then back, gives its line again.
        Key(platform::key::kDown);
        const auto moved = TopCharacter(*s.mainView);
        const int movedRow = s.mainView->topRow;
        Send(platform::msg::kSize, platform::PackSize(size.cx * 2, size.cy));
        EXPECT_TRUE(OnTopRow(*s.mainView, *moved));
        Send(platform::msg::kSize, platform::PackSize(size.cx, size.cy));
        EXPECT_TRUE(OnTopRow(*s.mainView, *moved));
        EXPECT_EQ(s.mainView->topRow, movedRow);
        // The character is kept even where it stands past the last full page, as a step down
        // may leave it.
        s.mainView->topRow = static_cast<std::uint16_t>(s.mainView->rowCount - 2);
        const auto last = TopCharacter(*s.mainView);
        ASSERT_TRUE(last);
        Send(platform::msg::kSize, platform::PackSize(size.cx - 40, size.cy));
        EXPECT_TRUE(OnTopRow(*s.mainView, *last));
    }
};

// The desktop lays the caption out itself, right to left where it must, so the page title goes
// in reading order: the stored display order turned around, a number kept as it reads.
TEST_F(DesktopTest, TheCaptionNamesThePageInReadingOrder) {
    const platform::WindowId window = Start();
    ASSERT_EQ(SwitchArticle(window, 17), 0);
    EXPECT_EQ(PageCaption(), u"17 \u05D6\u05D1\u05D0 - Vaelo");  // stored "abg 17"
}

TEST_F(DesktopTest, TheWheelScrollsThePaneUnderThePointerByRowsAndMakesItActive) {
    Start();
    ReaderState& s = Reader();
    Wheel(-120, BottomY());  // a notch towards the user: three rows down
    EXPECT_EQ(s.bottomView->topRow, 3);
    EXPECT_EQ(s.mainView->topRow, 0);
    EXPECT_EQ(s.activeView, s.bottomView.get());
    EXPECT_EQ(s.activeScrollBar, s.bottomScrollBar);
    Wheel(120, MainY());  // at the top already: nothing moves, but the pane is active now
    EXPECT_EQ(s.mainView->topRow, 0);
    EXPECT_EQ(s.activeView, s.mainView.get());

    // A touchpad's small turns add up to whole rows: 5 × 24 is one notch.
    for (int i = 0; i < 4; ++i) Wheel(-24, MainY());
    EXPECT_EQ(s.mainView->topRow, 2);  // 4 × 72 of the 120 a row needs
    Wheel(-24, MainY());
    EXPECT_EQ(s.mainView->topRow, 3);
    // A turn the other way drops what was left of the last one.
    Wheel(-60, MainY());  // 180: one row, 60 left
    EXPECT_EQ(s.mainView->topRow, 4);
    Wheel(40, MainY());  // 120 up from nothing, not 60
    EXPECT_EQ(s.mainView->topRow, 3);
}

TEST_F(DesktopTest, CtrlWithTheWheelOrPlusAndMinusStepsTheTextSizeThatIsSaved) {
    Start();
    ReaderState& s = Reader();
    Wheel(120, MainY(), true);
    EXPECT_EQ(s.fontSpec.fontSize, 18);
    EXPECT_EQ(s.mainView->fontSpec.fontSize, 18);
    EXPECT_EQ(s.bottomView->fontSpec.fontSize, 18);
    EXPECT_EQ(s.mainView->topRow, 0) << "Ctrl with the wheel scrolls nothing";
    Key(platform::key::kPlus | platform::kKeyControl);
    EXPECT_EQ(s.fontSpec.fontSize, 20);
    Key(platform::key::kMinus | platform::kKeyControl);
    Key(platform::key::kMinus);  // without Ctrl: nothing
    EXPECT_EQ(s.fontSpec.fontSize, 18);
    Command(40005);
    EXPECT_EQ(platform_.settings.Read(kProgramKey, "FontSize"), platform::SettingValue::Number(18));
}

TEST(TextSizeSteps, StayInRangeAndKeepTheSign) {
    struct Case {
        std::int32_t from;
        int steps;
        std::int32_t to;
    };
    const Case cases[] = {
        {0, 1, 18},   {0, -1, 14},  {-20, 1, -22}, {8, -1, 8},   {96, 1, 96},
        {40, 1, 44},  {44, -1, 40}, {16, 3, 22},   {500, -1, 96}, {9, -1, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedTextSize(c.from, c.steps), c.to) << c.from << " by " << c.steps;
}

TEST_F(DesktopTest, AResizeKeepsTheCharacterAtTheTopOfEachPane) {
    Start(Book());
    ResizesKeepTheTop();
}

TEST_F(DesktopTest, AResizeKeepsTheCharacterAtTheTopOfRightToLeftText) {
    Start(RightToLeft(Book()));
    ResizesKeepTheTop();
}

// A window that comes back maximised is laid out first at its normal size and only then at
// the size it had at exit; the stored rows were counted in that last layout. They come back
// exactly, run after run, and a resize after the start keeps the character again.
TEST_F(DesktopTest, StoredRowsComeBackAtTheSizeTheyWereStoredAtRunAfterRun) {
    const Size normal{200, 260}, maximised{420, 300};
    auto store = [&](const char* key, const char* name, std::uint32_t n) {
        platform_.settings.Write(key, name, platform::SettingValue::Number(n));
    };
    platform_.settings.Write(kProgramKey, "FontName", platform::SettingValue::String(u"Headless Serif"));
    store(kProgramKey, "Lesson", 5);
    store(kProgramKey, "LastPosition", 23);
    store(kProgramKey, "BottomSectionLastPosition", 9);
    store(kProgramKey, "BottomSection", 13);
    store(kDesktopKey, "ClientWidth", static_cast<std::uint32_t>(maximised.cx));
    store(kDesktopKey, "ClientHeight", static_cast<std::uint32_t>(maximised.cy));
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        ResetReader();
        platform_.instance.Release();
        const platform::WindowId window = Start(RightToLeft(Book()));
        platform_.windows.Resize(window, normal.cx, normal.cy);
        platform_.windows.Resize(window, maximised.cx, maximised.cy);
        ReaderState& s = Reader();
        EXPECT_EQ(s.mainView->topRow, 23);
        EXPECT_EQ(s.bottomView->topRow, 9);
        Command(command::kExit);
        EXPECT_EQ(platform_.settings.Read(kProgramKey, "LastPosition"), platform::SettingValue::Number(23));
        EXPECT_EQ(platform_.settings.Read(kProgramKey, "BottomSectionLastPosition"), platform::SettingValue::Number(9));
        EXPECT_EQ(platform_.settings.Read(kProgramKey, "BottomSection"), platform::SettingValue::Number(13));
        EXPECT_EQ(platform_.settings.Read(kDesktopKey, "ClientWidth"),
                  platform::SettingValue::Number(static_cast<std::uint32_t>(maximised.cx)));
    }
    // Once the start is over, a resize keeps the character at the top as ever.
    ResetReader();
    platform_.instance.Release();
    const platform::WindowId window = Start(RightToLeft(Book()));
    platform_.windows.Resize(window, maximised.cx, maximised.cy);
    const auto top = TopCharacter(*Reader().mainView);
    ASSERT_TRUE(top);
    platform_.windows.Resize(window, normal.cx, normal.cy);
    EXPECT_TRUE(OnTopRow(*Reader().mainView, *top));
    EXPECT_NE(Reader().mainView->topRow, 23);
}

TEST_F(DesktopTest, WithTheBottomPaneHiddenTheKeysScrollTheMainPane) {
    Start();
    ReaderState& s = Reader();
    Wheel(-120, BottomY());
    ASSERT_EQ(s.activeView, s.bottomView.get());
    Command(401);  // "None"
    Key(platform::key::kDown);
    EXPECT_EQ(s.mainView->topRow, 1);
    EXPECT_EQ(s.bottomView->topRow, 3);
    // Nor does the wheel reach the hidden pane: the whole window is the main pane's.
    Wheel(-120, BottomY());
    EXPECT_EQ(s.mainView->topRow, 4);
}

}  // namespace
}  // namespace vaelo::testing

namespace vaelo::testing {
namespace {

// A stored corner far off any screen, as a hand-edited file or a number read back as signed
// gives it, comes back within reach of the screen's arithmetic: no sum of place and size
// overflows.
TEST(StoredWindowPlacementTest, FarCornersAreBroughtInAndSizesChecked) {
    struct Case {
        std::uint32_t left, top, width, height;
        bool placed;
        Rect want;
    };
    constexpr int kFar = kFarthestWindowPlace;
    const Case cases[] = {
        {100, 50, 640, 480, true, {100, 50, 740, 530}},
        {0x7FFFFFF0u, 0x7FFFFFFFu, 65535, 65535, true, {kFar, kFar, kFar + 65535, kFar + 65535}},
        {0x80000000u, 0xFFFFFFFFu, 800, 600, true, {-kFar, -1, -kFar + 800, 599}},
        {10, 10, 0, 600, false, {}},
        {10, 10, 800, 0x80000000u, false, {}},
        {10, 10, 65536, 600, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << " " << c.width << "x" << c.height);
        platform::headless::HeadlessPlatform headless;
        auto& store = headless.settings;
        store.Write(kDesktopKey, "WindowLeft", platform::SettingValue::Number(c.left));
        store.Write(kDesktopKey, "WindowTop", platform::SettingValue::Number(c.top));
        store.Write(kDesktopKey, "WindowWidth", platform::SettingValue::Number(c.width));
        store.Write(kDesktopKey, "WindowHeight", platform::SettingValue::Number(c.height));
        const auto p = StoredWindowPlacement();
        ASSERT_EQ(p.has_value(), c.placed);
        if (!p) continue;
        EXPECT_TRUE(p->hasPosition);
        EXPECT_EQ(p->normal.left, c.want.left);
        EXPECT_EQ(p->normal.top, c.want.top);
        EXPECT_EQ(p->normal.right, c.want.right);
        EXPECT_EQ(p->normal.bottom, c.want.bottom);
    }
}

}  // namespace
}  // namespace vaelo::testing
