#!/usr/bin/env bash
# What makes Explorer know Tavelin, under Wine: `tavelin.exe --register` (the zip's copy, for the
# current user) writes its keys, the SendTo shortcut and, with --path, PATH; `--unregister`
# leaves the registry as it was, but for a value another program put into one of Tavelin's
# keys. Then several starts, as Explorer makes them for several selected items, come to one
# window whose list holds every entry.
#   tests/windows/explorer_check.sh   (after scripts/common.sh's build_tavelin_windows)
# Explorer's own menus are not there to look at under Wine: the keys are what it reads.
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages g++-mingw-w64-x86-64-posix python3 xvfb xauth >&2
use_wine_prefix

if [ "${1:-}" = --on-display ]; then
    shift
    exec "$TAVELIN_WINE" "$@"
fi

check="$TAVELIN_ROOT/tests/windows/registry_check.py"
bin="$TAVELIN_WINDOWS_BUILD/bin"
work="$(mktemp -d)"
# A folder of the user's, with a space and Hangul in its name: the commands quote it.
copy_unix="$WINEPREFIX/drive_c/Tavelin 휴대용"
copy='C:\Tavelin 휴대용'
sendto="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/SendTo/Tavelin.lnk"
other_verb='Software\Classes\SystemFileAssociations\.flac\shell\OtherPlayer'
trap 'rm -rf "$work" "$copy_unix"; "$TAVELIN_WINE" reg delete "HKCU\\$other_verb" /f >/dev/null 2>&1 || true' EXIT
rm -rf "$copy_unix"
mkdir -p "$copy_unix/locale/ko/LC_MESSAGES"
cp "$bin/tavelin.exe" "$bin/tavelin-cli.exe" "$copy_unix/"
cp "$TAVELIN_WINDOWS_BUILD/share/locale/ko/LC_MESSAGES/tavelin.mo" "$copy_unix/locale/ko/LC_MESSAGES/"
touch "$copy_unix/tavelin-portable.txt"

# Another program's verb beside Tavelin's, and a PATH of the user's own.
"$TAVELIN_WINE" reg add "HKCU\\$other_verb" /ve /d "Other player" /f >/dev/null
"$TAVELIN_WINE" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ \
    /d '%USERPROFILE%\bin;C:\Tools' /f >/dev/null
python3 "$check" "$TAVELIN_WINE" snapshot HKCU "$work/before.json"

said="$(LC_ALL=ko_KR.UTF-8 "$TAVELIN_WINE" "$copy_unix/tavelin.exe" --register --path | tr -d '\r')"
grep -qx "기록함: HKEY_CURRENT_USER\\\\Software\\\\Classes\\\\Directory\\\\shell\\\\Tavelin" <<<"$said" ||
    { printf 'FAILED: --register said\n%s\n' "$said" >&2; exit 1; }
python3 "$check" "$TAVELIN_WINE" present HKCU "$copy" "Tavelin으로 로마자 사본 만들기"
python3 "$check" "$TAVELIN_WINE" path HKCU "$work/before.json" "$copy"
[ -f "$sendto" ] || { echo "FAILED: no $sendto" >&2; exit 1; }
# Again, in English: the menu's text follows, and the folder is not put on PATH twice.
"$TAVELIN_WINE" "$copy_unix/tavelin.exe" --register --path >/dev/null
python3 "$check" "$TAVELIN_WINE" present HKCU "$copy" "Make romanized copies with Tavelin"
python3 "$check" "$TAVELIN_WINE" path HKCU "$work/before.json" "$copy"
echo "tavelin.exe --register: the menus' keys, Open with, App Paths, SendTo and PATH"

# A value that is not Tavelin's, in a key of Tavelin's, stays.
kept='Software\Classes\Directory\shell\Tavelin'
"$TAVELIN_WINE" reg add "HKCU\\$kept" /v AppliesTo /d 'System.Kind:=music' /f >/dev/null
said="$("$TAVELIN_WINE" "$copy_unix/tavelin.exe" --unregister | tr -d '\r')"
grep -qx "Kept, as it holds values of others: HKEY_CURRENT_USER\\\\$(sed 's/\\/\\\\/g' <<<"$kept")" \
    <<<"$said" || { printf 'FAILED: --unregister said\n%s\n' "$said" >&2; exit 1; }
python3 "$check" "$TAVELIN_WINE" same HKCU "$work/before.json" "$kept|AppliesTo=System.Kind:=music"
[ ! -e "$sendto" ] || { echo "FAILED: $sendto is still there" >&2; exit 1; }
"$TAVELIN_WINE" reg delete "HKCU\\$kept" /f >/dev/null
"$TAVELIN_WINE" reg delete 'HKCU\Environment' /v Path /f >/dev/null
echo "tavelin.exe --unregister: the registry and PATH as they were, and no SendTo shortcut"

# One window for many starts.
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -municode -static \
    "$TAVELIN_ROOT/tests/windows/handover_check.cpp" -o "$work/handover_check.exe"
mkdir -p "$work/노래" "$work/앨범"
for name in 가 나 다 라; do printf '%s' "$name" >"$work/노래/$name.mp3"; done
entry() { printf 'Z:%s' "${1//\//\\}"; }
session="$copy_unix/session.txt"
listed() { sed -n 's/^entry\t//p' "$session" | sed 's/\\\\/\\/g'; }

# A window showing, then more entries: the first's list holds them after its own.
rm -f "$session"
# Wine's programs run without a display above keep the prefix's wineserver for a while, and a
# window started under it finds no display.
/usr/lib/wine/wineserver -w
xvfb-run -a -s "-screen 0 1280x900x24" "$0" --on-display "$work/handover_check.exe" \
    "$copy\\tavelin.exe" --later "$(entry "$work/노래/가.mp3")" "$(entry "$work/노래/나.mp3")" \
    "$(entry "$work/앨범")"
expected="$(printf '%s\n' "$(entry "$work/노래/가.mp3")" "$(entry "$work/노래/나.mp3")" \
    "$(entry "$work/앨범")")"
[ "$(listed)" = "$expected" ] ||
    { printf 'FAILED: the window listed\n%s\nnot\n%s\n' "$(listed)" "$expected" >&2; exit 1; }
echo "tavelin.exe FILE while a window shows: the window lists it after its own"

# Four starts at once, as Explorer makes them: one window, every entry in it.
rm -f "$session"
/usr/lib/wine/wineserver -w
entries=()
for name in 가 나 다 라; do entries+=("$(entry "$work/노래/$name.mp3")"); done
xvfb-run -a -s "-screen 0 1280x900x24" "$0" --on-display "$work/handover_check.exe" \
    "$copy\\tavelin.exe" "${entries[@]}"
[ "$(listed | sort)" = "$(printf '%s\n' "${entries[@]}" | sort)" ] ||
    { printf 'FAILED: the window listed\n%s\n' "$(listed)" >&2; exit 1; }
echo "four starts at once: one window, listing the four files"
