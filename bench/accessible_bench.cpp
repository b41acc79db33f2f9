// Next Article on the real Qt window at 800 × 600 over the built-in book, with Qt's
// accessibility off (the program then builds nothing for screen readers) and on (each turn
// reads both panes' text in reading order and tells the accessible objects of the change).
// In process: the at-spi bridge's own messages are not counted.
#include <benchmark/benchmark.h>


#include "app/main_window.h"
#include "bench/on_screen_reader.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "platform/qt/qt_desktop.h"

namespace {

using namespace vaelo;

using bench::OnScreenReader;

platform::qt::QtAccessibility* gAccessibility = nullptr;

void PageTurns(benchmark::State& state, bool accessible) {
    // Off screen Qt has no desktop bridge: the role is told that a tool listens.
    gAccessibility->listening = accessible;
    OnScreenReader reader;
    for (auto _ : state) NextArticle(reader.window);
    gAccessibility->listening.reset();
}

void BM_NextArticleAccessibilityOff(benchmark::State& state) { PageTurns(state, false); }
void BM_NextArticleAccessibilityOn(benchmark::State& state) { PageTurns(state, true); }
BENCHMARK(BM_NextArticleAccessibilityOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextArticleAccessibilityOn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOnQt(argc, argv, [](platform::qt::QtDesktop& desktop) {
        gAccessibility = &desktop.accessibility;
    });
}
