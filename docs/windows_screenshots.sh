#!/usr/bin/env bash
# Takes the pictures of Tavelin's windows on Windows shown in the README
# (docs/windows-*.png): the cross-built programs under Wine on Xvfb.
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages imagemagick >&2
build_tavelin_windows -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_TESTS=ON >/dev/null
use_wine_prefix

display=:96
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

shoot() {  # mode file
    DISPLAY=$display "$TAVELIN_WINE" "$TAVELIN_WINDOWS_BUILD/tests/tavelin_screenshot.exe" "$1" &
    local app=$!
    sleep 5
    DISPLAY=$display import -window root "$TAVELIN_ROOT/docs/$2.full.png"
    wait "$app"
    # Wine places the window away from the corner; cut away the empty screen around it.
    convert "$TAVELIN_ROOT/docs/$2.full.png" -trim +repage "$TAVELIN_ROOT/docs/$2.png"
    rm "$TAVELIN_ROOT/docs/$2.full.png"
    echo "docs/$2.png"
}

shoot main-after-run windows-main-window
shoot options windows-options-window
