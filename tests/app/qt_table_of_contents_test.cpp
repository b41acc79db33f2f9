// The table of contents and the bookmarks in the reader itself, on the Qt backend off screen,
// over the built-in book: a second start opens Choose Section with the current article's entry
// revealed, Escape changes nothing, the Bookmark command sets its check mark and the settings
// file keeps the bookmark, the bookmark group heads the index, and a tap on a link switches.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <functional>

#include "app/commands.h"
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
using platform::WindowId;

std::string OutputPath(const std::string& file) { return std::string(VAELO_TEST_OUTPUT_DIR) + "/" + file; }

bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The row of the first visible entry with this key, or -1.
int VisibleRow(const index::IndexView& v, std::uint16_t key) {
    for (int i = 0; i < v.lineCount; ++i)
        if (v.lines[i].key == key && (v.lines[i].flags & index::kFlagVisible)) return i;
    return -1;
}

// Where a row is drawn now: its text's left edge and its top, or nullopt when off the page.
std::optional<QPoint> RowPlace(const index::IndexView& v, int row) {
    int y = v.top, visible = 0;
    for (int i = 0; i < v.lineCount; ++i) {
        if (!(v.lines[i].flags & index::kFlagVisible)) continue;
        if (visible++ < v.topRow) continue;
        if (y + v.lines[i].height > v.top + v.height) break;
        if (i == row) return QPoint(v.left + v.width - index::RowIndent(v, v.lines[i]) - v.lines[i].width, y);
        y += v.lines[i].height;
    }
    return std::nullopt;
}

class TableOfContentsOnQt : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::QtTestApp();
        dir = fs::temp_directory_path() / ("vaelo_toc_test_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(TableOfContentsOnQt, SecondStartEscapeBookmarkAndTap) {
    const std::string settingsPath = (dir / "settings").string();
    {
        platform::FileSettingsStore before(settingsPath);
        before.Write(kProgramKey, "Lesson", platform::SettingValue::Number(61));
        before.Write(kProgramKey, "Bookmarks", platform::SettingValue::Bytes({5, 0, 0, 0}));
        before.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
        before.Write(kProgramKey, "FontSize", platform::SettingValue::Number(16));
        before.Commit();
    }
    platform::headless::HeadlessPlatform headless;  // heap and message boxes under the Qt roles
    platform::ContainerResources resources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::FileSettingsStore settings(settingsPath);
    platform::qt::QtSystem system;
    platform::Services s = platform::Current();
    s.resources = &resources;
    s.settings = &settings;
    s.system = &system;
    const platform::Services before = platform::Install(s);
    platform::qt::QtDesktop desktop;
    auto& dialogs = desktop.dialogs;
    // Without the one-reader lock: another test's reader may hold it while this one runs.
    platform::Services unlocked = platform::Current();
    unlocked.instance = nullptr;
    const platform::Services locked = platform::Install(unlocked);

    struct Seen {
        int revealedRow = -1;
        bool groupHeads = false, groupExpanded = false;
        int articleAfterEscape = 0, topAfterEscape = -1;
        bool checkAfterBookmark = false;
        int bookmarkEntries = 0;
        int articleAfterTap = 0;
        bool expanded = false;
        bool wheelMoved = false, barFollows = false;
        int topAfterBar = -1;
    } seen;

    auto dialogWidget = [&]() -> QWidget* { return QApplication::activeModalWidget(); };
    auto dialogId = [&] { return index::ChooseSection().window; };

    // Each step runs once the one before it has finished; a step that opens the dialog queues
    // what happens inside it first.
    std::function<void()> steps[5];
    auto next = [&](int k) { QTimer::singleShot(0, [&, k] { steps[k](); }); };

    steps[0] = [&] {
        QWidget* main = desktop.windows.Widget(Reader().mainWindow);
        main->activateWindow();
        PumpUntil([&] { return desktop.windows.IsForeground(Reader().mainWindow); });
        QTimer::singleShot(0, [&] {
            PumpUntil([&] { return dialogWidget() != nullptr; });
            const index::IndexView& v = *index::ChooseSection().view;
            seen.revealedRow = VisibleRow(v, index::LinkKey(61));
            seen.groupHeads = v.lines[0].key == index::kBookmarkGroupKey;
            seen.groupExpanded = (v.lines[0].flags & index::kFlagExpanded) != 0;
            QTest::keyClick(dialogWidget(), Qt::Key_Escape);
        });
        OnSecondStart();  // what a second start of the program does while the reader is in front
        seen.articleAfterEscape = Reader().currentArticle;
        seen.topAfterEscape = Reader().mainView->topRow;
        next(1);
    };
    steps[1] = [&] {
        desktop.windows.Send(Reader().mainWindow, platform::msg::kCommand, command::kBookmark, 0);
        seen.checkAfterBookmark = desktop.menus.GetCheck(Reader().mainWindow, command::kBookmark).value_or(false);
        next(2);
    };
    steps[2] = [&] {
        QTimer::singleShot(0, [&] {
            PumpUntil([&] { return dialogWidget() != nullptr; });
            QWidget* d = dialogWidget();
            QWidget* area = dialogs.ClientAreaOf(dialogId());
            // The client area at 480 × 640.
            d->resize(d->width() + 480 - area->width(), d->height() + 640 - area->height());
            PumpUntil([&] { return area->width() == 480 && area->height() == 640; });
            d->grab().save(QString::fromStdString(OutputPath("choose_section_480x640.png")));
            next(3);
        });
        desktop.windows.Send(Reader().mainWindow, platform::msg::kCommand, command::kChooseSection, 0);
        seen.articleAfterTap = Reader().currentArticle;
        next(4);
    };
    steps[3] = [&] {
        QWidget* d = dialogWidget();
        QWidget* area = dialogs.ClientAreaOf(dialogId());
        index::IndexView& v = *index::ChooseSection().view;
        seen.bookmarkEntries = (v.lines[1].key == index::LinkKey(5)) + (v.lines[2].key == index::LinkKey(61));
        // Down to a part that shows collapsed with the mouse wheel, then a tap on its title
        // expands it.
        // The first part shown collapsed (the current page's part opens with the dialog).
        int part = -1;
        for (int i = 1; i < v.lineCount && part < 0; ++i)
            if (index::IsGroup(v.lines[i].key) && v.lines[i].key != index::kBookmarkGroupKey &&
                (v.lines[i].flags & index::kFlagVisible) && !(v.lines[i].flags & index::kFlagExpanded))
                part = i;
        for (int k = 0; k < 30 && part >= 0 && !RowPlace(v, part); ++k) {
            QWheelEvent wheel(QPointF(100, 100), area->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &wheel);
        }
        seen.wheelMoved = v.topRow > 0;
        seen.barFollows = dialogs.ScrollBarOf(dialogId())->value() == v.topRow;
        auto place = part >= 0 ? RowPlace(v, part) : std::nullopt;
        if (place) QTest::mouseClick(area, Qt::LeftButton, {}, *place + QPoint(3, 3));
        seen.expanded = part >= 0 && (v.lines[part].flags & index::kFlagExpanded) != 0;
        for (int k = 0; k < 2; ++k) {  // what the expanded group now shows
            QWheelEvent wheel(QPointF(100, 100), area->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &wheel);
        }
        QTest::qWait(100);
        d->grab().save(QString::fromStdString(OutputPath("choose_section_480x640_expanded.png")));
        // Back to the top with the scroll bar, then a tap on the bookmark of article 5.
        dialogs.ScrollBarOf(dialogId())->triggerAction(QAbstractSlider::SliderToMinimum);
        seen.topAfterBar = v.topRow;
        const int five = VisibleRow(v, index::LinkKey(5));
        auto at = RowPlace(v, five);
        if (at) QTest::mouseClick(area, Qt::LeftButton, {}, *at + QPoint(3, 3));
        if (dialogWidget()) QTest::keyClick(dialogWidget(), Qt::Key_Escape);  // the tap missed
    };
    steps[4] = [&] { desktop.windows.Widget(Reader().mainWindow)->close(); };

    next(0);
    EXPECT_EQ(RunReader({}), 0);

    EXPECT_GE(seen.revealedRow, 0);
    EXPECT_TRUE(seen.groupHeads);
    EXPECT_TRUE(seen.groupExpanded);
    EXPECT_EQ(seen.articleAfterEscape, 61);
    EXPECT_EQ(seen.topAfterEscape, 0);
    EXPECT_TRUE(seen.checkAfterBookmark);
    EXPECT_EQ(seen.bookmarkEntries, 2);
    EXPECT_TRUE(seen.wheelMoved);
    EXPECT_TRUE(seen.barFollows);
    EXPECT_TRUE(seen.expanded);
    EXPECT_EQ(seen.topAfterBar, 0);
    EXPECT_EQ(seen.articleAfterTap, 5);

    // After the exit the settings file holds both bookmarks and the article chosen.
    platform::FileSettingsStore after(settingsPath);
    EXPECT_EQ(after.Read(kProgramKey, "Bookmarks"), platform::SettingValue::Bytes({5, 0, 61, 0, 0, 0}));
    EXPECT_EQ(after.Read(kProgramKey, "Lesson"), platform::SettingValue::Number(5));
    platform::Install(locked);
    ResetReader();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::Install(before);  // the roles of this test's locals go with them
}

