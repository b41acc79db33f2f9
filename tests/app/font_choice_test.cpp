// Choose Font in the running reader, on the headless backend with the real template: the
// first start, command 40006, both panes taking the font and keeping their place, and what the
// settings hold afterwards.
#include "tests/app/reader_fixture.h"

#include "app/commands.h"
#include "app/desktop.h"
#include "app/settings.h"
#include "dialogs/font_dialog.h"
#include "view/line_walk.h"
#include "view/scroll.h"

namespace vaelo::testing {
namespace {

using namespace fontdialog;
using platform::SettingValue;

// Fixture over ReaderTest whose helpers reach the headless dialogs and the program's settings key,
// so each test can script Choose Font before it opens and read back what the reader stored.
class FontChoiceTest : public ReaderTest {
protected:
    platform::headless::HeadlessDialogs& Dialogs() { return platform_.dialogs; }
    // Turns a control id inside an open dialog into its window; every list, radio and sample query
    // below goes through it.
    platform::WindowId ItemOf(platform::WindowId dialog, int id) { return Dialogs().Item(dialog, id); }
    // Written before Start, a value is found by the reader as if an earlier run had stored it.
    void Store(const char* name, SettingValue value) { platform_.settings.Write(kProgramKey, name, value); }
    std::optional<SettingValue> Stored(const char* name) { return platform_.settings.Read(kProgramKey, name); }
    // Position of an entry in a dialog list, or -1 when it is absent; with the five faces listed
    // in the first test, "Headless Hebrew" gives 1, so tests pick by name rather than by a fixed
    // order.
    int Index(platform::WindowId dialog, int list, const std::u16string& entry) {
        const auto entries = Dialogs().ListEntries(ItemOf(dialog, list));
        const auto it = std::find(entries.begin(), entries.end(), entry);
        return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
    }
    // Which base radio button is on: its id when one is checked, 0 when none is, and -1 once a
    // second checked one is seen, so comparing with a single id fails both when none and when
    // several are on.
    int Checked(platform::WindowId dialog) {
        int on = 0;
        for (int id : {kBase97Button, kBase224Button, kBase1488Button})
            if (Dialogs().IsChecked(ItemOf(dialog, id))) on = on ? -1 : id;
        return on;
    }
    // The document offset at the top of a view.
    static std::uint16_t TopOffset(const view::TextView& v) {
        // Finds the stored line holding topRow and returns where that line begins in the document,
        // so a refont can be checked to keep the same line at the top.
        return view::ReadLine(v.document.data(), v.lines[view::FindTopLine(v, v.topRow).index]).begin;
    }
};

// With no stored font the first start opens Choose Font; the face list is sorted without regard to
// case, which puts "headless mono" between Hebrew and Sans.
TEST_F(FontChoiceTest, AFirstStartAsksForAFaceAndTheSettingsKeepIt) {
    bool opened = false;
    // The script runs when the dialog opens inside Start, so its checks see the dialog's initial
    // state; opened proves that it ran at all.
    Dialogs().AddScript([&](platform::WindowId dialog) {
        opened = true;
        EXPECT_EQ(Dialogs().ListEntries(ItemOf(dialog, kFaceList)),
                  (std::vector<std::u16string>{u"Headless David", u"Headless Hebrew", u"headless mono",
                                               u"Headless Sans", u"Headless Serif"}));
        // The face the reader draws in without a stored one is the one selected.
        EXPECT_EQ(Dialogs().ListSelection(ItemOf(dialog, kFaceList)), Index(dialog, kFaceList, u"Headless Hebrew"));
        EXPECT_EQ(Dialogs().ListCount(ItemOf(dialog, kSizeList)), 14);
        EXPECT_EQ(Dialogs().FocusedId(dialog), kFaceList);
        EXPECT_EQ(Checked(dialog), kBase1488Button);
        EXPECT_EQ(Dialogs().ItemText(ItemOf(dialog, kSample), 99), SampleText(1488));
        // Index 0 is "Headless David", which Enter then makes the reader's face and both panes'
        // face.
        Dialogs().UserSelects(dialog, kFaceList, 0);  // Down in the list
        Dialogs().Command(dialog, 1);                 // Enter
    });
    Start();
    ASSERT_TRUE(opened);
    // The dialog, resource 105, is logged with an owner window.
    EXPECT_TRUE(std::any_of(platform_.log.lines.begin(), platform_.log.lines.end(),
                            [](const std::string& l) { return l.starts_with("Dialog 105 owner=#"); }));
    EXPECT_EQ(std::u16string(Reader().fontSpec.faceName), u"Headless David");
    EXPECT_EQ(std::u16string(Reader().mainView->fontSpec.faceName), u"Headless David");
    EXPECT_EQ(std::u16string(Reader().bottomView->fontSpec.faceName), u"Headless David");
    // Any log line starting with "Leaked" fails the test and is printed.
    for (const auto& line : platform_.log.lines) EXPECT_FALSE(line.starts_with("Leaked")) << line;
    // Settings are checked only after kExit, which writes them.
    Command(command::kExit);
    EXPECT_EQ(Stored("FontName"), SettingValue::String(u"Headless David"));
    EXPECT_EQ(Stored("FontAsciiBase"), SettingValue::Number(1488));
}

TEST_F(FontChoiceTest, CancelledAtTheFirstStartTheFaceInUseIsStoredAndTheNextStartDoesNotAsk) {
    // A stored base but no FontName still counts as a first start; the 0 is replaced by 1488, as
    // the check on the main view shows.
    Store("FontAsciiBase", SettingValue::Number(0));
    int openings = 0;
    Dialogs().AddScript([&](platform::WindowId dialog) {
        ++openings;
        // A pick made before Cancel must not be taken.
        Dialogs().UserSelects(dialog, kFaceList, 0);  // a pick Cancel does not take
        // Command 2 is Cancel; 1 is Enter.
        Dialogs().Command(dialog, 2);
    });
    Start();
    EXPECT_EQ(std::u16string(Reader().fontSpec.faceName), u"Headless Hebrew");
    EXPECT_EQ(Reader().mainView->fontSpec.fontAsciiBase, 1488);  // the base fix stands
    Command(command::kExit);
    EXPECT_EQ(Stored("FontName"), SettingValue::String(u"Headless Hebrew"));
    // A fresh reader with the instance lock released starts again over the same settings; the
    // stored face means the second script never runs, so openings stays 1.
    ResetReader();
    Dialogs().AddScript([&](platform::WindowId dialog) {
        ++openings;
        Dialogs().Command(dialog, 2);
    });
    platform_.instance.Release();
    Start();
    EXPECT_EQ(openings, 1);
}

TEST_F(FontChoiceTest, ChooseFontShowsTheStoredChoiceAndOkRefontsBothPanesInPlace) {
    Store("FontName", SettingValue::String(u"Headless Serif"));
    Store("FontSize", SettingValue::Number(12));
    Start();
    // Six Down keys move the main pane off its top, so keeping the place after the refont is not
    // trivial.
    for (int i = 0; i < 6; ++i) Key(platform::key::kDown);
    const view::TextView& main = *Reader().mainView;
    ASSERT_GT(main.topRow, 0);
    const std::uint16_t place = TopOffset(main);
    Dialogs().AddScript([&](platform::WindowId dialog) {
        EXPECT_EQ(Dialogs().ListSelection(ItemOf(dialog, kFaceList)), Index(dialog, kFaceList, u"Headless Serif"));
        EXPECT_EQ(Dialogs().ListSelection(ItemOf(dialog, kSizeList)), Index(dialog, kSizeList, u"12"));
        // Picking a size only previews it; the reader's spec stays at 12 until OK.
        Dialogs().UserSelects(dialog, kSizeList, Index(dialog, kSizeList, u"20"));
        EXPECT_EQ(Reader().fontSpec.fontSize, 12);  // a preview only
        Dialogs().UserClicksRadio(dialog, kBase224Button);
        EXPECT_EQ(Dialogs().ItemText(ItemOf(dialog, kSample), 99), SampleText(224));
        // A Hebrew face while "224" is on turns "5D0" on.
        Dialogs().UserSelects(dialog, kFaceList, Index(dialog, kFaceList, u"Headless Hebrew"));
        EXPECT_EQ(Checked(dialog), kBase1488Button);
        EXPECT_EQ(Dialogs().ItemText(ItemOf(dialog, kSample), 99), SampleText(1488));
        Dialogs().Command(dialog, 1);
    });
    Command(command::kFont);
    // Fields not set here keep FontSpec's defaults, so equality also checks that the dialog
    // changed nothing else.
    const FontSpec want = [] {
        FontSpec f;
        std::u16string face = u"Headless Hebrew";
        std::copy(face.begin(), face.end(), f.faceName);
        f.fontSize = 20;
        f.fontAsciiBase = 1488;
        return f;
    }();
    EXPECT_EQ(Reader().fontSpec, want);
    EXPECT_EQ(main.fontSpec, want);
    EXPECT_EQ(Reader().bottomView->fontSpec, want);
    // Larger letters, more rows; the line that was at the top still is.
    const view::LineText top = view::ReadLine(main.document.data(), main.lines[view::FindTopLine(main, main.topRow).index]);
    // The offset that was at the top before must lie inside the line now at the top, from its
    // begin to its end.
    EXPECT_LE(top.begin, place);
    EXPECT_GE(top.end, place);
}

// Each pane keeps the character that was first in reading order on its top line when the
// user left it there: on the top line through faces and sizes up and down, and back at the
// first font, the first rows come back. In right-to-left text a line's first stored byte is
// the end of what it reads, so keeping that one drifts.
TEST_F(FontChoiceTest, ANewFaceOrSizeKeepsWhatWasFirstOnEachPanesTopLine) {
    struct Step {
        const char16_t* face;
        const char16_t* size;
    };
    // Faces and sizes go up and down and end at the starting Serif 12, so the final checks can
    // expect the first rows back.
    const Step steps[] = {{u"Headless Serif", u"20"}, {u"Headless Serif", u"10"}, {u"Headless Sans", u"28"},
                          {u"Headless Serif", u"14"}, {u"Headless Hebrew", u"52"}, {u"Headless Serif", u"11"},
                          {u"Headless Serif", u"12"}};
    // Each direction gets a fresh reader and settings, with the instance lock released so Start
    // can run again.
    for (const bool rightToLeft : {true, false}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        ResetReader();
        platform_.instance.Release();
        Store("FontName", SettingValue::String(u"Headless Serif"));
        Store("FontSize", SettingValue::Number(12));
        Start(rightToLeft ? RightToLeft(Book()) : Book());
        ReaderState& s = Reader();
        // Both panes are scrolled off their tops, by different amounts, before any font change.
        view::ScrollView(s.mainView.get(), 30, false, true);
        view::ScrollView(s.bottomView.get(), 7, false, true);
        const auto firstMain = TopCharacter(*s.mainView), firstBottom = TopCharacter(*s.bottomView);
        const int mainRow = s.mainView->topRow, bottomRow = s.bottomView->topRow;
        ASSERT_TRUE(firstMain && firstBottom);
        for (const Step& step : steps) {
            // Every size here has two digits, so the first two characters are the whole size.
            SCOPED_TRACE(std::string(step.size, step.size + 2));
            Dialogs().AddScript([&](platform::WindowId dialog) {
                Dialogs().UserSelects(dialog, kFaceList, Index(dialog, kFaceList, step.face));
                Dialogs().UserSelects(dialog, kSizeList, Index(dialog, kSizeList, step.size));
                Dialogs().Command(dialog, 1);
            });
            Command(command::kFont);
            // Asserted so that a step whose dialog did not apply stops the loop instead of
            // checking a stale font; "20" parses to 20.
            ASSERT_EQ(s.mainView->fontSpec.fontSize, std::stoi(std::string(step.size, step.size + 2)));
            EXPECT_TRUE(OnTopRow(*s.mainView, *firstMain));
            EXPECT_TRUE(OnTopRow(*s.bottomView, *firstBottom));
        }
        // Back at the starting font, each pane's row, and not only its character, must match.
        EXPECT_EQ(s.mainView->topRow, mainRow);
        EXPECT_EQ(s.bottomView->topRow, bottomRow);
        EXPECT_EQ(TopCharacter(*s.mainView), firstMain);
        EXPECT_EQ(TopCharacter(*s.bottomView), firstBottom);
        Command(command::kExit);
    }
}

TEST_F(FontChoiceTest, CancelChangesNeitherTheSettingNorThePanes) {
    Store("FontName", SettingValue::String(u"Headless Serif"));
    Start();
    Dialogs().AddScript([&](platform::WindowId dialog) {
        // Selections that would change both face and size if taken.
        Dialogs().UserSelects(dialog, kFaceList, 0);
        Dialogs().UserSelects(dialog, kSizeList, 3);
        Dialogs().Command(dialog, 2);
    });
    const FontSpec before = Reader().fontSpec;
    // The log is cleared after Start, so an empty drawing afterwards shows that Cancel caused no
    // repaint.
    Surface().ClearLog();
    Command(command::kFont);
    EXPECT_EQ(Reader().fontSpec, before);
    EXPECT_EQ(Reader().mainView->fontSpec, before);
    EXPECT_TRUE(Surface().Drawing().empty());
}

TEST_F(FontChoiceTest, AFaceNoFamilyBeginsWithStaysStoredAndOkKeepsIt) {
    Store("FontName", SettingValue::String(u"Gone Face"));
    Start();
    Dialogs().AddScript([&](platform::WindowId dialog) {
        // A stored face that no listed family begins with leaves the face list with no selection.
        EXPECT_EQ(Dialogs().ListSelection(ItemOf(dialog, kFaceList)), -1);
        Dialogs().Command(dialog, 1);
    });
    Command(command::kFont);
    // OK with nothing selected keeps the stored name as it was.
    EXPECT_EQ(std::u16string(Reader().fontSpec.faceName), u"Gone Face");
    // What the platform draws it in is its face lookup's business: the default Hebrew face.
    EXPECT_EQ(platform_.fontFamilies.Resolve(u"Gone Face"), u"Headless Hebrew");
}

TEST_F(FontChoiceTest, TheDialogPlacesItsControlsForItsSize) {
    Store("FontName", SettingValue::String(u"Headless Serif"));
    Start();
    Dialogs().AddScript([&](platform::WindowId dialog) {
        // Opened at the template's size (152 × 167 units of 2 pixels), and laid out for it.
        EXPECT_EQ(Dialogs().ItemRect(ItemOf(dialog, kFaceList)), LayOutFontDialog(304, 334).faceList);
        // After a resize to 300 × 280 every control must match the layout function for that size;
        // the face list is also pinned to literal coordinates.
        Dialogs().UserResizes(dialog, 300, 280);
        const FontDialogLayout want = LayOutFontDialog(300, 280);
        EXPECT_EQ(Dialogs().ItemRect(ItemOf(dialog, kFaceList)), (Rect{7, 7, 190, 177}));
        EXPECT_EQ(Dialogs().ItemRect(ItemOf(dialog, kSizeList)), want.sizeList);
        EXPECT_EQ(Dialogs().ItemRect(ItemOf(dialog, kSample)), want.sample);
        EXPECT_EQ(Dialogs().ItemRect(ItemOf(dialog, kBase224Button)), want.baseButtons[1]);
        Dialogs().Command(dialog, 2);
    });
    Command(command::kFont);
}

TEST_F(FontChoiceTest, StoredSizesOutsideTheBoundsFallBackToThePlatformSize) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0}, {5, 5}, {-12, -12}, {200, 200}, {-200, -200}, {201, 0}, {5000, 0}, {-5000, 0}, {INT32_MIN, 0}};
    for (const auto& [stored, used] : cases) {
        ResetReader();
        platform_.instance.Release();
        Store("FontName", SettingValue::String(u"Headless Serif"));
        // The setting holds an unsigned number, so a negative size is stored as its
        // two's-complement pattern, -12 as 4294967284, and must still read back as -12.
        Store("FontSize", SettingValue::Number(static_cast<std::uint32_t>(stored)));
        Start();
        EXPECT_EQ(Reader().fontSpec.fontSize, used) << stored;
        EXPECT_EQ(Reader().mainView->fontSpec.fontSize, used) << stored;
        Command(command::kExit);
    }
}

}  // namespace
}  // namespace vaelo::testing
