// Opening Choose Section at 800 × 600 on the Qt surface: the index loaded and unpacked, the
// bookmark group built and joined in front, the tree laid out, opened down to the current
// article and painted once. On the built-in book's index, and on a generated index near the
// 64 KB limit of a list. Goal: one frame (16 ms) for the largest.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bookmarks/bookmark_group.h"
#include "content/article_store.h"
#include "index/index_format.h"
#include "index/index_view.h"
#include "platform/platform.h"
#include "platform/qt/qt_surface.h"
#include "resources/builtin_resources.h"
#include "tools/book/book.h"
#include "tools/book/packer.h"

namespace {

using namespace vaelo;

// Parts, chapters and pages like the book's own, with titles of three to six words, until the
// list (end record included) is just below `limit` bytes.
std::vector<std::uint8_t> GeneratedIndex(std::size_t limit) {
    std::mt19937 rng(9);
    // A vocabulary, as a real table of contents repeats its words: the packed index must fit
    // the 16-bit fields of its resource header as the book's own does.
    std::vector<std::string> vocabulary;
    for (int v = 0; v < 60; ++v) {
        std::string w;
        const int n = 2 + static_cast<int>(rng() % 5);
        for (int k = 0; k < n; ++k) w.push_back(static_cast<char>('a' + rng() % 27));
        vocabulary.push_back(w);
    }
    auto title = [&] {
        std::string t;
        const int words = 3 + static_cast<int>(rng() % 4);
        for (int w = 0; w < words; ++w) {
            if (w) t.push_back(' ');
            t += vocabulary[rng() % vocabulary.size()];
        }
        return t;
    };
    std::vector<std::uint8_t> bytes;
    auto record = [&](std::uint16_t key, std::uint8_t flags, std::uint8_t level, const std::string& t) {
        if (bytes.size() + t.size() + 5 + index::kEndRecordSize > limit) return false;
        bytes.push_back(static_cast<std::uint8_t>(key & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(key >> 8));
        bytes.push_back(flags);
        bytes.push_back(level);
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
        return true;
    };
    std::uint16_t group = 3000, article = 1;
    for (bool room = true; room;) {
        room = record(static_cast<std::uint16_t>(0x8000 | group++), 0x8C, 1, title());
        for (int c = 0; room && c < 8; ++c) {
            room = record(static_cast<std::uint16_t>(0x8000 | group++), 0x08, 2, title());
            for (int p = 0; room && p < 8; ++p) {
                room = record(index::LinkKey(article), 0x01, 3, title());
                article = static_cast<std::uint16_t>(article % 259 + 2);
            }
        }
    }
    bytes.insert(bytes.end(), index::kEndRecordSize, 0);
    return bytes;
}

struct Book {
    platform::ContainerResources resources;
    std::uint32_t records = 0;
    std::uint32_t bytes = 0;
};

Book& BuiltinBook() {
    static Book book{platform::ContainerResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr))};
    return book;
}

Book& LargeBook() {
    static Book book = [] {
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> r;
        // Room left for the bookmark group of the run below.
        std::string why;
        auto resource = booktool::MakeArticleResource(GeneratedIndex(64000), &why);
        if (!resource) std::abort();
        r[{10, 32767}] = std::move(*resource);
        return Book{platform::ContainerResources(
            *platform::ResourceContainer::Own(platform::WriteResourceContainer(r), nullptr))};
    }();
    return book;
}

void BM_OpenChooseSection(benchmark::State& state, Book& book) {
    booktool::StderrMessageBoxes boxes;
    platform::Services services = platform::Current();
    services.resources = &book.resources;
    services.messageBoxes = &boxes;
    const platform::Services previous = platform::Install(services);
    platform::qt::QtSurface surface(800, 600);
    FontSpec spec;
    spec.fontSize = 16;
    spec.fontAsciiBase = content::kBaseUnicode;
    const content::LetterOptions letters{spec.fontAsciiBase, false};
    const index::IndexIcons icons = index::LoadIndexIcons();
    const std::vector<std::uint16_t> bookmarks = {5, 17, 61, 101, 131, 199, 233, 259};
    const Rect rect{0, 0, 800, 600};
    std::uint32_t records = 0, rows = 0;
    for (auto _ : state) {
        content::Document list = content::LoadArticle(content::kIndexArticleNumber, nullptr);
        list = bookmarks::MergeBookmarks(bookmarks, std::move(list));
        auto view = index::CreateIndexView(&surface, &rect, spec, 100, icons, [letters] { return letters; });
        index::LayoutIndex(view.get(), std::move(list), true);
        index::RevealArticle(view.get(), 195);
        index::PaintIndex(view.get(), true);
        rows = view->lineCount;
        records = 0;
        index::WalkIndex({view->document.data(), view->document.length + std::size_t{1}},
                         [&](const index::IndexRecord&) { return ++records, true; });
        benchmark::DoNotOptimize(view->paintedRows);
    }
    platform::Install(previous);
    state.counters["records"] = records;
    state.counters["rows"] = rows;
    // Seconds per record of the whole opening (printed with its SI prefix: u for microseconds).
    state.counters["per_record"] = benchmark::Counter(
        static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_OpenChooseSection, builtin_index, BuiltinBook())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenChooseSection, index_near_64k, LargeBook())->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
