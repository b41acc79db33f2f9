// Search Again over the whole built-in book with a pattern found nowhere, beside what cannot
// be avoided: unpacking every article in sequence (a), and unpacking them plus a backward scan
// of each for the pattern's last byte (b). Every pass walks all 260 articles in order, never
// one article again and again: a repeated article trains the branch predictor and runs several
// times faster than the same article inside the whole-book pass.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "content/article_store.h"
#include "platform/headless/headless_platform.h"
#include "resources/builtin_resources.h"
#include "search/book_search.h"

namespace {

using namespace vaelo;

struct Fixture {
    Fixture() { platform.SetResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr)); }
    platform::headless::HeadlessPlatform platform;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

search::Pattern Code(const std::string& bytes) {
    return *search::Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A word of the book's letters that the book does not hold; its last byte ('e', the letter he)
// is the most common letter of the text.
const std::string kMissingWord = "yzfje";
// The worst pattern of 33 bytes: a byte the book never holds, 31 `?` and a space, the most
// common byte. Every space of the book is an end position whose comparison runs through all
// 31 `?` before it fails on the first byte, and the run the matcher looks for first is the
// lone space, which every document holds.
const std::string kWorst = "#" + std::string(31, '?') + " ";
// The worst for the nested searches: sixteen `*` in 33 bytes, each before a space. In every
// paragraph each part before a `*` is looked for once, from the place its `*` faces, and found
// at the nearest space, sixteen searches deep, until the last part, '#', is found nowhere.
// Nothing is retried, so the nested searches cannot multiply: each one scans on from below
// where the one above it stopped.
const std::string kStars = [] {
    std::string p = "#";
    for (int i = 0; i < 16; ++i) p += "* ";
    return p;
}();

std::size_t UnpackedBytes() {
    static const std::size_t total = [] {
        std::size_t sum = 0;
        for (int n = 1; n <= 260; ++n) sum += content::LoadArticle(n, nullptr).length;
        return sum;
    }();
    return total;
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * UnpackedBytes()));
}

void BM_UnpackBook(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        for (int n = 1; n <= 260; ++n) {
            content::Document d = content::LoadArticle(n, nullptr);
            benchmark::DoNotOptimize(d.block.get());
        }
    }
    Report(state);
}

void BM_UnpackBookScanAnchor(benchmark::State& state) {
    Shared();
    const auto anchor = static_cast<std::uint8_t>(kMissingWord.back());
    for (auto _ : state) {
        for (int n = 1; n <= 260; ++n) {
            content::Document d = content::LoadArticle(n, nullptr);
            benchmark::DoNotOptimize(memrchr(d.data(), anchor, d.length));
        }
    }
    Report(state);
}

void SearchBook(benchmark::State& state, const std::string& bytes) {
    Shared();
    const search::Pattern pattern = Code(bytes);
    const content::Document start = content::LoadArticle(1, nullptr);
    const search::BookSearch walk{.startArticle = 1, .startDocument = &start};
    if (search::FindInBook(pattern, walk)) state.SkipWithError("the pattern is in the book");
    for (auto _ : state) benchmark::DoNotOptimize(search::FindInBook(pattern, walk));
    Report(state);
}

void BM_SearchAgainMissingWord(benchmark::State& state) { SearchBook(state, kMissingWord); }
void BM_SearchAgainWorstPattern(benchmark::State& state) { SearchBook(state, kWorst); }
void BM_SearchAgainNestedRuns(benchmark::State& state) { SearchBook(state, kStars); }

BENCHMARK(BM_UnpackBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackBookScanAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAgainMissingWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAgainWorstPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAgainNestedRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
