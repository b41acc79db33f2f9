// What the check of a --book file costs before the window opens: every article and the index
// unpacked once, on the built-in book.
#include <benchmark/benchmark.h>

#include "app/book_file.h"
#include "resources/builtin_resources.h"

namespace {

void BM_BookFileProblem(benchmark::State& state) {
    auto book = vaelo::platform::ResourceContainer::View(vaelo::BuiltinResources(), nullptr);
    if (!book) {
        state.SkipWithError("no built-in book");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(vaelo::BookFileProblem(*book));
}
BENCHMARK(BM_BookFileProblem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
