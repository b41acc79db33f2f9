// Runs the reader on Qt offscreen over the built-in book and drives it through Qt's own events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "resources/builtin_resources.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::testing {

// Starts the reader on Qt offscreen with a face stored (so no font question comes first), runs
// `steps` on its window once the loop runs, and returns what the run returned. The steps end
// the reader themselves; a run they leave going is ended after 1.5 s with exit code 4.
// `prepare` may store values before the start.
inline int RunOnQtReader(const std::function<void(QWidget* window, platform::qt::QtDesktop& desktop,
                                                  platform::qt::QtMessageBoxes& boxes)>& steps,
                         const std::function<int(QMessageBox&)>& answerBox,
                         const std::function<void(platform::headless::HeadlessPlatform&)>& prepare = {}) {
    testing::QtTestApp();
    platform::headless::HeadlessPlatform headless;  // heap, settings in memory
    headless.settings.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
    if (prepare) prepare(headless);
    platform::ContainerResources resources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::qt::QtMessageBoxes boxes;
    platform::qt::QtSystem system;
    platform::Services s = platform::Current();
    s.resources = &resources;
    s.messageBoxes = &boxes;
    s.system = &system;
    const platform::Services before = platform::Install(s);
    int result = -1;
    {
        platform::qt::QtDesktop desktop(&boxes);
        // No single-instance lock: another reader on this machine must not end this one.
        platform::Current().instance = nullptr;
        boxes.run = [&](QMessageBox& box) { return answerBox(box); };
        QTimer::singleShot(0, [&] {
            QWidget* window = desktop.windows.Widget(Reader().mainWindow);
            if (!window || !Reader().mainView) return desktop.windows.PostQuit(3);
            steps(window, desktop, boxes);
            QTimer::singleShot(1500, [&] {
                if (!Reader().shutDownDone) desktop.windows.PostQuit(4);
            });
        });
        result = RunReader({});
        ResetReader();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::Install(before);
    return result;
}

// A key that opens a dialog returns once the dialog has closed: what happens inside is queued
// before the key is pressed.
inline void InDialog(std::function<void(QWidget*)> look) {
    QTimer::singleShot(0, [look] {
        for (int i = 0; i < 150 && !QApplication::activeModalWidget(); ++i) QTest::qWait(20);
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        look(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

}  // namespace vaelo::testing
