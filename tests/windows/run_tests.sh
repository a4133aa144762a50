#!/usr/bin/env bash
# Tavelin for Windows, cross-built here and tested under Wine: the core tests, the command
# line against the Linux one, Windows' code page 949 against glibc's, the window, and the
# zip a user unpacks.
#   tests/windows/run_tests.sh   (./test.sh runs it when TAVELIN_WINDOWS=1)
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" python3 >&2
build_tavelin
build_tavelin_windows -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_TESTS=ON
use_wine_prefix
(cd "$TAVELIN_WINDOWS_BUILD" && ctest --output-on-failure)
python3 "$TAVELIN_ROOT/tests/windows/cli_check.py" "$TAVELIN_WINE" \
    "$TAVELIN_WINDOWS_BUILD/bin/tavelin-cli.exe" "$TAVELIN_BUILD/bin/tavelin-cli"
"$TAVELIN_ROOT/scripts/windows_cp949_check.sh"
"$TAVELIN_ROOT/tests/windows/window_check.sh"

zip="$("$TAVELIN_ROOT/package-windows.sh")"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
folder="$(ls -d "$unpacked"/Tavelin-*-win64)"
for file in tavelin.exe tavelin-cli.exe README.md LICENSE.txt licences/wxwidgets3.2.txt \
    licences/id3lib3.8.3.txt licences/tinyxml.txt licences/taglib.txt licences/zlib.txt; do
    [ -f "$folder/$file" ] || { echo "FAILED: the zip lacks $file" >&2; exit 1; }
done
# Portable: the options file lives beside the programs.
help="$("$TAVELIN_WINE" "$folder/tavelin-cli.exe" --help | tr -d '\r' | tail -1)"
expected="The options file here: Z:${folder//\//\\}\\options.xml"
[ "$help" = "$expected" ] || { echo "FAILED: $help, not $expected" >&2; exit 1; }
echo "$(basename "$zip"): the programs, README, licences; options.xml beside the programs"
