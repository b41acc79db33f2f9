#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR with prefix /usr and checks what a desktop and a
# user find there: the two programs and the drawing program vaelo-book runs, the desktop entry
# and the metainfo (both validated), the icon at every size, the manual pages; then starts the
# reader twice through the desktop entry's Exec line: the second start must reach the first and
# end at once.
# Usage: install_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
id=org.example.vaelo
stage=$(mktemp -d)
first=
cleanup() {
    [ -n "$first" ] && kill -KILL "$first" 2>/dev/null
    rm -rf "$stage"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >"$stage/install.log" 2>&1; then
    cat "$stage/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
root=$stage/root/usr

# Nothing lands outside the prefix.
outside=$(cd "$stage/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

for program in vaelo vaelo-book; do
    [ -f "$root/bin/$program" ] && [ -x "$root/bin/$program" ] || fail "bin/$program is not an installed program"
done
# The installed program runs from where it was installed, with nothing of the build tree.
got=$(QT_QPA_PLATFORM=offscreen "$root/bin/vaelo" --version 2>&1)
[ "$got" = "vaelo $version" ] || fail "vaelo --version says '$got', not 'vaelo $version'"
"$root/bin/vaelo-book" >/dev/null 2>&1
[ $? -eq 2 ] || fail "vaelo-book without a command does not end with its usage status 2"
# vaelo-book's drawing commands run the installed drawing program, found from where vaelo-book
# was installed; vaelo-book itself loads no Qt Gui.
drawing=$root/libexec/vaelo/vaelo-book-render
[ -f "$drawing" ] && [ -x "$drawing" ] || fail "libexec/vaelo/vaelo-book-render is not an installed program"
lines=$(QT_QPA_PLATFORM=offscreen "$root/bin/vaelo-book" lines "$build/resources/book.vrsc" 1 --width 400 2>&1)
[ $? -eq 0 ] && [ -n "$lines" ] || fail "the installed vaelo-book lines fails: $lines"
! ldd "$root/bin/vaelo-book" | grep -q libQt6Gui || fail "the installed vaelo-book links Qt Gui"

desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ -x "$root/bin/${exec_line%% *}" ] || fail "Exec=$exec_line does not start an installed program"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ "$icon" = "$id" ] || fail "Icon=$icon is not the installed icon $id"
    grep -qx 'StartupWMClass=Vaelo' "$desktop" || fail "StartupWMClass is not the window's class Vaelo"
else
    fail "no desktop entry at share/applications/$id.desktop"
fi
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >"$stage/appstream.log" 2>&1 ||
        { cat "$stage/appstream.log"; fail "appstreamcli validate --no-net $metainfo"; }
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo names no screenshot"
else
    fail "no metainfo at share/metainfo/$id.metainfo.xml"
fi

# Every PNG is square at its folder's size and has an alpha channel (colour type 6), so the
# icon's background is transparent; the SVG is there for every other size.
for size in 16 22 24 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$png" ]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    read -r w h type < <(od -An -j16 -N10 -tu1 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8, $10}')
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    [ "$w $h" = "$size $size" ] || fail "$png is ${w}x$h, not ${size}x$size"
    [ "$type" = 6 ] || fail "$png has no alpha channel (colour type $type)"
done
svg=$root/share/icons/hicolor/scalable/apps/$id.svg
grep -q '<svg' "$svg" 2>/dev/null || fail "no scalable icon at $svg"

for page in vaelo vaelo-book; do
    man=$root/share/man/man1/$page.1.gz
    if gzip -t "$man" 2>/dev/null; then
        th=$(gzip -dc "$man" | grep -m1 '^\.TH')
        [ "${th%% *}" = .TH ] && echo "$th" | grep -qi "^\.TH ${page//-/\\\\-} 1 " ||
            fail "$man does not open with .TH for $page(1): $th"
    else
        fail "no manual page at $man"
    fi
done

# Two starts through the Exec line, as a menu would make them, with the installed bin on PATH.
if [ -n "${exec_line:-}" ]; then
    export XDG_RUNTIME_DIR=$stage/run XDG_CONFIG_HOME=$stage/config QT_QPA_PLATFORM=offscreen
    export PATH=$root/bin:$PATH
    mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Vaelo"
    # A chosen font, so the first start opens no dialog of its own.
    printf '[Software\\Tarvenco\\Vaelo]\n"FontName"=string:"DejaVu Sans"\n' \
        >"$XDG_CONFIG_HOME/Vaelo/settings.vreg"
    # Field codes (%f, %U, ...) stand for files the menu hands over: none here.
    read -r -a command <<<"${exec_line//%[fFuUick]/}"
    "${command[@]}" >"$stage/first.log" 2>&1 &
    first=$!
    for _ in $(seq 200); do
        [ -S "$XDG_RUNTIME_DIR/Vaelo.Vaelo-$(id -u)" ] && break
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -S "$XDG_RUNTIME_DIR/Vaelo.Vaelo-$(id -u)" ]; then
        cat "$stage/first.log"
        fail "the first start never listened for later ones"
    else
        timeout 20 "${command[@]}" >"$stage/second.log" 2>&1
        code=$?
        [ $code -eq 0 ] || { cat "$stage/second.log"; fail "the second start ended with $code, not 0"; }
        kill -0 "$first" 2>/dev/null || fail "the first reader ended when the second started"
        kill -TERM "$first" 2>/dev/null
        wait "$first"
        code=$?
        first=
        [ $code -eq 0 ] || { cat "$stage/first.log"; fail "the first reader ended with $code on SIGTERM"; }
    fi
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installed files and desktop start: all checks passed"
