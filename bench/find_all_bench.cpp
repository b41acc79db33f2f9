// Find All over the whole built-in book beside one whole-book unpack (the goal: under twice
// the unpack, for a word with hundreds of hits, folded or not); and the selection on the
// largest article at 800 x 600 on the Qt surface: a hit test, and the repaint of a page with
// a selection across it (the goal: both under 2 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <string>

#include "content/article_store.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_surface.h"
#include "resources/builtin_resources.h"
#include "search/find_all.h"
#include "view/hit_test.h"
#include "view/layout.h"
#include "view/paint.h"
#include "view/text_view.h"

namespace {

using namespace vaelo;

struct Fixture {
    Fixture() {
        platform.SetResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    }
    platform::headless::HeadlessPlatform platform;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

search::Pattern Code(const std::string& bytes) {
    return *search::Pattern::FromBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// "המנורה" as the field holds it (stored order): some hundreds of hits in the demo book.
const std::string kCommonWord = "eyfqoe";

void BM_UnpackBook(benchmark::State& state) {
    Shared();
    for (auto _ : state)
        for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
            content::Document doc = content::LoadArticle(n, nullptr);
            benchmark::DoNotOptimize(doc.data());
        }
}
BENCHMARK(BM_UnpackBook)->Unit(benchmark::kMillisecond);

void BM_FindAll(benchmark::State& state) {
    Shared();
    const search::FindAllRequest request{false, state.range(0) != 0};
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto found = search::FindAll(Code(kCommonWord), request);
        hits = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FindAll)->Arg(0)->Arg(1)->ArgName("fold")->Unit(benchmark::kMillisecond);

// The largest article in an 800 x 600 view on the Qt surface, a selection from the top of the
// page to its bottom.
struct SelectionRig {
    SelectionRig() : surface(800, 600) {
        Shared();
        content::Document best;
        for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
            content::Document doc = content::LoadArticle(n, nullptr);
            if (doc && (!best || doc.length > best.length)) best = std::move(doc);
        }
        FontSpec spec;
        spec.fontSize = 16;
        spec.fontAsciiBase = content::kBaseUnicode;
        const Rect rect{0, 0, 800, 600};
        view = view::CreateTextView(&surface, &rect, spec, 100);
        view::LayoutDocument(view.get(), std::move(best), true);
        view->topRow = static_cast<std::uint16_t>(view->maxTopRow / 2);
        const auto a = view::CharacterAt(*view, 700, 10);
        const auto b = view::CharacterAt(*view, 100, 590);
        view->selection = {true, a.value_or(0), b.value_or(0), view::SelectUnit::Character};
    }
    platform::qt::QtSurface surface;
    view::TextViewPtr view;
};

void BM_SelectionHitTest(benchmark::State& state) {
    SelectionRig rig;
    int x = 0;
    for (auto _ : state) {
        const auto at = view::CharacterAt(*rig.view, 40 + (x++ % 700), 300);
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_SelectionHitTest)->Unit(benchmark::kMicrosecond);

void BM_RepaintWithSelection(benchmark::State& state) {
    SelectionRig rig;
    for (auto _ : state) benchmark::DoNotOptimize(view::PaintView(rig.view.get(), true));
    state.counters["selected"] = rig.view->selection.active ? 1 : 0;
}
BENCHMARK(BM_RepaintWithSelection)->Unit(benchmark::kMicrosecond);

// The same page without a selection: what the selection adds to a repaint.
void BM_RepaintWithoutSelection(benchmark::State& state) {
    SelectionRig rig;
    rig.view->selection = {};
    for (auto _ : state) benchmark::DoNotOptimize(view::PaintView(rig.view.get(), true));
}
BENCHMARK(BM_RepaintWithoutSelection)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Measured off screen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
