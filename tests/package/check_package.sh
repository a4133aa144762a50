#!/usr/bin/env bash
# Checks a built Debian package the way Debian does (desktop-file-validate, appstreamcli,
# lintian), then unpacked into a temporary folder: the installed tavelin-cli converts a
# file, and the installed window, started under Xvfb with a temporary HOME, saves its
# options into that HOME's config folder and finds them at its next start.
#   tests/package/check_package.sh PACKAGE.deb
set -euo pipefail
[ -n "${TAVELIN_TRACE:-}" ] && set -x
deb="$(realpath "$1")"
work="$(mktemp -d)"
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
desktop-file-validate "$root/usr/share/applications/org.tavelin.Tavelin.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tavelin.Tavelin.metainfo.xml"
lintian --fail-on error "$deb"
echo "validators: no errors"

# The command line, with a HOME of its own.
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME" "$work/music"
[ "$("$root/usr/bin/tavelin-cli" romanize 한글)" = HanGeul ] || fail "romanize"
printf 'lyrics' > "$work/music/가사.txt"
"$root/usr/bin/tavelin-cli" convert --out "$work/out" "$work/music/가사.txt" >/dev/null
[ "$(cat "$work/out/GaSa.txt")" = lyrics ] || fail "convert"
"$root/usr/bin/tavelin-cli" --help | grep -qF "$HOME/.config/tavelin/options.xml" ||
    fail "--help names the options file"
XDG_CONFIG_HOME="$work/config" "$root/usr/bin/tavelin-cli" --help |
    grep -qF "$work/config/tavelin/options.xml" || fail "XDG_CONFIG_HOME is not followed"
XDG_CONFIG_HOME= "$root/usr/bin/tavelin-cli" --help | grep -qF "$HOME/.config/tavelin/options.xml" ||
    fail "an empty XDG_CONFIG_HOME is not taken as unset"
[ -f "$root/usr/share/locale/ko/LC_MESSAGES/tavelin.mo" ] || fail "the package lacks its catalog"
LC_ALL=ko_KR.UTF-8 "$root/usr/bin/tavelin-cli" --help | head -1 | grep -q '^사용법: ' ||
    fail "under a Korean locale the installed tavelin-cli speaks no Korean"
echo "tavelin-cli: converts, speaks Korean under a Korean locale"

# The window: open the options window (two controls before the focused exit button, in the
# layout's order, 정리 between them), confirm it with Return, close the window with 종료 (two
# controls after 변환 설정, which has the focus back; Escape never closes it).
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
confirm_options() {
    "$root/usr/bin/tavelin" &
    local app=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tavelin$' | head -1)
    sleep 1  # until the window has put the focus on its exit button
    xdotool windowfocus --sync "$window"
    xdotool key shift+Tab shift+Tab space
    sleep 1.5
    xdotool key Return
    sleep 1
    xdotool windowfocus --sync "$window"
    xdotool key Tab Tab space
    timeout 30 tail --pid="$app" -f /dev/null || fail "the window did not close"
}
options="$HOME/.config/tavelin/options.xml"
confirm_options
[ -f "$options" ] || fail "the window saved no $options"
[ -f "${options%/*}/session.txt" ] || fail "the window kept no session beside $options"
# What the next start must find: switches and a folder no default gives.
sed -i 's/syllable_strip="0"/syllable_strip="1"/; s|<OutDir>[^<]*</OutDir>|<OutDir>/srv/marker</OutDir>|' "$options"
confirm_options
grep -q 'syllable_strip="1"' "$options" && grep -q '<OutDir>/srv/marker</OutDir>' "$options" ||
    fail "the window did not find its saved options at the next start"
echo "tavelin: keeps its options in $options"
