// Reading the settings file at start: the time grows with the number of values, in proportion
// (goal: 100,000 values under 200 ms). Two shapes: ten values a key, and every value under one
// key, so that neither the key look-up nor the value look-up hides a scan.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings_file.h"

namespace {

namespace fs = std::filesystem;

std::string MakeFile(int values, int perKey) {
    const fs::path path = fs::temp_directory_path() /
                          ("vaelo-bench-settings-" + std::to_string(::getpid()) + "-" + std::to_string(values) +
                           "-" + std::to_string(perKey) + ".vreg");
    std::ofstream out(path);
    out << "; benchmark\n";
    for (int i = 0; i < values; ++i) {
        if (i % perKey == 0) out << "\n[Software\\Tarvenco\\Vaelo\\Bench" << i / perKey << "]\n";
        // Mixed case, as a person types it: every look-up folds.
        out << "\"Value" << (i % 2 ? "X" : "x") << i << "\"=number:" << i << "\n";
    }
    return path.string();
}

void Load(benchmark::State& state, int perKey) {
    const int values = static_cast<int>(state.range(0));
    const std::string path = MakeFile(values, perKey == 0 ? values : perKey);
    for (auto _ : state) {
        vaelo::platform::FileSettingsStore store(path);
        if (store.DamagedLines() != 0) state.SkipWithError("the file did not read back whole");
        benchmark::DoNotOptimize(store.Keys().data());
    }
    fs::remove(path);
    state.SetComplexityN(values);
    state.counters["values"] = values;
}

void BM_LoadSettingsTenAKey(benchmark::State& state) { Load(state, 10); }
void BM_LoadSettingsOneKey(benchmark::State& state) { Load(state, 0); }

BENCHMARK(BM_LoadSettingsTenAKey)->Arg(10000)->Arg(30000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettingsOneKey)->Arg(10000)->Arg(30000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
