// The reader's main window on the Qt backend at 800 × 600, on article 1, as the benchmarks that
// time its own commands use it; a QApplication and a Qt platform must stand.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/main_window.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "platform/platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "resources/builtin_resources.h"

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

// The main of such a benchmark: settings of its own, not the user's; the offscreen platform
// unless another is asked for; Qt's platform on the built-in book. `before` runs with the
// desktop standing, before the benchmarks.
inline int RunOnQt(int argc, char** argv,
                   const std::function<void(platform::qt::QtDesktop&)>& before = {}) {
    const auto dir = std::filesystem::temp_directory_path() / "vaelo-bench-config";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    auto book = platform::ResourceContainer::View(BuiltinResources(), nullptr);
    platform::qt::QtPlatform platform(std::move(*book));
    platform::qt::QtDesktop desktop(&platform.messageBoxes);
    if (before) before(desktop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vaelo::bench
