#!/usr/bin/env bash
# vaelo-book search over the demo book beside `grep -c` over the book's unpacked text, whole
# processes both, start and loading included: a pattern found nowhere (every article is
# unpacked and searched) and one found only in the last article. One hyperfine run holds all
# four commands; the ratio printed is vaelo-book's time over grep's for the same pattern (the
# goal: at most 1.5). The machine's load average is printed beside the figures: another build
# on the machine makes every figure larger, and the ratio with them.
# Usage: bench/book_tool.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
bash "$here/scripts/deps.sh" hyperfine
[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vaelo-book >/dev/null
tool=$build/tools/book/vaelo-book
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

book=$work/book.vrsc
"$tool" build "$here/resources/book" -o "$book"
# The unpacked text of every article in order, one paragraph a line: a match reaches across
# the end of a paragraph in neither program.
for n in $(seq 1 260); do "$tool" dump "$book" "$n" --raw; done | tr '\0' '\n' >"$work/book.txt"
for n in $(seq 1 259); do "$tool" dump "$book" "$n" --raw; done | tr '\0' '\n' >"$work/before.txt"

# A word of the book's letters that the book does not hold (the search benchmark's).
nowhere=yzfje
# Eight bytes of letters and spaces from the last article that no other article holds.
late=
while IFS= read -r candidate; do
    if ! grep -q -F -- "$candidate" "$work/before.txt"; then
        late=$candidate
        break
    fi
done < <("$tool" dump "$book" 260 --raw | tr '\0' '\n' | LC_ALL=C grep -a -o -E '[a-{ ]{8}')
[ -n "$late" ] || { echo "book_tool.sh: no pattern of the last article alone" >&2; exit 1; }
for p in "$nowhere" "$late"; do
    echo "pattern '$p': vaelo-book: $("$tool" search "$book" "$p" --code || true); grep -c: $(grep -c -- "$p" "$work/book.txt" || true)"
done
case $("$tool" search "$book" "$late" --code) in
    "article 260, "*) ;;
    *) echo "book_tool.sh: '$late' is not found in article 260 first" >&2; exit 1 ;;
esac

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N -i --warmup 20 --runs 200 --export-csv "$work/times.csv" \
    "$tool search $book $nowhere --code" "grep -c $nowhere $work/book.txt" \
    "$tool search $book '$late' --code" "grep -c '$late' $work/book.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
# times.csv: command,mean,stddev,median,user,system,min,max (seconds), one row per command.
awk -F, -v nowhere="$nowhere" -v late="$late" 'NR > 1 { mean[NR - 1] = $2; median[NR - 1] = $4 }
    END {
        printf "found nowhere (%s):   vaelo-book %.2f ms, grep -c %.2f ms: ratio %.2f (medians %.2f)\n",
            nowhere, mean[1] * 1e3, mean[2] * 1e3, mean[1] / mean[2], median[1] / median[2]
        printf "in article 260 (%s): vaelo-book %.2f ms, grep -c %.2f ms: ratio %.2f (medians %.2f)\n",
            late, mean[3] * 1e3, mean[4] * 1e3, mean[3] / mean[4], median[3] / median[4]
    }' "$work/times.csv"
