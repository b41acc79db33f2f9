#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in a build
# folder of their own and runs each for a short time from its seed corpus in fuzz/corpus/.
# Usage: scripts/fuzz.sh [seconds per target, default 20] [build-dir, default build-fuzz]
# A finding stops the run: the input is kept in BUILD/fuzz-artifacts/ and the exit code is 1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${2:-$here/build-fuzz}
CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAELO_FUZZ=ON -DVAELO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/fuzz-artifacts"
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
    mkdir -p "$build/fuzz-corpus/$name"
    echo "== fuzz_$name: $seconds s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$name-" \
        "$build/fuzz-corpus/$name" "$here/fuzz/corpus/$name" 2>&1 | tail -n 40; then
        echo "fuzz_$name found a fault: $build/fuzz-artifacts/"
        exit 1
    fi
done
