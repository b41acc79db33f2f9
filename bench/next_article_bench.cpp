// Next Article on the real Qt window at 800 × 600 over the built-in book: load the page,
// lay out both panes, paint them. Reports every step's time over a full round of the book
// (median and worst, with the worst article), then Google Benchmark's own figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/main_window.h"
#include "bench/on_screen_reader.h"
#include "app/settings.h"
#include "app/reader_state.h"
#include "platform/qt/qt_desktop.h"

namespace {

using namespace vaelo;

using bench::OnScreenReader;

void BM_NextArticle(benchmark::State& state) {
    OnScreenReader reader;
    for (auto _ : state) NextArticle(reader.window);
    state.counters["article"] = Reader().currentArticle;
}
BENCHMARK(BM_NextArticle)->Unit(benchmark::kMillisecond);

void RoundOfTheBook() {
    OnScreenReader reader;
    std::vector<std::pair<double, int>> steps;
    for (int i = 0; i < 130 * 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        NextArticle(reader.window);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (i >= 130) steps.push_back({took.count(), Reader().currentArticle});  // the first round warms up
    }
    std::sort(steps.begin(), steps.end());
    std::printf("Next Article at 800x600 over %zu steps: median %.3f ms, worst %.3f ms (article %d)\n",
                steps.size(), steps[steps.size() / 2].first, steps.back().first, steps.back().second);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOnQt(argc, argv, [](platform::qt::QtDesktop&) { RoundOfTheBook(); });
}
