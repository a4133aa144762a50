#!/usr/bin/env bash
# tavelin-cli.exe in a console under Wine. Korean typed into `romanize` at code page 949 (Korean
# Windows' own) and at 65001 (after chcp 65001) gives the lines that the same text piped in
# gives, and the console keeps its code page; started in a console of its own, as Explorer
# starts it, the program waits for a key before its console closes.
#   tests/windows/console_check.sh   (after scripts/common.sh's build_tavelin_windows)
# Wine makes a console of a Unix terminal (tmux here), which is what lets keys be typed in; a
# program started so is alone in that console, whose window Wine does not show, and does not
# wait. wineconsole on a virtual display makes a console window, as Explorer would.
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages tmux xdotool xvfb xauth >&2
use_wine_prefix

cli="$TAVELIN_WINDOWS_BUILD/bin/tavelin-cli.exe"
cli_windows="Z:${cli//\//\\}"

if [ "${1:-}" = --on-display ]; then
    work="$2"
    printf 'x' >"$work/노래.txt"
    # Starts the run in a console window of its own; false when no window came. Korean
    # Windows: Wine reads the Korean name given it in the locale's encoding.
    start_console() {
        LC_ALL=ko_KR.UTF-8 "$TAVELIN_WINE" wineconsole "$cli_windows" convert \
            --out "Z:${work//\//\\}\\out" "Z:${work//\//\\}\\노래.txt" &
        console=$!
        id=""
        for _ in $(seq 60); do
            id="$(xdotool search --name 'tavelin-cli' 2>/dev/null | head -1)" && [ -n "$id" ] &&
                return 0
            sleep 0.5
        done
        return 1
    }
    # Wine's first window on a display is slow to come at times: wineconsole's own window,
    # whatever the program in it does.
    if ! start_console; then
        echo "wineconsole showed no window in 30 s; once more" >&2
        kill "$console" 2>/dev/null || true
        /usr/lib/wine/wineserver -k || true
        start_console || {
            echo "FAILED: wineconsole showed no window; the display's windows:" >&2
            xdotool search --name . 2>/dev/null | while read -r window; do
                echo "  $(xdotool getwindowname "$window" 2>/dev/null)" >&2
            done
            exit 1
        }
    fi
    for _ in $(seq 60); do [ -f "$work/out/NoRae.txt" ] && break; sleep 0.5; done
    [ -f "$work/out/NoRae.txt" ] || { echo "FAILED: the run in wineconsole made no copy" >&2; exit 1; }
    # The run is over: the program waits, Shift alone being no key.
    sleep 3
    xdotool key --window "$id" Shift_L
    sleep 2
    kill -0 "$console" 2>/dev/null ||
        { echo "FAILED: its own console closed at the run's end, with no key pressed" >&2; exit 1; }
    # The window may close before the key is let go, which xdotool then calls an error.
    xdotool key --window "$id" space 2>/dev/null || true
    for _ in $(seq 60); do kill -0 "$console" 2>/dev/null || break; sleep 0.5; done
    if kill -0 "$console" 2>/dev/null; then
        kill "$console"
        echo "FAILED: a key did not close its own console" >&2
        exit 1
    fi
    wait "$console" || { echo "FAILED: the run in its own console failed" >&2; exit 1; }
    echo "tavelin-cli.exe in a console of its own: waits for a key, then closes"
    exit 0
fi

ensure_korean_locale
work="$(mktemp -d)"
session="tavelin-console-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
failed=0

# A terminal in a Korean locale, whose console Wine gives code page 949. Ctrl+Z is no signal
# there, so that it reaches the console, as in cmd.
tmux new-session -d -s "$session" -x 150 -y 50 \
    env -i HOME="$HOME" PATH="$PATH" TERM=xterm LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 \
    WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES" \
    bash --norc --noprofile
tmux send-keys -t "$session" "stty susp undef; PS1='$ '; clear" Enter

lines=("한글 첫 줄" "두 번째 줄 김치" "大韓民國 만세")
expected="$(printf '%s\n' "${lines[@]}" | iconv -f UTF-8 -t CP949 |
    LC_ALL=ko_KR.UTF-8 "$TAVELIN_WINE" "$cli" romanize |
    tr -d '\r')"
[ "$expected" = "$(printf 'HanGeul Cheos Jul\nDu BeonJjae Jul GimChi\nDaeHanMinGuk ManSe')" ] ||
    { echo "FAILED: piped in, the lines gave $expected" >&2; exit 1; }

# Types a command into the terminal, the lines, then Ctrl+Z and Enter; the screen when "done"
# came, blank lines left out.
typed_run() {
    tmux send-keys -t "$session" "clear; $1; echo done" Enter
    for line in "${lines[@]}"; do
        sleep 1
        tmux send-keys -t "$session" -l "$line"
        tmux send-keys -t "$session" Enter
    done
    sleep 1
    tmux send-keys -t "$session" C-z Enter
    local screen=""
    for _ in $(seq 120); do
        screen="$(tmux capture-pane -t "$session" -p | grep -v '^$')"
        grep -qx 'done' <<<"$screen" && break
        sleep 0.5
    done
    printf '%s\n' "$screen"
}

# Each romanized line right after the line typed, and the code page the console has after the
# program (named by chcp, whatever its language).
check_typed() {
    local what="$1" screen="$2" page="$3" line
    local typed_and_romanized
    typed_and_romanized="$(paste -d '\n' <(printf '%s\n' "${lines[@]}") <(printf '%s\n' "$expected"))"
    if [[ "$screen" != *"$typed_and_romanized"* ]]; then
        echo "FAILED: typed at $what, the screen shows:" >&2
        printf '%s\n' "$screen" >&2
        failed=1
    fi
    if [ -n "$page" ] && ! grep -q "[^0-9]$page\$" <<<"$(grep -x -B1 done <<<"$screen" | head -1)"; then
        echo "FAILED: after the program at $what, the console's code page is not $page:" >&2
        printf '%s\n' "$screen" >&2
        failed=1
    fi
}

# Code page 949, the console's own: started from the terminal, and from cmd, which then says
# the code page the console kept.
check_typed "code page 949" "$(typed_run "\"$TAVELIN_WINE\" \"$cli\" romanize")" ""
check_typed "code page 949, in cmd" \
    "$(typed_run "\"$TAVELIN_WINE\" cmd /c '$cli_windows romanize & chcp'")" 949
# Code page 65001, set by chcp before the program.
check_typed "code page 65001" \
    "$(typed_run "\"$TAVELIN_WINE\" cmd /c 'chcp 65001 >nul & $cli_windows romanize & chcp'")" 65001
[ "$failed" = 0 ] || exit 1
echo "tavelin-cli.exe in a console: Korean typed at code pages 949 and 65001 romanized line by" \
    "line, as piped in; the console keeps its code page; no wait for a key in a shared console"

# The Wine of the terminal's runs has no display: it goes first.
tmux kill-session -t "$session"
/usr/lib/wine/wineserver -w
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --on-display "$work"
