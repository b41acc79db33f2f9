// One page of the built-in book painted on the Qt surface at 800 × 600 logical pixels, at the
// device pixel ratios of common screens (1, 1.5, 2). The goal: a page at ratio 2 costs at most
// 2.5 × the same page at ratio 1. Each iteration paints the next page of a round of the book,
// cleared first, as an article switch does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <vector>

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

void BM_PaintPage(benchmark::State& state) {
    const double ratio = static_cast<double>(state.range(0)) / 100.0;
    platform::qt::QtSurface surface(800, 600, ratio);
    FontSpec spec;
    spec.fontAsciiBase = content::kBaseUnicode;
    const Rect rect{0, 0, 784, 598};
    // Every page laid out up front: only painting is timed.
    std::vector<view::TextViewPtr> views;
    for (const content::Document& page : Pages()) {
        auto v = view::CreateTextView(&surface, &rect, spec, 100);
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
    state.counters["ratio"] = ratio;
    state.counters["device_pixels"] = surface.Image().width() * surface.Image().height();
}
BENCHMARK(BM_PaintPage)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
