#!/usr/bin/env bash
# Installs what building and testing Vaelo needs on Debian 12, and nothing when all is there.
# Packages named as arguments are installed with it: what one benchmark alone needs.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
      libbenchmark-dev libfribidi-dev clang-14 libclang-rt-14-dev xvfb xauth culmus fonts-dejavu-core)
pkgs+=(librsvg2-bin)  # renders the hicolor icons from the SVG
pkgs+=(desktop-file-utils)  # the install test validates the desktop entry
pkgs+=(appstream)  # the install test validates the metainfo
pkgs+=(unrtf)  # the clipboard tests: a real reader of the reader's rich text
pkgs+=(libreoffice-writer-nogui)  # the clipboard tests: a second real reader of it, headless
pkgs+=(libxdamage-dev libxtst-dev)  # the start-up and key-to-screen benchmarks watch the X server draw
pkgs+=(liblz4-dev)  # the decoder benchmark's peer only: LZ4 unpacks the same book text
pkgs+=(at-spi2-core python3-pyatspi dbus)  # the screen reader's view of the reader, read over at-spi
pkgs+=("$@")
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
