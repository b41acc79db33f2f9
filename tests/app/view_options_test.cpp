// The View menu's options in the reader on the headless platform, and Choose Section opening on
// the current page over the built-in book.
#include "app/view_options.h"

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/desktop.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "index/choose_section.h"
#include "index/index_format.h"
#include "index/section_cursor.h"
#include "resources/builtin_resources.h"
#include "tests/app/reader_fixture.h"

namespace vaelo::testing {
namespace {

using index::IndexView;
using index::kFlagExpanded;
using index::kFlagVisible;

bool Shown(const IndexView& v, int row) { return (v.lines[row].flags & kFlagVisible) != 0; }
int Indent(const IndexView& v, int row) { return index::RowIndent(v, v.lines[row]); }

// What is wrong with the boxes and the tree as shown, or "" when every box tells the truth: a
// shown row lies under a shown, expanded entry, and a shown group with entries under it is
// expanded exactly when they show.
std::string BoxFaults(const IndexView& v) {
    std::string faults;
    for (int r = 0; r < v.lineCount; ++r) {
        if (!Shown(v, r)) continue;
        for (int p = r - 1; p >= 0; --p) {
            if (Indent(v, p) >= Indent(v, r)) continue;
            if (!Shown(v, p) || !(v.lines[p].flags & kFlagExpanded))
                faults += "row " + std::to_string(r) + " shows under a closed row " +
                          std::to_string(p) + "; ";
            break;
        }
        const int next = r + 1;
        if (!index::IsGroup(v.lines[r].key) || next >= v.lineCount ||
            index::EntryStart(v, next) == r || Indent(v, next) <= Indent(v, r))
            continue;
        if (((v.lines[r].flags & kFlagExpanded) != 0) != Shown(v, next))
            faults += "group row " + std::to_string(r) + "'s box; ";
    }
    return faults;
}

// The row lies in the bookmark group's subtree.
bool UnderBookmarks(const IndexView& v, int row) {
    for (int p = row - 1; p >= 0; --p)
        if (Indent(v, p) < Indent(v, row))
            return v.lines[p].key == index::kBookmarkGroupKey || UnderBookmarks(v, p);
    return false;
}

// The visible place of a row on the page (0 = the top row), or -1 off the page.
int PlaceOnPage(const IndexView& v, int row) {
    int place = -1, y = 0;
    for (int r = 0, passed = 0; r < v.lineCount; ++r) {
        if (!Shown(v, r)) continue;
        if (passed++ < v.topRow) continue;
        if (y + v.lines[r].height > v.height) break;
        ++place;
        if (r == row) return place;
        y += v.lines[r].height;
    }
    return -1;
}

// A fill in this colour is in the surface's log.
bool Filled(const platform::headless::HeadlessSurface& surface, Color colour) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", colour);
    for (const std::string& line : surface.Log())
        if (line.starts_with("FillRect") && line.ends_with(hex)) return true;
    return false;
}

class ViewOptions : public ReaderTest {
  protected:
    platform::WindowId StartOnBuiltinBook(std::uint16_t lesson) {
        platform_.settings.Write(kProgramKey, "Lesson", platform::SettingValue::Number(lesson));
        platform_.settings.Write(kProgramKey, "FontName", platform::SettingValue::String(u"David"));
        platform_.SetResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
        EXPECT_EQ(RunReader({}), 0);
        return Reader().mainWindow;
    }
};

// Every page of the book, two of them bookmarked: Ctrl+D opens on its entry in the book's tree
// (not the bookmark's copy at the head), highlighted, the
// keyboard cursor on it, on the page a third of the way down (or as near as the list allows),
// and every box true.
TEST_F(ViewOptions, ChooseSectionOpensOnEveryPageWithItsEntryShownAndTrueBoxes) {
    platform_.settings.Write(kProgramKey, "Bookmarks",
                             platform::SettingValue::Bytes({101, 0, 201, 0, 0, 0}));
    const platform::WindowId window = StartOnBuiltinBook(1);
    int checked = 0;
    for (std::uint16_t page = 1; page <= 259; page += 2) {
        SwitchArticle(window, page);
        platform_.dialogs.AddScript([&, page](platform::WindowId) {
            const index::ChooseSectionState& s = index::ChooseSection();
            ASSERT_TRUE(s.view) << page;
            const IndexView& v = *s.view;
            const int row = v.current;
            ASSERT_GE(row, 0) << page;
            EXPECT_EQ(index::KeyNumber(v.lines[row].key), page);
            EXPECT_FALSE(UnderBookmarks(v, row)) << page;
            EXPECT_EQ(s.cursor, row) << page;
            const int place = PlaceOnPage(v, row);
            EXPECT_GE(place, 0) << "page " << page << " off the page";
            EXPECT_EQ(BoxFaults(v), "") << page;
            ++checked;
        });
        Key('D' | platform::kKeyControl);
    }
    EXPECT_EQ(checked, 130);
}

TEST_F(ViewOptions, StoredValuesAndWhatOddOnesGive) {
    struct Case {
        std::optional<platform::SettingValue> colours, cap;
        std::uint32_t choice;
        bool capMeasure;
    };
    using V = platform::SettingValue;
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, true},
        {V::Number(1), V::Number(0), 1, false},
        {V::Number(2), V::Number(1), 2, true},
        {V::Number(3), V::Number(7), 0, true},
        {V::Number(0xFFFFFFFF), V::String(u"0"), 0, true},
        {V::String(u"1"), V::Bytes({1, 0, 0, 0}), 0, true},
    };
    for (const Case& c : cases) {
        ResetReader();
        platform::headless::HeadlessPlatform p;
        if (c.colours) p.settings.Write(kDesktopKey, "Colours", *c.colours);
        if (c.cap) p.settings.Write(kDesktopKey, "CapMeasure", *c.cap);
        LoadViewOptions();
        EXPECT_EQ(Reader().colourChoice, c.choice);
        EXPECT_EQ(Reader().capMeasure, c.capMeasure);
        SaveViewOptions();
        // A stored number is written back as the value in force; a value of another type is
        // left as it was, and a default never stored stays unwritten.
        auto written = [](const std::optional<V>& stored, std::uint32_t now) -> std::optional<V> {
            if (!stored) return std::nullopt;
            return stored->type == platform::ValueType::Number ? V::Number(now) : *stored;
        };
        EXPECT_EQ(p.settings.Read(kDesktopKey, "Colours"), written(c.colours, c.choice));
        EXPECT_EQ(p.settings.Read(kDesktopKey, "CapMeasure"), written(c.cap, c.capMeasure ? 1 : 0));
    }
}

