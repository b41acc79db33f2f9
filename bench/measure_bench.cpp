// One page of the built-in book painted in a wide window (1600 × 1000, text at 18 px) at the
// pane's full width and in the comfortable measure's centred column. The goal: the capped
// column paints no slower than the full width. Each iteration paints the next page of a round
// of the book, cleared first, as an article switch does. Run both interleaved, e.g.
//   vaelo_bench_measure --benchmark_enable_random_interleaving=true --benchmark_repetitions=10
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/reader_state.h"
#include "app/view_options.h"
#include "bench/builtin_pages.h"
#include "content/article_store.h"
#include "platform/platform.h"
#include "platform/qt/qt_surface.h"
#include "view/layout.h"
#include "view/paint.h"
#include "view/text_view.h"

namespace {

using namespace vaelo;

using bench::Copy;
using bench::Pages;

// A window of 1600 × 1000: the pane 1584 px wide, its text at the full width or in the column
// the comfortable measure gives (80 average characters of the face, centred).
constexpr int kPaneWidth = 1584;
constexpr int kPaneHeight = 980;

void PaintPages(benchmark::State& state, bool capped) {
    platform::qt::QtSurface surface(1600, 1000, 1.0);
    FontSpec spec;
    spec.fontAsciiBase = content::kBaseUnicode;
    spec.fontSize = 18;
    Reader().capMeasure = capped;
    // Every page laid out up front: only painting is timed.
    std::vector<view::TextViewPtr> views;
    int column = kPaneWidth;
    for (const content::Document& page : Pages()) {
        const Rect pane{0, 0, kPaneWidth, kPaneHeight};
        auto v = view::CreateTextView(&surface, &pane, spec, 100);
        column = TextColumnWidth(*v, kPaneWidth);
        v->left = (kPaneWidth - column) / 2;
        v->width = column;
        view::LayoutDocument(v.get(), Copy(page), true);
        views.push_back(std::move(v));
    }
    if (views.empty()) {
        state.SkipWithError("the build has no book");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        view::PaintView(views[next].get(), true);
        next = (next + 1) % views.size();
    }
    state.counters["column_px"] = column;
}

void BM_PaintFullWidth(benchmark::State& state) { PaintPages(state, false); }
void BM_PaintCappedMeasure(benchmark::State& state) { PaintPages(state, true); }
BENCHMARK(BM_PaintFullWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintCappedMeasure)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
