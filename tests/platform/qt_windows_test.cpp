// The Qt backend's windows, menu bar, dialogs and single-instance lock, driven offscreen
// through real Qt events. Screenshots for a person to look at go to the build folder.
#include "platform/qt/qt_windows.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/desktop.h"
#include "app/settings.h"
#include "app/reader_state.h"
#include "app/startup.h"
#include "dialogs/about_dialog.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_instance.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_surface.h"
#include "content/document.h"
#include "content/letter_code.h"
#include "view/line_walk.h"
#include "view/scroll.h"
#include "platform/ui_resources.h"
#include "tests/app/reader_fixture.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::platform::qt {
namespace {

struct Message {
    WindowId window;
    unsigned message;
    std::uintptr_t value;
    std::intptr_t extra;
};

// Handlers are plain functions: they record here and may act through `hook`.
struct Recorder {
    std::vector<Message> messages;
    std::function<std::intptr_t(const Message&)> hook;
    std::vector<unsigned> Of(unsigned message) const {
        std::vector<unsigned> values;
        for (const auto& m : messages)
            if (m.message == message) values.push_back(static_cast<unsigned>(m.value));
        return values;
    }
    const Message* Last(unsigned message) const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->message == message) return &*it;
        return nullptr;
    }
};
Recorder& Record() {
    static Recorder recorder;
    return recorder;
}

std::intptr_t WindowHandler(WindowId window, unsigned message, std::uintptr_t value,
                            std::intptr_t extra) {
    const Message m{window, message, value, extra};
    Record().messages.push_back(m);
    if (Record().hook) {
        if (const std::intptr_t r = Record().hook(m)) return r;
    }
    return Current().windows->DefaultHandling(window, message, value, extra);
}

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(VAELO_SOURCE_DIR) + "/resources/ui/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> BitmapSource(const std::string& name) {
    std::string error;
    auto bitmap = ParseBitmapSource(ReadSource(name), &error);
    EXPECT_TRUE(bitmap) << name << ": " << error;
    return bitmap ? EncodeBitmap(*bitmap) : std::vector<std::uint8_t>{};
}

// A small dialog: a static text, a button the handler draws and a plain button.
constexpr std::uint16_t kTestDialog = 900;
constexpr char kTestDialogText[] =
    "DIALOG 120 60 \"Test\"\n"
    "STYLE popup caption sysmenu okbutton centered\n"
    "FONT 8 \"System\"\n"
    "CONTROL static -1 4 4 60 8 \"&Name\" left\n"
    "CONTROL ownerbutton 1025 4 20 80 10 \"link\" tabstop\n"
    "CONTROL button 7 4 40 40 12 \"Go\" tabstop\n";

ResourceContainer UiResources() {
    using T = ResourceType;
    auto key = [](T type, std::uint16_t id) {
        return std::make_pair(static_cast<std::uint16_t>(type), id);
    };
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> r;
    r[key(T::Menu, 102)] = Bytes(ReadSource("menu102.txt"));
    r[key(T::Dialog, 103)] = Bytes(ReadSource("dialog103.txt"));
    r[key(T::Dialog, kTestDialog)] = Bytes(kTestDialogText);
    r[key(T::String, 302)] = Bytes("Go");
    r[key(T::String, 304)] = Bytes("Gelmo");
    r[key(T::Bitmap, 113)] = BitmapSource("bitmap113.txt");
    r[key(T::Bitmap, 114)] = BitmapSource("bitmap114.txt");
    r[key(T::Icon, 101)] = BitmapSource("icon101.txt");
    std::string error;
    auto container = ResourceContainer::Own(WriteResourceContainer(r), &error);
    EXPECT_TRUE(container) << error;
    return std::move(*container);
}

// Runs the loop until `done` holds or two seconds pass.
bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

std::string OutputPath(const std::string& file) {
    return std::string(VAELO_TEST_OUTPUT_DIR) + "/" + file;
}

MenuBarSpec ReaderBar(bool shellForm) {
    MenuBarSpec spec;
    spec.shellForm = shellForm;
    spec.menuId = 102;
    if (shellForm) spec.dropDowns = {{40001, 302}, {40003, 304}};
    spec.bitmapId = 114;
    spec.imageCount = 6;
    spec.buttons = {{0, 110}, {1, 119}, {2, 109}, {3, 40006}, {4, 116}, {5, 117}};
    spec.tooltips = {"",       "Previous Article", "Index", "Next Article", "Choose Font",
                     "Search", "Search Again"};
    return spec;
}

// Simulated input makes Qt create its keyboard and pointer devices as children of the
// application, which ends at exit. The list those devices leave when they go must outlive the
// application, so it is made first.
class InputDevicesFirst : public ::testing::Environment {
  public:
    void SetUp() override {
        QInputDevice::devices();
        testing::QtTestApp();
    }
};
const auto* const kInputDevicesFirst = ::testing::AddGlobalTestEnvironment(new InputDevicesFirst);

class QtWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::QtTestApp();
        Record() = {};
        Services s = Current();
        s.messageBoxes = &boxes;
        s.settings = &settings;
        s.resources = &resources;
        s.system = &system;
        s.windows = &windows;
        s.menus = &menus;
        s.dialogs = &dialogs;
        previous_ = Install(s);
        ASSERT_TRUE(windows.RegisterClass({"Test", WindowHandler, 101, kWhite, true}));
    }
    void TearDown() override {
        Record().hook = nullptr;
        Install(previous_);
        // Windows and bars the test destroyed go now, not with the application at exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A shown window whose first messages have arrived.
    WindowId ShownWindow() {
        const WindowId w = windows.CreateTopLevel("Test", "Vaelo");
        EXPECT_NE(w, kNoWindow);
        windows.Show(w);
        EXPECT_TRUE(PumpUntil([&] { return !Record().Of(msg::kSize).empty(); }));
        return w;
    }

    headless::HeadlessMessageBoxes boxes;
    MemorySettingsStore settings;
    ContainerResources resources{UiResources()};
    QtSystem system;
    QtWindows windows;
    QtMenus menus{windows};
    QtDialogs dialogs{windows};

  private:
    Services previous_;
};

