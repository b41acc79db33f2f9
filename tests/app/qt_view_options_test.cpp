// The View menu's options and Choose Section's opening place in the reader on Qt, off screen,
// over the built-in book, driven by Qt's own key events: the capped measure at 1600 × 1000,
// Ctrl+D on page 201 and on page 101, and dark colours chosen from the menu with the keyboard.
// Pictures go to the test's output folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/commands.h"
#include "app/desktop.h"
#include "app/main_window.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "index/choose_section.h"
#include "index/index_format.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/settings_file.h"
#include "resources/builtin_resources.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo {
namespace {

namespace fs = std::filesystem;

std::string OutputPath(const std::string& file) {
    return std::string(VAELO_TEST_OUTPUT_DIR) + "/" + file;
}

bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The place of a row among the rows drawn on the page (0: the top one), or -1 off the page.
int PlaceOnPage(const index::IndexView& v, int row) {
    int y = 0, place = -1;
    for (int r = 0, passed = 0; r < v.lineCount; ++r) {
        if (!(v.lines[r].flags & index::kFlagVisible)) continue;
        if (passed++ < v.topRow) continue;
        if (y + v.lines[r].height > v.height) break;
        ++place;
        if (r == row) return place;
        y += v.lines[r].height;
    }
    return -1;
}

class ViewOptionsOnQt : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::QtTestApp();
        dir = fs::temp_directory_path() / ("vaelo_view_options_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ViewOptionsOnQt, MeasureChooseSectionAndDarkColoursThroughQtsEvents) {
    const std::string settingsPath = (dir / "settings").string();
    {
        platform::FileSettingsStore before(settingsPath);
        before.Write(kProgramKey, "Lesson", platform::SettingValue::Number(201));
        before.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
        before.Write(kProgramKey, "FontSize", platform::SettingValue::Number(18));
        before.Commit();
    }
    platform::headless::HeadlessPlatform headless;
    platform::ContainerResources resources(
        *platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::FileSettingsStore settings(settingsPath);
    platform::qt::QtSystem system;
    platform::Services s = platform::Current();
    s.resources = &resources;
    s.settings = &settings;
    s.system = &system;
    const platform::Services before = platform::Install(s);
    platform::qt::QtDesktop desktop;
    platform::Services unlocked = platform::Current();
    unlocked.instance = nullptr;
    const platform::Services locked = platform::Install(unlocked);

    struct Seen {
        int column = 0, pane = 0, left = -1;
        int place201 = -2, place101 = -2;
        bool cursorOn201 = false;
        bool menuOpened = false, dark = false, darkControls = false;
        std::uint32_t storedColours = 99;
    } seen;

    QWidget* main = nullptr;
    auto dialog = [] { return QApplication::activeModalWidget(); };
    // Ctrl+D through the window; `inside` runs once the dialog shows, then Escape closes it.
    // The dialog is looked for by a timer that keeps firing: the dialog's own setup may run
    // events before it shows.
    auto chooseSection = [&](const std::function<void()>& inside) {
        QTimer watch;
        watch.setInterval(20);
        bool done = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* d = dialog();
            if (!d || done || !d->isVisible()) return;
            done = true;
            watch.stop();
            PumpUntil([] { return false; }, 150);  // its size settles and it paints
            inside();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        watch.start();
        QTest::keyClick(main->windowHandle(), Qt::Key_D, Qt::ControlModifier);
        watch.stop();
    };
    auto grab = [](QWidget* w, const char* name) {
        w->grab().save(QString::fromStdString(OutputPath(name)));
    };

    QTimer::singleShot(0, [&] {
        main = desktop.windows.Widget(Reader().mainWindow);
        main->activateWindow();
        PumpUntil([&] { return desktop.windows.IsForeground(Reader().mainWindow); });
        main->resize(1600, 1000);
        PumpUntil([&] { return Reader().lastClientSize.cx == 1600; });
        PumpUntil([] { return false; }, 100);
        seen.column = Reader().mainView->width;
        seen.pane = Reader().bottomRect.right - Reader().bottomRect.left;
        seen.left = Reader().mainView->left - Reader().bottomRect.left;
        grab(main, "measure_capped_1600x1000.png");

        chooseSection([&] {
            const index::ChooseSectionState& c = index::ChooseSection();
            seen.place201 = PlaceOnPage(*c.view, c.view->current);
            seen.cursorOn201 =
                c.cursor == c.view->current && index::KeyNumber(c.view->lines[c.cursor].key) == 201;
            grab(dialog(), "choose_section_page201.png");
        });
        SwitchArticle(Reader().mainWindow, 101);
        chooseSection([&] {
            const index::ChooseSectionState& c = index::ChooseSection();
            seen.place101 = PlaceOnPage(*c.view, c.view->current);
            grab(dialog(), "choose_section_page101.png");
        });

        // View, then Dark Colours, from the keyboard.
        main->activateWindow();
        PumpUntil([&] { return QApplication::activeWindow() == main; }, 1000);
        QTest::keyClick(main, Qt::Key_V, Qt::AltModifier);
        seen.menuOpened =
            PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 1000);
        if (seen.menuOpened) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D);
        PumpUntil([] { return Reader().colourChoice == 1; }, 1000);
        PumpUntil([] { return false; }, 100);
        seen.dark = Reader().mainView->colours->dark;
        seen.darkControls = QApplication::palette().color(QPalette::Window).lightness() < 128;
        grab(main, "dark_page101_1600x1000.png");
        chooseSection([&] { grab(dialog(), "choose_section_dark_page101.png"); });
        main->close();
    });
    EXPECT_EQ(RunReader({}), 0);

    // The text column holds about 80 characters, centred in the pane.
    EXPECT_LT(seen.column, seen.pane - 200);
    EXPECT_GT(seen.column, 400);
    EXPECT_NEAR(seen.left, (seen.pane - seen.column) / 2, 1);
    // The current page's entry on the page, a third of the way down or nearer the top.
    EXPECT_GE(seen.place201, 0);
    EXPECT_TRUE(seen.cursorOn201);
    EXPECT_GE(seen.place101, 0);
    EXPECT_TRUE(seen.menuOpened);
    EXPECT_TRUE(seen.dark);
    EXPECT_TRUE(seen.darkControls);
    platform::FileSettingsStore after(settingsPath);
    EXPECT_EQ(after.Read(kDesktopKey, "Colours"), platform::SettingValue::Number(1));
    EXPECT_FALSE(after.Read(kDesktopKey, "CapMeasure"));  // the default, never changed

    system.UseDarkControls(false);  // the next test starts on the desktop's palette
    platform::Install(locked);
    ResetReader();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::Install(before);
}

}  // namespace
}  // namespace vaelo
