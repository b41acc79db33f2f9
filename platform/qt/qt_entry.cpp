#include "platform/qt/qt_entry.h"

#include <QApplication>
#include <cstdio>
#include <iostream>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_platform.h"

namespace vaelo::platform::qt {
namespace {

// While the application object is made, a fatal message from Qt means the display could not
// be opened: say so plainly and end with 2, instead of Qt's advice to reinstall.
QtMessageHandler gPreviousHandler = nullptr;
std::string gProgram = "vaelo";

void OnOpeningMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string message = DisplayUnreachableMessage(gProgram);
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fflush(stderr);
        std::_Exit(2);
    }
    if (gPreviousHandler)
        gPreviousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int RunOnQt(int argc, char** argv, ResourceContainer resources,
            int (*reader)(const std::vector<std::string>& args), const std::vector<std::string>& args,
            void (*started)()) {
    // First of all: a quitting signal from here on ends the reader in order, even one that
    // comes while the settings are read or the display is opened.
    CatchQuitSignals();
    const std::string program = argc > 0 ? argv[0] : "vaelo";
    const std::string advice = NoDisplayAdvice(program);
    if (!advice.empty()) {
        std::cerr << advice;
        return 1;
    }
    gProgram = program;
    gPreviousHandler = qInstallMessageHandler(OnOpeningMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(gPreviousHandler);
    // The application name is the class part of the window's WM_CLASS, which the desktop
    // entry's StartupWMClass names; the desktop file name is what Wayland compositors match.
    QApplication::setApplicationName("Vaelo");
    QGuiApplication::setDesktopFileName("org.example.vaelo");
    if (started) started();
    int code;
    {
        QtPlatform platform(std::move(resources));
        for (const auto& line : platform.settings.Report()) std::cerr << line << "\n";
        QtDesktop desktop(&platform.messageBoxes);
        desktop.windows.QuitOnSignals();
        code = reader(args);
        if (platform.settings.CanSave() && !platform.settings.LastError().empty())
            std::cerr << "vaelo: the settings could not be saved: " << platform.settings.LastError() << "\n";
    }
    return code;
}

}  // namespace vaelo::platform::qt