TEST_F(QtWindowsTest, WindowMessagesAndKeptSurface) {
    Record().hook = [&](const Message& m) -> std::intptr_t {
        // The handler draws on the kept surface outside any paint, as the reader does on a key.
        if (m.message == msg::kKeyDown && m.value == key::kPageDown) {
            Surface* s = windows.GetSurface(m.window);
            SurfaceObject red(*s, s->CreateSolidBrush(kRed));
            s->FillRect({10, 20, 40, 50}, red.Get());
        }
        return 0;
    };
    const WindowId w = ShownWindow();
    QWidget* widget = windows.Widget(w);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), "Vaelo");
    EXPECT_FALSE(widget->windowIcon().isNull());

    // Created first, then sized on show with the client size, then painted.
    ASSERT_GE(Record().messages.size(), 2u);
    EXPECT_EQ(Record().messages[0].message, msg::kCreate);
    EXPECT_EQ(Record().messages[1].message, msg::kSize);
    const Rect client = windows.ClientRect(w);
    EXPECT_EQ(Record().messages[1].value, PackSize(client.Width(), client.Height()));
    EXPECT_EQ(client.Width(), widget->width());
    EXPECT_EQ(windows.GetSurface(w)->Width(), client.Width());

    // The window shows its surface again after a message that drew on it, and only then.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    auto settle = [] {
        QElapsedTimer t;
        t.start();
        PumpUntil([&] { return t.elapsed() >= 200; });
    };
    settle();
    widget->installEventFilter(&counter);
    QTest::keyClick(widget, Qt::Key_Right);  // draws nothing
    settle();
    EXPECT_EQ(counter.paints, 0);
    QTest::keyClick(widget, Qt::Key_PageDown);
    EXPECT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
    widget->removeEventFilter(&counter);

    QTest::keyClick(widget, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Record().Of(msg::kKeyDown),
              (std::vector<unsigned>{key::kRight, key::kPageDown, 'Q' | kKeyControl}));
    const QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 30), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::white));

    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(25, 40));
    ASSERT_NE(Record().Last(msg::kPenDown), nullptr);
    EXPECT_EQ(Record().Last(msg::kPenDown)->extra, PackPoint(25, 40));

    // F1 is a key like any other: what it does is the program's.
    QTest::keyClick(widget, Qt::Key_F1);
    EXPECT_EQ(Record().Of(msg::kKeyDown).back(), key::kF1);

    // A resize: new size reported, the surface follows.
    widget->resize(300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Record().Of(msg::kSize).back() == PackSize(300, 200); }));
    EXPECT_EQ(windows.GetSurface(w)->Width(), 300);

    // Closing asks the handler; its default handling destroys the window, which hears kDestroy.
    widget->close();
    EXPECT_EQ(Record().Of(msg::kClose).size(), 1u);
    EXPECT_EQ(Record().messages.back().message, msg::kDestroy);
    EXPECT_EQ(windows.Widget(w), nullptr);
    EXPECT_EQ(windows.GetSurface(w), nullptr);
    EXPECT_EQ(windows.Send(w, msg::kCommand, 1, 0), 0);  // a stale id does nothing
}

TEST_F(QtWindowsTest, WhatWasDrawnIsShownAloneAndATaskRunSoonWaitsForIt) {
    // The handler draws a square and queues a task behind it, as a page turn queues the save.
    struct PaintWatch : QObject {
        std::vector<QRegion> painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                painted.push_back(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
    } watch;
    std::vector<std::size_t> paintsBeforeTask;
    Record().hook = [&](const Message& m) -> std::intptr_t {
        if (m.message == msg::kKeyDown && m.value == key::kPageDown) {
            Surface* s = windows.GetSurface(m.window);
            SurfaceObject red(*s, s->CreateSolidBrush(kRed));
            s->FillRect({10, 20, 40, 50}, red.Get());
            windows.RunSoon([&] { paintsBeforeTask.push_back(watch.painted.size()); });
        }
        return 0;
    };
    const WindowId w = ShownWindow();
    QWidget* widget = windows.Widget(w);
    ASSERT_NE(widget, nullptr);
    QElapsedTimer t;
    t.start();
    PumpUntil([&] { return t.elapsed() >= 200; });
    widget->installEventFilter(&watch);
    QTest::keyClick(widget, Qt::Key_PageDown);
    ASSERT_TRUE(PumpUntil([&] { return !paintsBeforeTask.empty(); }));
    widget->removeEventFilter(&watch);
    EXPECT_EQ(paintsBeforeTask, std::vector<std::size_t>{1}) << "the task ran before the paint";
    ASSERT_EQ(watch.painted.size(), 1u);
    EXPECT_EQ(watch.painted[0], QRegion(10, 20, 30, 30)) << "only the square is shown again";
    EXPECT_EQ(widget->grab().toImage().pixelColor(20, 30), QColor(Qt::red));
}

// The window's pixels live in Qt's backing store alone: a paint shows only what the program
// drew since the last one, over what the screen kept. Whatever Qt asks for on its own, and a
// window that went unpainted for too long, gets the program's whole paint instead.
TEST_F(QtWindowsTest, TheScreenKeepsWhatWasDrawnAndQtsOwnPaintsAreWhole) {
    int wholePaints = 0;
    Record().hook = [&](const Message& m) -> std::intptr_t {
        Surface* s = m.window ? windows.GetSurface(m.window) : nullptr;
        if (!s) return 0;
        if (m.message == msg::kPaint) {
            ++wholePaints;
            SurfaceObject blue(*s, s->CreateSolidBrush(kBlue));
            s->FillRect({0, 0, 60, 60}, blue.Get());
        } else if (m.message == msg::kKeyDown && m.value == key::kPageDown) {
            SurfaceObject red(*s, s->CreateSolidBrush(kRed));
            s->FillRect({10, 20, 40, 50}, red.Get());
        } else if (m.message == msg::kKeyDown && m.value == key::kEnd) {
            // Far more steps than a window keeps between two paints, each its own colour
            // where the last left one, so no fill is left out.
            for (int i = 0; i < 70000; ++i) {
                SurfaceObject brush(*s, s->CreateSolidBrush(i % 2 ? kRed : kBlue));
                s->FillRect({100, 100, 110, 110}, brush.Get());
            }
        }
        return 0;
    };
    const WindowId w = ShownWindow();
    QWidget* widget = windows.Widget(w);
    ASSERT_NE(widget, nullptr);
    auto settle = [] {
        QElapsedTimer t;
        t.start();
        PumpUntil([&] { return t.elapsed() >= 100; });
    };
    settle();
    const int firstPaints = wholePaints;
    ASSERT_GE(firstPaints, 1);

    QTest::keyClick(widget, Qt::Key_PageDown);
    settle();
    EXPECT_EQ(wholePaints, firstPaints) << "the square alone was painted";
    QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 30), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(50, 55), QColor(Qt::blue))
        << "the first paint is kept round the square";
    EXPECT_EQ(shown.pixelColor(80, 80), QColor(Qt::white));
    EXPECT_EQ(wholePaints, firstPaints) << "a grab takes the screen's pixels";

    widget->repaint();  // Qt's own, of the whole window
    EXPECT_EQ(wholePaints, firstPaints + 1);
    EXPECT_EQ(widget->grab().toImage().pixelColor(20, 30), QColor(Qt::blue))
        << "the program painted all of it";

    QTest::keyClick(widget, Qt::Key_End);
    settle();
    EXPECT_EQ(wholePaints, firstPaints + 2) << "the steps overflowed: a whole paint";
    shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 30), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(105, 105), QColor(Qt::white)) << "the fills dropped are not shown";
}

