// What finding one's way costs: Next Article on the real Qt window at 800 × 600 with the status
// line shown and hidden (the events that draw it processed in both), interleaved rounds; and
// Go to Page's completion over every title of the built-in book's table of contents.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <vector>

#include "app/article_loading.h"
#include "app/commands.h"
#include "app/go_to_page.h"
#include "app/main_window.h"
#include "bench/on_screen_reader.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/wayfinding.h"
#include "content/article_store.h"
#include "platform/qt/qt_desktop.h"

namespace {

using namespace vaelo;

struct OnScreenReader : bench::OnScreenReader {
    OnScreenReader() : bench::OnScreenReader([] { Reader().way.statusLineShown = true; }) {}
    void ShowStatusLine(bool on) {
        if (Reader().way.statusLineShown != on) StatusLineCommand(window, command::kStatusLine);
        QCoreApplication::processEvents();
    }
};

double Turn(OnScreenReader& reader) {
    const auto start = std::chrono::steady_clock::now();
    NextArticle(reader.window);
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Rounds of 20 page turns, status line on and off in turn; the medians of each.
void InterleavedRounds() {
    OnScreenReader reader;
    std::vector<double> with, without;
    for (int round = 0; round < 40; ++round) {
        const bool on = round % 2 == 0;
        reader.ShowStatusLine(on);
        for (int i = 0; i < 20; ++i) (on ? with : without).push_back(Turn(reader));
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double a = median(with), b = median(without);
    std::printf("Next Article + events at 800x600: status line shown %.3f ms, hidden %.3f ms, added %.3f ms\n", a,
                b, a - b);
}

void BM_NextArticleWithStatusLine(benchmark::State& state) {
    OnScreenReader reader;
    reader.ShowStatusLine(state.range(0) != 0);
    for (auto _ : state) Turn(reader);
}
BENCHMARK(BM_NextArticleWithStatusLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StatusFields(benchmark::State& state) {
    OnScreenReader reader;
    for (auto _ : state) benchmark::DoNotOptimize(StatusFields());
}
BENCHMARK(BM_StatusFields)->Unit(benchmark::kMicrosecond);

std::vector<PageEntry> AllEntries() {
    const content::Document index = LoadArticleOrReport(content::kIndexArticleNumber);
    return PageEntries(std::span<const std::uint8_t>(index.data(), index.length));
}

void BM_GoToPageEntries(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(AllEntries());
}
BENCHMARK(BM_GoToPageEntries)->Unit(benchmark::kMicrosecond);

// One letter (the most matches to gather), a whole title, and a number.
void BM_GoToPageCompletion(benchmark::State& state) {
    const std::vector<PageEntry> entries = AllEntries();
    const std::u16string& title = entries.at(entries.size() / 2).title;
    const std::u16string typed = state.range(0) == 0 ? title.substr(0, 1) : state.range(0) == 1 ? title : u"117";
    std::size_t shown = 0;
    for (auto _ : state) shown = MatchPages(entries, typed).size();
    state.counters["entries"] = static_cast<double>(entries.size());
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_GoToPageCompletion)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOnQt(argc, argv, [](platform::qt::QtDesktop&) { InterleavedRounds(); });
}
