#!/usr/bin/env bash
# Takes the pictures of Tavelin's windows shown in the README (docs/*.png), under Xvfb.
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" imagemagick
build_tavelin
export LC_ALL=C.UTF-8

display=:97
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

shoot() {  # mode file
    DISPLAY=$display "$TAVELIN_BUILD/tests/tavelin_screenshot" "$1" &
    local app=$!
    sleep 2.5
    DISPLAY=$display import -window root "$TAVELIN_ROOT/docs/$2.full.png"
    wait "$app"
    # The window stands at the top left corner; cut away the empty screen around it.
    convert "$TAVELIN_ROOT/docs/$2.full.png" -trim +repage "$TAVELIN_ROOT/docs/$2.png"
    rm "$TAVELIN_ROOT/docs/$2.full.png"
    echo "docs/$2.png"
}

shoot main-preview main-window-preview
shoot main-after-run main-window-after-run
shoot options options-window
