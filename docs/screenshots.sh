#!/usr/bin/env bash
# Takes the pictures of Tavelin's windows shown in the README, under Xvfb:
#   docs/screenshots.sh            docs/main-window-*.png, docs/options-window*.png,
#                                  docs/dictionary-window*.png, in Korean
#                                  and, named *-en.png, in English
#   docs/screenshots.sh --windows  docs/windows-*.png: the cross-built programs under Wine,
#                                  in Korean and, named *-en.png, in English
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" imagemagick >&2
export LC_ALL=ko_KR.UTF-8
if [ "${1:-}" = --windows ]; then
    build_tavelin_windows -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_TESTS=ON >/dev/null
    use_wine_prefix
    program=("$TAVELIN_WINE" "$TAVELIN_WINDOWS_BUILD/tests/tavelin_screenshot.exe")
    settle=5  # Wine starts more slowly
else
    build_tavelin >/dev/null
    program=("$TAVELIN_BUILD/tests/tavelin_screenshot")
    settle=2.5
fi

display=:97
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1

shoot() {  # mode file
    DISPLAY=$display "${program[@]}" "$1" &
    local app=$!
    sleep "$settle"
    DISPLAY=$display import -window root "$TAVELIN_ROOT/docs/$2.full.png"
    wait "$app"
    # Cut away the empty screen around the window.
    convert "$TAVELIN_ROOT/docs/$2.full.png" -trim +repage "$TAVELIN_ROOT/docs/$2.png"
    rm "$TAVELIN_ROOT/docs/$2.full.png"
    echo "docs/$2.png"
}

if [ "${1:-}" = --windows ]; then
    for language in ko en; do
        suffix=""
        [ "$language" = en ] && suffix=-en && export LC_ALL=C.UTF-8
        shoot main-after-run "windows-main-window$suffix"
        shoot options "windows-options-window$suffix"
    done
else
    for language in ko en; do
        suffix=""
        [ "$language" = en ] && suffix=-en && export LC_ALL=C.UTF-8
        shoot main-preview "main-window-preview$suffix"
        shoot main-after-run "main-window-after-run$suffix"
        shoot options "options-window$suffix"
        shoot dictionary "dictionary-window$suffix"
    done
fi
