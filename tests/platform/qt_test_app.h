// The one QApplication of a test program that uses the Qt backend, made on first use. Fonts
// need it; widgets (message boxes) need the QApplication kind. Tests run it offscreen.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QInputDevice>
#include <cstdlib>

namespace vaelo::testing {

inline QApplication& QtTestApp() {
    // ctest sets the offscreen platform; a test started by hand gets it here.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Key and mouse events make input devices that the application owns and deletes at exit;
    // the list they leave on going must outlive the application, so it is made first.
    QInputDevice::devices();
    // Qt's accessibility keeps its factories and observers in globals that its clean-up at the
    // application's end still reads: made now, before the application, they outlive it (the
    // backend installs a factory, and this application is a static that ends after them).
    QAccessible::removeFactory(nullptr);
    QAccessible::removeActivationObserver(nullptr);
    static int argc = 1;
    static char name[] = "vaelo-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace vaelo::testing
