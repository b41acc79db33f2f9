#!/usr/bin/env bash
# Start-up of the reader beside the smallest Qt Widgets program that shows one window (and a
# second yardstick: one with a menu bar, a tool bar and a page of Hebrew text), on a virtual
# display of its own (no window manager):
#  1. as the X server sees it (vaelo_bench_x_settle): from the start of the process to the last
#     drawing before the window stays still, the reader being the real vaelo program;
#  2. hyperfine: each process from its start until it has handled its first paint event;
#  3. peak memory of each.
# Usage: bench/startup.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
bash "$here/scripts/deps.sh" hyperfine
cmake --build "$build" --target vaelo benchmarks >/dev/null
reader=$build/bench/vaelo_bench_first_paint
minimal=$build/bench/vaelo_bench_minimal_window
text=$build/bench/vaelo_bench_text_window
export XDG_CONFIG_HOME=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
# A returning reader: with a face stored, the start goes straight to the page instead of
# opening Choose Font as a first start does.
mkdir -p "$XDG_CONFIG_HOME/Vaelo"
printf '[Software\\Tarvenco\\Vaelo]\n"FontName"=string:"David CLM"\n' >"$XDG_CONFIG_HOME/Vaelo/settings.vreg"
unset DISPLAY
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
echo '== first drawing that settles, seen from the X server (median of 15; ratio to the minimal window)'
'$build/bench/vaelo_bench_x_settle' --runs 15 '$minimal' --stay -- '$text' --stay -- '$build/vaelo'
echo '== start to first paint event, in process'
hyperfine -N --warmup 3 --runs 20 '$minimal' '$text' '$reader'
for p in '$minimal' '$text' '$reader'; do
    /usr/bin/time -f \"\$(basename \$p): peak RSS %M KiB\" \$p
done"
