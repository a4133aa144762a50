#!/usr/bin/env bash
# Tavelin for Windows, cross-built here and tested under Wine: the core tests, the command
# line against the Linux one and in a console, Windows' code page 949 against glibc's, the
# window, the zip a user unpacks and the installer.
#   tests/windows/run_tests.sh   (./test.sh runs it when TAVELIN_WINDOWS=1)
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" python3 >&2
build_tavelin
build_tavelin_windows -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
use_wine_prefix
(cd "$TAVELIN_WINDOWS_BUILD" && ctest --output-on-failure)
python3 "$TAVELIN_ROOT/tests/windows/cli_check.py" "$TAVELIN_WINE" \
    "$TAVELIN_WINDOWS_BUILD/bin/tavelin-cli.exe" "$TAVELIN_BUILD/bin/tavelin-cli"
"$TAVELIN_ROOT/tests/windows/console_check.sh"
"$TAVELIN_ROOT/scripts/windows_cp949_check.sh"
"$TAVELIN_ROOT/tests/windows/window_check.sh"

zip="$("$TAVELIN_ROOT/package-windows.sh")"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
folder="$(ls -d "$unpacked"/Tavelin-*-win64)"
for file in tavelin.exe tavelin-cli.exe README.md LICENSE.txt licences/wxwidgets3.2.txt \
    licences/id3lib3.8.3.txt licences/tinyxml.txt licences/taglib.txt licences/zlib.txt \
    licences/libjpeg-turbo.txt licences/libpng1.6.txt \
    licences/libhangul-data.txt tavelin-portable.txt locale/ko/LC_MESSAGES/tavelin.mo; do
    [ -f "$folder/$file" ] || { echo "FAILED: the zip lacks $file" >&2; exit 1; }
done
# Portable: the options file lives beside the programs.
help="$("$TAVELIN_WINE" "$folder/tavelin-cli.exe" --help | tr -d '\r' | tail -1)"
expected="The options file here: Z:${folder//\//\\}\\options.xml"
[ "$help" = "$expected" ] || { echo "FAILED: $help, not $expected" >&2; exit 1; }
# Under a Korean locale the programs speak Korean: they find the catalog in the zip.
help="$(LC_ALL=ko_KR.UTF-8 "$TAVELIN_WINE" "$folder/tavelin-cli.exe" --help | head -1)"
[[ "$help" != Usage:* ]] || { echo "FAILED: the zip's programs find no catalog" >&2; exit 1; }
"$TAVELIN_ROOT/tests/windows/imports_check.sh" "$folder/tavelin.exe" "$folder/tavelin-cli.exe"
echo "$(basename "$zip"): the programs, README, licences; options.xml beside the programs;" \
    "no DLL that Windows lacks"

# The installer, silent: the programs in the folder chosen, a Start menu entry, an entry in
# Windows' list of programs; its uninstaller takes all of that away again.
setup="${zip%.zip}-setup.exe"
installed='C:\Tavelin-installer-test'
installed_unix="$WINEPREFIX/drive_c/Tavelin-installer-test"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavelin'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavelin.lnk"
"$TAVELIN_WINE" "$setup" /S "/D=$installed"
[ "$("$TAVELIN_WINE" "$installed\\tavelin-cli.exe" romanize 한글 | tr -d '\r')" = HanGeul ] ||
    { echo "FAILED: the installed tavelin-cli.exe" >&2; exit 1; }
"$TAVELIN_ROOT/tests/windows/imports_check.sh" "$installed_unix/tavelin.exe" \
    "$installed_unix/tavelin-cli.exe"
# Installed, the options go to the user's AppData, never into the program's folder.
help="$("$TAVELIN_WINE" "$installed\\tavelin-cli.exe" --help | tr -d '\r' | tail -1)"
[[ "$help" == *'\AppData\Roaming\Tavelin\options.xml' ]] ||
    { echo "FAILED: the installed copy keeps its options at ${help#*: }" >&2; exit 1; }
[ -f "$installed_unix/tavelin.exe" ] && [ -f "$start_menu" ] &&
    "$TAVELIN_WINE" reg query "$uninstall_key" >/dev/null ||
    { echo "FAILED: the installer left out the window, its menu entry or its list entry" >&2; exit 1; }
"$TAVELIN_WINE" "$installed\\uninstall.exe" /S
for _ in $(seq 30); do [ -d "$installed_unix" ] || break; sleep 1; done
! [ -e "$installed_unix" ] && ! [ -e "$start_menu" ] &&
    ! "$TAVELIN_WINE" reg query "$uninstall_key" >/dev/null 2>&1 ||
    { echo "FAILED: the uninstaller left Tavelin behind" >&2; exit 1; }
echo "$(basename "$setup"): installs and uninstalls"