TEST_F(QtWindowsTest, StoredPlacementComesBackInsideTheScreenWithRoomForATitleBar) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect stored;
        bool kept;  // comes back exactly as stored
    } cases[] = {
        {"in reach", QRect(room.left() + 100, room.top() + 100, 300, 200), true},
        // Stored on a larger screen, or at a smaller scale: the client area alone fills the
        // screen, and a frame around it would put the title bar out of reach.
        {"larger than the screen", QRect(room.left(), room.top(), room.width() * 2, room.height() * 2), false},
        {"above the top", QRect(room.left() + 50, room.top() - 400, 300, 200), false},
    };
    for (const Case& c : cases) {
        const WindowId w = windows.CreateTopLevel("Test", "Vaelo");
        WindowPlacement p;
        p.normal = {c.stored.left(), c.stored.top(), c.stored.left() + c.stored.width(),
                    c.stored.top() + c.stored.height()};
        p.hasPosition = true;
        windows.SetPlacement(w, p);
        const QRect placed = windows.Widget(w)->geometry();
        if (c.kept) {
            EXPECT_EQ(placed, c.stored) << c.what;
        }
        EXPECT_GE(placed.top(), room.top() + 24) << c.what << ": no room for a title bar";
        EXPECT_LE(placed.bottom(), room.bottom()) << c.what;
        EXPECT_GE(placed.left(), room.left()) << c.what;
        EXPECT_LE(placed.right(), room.right()) << c.what;
        windows.Widget(w)->close();
    }
}

// The bar draws its groove from a kept picture in bands: what shows is the style's own
// drawing, and a new palette is seen at once.
TEST_F(QtWindowsTest, ScrollBarsLookAsTheStyleDrawsThem) {
    const WindowId w = ShownWindow();
    const WindowId bar = windows.CreateScrollBar(w, 100, 0, u"Page");
    auto* sb = qobject_cast<QScrollBar*>(windows.Widget(bar));
    ASSERT_NE(sb, nullptr);
    windows.Move(bar, {100, 0, 100 + sb->width(), 200}, true);  // 200 rows: bands of 64 and a rest
    windows.SetScrollRange(bar, 0, 50, true);
    windows.SetScrollPosition(bar, 20, true);
    const QPalette usual = sb->palette();
    QPalette other = usual;
    other.setColor(QPalette::Button, QColor(40, 90, 160));
    other.setColor(QPalette::Window, QColor(40, 90, 160));

    const QImage kept = sb->grab().toImage();
    sb->setPalette(other);
    const QImage keptOther = sb->grab().toImage();
    QStyle* own = sb->style();
    sb->setStyle(nullptr);  // the application's style, drawing everything itself
    const QImage style = sb->grab().toImage();
    sb->setPalette(usual);
    const QImage styleUsual = sb->grab().toImage();
    EXPECT_NE(own, sb->style());
    EXPECT_TRUE(kept == styleUsual) << "the usual palette";
    EXPECT_TRUE(keptOther == style) << "a new palette";
    EXPECT_FALSE(kept == keptOther);
}

TEST_F(QtWindowsTest, ScrollBarsReportUserActionsOnly) {
    Record().hook = [&](const Message& m) -> std::intptr_t {
        // The reader answers a scroll by setting the bar itself.
        if (m.message == msg::kVScroll)
            windows.SetScrollPosition(static_cast<WindowId>(m.extra), 20, true);
        return 0;
    };
    const WindowId w = ShownWindow();
    const WindowId bar = windows.CreateScrollBar(w, 100, 0, u"Page");
    ASSERT_NE(bar, kNoWindow);
    auto* sb = qobject_cast<QScrollBar*>(windows.Widget(bar));
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->parentWidget(), windows.Widget(w));
    EXPECT_EQ(sb->width(), system.ScrollBarWidth());
    windows.Move(bar, {100, 0, 100 + sb->width(), 200}, true);

    windows.SetScrollRange(bar, 0, 50, true);
    windows.SetScrollPosition(bar, 10, true);
    windows.SetScrollPosition(bar, 99, true);  // kept inside the range
    EXPECT_TRUE(Record().Of(msg::kVScroll).empty());
    EXPECT_EQ(sb->maximum(), 50);
    EXPECT_EQ(sb->value(), 50);
    windows.SetScrollPosition(bar, 10, true);

    // A click on the lower arrow: line down with the moved thumb, then the end of the scroll.
    QTest::mouseClick(sb, Qt::LeftButton, Qt::NoModifier,
                      QPoint(sb->width() / 2, sb->height() - 3));
    const std::vector<unsigned> seen = Record().Of(msg::kVScroll);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], scroll::kLineDown | (11u << 16));
    EXPECT_EQ(seen[1] & 0xFFFF, scroll::kEndScroll);
    EXPECT_EQ(Record().Last(msg::kVScroll)->extra, static_cast<std::intptr_t>(bar));
    EXPECT_EQ(Record().Last(msg::kVScroll)->window, w);
    EXPECT_EQ(sb->value(), 20);  // where the program put it

    struct Case {
        QAbstractSlider::SliderAction action;
        unsigned code;
    };
    for (const Case c : {Case{QAbstractSlider::SliderPageStepSub, scroll::kPageUp},
                         Case{QAbstractSlider::SliderPageStepAdd, scroll::kPageDown},
                         Case{QAbstractSlider::SliderSingleStepSub, scroll::kLineUp},
                         Case{QAbstractSlider::SliderToMinimum, scroll::kTop},
                         Case{QAbstractSlider::SliderToMaximum, scroll::kBottom}}) {
        Record().messages.clear();
        sb->triggerAction(c.action);
        ASSERT_EQ(Record().Of(msg::kVScroll).size(), 1u) << c.code;
        EXPECT_EQ(Record().Of(msg::kVScroll)[0] & 0xFFFF, c.code);
        EXPECT_EQ(sb->value(), 20);
    }
    // Dragging the thumb reports where it is dragged.
    Record().messages.clear();
    sb->setSliderDown(true);
    sb->setSliderPosition(33);
    sb->setSliderDown(false);
    const std::vector<unsigned> drag = Record().Of(msg::kVScroll);
    ASSERT_GE(drag.size(), 2u);
    EXPECT_EQ(drag[0], scroll::kThumbTrack | (33u << 16));
    EXPECT_EQ(drag[1], scroll::kThumbPosition | (33u << 16));
}

