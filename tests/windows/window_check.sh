#!/usr/bin/env bash
# The window programs under Wine on a virtual display: tavelin.exe opens its window with a
# Korean file name from its command line, and a conversion run in the window (the
# screenshot program's "main-after-run") makes its copies.
#   tests/windows/window_check.sh   (after scripts/common.sh's build_tavelin_windows)
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages xdotool >&2
use_wine_prefix

bin="$TAVELIN_WINDOWS_BUILD/bin"
screenshot="$TAVELIN_WINDOWS_BUILD/tests/tavelin_screenshot.exe"
temp="$WINEPREFIX/drive_c/users/$(id -un)/Temp"

if [ "${1:-}" = --on-display ]; then
    "$TAVELIN_WINE" "$bin/tavelin.exe" "$2" &
    app=$!
    id=""
    for _ in $(seq 60); do
        id="$(xdotool search --name '^Tavelin$' 2>/dev/null | head -1)" && [ -n "$id" ] && break
        sleep 0.5
    done
    [ -n "$id" ] || { echo "FAILED: tavelin.exe showed no window" >&2; exit 1; }
    echo "tavelin.exe: a window \"$(xdotool getwindowname "$id")\""
    kill "$app"
    wait "$app" 2>/dev/null || true
    exec "$TAVELIN_WINE" "$screenshot" main-after-run
fi

rm -rf "$temp/tavelin-screenshot"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'x' >"$work/노래.txt"
# A window started under a wineserver that earlier programs without a display left finds
# no display: it ends first.
/usr/lib/wine/wineserver -w
xvfb-run -a -s "-screen 0 1280x900x24" "$0" --on-display "Z:${work//\//\\}\\노래.txt"

expected=(BomNal.mp3 "SeoUlUi Dal.mp3" "DaeHanMinGuk ManSe.txt" "GaYo MoEum/SaRang.mp3"
    "GaYo MoEum/URi.mp3")
for copy in "${expected[@]}"; do
    [ -f "$temp/tavelin-screenshot/로마자/$copy" ] || { echo "FAILED: no copy $copy" >&2; exit 1; }
done
echo "the window's run under Wine: ${#expected[@]} copies"