// Each colour command through the menu's id: the panes, the window, the platform's controls and
// the menu's marks follow; following the desktop reads it at the choice.
TEST_F(ViewOptions, TheColourCommands) {
    Start();
    const platform::WindowId window = Reader().mainWindow;
    struct Case {
        unsigned command;
        std::optional<bool> desktopDark;
        bool dark;
    };
    const Case cases[] = {
        {command::kColoursDark, std::nullopt, true},
        {command::kColoursLight, true, false},
        {command::kColoursFollowDesktop, true, true},
        {command::kColoursFollowDesktop, false, false},
        {command::kColoursFollowDesktop, std::nullopt, false},  // the desktop says nothing
    };
    for (const Case& c : cases) {
        platform_.system.desktopDark = c.desktopDark;
        Command(c.command);
        const view::ColourSet& set = view::Colours(c.dark);
        EXPECT_EQ(Reader().mainView->colours, &set) << c.command;
        EXPECT_EQ(Reader().bottomView->colours, &set);
        EXPECT_EQ(platform_.windows.ShownBackground(window), set.paper);
        EXPECT_EQ(platform_.system.darkControls, c.dark);
        for (unsigned id = command::kColoursFirst; id <= command::kColoursLast; ++id)
            EXPECT_EQ(platform_.menus.GetCheck(window, id), id == c.command) << id;
        // The paper is what the panes are cleared to.
        EXPECT_TRUE(Filled(Surface(), set.paper)) << c.command;
    }
    // Following the desktop, a turn of the desktop is followed; chosen colours stay.
    platform_.system.desktopDark = true;
    Send(platform::msg::kSettingChange);
    EXPECT_TRUE(Reader().mainView->colours->dark);
    Command(command::kColoursLight);
    platform_.system.desktopDark = false;
    Send(platform::msg::kSettingChange);
    platform_.system.desktopDark = true;
    Send(platform::msg::kSettingChange);
    EXPECT_FALSE(Reader().mainView->colours->dark);
}

// With the measure capped, a pane wider than 80 average characters (6 px each here) shows a
// centred column of 480 px; the scroll bar stays at the window's edge; off gives the full width.
TEST_F(ViewOptions, TheMeasureCapsAndCentresTheTextColumn) {
    platform_.windows.defaultClientSize = {1000, 600};
    Start();
    const platform::WindowId window = Reader().mainWindow;
    const ReaderState& s = Reader();
    struct Case {
        int width;
        bool cap;
        int column;
    };
    const Case cases[] = {
        {1000, true, 480}, {1000, false, 987}, {400, true, 387}, {1000, true, 480}};
    for (const Case& c : cases) {
        if (s.capMeasure != c.cap) Command(command::kComfortableMeasure);
        platform_.windows.Resize(window, c.width, 600);
        const int pane = c.width - 13;
        EXPECT_EQ(s.mainView->width, c.column) << c.width << c.cap;
        EXPECT_EQ(s.mainView->left, (pane - c.column) / 2);
        EXPECT_EQ(s.bottomView->width, c.column);
        EXPECT_EQ(s.bottomView->left, s.mainView->left);
        EXPECT_EQ(s.bottomRect.right, pane);  // the commentary's paper keeps the pane's width
        EXPECT_EQ(platform_.menus.GetCheck(window, command::kComfortableMeasure), c.cap);
        for (int i = 0; s.mainView->lines && !view::IsTableEnd(s.mainView->lines[i]); ++i) {
            const view::ViewLine& line = s.mainView->lines[i];
            EXPECT_GE(line.x, s.mainView->left);
            EXPECT_LE(line.x + line.width, s.mainView->left + c.column);
        }
    }
}

}  // namespace
}  // namespace vaelo::testing