TEST_F(QtWindowsTest, MenuBarFormsCommandsAndChecks) {
    for (const bool shellForm : {false, true}) {
        SCOPED_TRACE(shellForm ? "shell form" : "command bar");
        Record().messages.clear();
        const WindowId w = ShownWindow();
        const std::optional<int> height = menus.CreateMenuBar(w, ReaderBar(shellForm));
        ASSERT_TRUE(height);
        EXPECT_GT(*height, 16);
        QToolBar* bar = menus.BarOf(w);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parentWidget(), windows.Widget(w));  // inside the client area
        EXPECT_EQ(bar->width(), windows.ClientRect(w).Width());
        EXPECT_EQ(shellForm ? bar->geometry().bottom() + 1 : bar->y(),
                  shellForm ? windows.ClientRect(w).bottom : 0);

        // Menu items and tool buttons reach the handler once the loop runs.
        menus.ItemOf(w, 119)->trigger();
        QToolButton* next = nullptr;
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->toolTip() == "Next Article") next = b;
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->icon().isNull());
        next->click();
        ASSERT_TRUE(PumpUntil([] { return Record().Of(msg::kCommand).size() == 2; }));
        EXPECT_EQ(Record().Of(msg::kCommand), (std::vector<unsigned>{119, 109}));

        // Checks: the program's state, which a click does not flip.
        EXPECT_TRUE(menus.SetCheck(w, 122, true));
        menus.ItemOf(w, 122)->trigger();
        ASSERT_TRUE(PumpUntil([] { return Record().Of(msg::kCommand).size() == 3; }));
        EXPECT_EQ(Record().Of(msg::kCommand).back(), 122u);
        EXPECT_EQ(menus.GetCheck(w, 122), true);
        EXPECT_TRUE(menus.ItemOf(w, 122)->isChecked());
        EXPECT_TRUE(menus.SetCheck(w, 122, false));
        EXPECT_EQ(menus.GetCheck(w, 122), false);
        EXPECT_FALSE(menus.SetCheck(w, 999, true));
        EXPECT_EQ(menus.GetCheck(w, 999), std::nullopt);
        menus.CheckRadio(w, 401, 434, 412);
        menus.CheckRadio(w, 401, 434, 413);
        EXPECT_EQ(menus.GetCheck(w, 413), true);
        EXPECT_EQ(menus.GetCheck(w, 412), false);
        EXPECT_TRUE(menus.ItemOf(w, 413)->actionGroup() != nullptr);  // shown as a radio mark

        // The menu shows a key but binds none: the keys reach the window's handler as keys,
        // with their modifiers, and the program decides what they run.
        QAction* exit = menus.ItemOf(w, 40005);
        EXPECT_TRUE(exit->text().endsWith("\tCtrl+Q"));
        EXPECT_TRUE(exit->shortcut().isEmpty());
        Record().messages.clear();
        QTest::keyClick(windows.Widget(w), Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(windows.Widget(w), Qt::Key_F3);
        QTest::keyClick(windows.Widget(w), Qt::Key_F3, Qt::AltModifier);
        QTest::keyClick(windows.Widget(w), Qt::Key_Equal, Qt::ControlModifier);
        // Plus typed with Shift is still plus: the Shift chose the character.
        QTest::keyClick(windows.Widget(w), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(windows.Widget(w), Qt::Key_Down);
        QTest::qWait(50);
        EXPECT_TRUE(Record().Of(msg::kCommand).empty());
        EXPECT_EQ(Record().Of(msg::kKeyDown),
                  (std::vector<unsigned>{'Q' | kKeyControl, key::kF1 + 2, (key::kF1 + 2) | kKeyAlt,
                                         key::kPlus | kKeyControl, key::kPlus | kKeyControl, key::kDown}));

        if (!shellForm) {
            menus.CheckRadio(w, 401, 434, 412);
            menus.SetCheck(w, 122, true);
            QMenu* go = qobject_cast<QMenu*>(menus.ItemOf(w, 40005)->parent());
            QMenu* gelmo = qobject_cast<QMenu*>(menus.ItemOf(w, 412)->parent());
            ASSERT_TRUE(go && gelmo);
            go->grab().save(QString::fromStdString(OutputPath("qt_menu_go.png")));
            gelmo->grab().save(QString::fromStdString(OutputPath("qt_menu_gelmo.png")));
        }
        windows.Widget(w)->resize(320, 240);
        PumpUntil([&] { return windows.ClientRect(w).Width() == 320; });
        windows.Widget(w)->grab().save(QString::fromStdString(
            OutputPath(shellForm ? "qt_window_shell_bar.png" : "qt_window_command_bar.png")));
        EXPECT_EQ(bar->width(), 320);  // the bar follows the window

        menus.DestroyMenuBar(w);
        EXPECT_FALSE(menus.SetCheck(w, 122, true));
        windows.Destroy(w);
    }
    // No menu: no bar.
    EXPECT_EQ(menus.CreateMenuBar(ShownWindow(),
                                  [] {
                                      MenuBarSpec s = ReaderBar(false);
                                      s.menuId = 55;
                                      return s;
                                  }()),
              std::nullopt);
}

TEST_F(QtWindowsTest, CloseBoxOfTheFullScreenCommandBar) {
    const WindowId w = ShownWindow();
    MenuBarSpec spec = ReaderBar(false);
    spec.closeBox = true;
    ASSERT_TRUE(menus.CreateMenuBar(w, spec));
    QToolButton* close = nullptr;
    for (QToolButton* b : menus.BarOf(w)->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->toolTip() == "Close") close = b;
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_TRUE(PumpUntil([] { return !Record().Of(msg::kDestroy).empty(); }));
    EXPECT_EQ(Record().Of(msg::kClose).size(), 1u);
}

// The dialog handler of the small template.
struct DialogRun {
    std::intptr_t parameter = 0;
    int drawn = 0;
    Size drawnSize;
    std::vector<int> commands;
};
DialogRun& Dialog() {
    static DialogRun run;
    return run;
}
std::intptr_t TestDialogProc(WindowId dialog, unsigned message, std::uintptr_t value,
                             std::intptr_t extra) {
    auto* d = Current().dialogs;
    switch (message) {
        case msg::kInitDialog:
            Dialog().parameter = extra;
            return 1;
        case msg::kDrawItem: {
            const auto& item = *reinterpret_cast<const DrawItem*>(extra);
            ++Dialog().drawn;
            Dialog().drawnSize = {item.rect.Width(), item.rect.Height()};
            SurfaceObject blue(*item.surface, item.surface->CreateSolidBrush(kBlue));
            item.surface->FillRect({0, 0, 8, 8}, blue.Get());
            return 1;
        }
        case msg::kCommand: {
            const int id = static_cast<int>(value & 0xFFFF);
            Dialog().commands.push_back(id);
            if (id == 7) d->End(dialog, 42);
            if (id == 2) d->End(dialog, 2);
            return 1;
        }
    }
    return 0;
}

