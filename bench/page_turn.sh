#!/usr/bin/env bash
# A page turn as the user sees it: from the key press to the last drawing on the screen
# (vaelo_bench_x_key_to_screen, the X server's DAMAGE events), on a virtual display of its
# own with no window manager, programs taking turns press by press.
#  1. Right (Next Article) in a 2560 x 1520 window at QT_SCALE_FACTOR=1 and =2;
#  2. a 521 x 652 window: the reader's Right and Page Down beside FBReader's Page Down on the
#     same book's text (FBReader from apt, for this benchmark only; the row is left out
#     without it).
# Usage: bench/page_turn.sh [build-dir] [presses]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
presses=${2:-40}
bash "$here/scripts/deps.sh"
bash "$here/scripts/deps.sh" fbreader >/dev/null || echo "page_turn: FBReader could not be installed; its row is left out" >&2
cmake --build "$build" --target vaelo vaelo_bench_x_key_to_screen >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A returning reader (a face stored: no Choose Font at the start), each with a home of its own.
mkdir -p "$work/config/Vaelo" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
printf '[Software\\Tarvenco\\Vaelo]\n"FontName"=string:"David CLM"\n' >"$work/config/Vaelo/settings.vreg"
# The programs by name, so the results say which is which.
wrap() {  # NAME ENV... -- PROGRAM ARGS...
    local name=$1
    shift
    {
        echo '#!/bin/sh'
        printf 'exec env XDG_CONFIG_HOME=%q XDG_RUNTIME_DIR=%q HOME=%q' "$work/config" "$work/runtime" "$work/home"
        printf ' %q' "$@"
        echo
    } >"$work/$name"
    chmod +x "$work/$name"
}
wrap vaelo-scale-1 QT_SCALE_FACTOR=1 "$build/vaelo"
wrap vaelo-scale-2 QT_SCALE_FACTOR=2 "$build/vaelo"
wrap vaelo QT_SCALE_FACTOR=1 "$build/vaelo"
programs=()
if command -v fbreader >/dev/null; then
    # The book's text, every article in order, as one UTF-8 file: the source's lines without
    # their style words.
    for f in "$here"/resources/book/articles/*.txt; do
        sed 's/^[^|]*| //' "$f"
        echo
    done >"$work/book.txt"
    # FBReader in the reader's face (its own default has no Hebrew letters).
    mkdir -p "$work/home/.FBReader"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<config>\n  <group name="Style">\n    <option name="Base:fontFamily" value="David CLM"/>\n  </group>\n</config>\n' \
        >"$work/home/.FBReader/options.xml"
    wrap fbreader "$(command -v fbreader)" "$work/book.txt"
    programs=("$work/fbreader" -- --key Right "$work/vaelo" -- --key Next "$work/vaelo")
fi

unset DISPLAY
xvfb-run -a -s "-screen 0 2600x1600x24" bash -c "
echo '== Right, key to screen, 2560 x 1520 window (ratio to scale 1)'
'$build/bench/vaelo_bench_x_key_to_screen' --presses $presses --size 2560x1520 '$work/vaelo-scale-1' -- '$work/vaelo-scale-2'
if [ ${#programs[@]} -gt 0 ]; then
    echo '== key to screen, 521 x 652 window (ratio to FBReader Page Down)'
    '$build/bench/vaelo_bench_x_key_to_screen' --presses $presses --size 521x652 --key Next ${programs[*]}
fi"
