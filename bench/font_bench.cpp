// Choose Font: what opening the dialog costs with the desktop's families, how that grows with
// the number of families, and applying a new font to both panes at 800 × 600 with the largest
// article of the built-in book in the main pane. Goal: each under 50 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <vector>

#include "content/article_store.h"
#include "content/letter_code.h"
#include "dialogs/font_dialog.h"
#include "platform/platform.h"
#include "platform/qt/qt_font_families.h"
#include "platform/qt/qt_surface.h"
#include "resources/builtin_resources.h"
#include "view/layout.h"
#include "view/text_view.h"

namespace {

using namespace vaelo;

FontSpec Spec(const char16_t* face, int size) {
    FontSpec spec;
    for (int i = 0; face[i] != 0 && i < FontSpec::kFaceUnits - 1; ++i) spec.faceName[i] = face[i];
    spec.fontSize = size;
    spec.fontAsciiBase = content::kBaseUnicode;
    return spec;
}

// The desktop's families as the dialog asks for them at every opening: names and the Hebrew
// mark of each.
void BM_EnumerateFamilies(benchmark::State& state) {
    platform::qt::QtFontFamilies families;
    std::size_t count = 0;
    for (auto _ : state) count = families.Installed().size();
    state.counters["families"] = static_cast<double>(count);
}
BENCHMARK(BM_EnumerateFamilies)->Unit(benchmark::kMillisecond);

// Opening with N families (the machine's own, repeated under new names to reach N): the
// blocks, the ordered list, the selection of the stored face and size.
void BM_OpenFontChoice(benchmark::State& state) {
    const std::vector<platform::FontFamily> installed = platform::qt::QtFontFamilies().Installed();
    std::vector<platform::FontFamily> families;
    for (int i = 0; static_cast<int>(families.size()) < state.range(0); ++i) {
        platform::FontFamily f = installed[static_cast<std::size_t>(i) % installed.size()];
        if (i >= static_cast<int>(installed.size())) f.faceName += u" " + DecimalText(i);
        families.push_back(f);
    }
    FontSpec spec = Spec(u"Frank Ruehl CLM", 18);
    FontChoice choice;
    for (auto _ : state) {
        OpenFontChoice(choice, spec, families);
        benchmark::DoNotOptimize(choice.faceSelection);
        CancelFontChoice(choice);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenFontChoice)->RangeMultiplier(4)->Range(25, 6400)->Complexity()->Unit(benchmark::kMicrosecond);

std::vector<content::Document> LargestArticleAndItsNeighbour() {
    auto container = platform::ResourceContainer::View(BuiltinResources(), nullptr);
    platform::ContainerResources resources(std::move(*container));
    platform::Services services = platform::Current();
    services.resources = &resources;
    const platform::Services previous = platform::Install(services);
    int best = 0;
    std::uint32_t bestLength = 0;
    for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
        content::Document doc = content::LoadArticle(n, nullptr);
        if (doc && doc.length > bestLength) best = n, bestLength = doc.length;
    }
    std::vector<content::Document> docs;
    docs.push_back(content::LoadArticle(best, nullptr));
    docs.push_back(content::LoadArticle(best == content::kLastArticle ? best - 1 : best + 1, nullptr));
    platform::Install(previous);
    return docs;
}

// OK in the dialog: both panes take the new FontSpec, remake their fonts, lay their documents
// out again and repaint. Each round alternates between two faces and sizes, so every font is
// new to the pane.
void BM_ApplyFontToBothPanes(benchmark::State& state) {
    platform::qt::QtSurface surface(800, 600);
    const FontSpec specs[] = {Spec(u"David CLM", 16), Spec(u"Frank Ruehl CLM", 20)};
    const Rect top{0, 0, 800, 400};
    const Rect bottom{0, 400, 800, 600};
    auto main = view::CreateTextView(&surface, &top, specs[0], 100);
    auto commentary = view::CreateTextView(&surface, &bottom, specs[0], 100);
    std::vector<content::Document> docs = LargestArticleAndItsNeighbour();
    state.counters["bytes"] = docs[0].length;
    view::LayoutDocument(main.get(), std::move(docs[0]), true);
    view::LayoutDocument(commentary.get(), std::move(docs[1]), true);
    int round = 0;
    for (auto _ : state) {
        const FontSpec& spec = specs[++round % 2];
        view::SetViewFontSpec(main.get(), &spec);
        view::SetViewFontSpec(commentary.get(), &spec);
    }
    state.counters["lines"] = main->lineCount;
}
BENCHMARK(BM_ApplyFontToBothPanes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
