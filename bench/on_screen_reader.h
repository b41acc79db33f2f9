// The reader's main window on the Qt backend at 800 × 600, on article 1, as the benchmarks that
// time its own commands use it; a QApplication and a Qt platform must stand.
#pragma once

#include <QCoreApplication>

#include "app/main_window.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "platform/platform.h"

namespace vaelo::bench {

struct OnScreenReader {
    // `prepare` runs after the settings are read, before the window is made.
    template <class Prepare = void (*)()>
    explicit OnScreenReader(Prepare prepare = [] {}) {
        ResetReader();
        ReadDeviceOptions();
        LoadSettings();
        prepare();
        SetCurrentArticle(1);
        auto& p = platform::Current();
        p.windows->RegisterClass({"Vaelo", MainWindowProc, 101, kWhite, true});
        window = p.windows->CreateTopLevel("Vaelo", "Vaelo");
        p.windows->Show(window);
        p.windows->Move(window, {0, 0, 800, 600}, true);
        QCoreApplication::processEvents();
    }
    ~OnScreenReader() {
        platform::Current().windows->Destroy(window);
        QCoreApplication::processEvents();
        ResetReader();
    }
    OnScreenReader(const OnScreenReader&) = delete;
    OnScreenReader& operator=(const OnScreenReader&) = delete;
    platform::WindowId window;
};

}  // namespace vaelo::bench
