#!/usr/bin/env bash
# The installer under Wine, silent: the zip's files in the folder chosen, a Start menu entry,
# Windows' list of programs told the publisher, the size and the icon, Explorer's entries for
# every user (PATH only when asked); neither it nor the uninstaller goes on while tavelin.exe
# runs; the uninstaller takes all of it away again.
#   tests/windows/installer_check.sh SETUP.EXE ZIP   (after package-windows.sh)
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages xdotool >&2
use_wine_prefix
fail() { echo "FAILED: $*" >&2; exit 1; }
setup="$1"
zip="$2"
installed='C:\Tavelin-installer-test'
installed_unix="$WINEPREFIX/drive_c/Tavelin-installer-test"
rm -rf "$installed_unix" "$installed_unix-2"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavelin'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavelin.lnk"
sendto="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/SendTo/Tavelin.lnk"
registry() { python3 "$TAVELIN_ROOT/tests/windows/registry_check.py" "$TAVELIN_WINE" "$@"; }

# A value of the uninstall key, as "reg query" prints it: "TYPE DATA".
key_value() {
    "$TAVELIN_WINE" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *\(REG_[A-Z]*\) *\(.*\)$/\1 \2/p"
}

# Starts the installed tavelin.exe and waits for its window; $app is its process.
start_tavelin() {
    "$TAVELIN_WINE" "$installed\\tavelin.exe" &
    app=$!
    local id=""
    for _ in $(seq 60); do
        id="$(xdotool search --name '^Tavelin$' 2>/dev/null | head -1)" && [ -n "$id" ] && break
        sleep 0.5
    done
    [ -n "$id" ] || fail "the installed tavelin.exe showed no window"
}

stop_tavelin() {
    kill "$app"
    wait "$app" 2>/dev/null || true
}

if [ "${3:-}" = --on-display ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && cmake -E tar xf "$zip")
    folder="$(ls -d "$work"/Tavelin-*-win64)"

    registry snapshot HKLM "$work/before.json"
    "$TAVELIN_WINE" "$setup" /S "/D=$installed" || fail "the installer failed"
    [ "$("$TAVELIN_WINE" "$installed\\tavelin-cli.exe" romanize 한글 | tr -d '\r')" = HanGeul ] ||
        fail "the installed tavelin-cli.exe"
    # The zip's files, the same bytes, but the marker that keeps options beside the programs
    # and the relink kit; and the uninstaller.
    expected="$(cd "$folder" && find . -type f ! -name tavelin-portable.txt ! -path './relink/*' |
        sort)"
    [ "$(cd "$installed_unix" && find . -type f ! -name uninstall.exe | sort)" = "$expected" ] ||
        fail "the installed files are not the zip's"
    while read -r file; do
        cmp -s "$folder/$file" "$installed_unix/$file" || fail "the installed $file is not the zip's"
    done <<<"$expected"
    [ -f "$installed_unix/uninstall.exe" ] && [ -f "$start_menu" ] ||
        fail "the installer left out its uninstaller or its menu entry"
    "$TAVELIN_ROOT/tests/windows/imports_check.sh" "$installed_unix/tavelin.exe" \
        "$installed_unix/tavelin-cli.exe"
    # Installed, the options go to the user's AppData, never into the program's folder.
    help="$("$TAVELIN_WINE" "$installed\\tavelin-cli.exe" --help | tr -d '\r' | tail -1)"
    [[ "$help" == *'\AppData\Roaming\Tavelin\options.xml' ]] ||
        fail "the installed copy keeps its options at ${help#*: }"

    # What Apps shows: the publisher, the icon, and the size of every installed file in KB.
    [ "$(key_value Publisher)" = "REG_SZ Tavelin developers" ] ||
        fail "the uninstall key's Publisher is \"$(key_value Publisher)\""
    [ "$(key_value DisplayIcon)" = "REG_SZ $installed\\tavelin.exe,0" ] ||
        fail "the uninstall key's DisplayIcon is \"$(key_value DisplayIcon)\""
    [ "$(key_value DisplayVersion)" = "REG_SZ $(sed -n 's/^project(Tavelin VERSION \([0-9.]*\).*/\1/p' \
        "$TAVELIN_ROOT/CMakeLists.txt")" ] || fail "the uninstall key's DisplayVersion"
    bytes="$(find "$installed_unix" -type f -printf '%s+')0"
    bytes=$((bytes))
    size="$(key_value EstimatedSize)"
    [[ "$size" == "REG_DWORD 0x"* ]] || fail "the uninstall key's EstimatedSize is \"$size\""
    size_kb=$((${size#REG_DWORD }))
    [ "$size_kb" -eq $((bytes / 1024)) ] ||
        fail "EstimatedSize says $size_kb KB of the $((bytes / 1024)) KB installed"
    # Explorer's entries, for every user, through the program's own list; PATH only when asked.
    registry present HKLM "$installed"
    registry path HKLM "$work/before.json" -
    [ -f "$sendto" ] || fail "the installer made no $sendto"

    # While Tavelin runs, the installer and the uninstaller refuse to go on, as a silent run has
    # no one to ask to close it; they do once it is closed. The installer is told another
    # folder, where no running file stands in its way: only its asking for Tavelin stops it.
    start_tavelin
    status=0
    "$TAVELIN_WINE" "$setup" /S "/D=$installed-2" || status=$?
    [ "$status" -eq 2 ] && ! [ -e "$installed_unix-2" ] ||
        { stop_tavelin; fail "the installer went on while Tavelin ran"; }
    status=0
    "$TAVELIN_WINE" "$installed\\uninstall.exe" /S "_?=$installed" || status=$?
    [ "$status" -eq 2 ] && [ -f "$installed_unix/tavelin-cli.exe" ] ||
        { stop_tavelin; fail "the uninstaller went on while Tavelin ran"; }
    stop_tavelin
    "$TAVELIN_WINE" "$setup" /S "/D=$installed" || fail "the installer, once Tavelin was closed"

    "$TAVELIN_WINE" "$installed\\uninstall.exe" /S
    # The uninstaller runs on from a copy of itself and ends in its own time.
    for _ in $(seq 30); do [ -d "$installed_unix" ] || break; sleep 1; done
    ! [ -e "$installed_unix" ] && ! [ -e "$start_menu" ] &&
        ! "$TAVELIN_WINE" reg query "$uninstall_key" >/dev/null 2>&1 ||
        fail "the uninstaller left Tavelin behind"
    registry same HKLM "$work/before.json"
    registry absent HKLM
    [ ! -e "$sendto" ] || fail "the uninstaller left $sendto"
    # With /PATH (the installer's page ticked), the folder on every user's PATH, and off it again.
    "$TAVELIN_WINE" "$setup" /S /PATH "/D=$installed" || fail "the installer with /PATH"
    registry path HKLM "$work/before.json" "$installed"
    "$TAVELIN_WINE" "$installed\\uninstall.exe" /S
    for _ in $(seq 30); do [ -d "$installed_unix" ] || break; sleep 1; done
    registry same HKLM "$work/before.json"
    echo "$(basename "$setup"): installs the zip's files, tells Apps its publisher, size and" \
        "icon, writes Explorer's entries and PATH when asked, waits for a running Tavelin, and" \
        "uninstalls all of it"
    # Nor does a later run inherit a wineserver whose display is going away.
    /usr/lib/wine/wineserver -w
    exit 0
fi

# Wine's programs run earlier without a display (the zip's checks) keep the prefix's
# wineserver for a while, and a window started under it finds no display.
/usr/lib/wine/wineserver -w
xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$setup" "$zip" --on-display
