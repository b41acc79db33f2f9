// One page of the built-in book painted on the Qt surface at 800 × 600 logical pixels, at the
// device pixel ratios of common screens (1, 1.5, 2). The goal: a page at ratio 2 costs at most
// 2.5 × the same page at ratio 1. Each iteration paints the next page of a round of the book,
// cleared first, as an article switch does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "content/article_store.h"
#include "platform/headless/headless_platform.h"
#include "platform/modal.h"
#include "platform/platform.h"
#include "platform/qt/qt_surface.h"
#include "resources/builtin_resources.h"
#include "view/layout.h"
#include "view/paint.h"
#include "view/text_view.h"

namespace {

using namespace vaelo;

const std::vector<content::Document>& Pages() {
    static const std::vector<content::Document> pages = [] {
        std::vector<content::Document> out;
        auto container = platform::ResourceContainer::View(BuiltinResources(), nullptr);
        if (!container) return out;
        platform::ContainerResources resources(std::move(*container));
        platform::headless::HeadlessMessageBoxes boxes;  // a damaged article would say so here
        platform::Services services = platform::Current();
        services.resources = &resources;
        services.messageBoxes = &boxes;
        const platform::Services previous = platform::Install(services);
        for (int n = content::kFirstArticle; n <= content::kLastArticle; n += 2) {
            int status = 0;
            if (content::Document doc = content::LoadArticle(n, &status)) out.push_back(std::move(doc));
            if (const auto message = content::LoadStatusMessage(status))
                platform::ShowMessage(platform::kNoWindow, *message);
        }
        platform::Install(previous);
        return out;
    }();
    return pages;
}

content::Document Copy(const content::Document& doc) {
    content::Document copy;
    copy.block = platform::HeapBytes(static_cast<std::uint8_t*>(platform::HeapAllocate(doc.length + 1)));
    std::copy(doc.data(), doc.data() + doc.length + 1, copy.block.get());
    copy.length = doc.length;
    return copy;
}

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
