// Keys pressed on the reader's real window on the Qt backend, off screen, through Qt's own key
// events: they reach the program as key messages and run the commands of the command table,
// the same ones the headless test proves for every key (command_keys_test.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "resources/builtin_resources.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo {
namespace {

TEST(CommandKeysOnQt, ArrowsCtrlDF3AndAltF3RunTheirCommands) {
    testing::QtTestApp();
    platform::headless::HeadlessPlatform headless;  // heap, settings in memory
    // A face is stored, so the start goes straight to the page instead of asking for a font.
    headless.settings.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
    platform::ContainerResources resources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::qt::QtMessageBoxes boxes;
    platform::qt::QtSystem system;
    platform::Services s = platform::Current();
    s.resources = &resources;
    s.messageBoxes = &boxes;
    s.system = &system;
    const platform::Services before = platform::Install(s);
    {
        platform::qt::QtDesktop desktop(&boxes);
        // No single-instance lock: another reader on this machine must not end this one.
        platform::Current().instance = nullptr;

        struct Seen {
            int start = 0, afterRight = 0, afterLeft = 0;
            QString ctrlD;             // the caption of the dialog Ctrl+D opened
            bool altF3Field = false;   // the dialog Alt+F3 opened has the search field
            std::string f3Box;         // what F3 said with a pattern the book does not hold
        } seen;
        boxes.run = [&](QMessageBox& box) {
            seen.f3Box = box.text().toStdString();
            return static_cast<int>(QMessageBox::Ok);
        };
        // A key that opens a dialog returns once the dialog has closed: what happens inside is
        // queued before the key is pressed.
        auto inDialog = [](std::function<void(QWidget*)> look) {
            QTimer::singleShot(0, [look] {
                for (int i = 0; i < 150 && !QApplication::activeModalWidget(); ++i) QTest::qWait(20);
                QWidget* dialog = QApplication::activeModalWidget();
                if (!dialog) return;
                look(dialog);
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
        };
        QTimer::singleShot(0, [&] {
            QWidget* window = desktop.windows.Widget(Reader().mainWindow);
            if (!window || !Reader().mainView) return desktop.windows.PostQuit(3);
            seen.start = Reader().currentArticle;
            QTest::keyClick(window, Qt::Key_Right);
            seen.afterRight = Reader().currentArticle;
            QTest::keyClick(window, Qt::Key_Left);
            seen.afterLeft = Reader().currentArticle;
            inDialog([&](QWidget* d) { seen.ctrlD = d->windowTitle(); });
            QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
            inDialog([&](QWidget* d) { seen.altF3Field = d->findChild<QLineEdit*>() != nullptr; });
            QTest::keyClick(window, Qt::Key_F3, Qt::AltModifier);
            std::strcpy(reinterpret_cast<char*>(Reader().searchString), "yfmdco");
            QTest::keyClick(window, Qt::Key_F3);
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);  // Exit ends the loop
            QTimer::singleShot(1500, [&] {
                if (!Reader().shutDownDone) desktop.windows.PostQuit(4);
            });
        });
        EXPECT_EQ(RunReader({}), 0) << "Ctrl+Q did not end the reader";
        EXPECT_EQ(seen.afterRight, seen.start + 2);
        EXPECT_EQ(seen.afterLeft, seen.start);
        EXPECT_EQ(seen.ctrlD, "Choose Section");
        EXPECT_TRUE(seen.altF3Field);
        EXPECT_EQ(seen.f3Box, "Not Found!");
        ResetReader();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::Install(before);
}

}  // namespace
}  // namespace vaelo
