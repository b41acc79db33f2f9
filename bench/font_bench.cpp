// Choose Font: what opening the dialog costs with the desktop's families, how that grows with
// the number of families, and applying a new font to both panes at 800 × 600 with the largest
// article of the built-in book in the main pane. Goal: each under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "app/font_choice.h"
#include "app/main_window.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "content/article_store.h"
#include "content/letter_code.h"
#include "dialogs/font_dialog.h"
#include "platform/platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_font_families.h"
#include "platform/qt/qt_platform.h"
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

std::vector<platform::FontFamily> Families(std::size_t n);

// The desktop's families as the dialog asks for them at every opening: names and the Hebrew
// mark of each.
void BM_EnumerateFamilies(benchmark::State& state) {
    platform::qt::QtFontFamilies families;
    std::size_t count = 0;
    for (auto _ : state) count = families.Installed().size();
    state.counters["families"] = static_cast<double>(count);
}
BENCHMARK(BM_EnumerateFamilies)->Unit(benchmark::kMillisecond);

// The rules' part of opening with N families: the blocks, the ordered list, the selection of
// the stored face and size.
void BM_OpenFontChoice(benchmark::State& state) {
    const std::vector<platform::FontFamily> families = Families(static_cast<std::size_t>(state.range(0)));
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

// N families: the machine's own, repeated under new names to reach N.
std::vector<platform::FontFamily> Families(std::size_t n) {
    const std::vector<platform::FontFamily> installed = platform::qt::QtFontFamilies().Installed();
    std::vector<platform::FontFamily> families;
    for (std::size_t i = 0; families.size() < n; ++i) {
        platform::FontFamily f = installed[i % installed.size()];
        if (i >= installed.size()) f.faceName += u" " + DecimalText(static_cast<std::int32_t>(i));
        families.push_back(f);
    }
    return families;
}

// A font families role with a given list.
class ListedFamilies final : public platform::FontFamilies {
public:
    std::vector<platform::FontFamily> Installed() override { return families; }
    std::u16string DefaultFace() override { return u"David CLM"; }
    std::u16string Resolve(const std::u16string& face) override { return face; }
    std::vector<platform::FontFamily> families;
};

// The whole opening on the Qt dialogs: the template's widgets, the families asked of the
// role, both lists filled, the stored face and size selected, the dialog shown; it is
// cancelled as soon as it runs. Argument 0: the desktop's own role and families.
platform::qt::QtPlatform* thePlatform = nullptr;

void BM_OpenFontDialog(benchmark::State& state) {
    platform::qt::QtDesktop desktop(&thePlatform->messageBoxes);
    ListedFamilies listed;
    if (state.range(0) > 0) {
        listed.families = Families(static_cast<std::size_t>(state.range(0)));
        platform::Current().fontFamilies = &listed;
    }
    FontSpec spec = Spec(u"Frank Ruehl CLM", 18);
    for (auto _ : state) {
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) QMetaObject::invokeMethod(dialog, "reject");
        });
        benchmark::DoNotOptimize(FontDialog(platform::kNoWindow, spec));
    }
    state.counters["families"] = static_cast<double>(
        state.range(0) > 0 ? listed.families.size() : platform::qt::QtFontFamilies().Installed().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenFontDialog)->Arg(0)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// The largest article of the built-in book and the one after it (the resources are the
// built-in book's, installed by main).
std::vector<content::Document> LargestArticleAndItsNeighbour() {
    int best = 0;
    std::uint32_t bestLength = 0;
    for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
        content::Document doc = content::LoadArticle(n, nullptr);
        if (doc && doc.length > bestLength) best = n, bestLength = doc.length;
    }
    std::vector<content::Document> docs;
    docs.push_back(content::LoadArticle(best, nullptr));
    docs.push_back(content::LoadArticle(best == content::kLastArticle ? best - 1 : best + 1, nullptr));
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

// The same through the reader: its 800 × 600 window with the largest article in one of its
// panes, both panes refonted, kept in place, repainted and their scroll bars set.
void BM_ApplyFontSpecInTheReader(benchmark::State& state) {
    platform::qt::QtDesktop desktop(&thePlatform->messageBoxes);
    ResetReader();
    ReadDeviceOptions();
    LoadSettings();
    int largest = 1;
    std::uint32_t length = 0;
    for (int n = content::kFirstArticle; n <= content::kLastArticle; ++n) {
        content::Document doc = content::LoadArticle(n, nullptr);
        if (doc && doc.length > length) largest = n, length = doc.length;
    }
    SetCurrentArticle(static_cast<std::uint16_t>(largest % 2 ? largest : largest - 1));
    auto& p = platform::Current();
    p.windows->RegisterClass({"Vaelo", MainWindowProc, 101, kWhite, true});
    const platform::WindowId window = p.windows->CreateTopLevel("Vaelo", "Vaelo");
    p.windows->Show(window);
    p.windows->Move(window, {0, 0, 800, 600}, true);
    QCoreApplication::processEvents();
    const FontSpec specs[] = {Spec(u"David CLM", 16), Spec(u"Frank Ruehl CLM", 20)};
    int round = 0;
    for (auto _ : state) {
        Reader().fontSpec = specs[++round % 2];
        ApplyFontSpec(window);
    }
    state.counters["article"] = largest;
    ResetReader();
}
BENCHMARK(BM_ApplyFontSpecInTheReader)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The built-in book, message boxes and settings under every benchmark; settings of the
    // benchmark's own, not the user's.
    setenv("XDG_CONFIG_HOME", "/tmp/vaelo-bench-config", 1);
    auto book = platform::ResourceContainer::View(BuiltinResources(), nullptr);
    platform::qt::QtPlatform platform(std::move(*book));
    thePlatform = &platform;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