// From the keyboard alone: with article 201 current, Ctrl+D opens Choose Section on its entry,
// Up moves the cursor to the page before it and Enter opens that page.
TEST_F(TableOfContentsOnQt, CtrlDUpEnterOpensThePageBefore) {
    const std::string settingsPath = (dir / "settings").string();
    {
        platform::FileSettingsStore before(settingsPath);
        before.Write(kProgramKey, "Lesson", platform::SettingValue::Number(201));
        before.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
        before.Commit();
    }
    platform::headless::HeadlessPlatform headless;
    platform::ContainerResources resources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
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

    auto typeTo = [](QWidget* window, Qt::Key key) {
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
    };
    bool opened = false;
    int articleAfter = 0;
    // The key arrives through the desktop's queue, so the steps wait for what it brings about.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && !opened) {
            opened = true;
            typeTo(dialog, Qt::Key_Up);
            typeTo(dialog, Qt::Key_Return);
        } else if (!dialog && opened) {
            watch.stop();
            articleAfter = Reader().currentArticle;
            desktop.windows.Widget(Reader().mainWindow)->close();
        }
    });
    QTimer::singleShot(0, [&] {
        QWidget* main = desktop.windows.Widget(Reader().mainWindow);
        main->activateWindow();
        PumpUntil([&] { return desktop.windows.IsForeground(Reader().mainWindow); });
        watch.start();
        // Through the window, as the desktop delivers it: the menu's shortcuts see it first.
        QTest::keyClick(main->windowHandle(), Qt::Key_D, Qt::ControlModifier);
    });
    QTimer::singleShot(10000, [&] {  // a dialog that never came ends the run
        if (!opened) desktop.windows.Widget(Reader().mainWindow)->close();
    });
    EXPECT_EQ(RunReader({}), 0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(articleAfter, 199);
    platform::Install(locked);
    ResetReader();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::Install(before);
}

}  // namespace
}  // namespace vaelo
