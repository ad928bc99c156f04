#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Safe to run again: it installs nothing that is there.
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev libsqlite3-dev fonts-dejavu-core
          xvfb xauth xdotool x11-xkb-utils x11-utils)
# The tests of window frames run the windows under a window manager.
packages+=(openbox)
# scripts/sanitize.sh: clang with its sanitizer and libFuzzer runtimes, the
# symbolizer for readable reports, the sqlite3 shell for the seed corpus.
if [ "${1:-}" = --sanitizers ]; then packages+=(clang libclang-rt-14-dev llvm sqlite3); fi
# tests/atspi: the accessibility bus, its registry and Debian's AT-SPI client
# for the system Python, each run on a session bus of its own.
packages+=(at-spi2-core python3-pyatspi dbus-daemon dbus-bin)
# The build renders the menu icons from the logo.
packages+=(librsvg2-bin)
# --package adds what building and checking the Debian package takes.
if [ "${1:-}" = --package ]; then
    packages+=(dpkg-dev file lintian desktop-file-utils appstream)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing from Debian: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null; then
    sudo apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    # Debian installed with a root password has no sudo: ask for root's.
    echo "Root's password, to install them:"
    su root -c "DEBIAN_FRONTEND=noninteractive apt-get update -qq && apt-get install -y -qq --no-install-recommends ${missing[*]}"
fi