TEST_F(QtWindowsTest, ModalDialogFromATemplate) {
    Dialog() = {};
    const WindowId owner = ShownWindow();
    QDialog* shown = nullptr;
    QImage buttonImage;
    Rect linkRect, resized;
    std::u16string labelText;
    Qt::WindowFlags flags;
    QTimer::singleShot(0, [&] {
        QDialog* d = QApplication::activeModalWidget()
                         ? qobject_cast<QDialog*>(QApplication::activeModalWidget())
                         : nullptr;
        shown = d;
        if (!d) return;
        flags = d->windowHandle() ? d->windowHandle()->flags() : d->windowFlags();
        const WindowId dialog = [&] {
            for (WindowId id = 1; id < 1000; ++id)
                if (windows.Widget(id) == d) return id;
            return kNoWindow;
        }();
        const WindowId link = dialogs.Item(dialog, 1025);
        linkRect = dialogs.ItemRect(link);
        dialogs.ResizeItem(link, 50, 20);
        resized = dialogs.ItemRect(link);
        buttonImage = windows.Widget(link)->grab().toImage();
        labelText = dialogs.ItemText(dialogs.Item(dialog, -1), 99);
        qobject_cast<QPushButton*>(windows.Widget(dialogs.Item(dialog, 7)))->click();
    });
    EXPECT_EQ(dialogs.RunModal(kTestDialog, owner, TestDialogProc, 1234), 42);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Dialog().parameter, 1234);
    EXPECT_EQ(Dialog().commands, std::vector<int>{7});
    EXPECT_GT(Dialog().drawn, 0);
    EXPECT_EQ(Dialog().drawnSize, (Size{50, 20}));
    EXPECT_EQ(buttonImage.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_GT(linkRect.left, 0);
    EXPECT_EQ(resized.left, linkRect.left);  // resized in place
    EXPECT_EQ(resized.top, linkRect.top);
    EXPECT_EQ(labelText, u"&Name");  // the text as set; the label shows the access letter
    // The frame of a dialog: a title and a close button, never minimise or maximise. The
    // window manager reads these as the dialog window type and the Motif hints.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowFullscreenButtonHint));

    // Esc asks the handler for Cancel.
    Dialog() = {};
    QTimer::singleShot(0,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_EQ(dialogs.RunModal(kTestDialog, owner, TestDialogProc, 0), 2);
    EXPECT_EQ(Dialog().commands, std::vector<int>{2});

    EXPECT_EQ(dialogs.RunModal(77, owner, TestDialogProc, 0), -1);
}

TEST_F(QtWindowsTest, AboutBoxScreenshot) {
    const WindowId owner = ShownWindow();
    Rect link;
    std::vector<std::pair<QString, bool>> texts;  // each static text, and whether it fits
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        for (WindowId id = 1; id < 1000; ++id)
            if (windows.Widget(id) == d) link = dialogs.ItemRect(dialogs.Item(id, 1025));
        d->grab().save(QString::fromStdString(OutputPath("qt_about_box.png")));
        // Every text shows whole on its one line, in the font the dialog has.
        for (const QLabel* label : d->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            const QString text = label->text().remove(QStringLiteral("<u>")).remove(QStringLiteral("</u>"));
            texts.push_back({text, label->width() >= label->fontMetrics().horizontalAdvance(text)});
        }
        QTest::keyClick(d, Qt::Key_Return);  // the OK button
    });
    EXPECT_EQ(dialogs.RunModal(103, owner, AboutDialogProc, 0), 1);
    ASSERT_FALSE(texts.empty());
    for (const auto& [text, whole] : texts) EXPECT_TRUE(whole) << text.toStdString();
    // The link button was sized to its text by the handler: about the text's width, 8 units tall
    // or more.
    EXPECT_GT(link.Width(), 40);
    EXPECT_LT(link.Width(), 400);
}

TEST_F(QtWindowsTest, SignalEndsDialogsThenClosesWindows) {
    windows.QuitOnSignals();
    Record().hook = [&](const Message& m) -> std::intptr_t {
        if (m.message == msg::kDestroy) windows.PostQuit(0);
        return 0;
    };
    const WindowId w = ShownWindow();
    Dialog() = {};
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // The dialog ends as if cancelled; only then does the window go.
    EXPECT_EQ(dialogs.RunModal(kTestDialog, w, TestDialogProc, 0), 2);
    EXPECT_TRUE(Record().Of(msg::kDestroy).empty());
    ASSERT_TRUE(PumpUntil([] { return !Record().Of(msg::kDestroy).empty(); }));
    EXPECT_EQ(windows.Widget(w), nullptr);
    EXPECT_TRUE(windows.QuitPosted());
    EXPECT_EQ(windows.RunMessageLoop(), 0);  // the quit request was already there
}

TEST_F(QtWindowsTest, SignalEndsAMessageBoxBeforeTheWindowsGo) {
    windows.QuitOnSignals();
    Record().hook = [&](const Message& m) -> std::intptr_t {
        if (m.message == msg::kDestroy) windows.PostQuit(0);
        return 0;
    };
    const WindowId w = ShownWindow();
    QtMessageBoxes qtBoxes;
    qtBoxes.findOwner = [&](WindowId id) { return windows.Widget(id); };
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // The code that opened the box goes on while its window and state are still there.
    EXPECT_EQ(qtBoxes.Show(w, "Resource not found", std::string("Error"), mb::kOk), mbr::kOk);
    EXPECT_TRUE(Record().Of(msg::kDestroy).empty());
    ASSERT_TRUE(PumpUntil([] { return !Record().Of(msg::kDestroy).empty(); }));
    EXPECT_EQ(windows.Widget(w), nullptr);
}

TEST_F(QtWindowsTest, HangUpAndSignalsThatCameBeforeTheLoopCloseTheWindows) {
    // Caught from the very start: a signal while the reader is still starting waits, and is
    // acted on once a loop runs. SIGHUP is the terminal closing.
    for (const int signal : {SIGHUP, SIGTERM}) {
        Record() = {};
        CatchQuitSignals();
        std::raise(signal);
        QtWindows later;
        later.QuitOnSignals();
        Record().hook = [&](const Message& m) -> std::intptr_t {
            if (m.message == msg::kDestroy) later.PostQuit(0);
            return 0;
        };
        ASSERT_TRUE(later.RegisterClass({"Later", WindowHandler, 0, kWhite, true}));
        const WindowId w = later.CreateTopLevel("Later", "Later");
        later.Show(w);
        ASSERT_TRUE(PumpUntil([] { return !Record().Of(msg::kDestroy).empty(); })) << signal;
        EXPECT_EQ(later.Widget(w), nullptr);
        EXPECT_TRUE(later.QuitPosted());
    }
}

