#!/usr/bin/env bash
# Renders every window, with the shipped data, on the handheld's portrait
# (240 x 320) and landscape (320 x 240) screens into screenshots/*.png.
# Headless: Qt's offscreen platform. Then the same screens as a desktop user
# sees them, whole, with the frames of a window manager (openbox on Xvfb):
# screenshots/*-openbox-*.png. Run it again after changing a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
for size in 240x320 320x240; do
    case $size in
        240x320) screen=tests/screens/portrait.json ;;
        320x240) screen=tests/screens/landscape.json ;;
    esac
    QT_QPA_PLATFORM="offscreen:configfile=$PWD/$screen" build/bin/make_screens screenshots "$size"
    QT_QPA_PLATFORM=xcb tests/on_xvfb.sh "$size" --openbox \
        build/bin/make_screens --whole-screen screenshots "$size-openbox"
done
ls screenshots/*.png