// The reader on the Qt windows, menu bar and dialogs over a generated book of 260 articles
// (pages of `pageParagraphs` paragraphs, commentaries of `commentaryParagraphs`) with the UI resources; the
// headless platform under it gives the heap, settings in memory, message boxes and the lock.
// The services and the reader's state go when it goes.
struct QtReaderRig {
    QtReaderRig(int pageParagraphs, int commentaryParagraphs, bool withInstance = true, bool rightToLeft = false)
        : resources(*ResourceContainer::Own(
              WriteResourceContainer(Book(pageParagraphs, commentaryParagraphs, rightToLeft)), nullptr)) {
        Services s = Current();
        s.resources = &resources;
        s.system = &system;
        s.windows = &windows;
        s.menus = &menus;
        s.dialogs = &dialogs;
        if (!withInstance) s.instance = nullptr;  // another reader on this machine must not end this one
        previous = Install(s);
    }
    ~QtReaderRig() {
        Install(previous);
        ResetReader();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> Book(
        int pageParagraphs, int commentaryParagraphs, bool rightToLeft) {
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> book;
        for (int n = 1; n <= 260; ++n) {
            auto article = vaelo::testing::DemoArticle(n, n % 2 ? pageParagraphs : commentaryParagraphs);
            if (rightToLeft) article = vaelo::testing::RightToLeftArticle(std::move(article));
            book[{10, static_cast<std::uint16_t>(1000 + n)}] = vaelo::testing::ArticleResource(article);
        }
        ResourceContainer ui = UiResources();
        for (const auto& e : ui.Entries()) book[{e.type, e.id}] = {e.bytes.begin(), e.bytes.end()};
        return book;
    }

    QApplication& app = testing::QtTestApp();  // before any widget
    headless::HeadlessPlatform headless;
    ContainerResources resources;
    QtSystem system;
    QtWindows windows;
    QtMenus menus{windows};
    QtDialogs dialogs{windows};
    Services previous;
};

// The reader itself on the Qt windows, menu bar and dialogs, over a generated book: it starts,
// shows both panes with their scroll bars and the bar, pages on a key, and saves its place
// when its window is closed.
TEST(ReaderOnQt, StartsPagesAndEndsInOrder) {
    QtReaderRig rig(40, 25);
    auto& headless = rig.headless;
    auto& windows = rig.windows;
    // A face is stored, so the start goes straight to the page (a first start would ask for one).
    headless.settings.Write(kProgramKey, "FontName", SettingValue::String(u"DejaVu Sans"));

    int topBefore = -1, topAfter = -1;
    QTimer::singleShot(0, [&] {
        QWidget* widget = windows.Widget(vaelo::Reader().mainWindow);
        if (!widget || !vaelo::Reader().mainView) return windows.PostQuit(3);
        topBefore = vaelo::Reader().mainView->topRow;
        QTest::keyClick(widget, Qt::Key_PageDown);
        topAfter = vaelo::Reader().mainView->topRow;
        widget->grab().save(QString::fromStdString(OutputPath("qt_reader.png")));
        widget->close();
    });
    EXPECT_EQ(RunReader({}), 0);
    EXPECT_EQ(topBefore, 0);
    EXPECT_GT(topAfter, 0);
    EXPECT_EQ(headless.settings.Read(kProgramKey, "LastPosition"),
              SettingValue::Number(static_cast<std::uint32_t>(topAfter)));
}

// What a desktop user does with the reader on the Qt windows: the wheel over the bottom pane,
// a touchpad's small turns, Ctrl with the wheel, a resize, the title, and Ctrl+Q.
TEST(ReaderOnQt, WheelTextSizeResizeTitleAndCtrlQ) {
    QtReaderRig rig(40, 25);
    auto& headless = rig.headless;
    auto& windows = rig.windows;

    auto wheel = [&](QWidget* widget, QPoint at, int turn, Qt::KeyboardModifiers keys = {}) {
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, keys,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    };
    const int lines = QApplication::wheelScrollLines();
    struct Seen {
        int bottomAfterNotch = -1, bottomAfterTouchpad = -1;
        bool bottomActive = false;
        int sizeAfterCtrlWheel = 0;
        std::optional<std::uint16_t> topBefore, topNarrow, topBack;
        int rowBefore = -1, rowNarrow = -1;
        QString title;
        int exitRow = -1;
    } seen;
    QTimer::singleShot(0, [&] {
        vaelo::ReaderState& r = vaelo::Reader();
        QWidget* widget = windows.Widget(r.mainWindow);
        if (!widget || !r.mainView || !r.bottomView) return windows.PostQuit(3);
        QApplication::setActiveWindow(widget);
        const QPoint overBottom(40, r.bottomView->top + 10);
        wheel(widget, overBottom, -120);  // one notch towards the user
        seen.bottomAfterNotch = r.bottomView->topRow;
        seen.bottomActive = r.activeView == r.bottomView.get();
        for (int i = 0; i < 4; ++i) wheel(widget, overBottom, -30);  // a touchpad: a notch in all
        seen.bottomAfterTouchpad = r.bottomView->topRow;

        wheel(widget, QPoint(40, 40), 120, Qt::ControlModifier);
        seen.sizeAfterCtrlWheel = r.fontSpec.fontSize;

        vaelo::view::ScrollView(r.mainView.get(), 25, false, true);
        seen.topBefore = vaelo::TopCharacter(*r.mainView);
        seen.rowBefore = r.mainView->topRow;
        const QSize size = widget->size();
        const int narrow = size.width() / 2;
        widget->resize(narrow, size.height());
        PumpUntil([&] { return r.lastClientSize.cx == narrow; });
        seen.topNarrow = vaelo::TopCharacter(*r.mainView);
        seen.rowNarrow = r.mainView->topRow;
        widget->resize(size);
        PumpUntil([&] { return r.lastClientSize.cx == size.width(); });
        seen.topBack = vaelo::TopCharacter(*r.mainView);

        seen.title = widget->windowTitle();
        seen.exitRow = r.mainView->topRow;
        QTest::keyClick(widget, Qt::Key_Q, Qt::ControlModifier);
        // Ctrl+Q ends the loop; without it the test ends the loop itself, and fails below.
        QTimer::singleShot(1500, [&] {
            if (vaelo::Reader().mainWindow != kNoWindow && !vaelo::Reader().shutDownDone)
                windows.PostQuit(4);
        });
    });
    EXPECT_EQ(RunReader({}), 0) << "Ctrl+Q did not end the reader";
    EXPECT_EQ(seen.bottomAfterNotch, lines);
    EXPECT_TRUE(seen.bottomActive);
    EXPECT_EQ(seen.bottomAfterTouchpad, 2 * lines);
    EXPECT_EQ(seen.sizeAfterCtrlWheel, vaelo::SteppedTextSize(0, 1));
    ASSERT_TRUE(seen.topBefore);
    ASSERT_TRUE(seen.topNarrow);
    EXPECT_LE(*seen.topNarrow, *seen.topBefore) << "the narrow top line holds the character";
    EXPECT_GT(seen.rowNarrow, seen.rowBefore) << "narrower lines: more rows above the same text";
    EXPECT_EQ(seen.topBack, seen.topBefore);
    // Stored "abg 1" in display order; the caption holds it in reading order.
    std::u16string pageTitle;
    for (char c : std::string("1 gba")) pageTitle += vaelo::content::DisplayCode(static_cast<std::uint8_t>(c), 1488);
    EXPECT_TRUE(seen.title.startsWith(QString::fromStdU16String(pageTitle))) << seen.title.toStdString();
    EXPECT_TRUE(seen.title.endsWith(QStringLiteral(" - Vaelo"))) << seen.title.toStdString();
    EXPECT_EQ(headless.settings.Read(kProgramKey, "LastPosition"),
              SettingValue::Number(static_cast<std::uint32_t>(seen.exitRow)));
    EXPECT_EQ(headless.settings.Read(kProgramKey, "FontSize"),
              SettingValue::Number(static_cast<std::uint32_t>(vaelo::SteppedTextSize(0, 1))));
    EXPECT_TRUE(headless.settings.Read(vaelo::kDesktopKey, "WindowWidth"));
}

// Ctrl+Plus and Ctrl+Minus as Qt delivers them: the text grows and shrinks and the page stays
// where the user was. A new size lays every line out again; the character first in reading
// order on the top line is what comes back, so the round trip ends on the same place.
TEST(ReaderOnQt, TextSizeKeysKeepThePlace) {
    QtReaderRig rig(60, 45, /*withInstance=*/true, /*rightToLeft=*/true);
    auto& windows = rig.windows;
    rig.headless.settings.Write(kProgramKey, "FontName", SettingValue::String(u"DejaVu Sans"));
    // The character a reader meets first on the top line, worked out here from the line table:
    // a right-to-left record is stored backwards, so that is the line's last stored byte.
    auto topLineSpan = [](const vaelo::view::TextView& v) {
        return vaelo::view::LineSpanOnly(v.lines[vaelo::view::FindTopLine(v, v.topRow).index]);
    };
    auto readFirstOnTop = [&](const vaelo::view::TextView& v) {
        const vaelo::view::ViewLine& line = v.lines[vaelo::view::FindTopLine(v, v.topRow).index];
        const auto span = topLineSpan(v);
        return (line.flags & vaelo::content::ParaReversed) ? span.end - 1 : span.begin;
    };
    struct Seen {
        std::optional<std::uint16_t> before, back;
        int readFirst = -1;
        bool largerTopHoldsIt = false;
        int sizeBefore = 0, sizeLarger = 0, sizeBack = 0;
        int rowBefore = -1, rowLarger = -1;
    } seen;
    QTimer::singleShot(0, [&] {
        vaelo::ReaderState& r = vaelo::Reader();
        QWidget* widget = windows.Widget(r.mainWindow);
        if (!widget || !r.mainView) return windows.PostQuit(3);
        QApplication::setActiveWindow(widget);
        // Narrow, so that paragraphs take several lines and a new size moves the rows.
        widget->resize(320, widget->height());
        PumpUntil([&] { return r.lastClientSize.cx == 320; });
        vaelo::view::ScrollView(r.mainView.get(), 25, false, true);
        seen.before = vaelo::TopCharacter(*r.mainView);
        seen.readFirst = readFirstOnTop(*r.mainView);
        seen.sizeBefore = vaelo::SteppedTextSize(r.fontSpec.fontSize, 0);
        seen.rowBefore = r.mainView->topRow;
        // Three steps, so that every line breaks elsewhere.
        for (int i = 0; i < 3; ++i) QTest::keyClick(widget, Qt::Key_Plus, Qt::ControlModifier);
        seen.sizeLarger = r.fontSpec.fontSize;
        seen.rowLarger = r.mainView->topRow;
        const auto span = topLineSpan(*r.mainView);
        seen.largerTopHoldsIt = span.begin <= seen.readFirst && seen.readFirst < span.end;
        for (int i = 0; i < 3; ++i) QTest::keyClick(widget, Qt::Key_Minus, Qt::ControlModifier);
        seen.sizeBack = vaelo::SteppedTextSize(r.fontSpec.fontSize, 0);
        seen.back = vaelo::TopCharacter(*r.mainView);
        widget->close();
    });
    EXPECT_EQ(RunReader({}), 0);
    ASSERT_TRUE(seen.before);
    EXPECT_NE(seen.sizeLarger, seen.sizeBefore) << "Ctrl+Plus changed no size";
    EXPECT_GT(seen.rowLarger, seen.rowBefore) << "larger letters: more rows above the same text";
    EXPECT_TRUE(seen.largerTopHoldsIt) << "the character read first is no longer on the top line";
    EXPECT_EQ(seen.sizeBack, seen.sizeBefore);
    EXPECT_EQ(seen.back, seen.before);
}

// What a reader showed at exit comes back at the next start, maximised or not: both panes'
// rows and the split, run after run. The start lays the panes out at the window's normal size
// before the maximised one arrives; the rows stored belong to the maximised layout. Each
// start must also end with the panes at the window's full size (no white strip beside them).
TEST(ReaderOnQt, RowsAndSplitComeBackExactlyAtEveryStart) {
    QtReaderRig rig(60, 45, /*withInstance=*/false);
    auto& headless = rig.headless;
    auto& windows = rig.windows;

    struct Case {
        bool maximised;
        std::uint32_t split;
    };
    for (const Case c : {Case{true, 13}, Case{false, 34}, Case{true, 12}}) {
        SCOPED_TRACE(c.maximised ? "maximised" : "normal");
        headless.settings.Clear();
        auto write = [&](const char* key, const char* name, std::uint32_t n) {
            headless.settings.Write(key, name, SettingValue::Number(n));
        };
        headless.settings.Write(kProgramKey, "FontName", SettingValue::String(u"DejaVu Sans"));
        write(kProgramKey, "FontSize", 14);
        write(kProgramKey, "Lesson", 5);
        write(kProgramKey, "LastPosition", 23);
        write(kProgramKey, "BottomSectionLastPosition", 9);
        write(kProgramKey, "BottomSection", c.split);
        write(vaelo::kDesktopKey, "WindowLeft", 40);
        write(vaelo::kDesktopKey, "WindowTop", 60);
        write(vaelo::kDesktopKey, "WindowWidth", 420);
        write(vaelo::kDesktopKey, "WindowHeight", 360);
        write(vaelo::kDesktopKey, "WindowMaximized", c.maximised ? 1 : 0);
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(run);
            ResetReader();
            struct Seen {
                int mainRow = -1, bottomRow = -1;
                bool maximised = false;
                QSize widget, laidOut;
            } seen;
            QTimer::singleShot(0, [&] {
                vaelo::ReaderState& r = vaelo::Reader();
                QWidget* widget = windows.Widget(r.mainWindow);
                if (!widget || !r.mainView || !r.bottomView) return windows.PostQuit(3);
                // The desktop's last word on the size: the panes follow it.
                PumpUntil([&] { return widget->isMaximized() == c.maximised && r.lastClientSize.cx == widget->width(); });
                QTest::qWait(50);
                seen.maximised = widget->isMaximized();
                seen.widget = widget->size();
                seen.laidOut = QSize(r.lastClientSize.cx, r.lastClientSize.cy);
                seen.mainRow = r.mainView->topRow;
                seen.bottomRow = r.bottomView->topRow;
                widget->close();
            });
            EXPECT_EQ(RunReader({}), 0);
            EXPECT_EQ(seen.maximised, c.maximised);
            EXPECT_EQ(seen.laidOut, seen.widget) << "the panes fill the window";
            EXPECT_EQ(seen.mainRow, 23);
            EXPECT_EQ(seen.bottomRow, 9);
            EXPECT_EQ(headless.settings.Read(kProgramKey, "LastPosition"), SettingValue::Number(23));
            EXPECT_EQ(headless.settings.Read(kProgramKey, "BottomSectionLastPosition"), SettingValue::Number(9));
            EXPECT_EQ(headless.settings.Read(kProgramKey, "BottomSection"), SettingValue::Number(c.split));
            EXPECT_EQ(headless.settings.Read(kProgramKey, "Lesson"), SettingValue::Number(5));
            EXPECT_EQ(headless.settings.Read(vaelo::kDesktopKey, "WindowMaximized"),
                      SettingValue::Number(c.maximised ? 1 : 0));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST(QtInstanceTest, SecondStartWakesTheFirst) {
    testing::QtTestApp();
    const std::string name = "vaelo-test-" + std::to_string(getpid());
    static std::atomic<int> woken{0};
    woken = 0;
    QtInstance first;
    ASSERT_TRUE(first.Claim(name, [] { ++woken; }));

    // The later start runs on its own thread, as it would in its own process, so that the
    // first can answer from its loop.
    std::atomic<int> result{-1};
    std::thread later([&] {
        QtInstance second;
        result = second.Claim(name, nullptr) ? 1 : 0;
    });
    PumpUntil([&] { return result != -1 && woken == 1; });
    later.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(woken, 1);
}

TEST(QtInstanceTest, SocketLeftByACrashDoesNotBlock) {
    testing::QtTestApp();
    const std::string name = "vaelo-stale-" + std::to_string(getpid());
    const std::string path = QtInstance::SocketPath(name);
    // A socket file nobody listens on, as a killed reader leaves it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    unlink(path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path)));

    QtInstance instance;
    EXPECT_TRUE(instance.Claim(name, nullptr));
}

// Qt ends the process with exit() when the display goes away: the listening socket goes too.
TEST(QtInstanceTest, AnExitWhileListeningRemovesTheSocket) {
    testing::QtTestApp();
    const std::string name = "vaelo-exit-" + std::to_string(getpid());
    const std::string path = QtInstance::SocketPath(name);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* instance = new QtInstance;  // never destroyed, as on the way out through exit()
        if (!instance->Claim(name, nullptr) || !QFileInfo::exists(QString::fromStdString(path)))
            _exit(3);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not listen";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    unlink(path.c_str());
}

// The socket always lives in a folder only the user can write, at a path that fits a socket
// name; where there is none, the start runs on its own and says so.
TEST(QtInstanceTest, SocketStaysInAPrivateFolderThatFits) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path("/tmp") / ("vaelo-inst-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "tmp");
    const std::string tmp = (base / "tmp").string();
    const std::string mine = tmp + "/vaelo-" + std::to_string(getuid());
    auto privateFolder = [](const std::string& dir) {
        struct stat st {};
        return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 077) == 0 &&
               st.st_uid == getuid();
    };
    // A private runtime folder of a fitting length is used as it is.
    fs::create_directories(base / "run");
    fs::permissions(base / "run", fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(QtInstance::SocketPathIn("Vaelo.Vaelo", (base / "run").string(), tmp, nullptr),
              (base / "run").string() + "/Vaelo.Vaelo-" + std::to_string(getuid()));

    const std::string longRun = (base / std::string(110, 'r')).string();
    fs::create_directories(longRun);
    fs::permissions(longRun, fs::perms::owner_all, fs::perm_options::replace);
    const std::string openRun = (base / "open").string();
    fs::create_directories(openRun);
    fs::permissions(openRun, fs::perms::all, fs::perm_options::replace);
    for (const std::string& run : {longRun, openRun, std::string(), std::string("relative")}) {
        std::string why;
        const std::string path = QtInstance::SocketPathIn("Vaelo.Vaelo", run, tmp, &why);
        EXPECT_EQ(path, mine + "/Vaelo.Vaelo-" + std::to_string(getuid())) << run << ": " << why;
        EXPECT_LT(path.size(), sizeof(sockaddr_un{}.sun_path));
        EXPECT_TRUE(privateFolder(mine));
    }
    // The user's own folder left open to others is closed again before it is used.
    fs::permissions(mine, fs::perms::all, fs::perm_options::replace);
    EXPECT_EQ(QtInstance::SocketPathIn("Vaelo.Vaelo", "", tmp, nullptr).rfind(mine, 0), 0u);
    EXPECT_TRUE(privateFolder(mine));
    // A link in the folder's place is never followed: the next place (/tmp) is taken.
    fs::remove_all(mine);
    fs::create_directories(base / "elsewhere");
    fs::create_directory_symlink(base / "elsewhere", mine);
    EXPECT_EQ(QtInstance::SocketPathIn("Vaelo.Vaelo", "", tmp, nullptr).rfind(mine, 0), std::string::npos);

    // No place fits a name this long: no path, a reason, and a claim that runs and says so.
    const std::string huge(120, 'n');
    std::string why;
    EXPECT_EQ(QtInstance::SocketPathIn(huge, "", tmp, &why), "");
    EXPECT_NE(why.find("too long"), std::string::npos) << why;
    testing::QtTestApp();
    ::testing::internal::CaptureStderr();
    QtInstance instance;
    EXPECT_TRUE(instance.Claim(huge, nullptr));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no single instance"), std::string::npos);
    fs::remove_all(base);
}

}  // namespace
}  // namespace vaelo::platform::qt
