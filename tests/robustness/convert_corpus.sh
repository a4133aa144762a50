#!/usr/bin/env bash
# Converts every audio file under the folders given (other projects' test data, a music
# library) one at a time with tavelin-cli, under ASan/UBSan when the sanitized build is
# there, and reports each file whose conversion crashed, whose copy decodes to other samples
# than its source (ffmpeg), or whose run gave no summary:
#   tests/robustness/convert_corpus.sh DIR...
# TAVELIN_CONVERT_ARGS: more options for every run (say "--device car --style 33").
# The files are read only; copies go to a temporary folder that is removed afterwards.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="$root/build-asan/bin/tavelin-cli"
[ -x "$cli" ] || cli="$root/build/bin/tavelin-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
digest() { ffmpeg -nostdin -loglevel quiet -i "$1" -map 0:a -f md5 - 2>/dev/null; }
files=0 copied=0 kept=0 refused=0 problems=0
while IFS= read -r -d '' file; do
    files=$((files + 1))
    out="$work/out"
    rm -rf "$out"
    # shellcheck disable=SC2086  # options, split as words
    log="$("$cli" convert ${TAVELIN_CONVERT_ARGS:-} --out "$out" "$file" 2>&1 </dev/null)"
    status=$?
    if [ $status -gt 1 ] || ! grep -qE '^[0-9]+ copied' <<<"$log"; then
        echo "PROBLEM (exit $status): $file"
        tail -n 5 <<<"$log" | sed 's/^/    /'
        problems=$((problems + 1))
        continue
    fi
    grep -q "kept as they were" <<<"$log" && kept=$((kept + 1))
    copy="$(find "$out" -type f ! -name .tavelin-copies | head -n 1)"
    if [ -z "$copy" ]; then
        refused=$((refused + 1))
        echo "no copy: $file: $(grep -m1 'not done\|failed' <<<"$log")"
        continue
    fi
    copied=$((copied + 1))
    if [ "$(digest "$file")" != "$(digest "$copy")" ]; then
        echo "PROBLEM (other samples): $file"
        problems=$((problems + 1))
    fi
done < <(find "$@" -type f \( -iname '*.mp3' -o -iname '*.flac' -o -iname '*.ogg' -o \
    -iname '*.oga' -o -iname '*.opus' -o -iname '*.m4a' -o -iname '*.m4b' -o -iname '*.mp4' \) \
    -print0 | sort -z)
echo "$files files: $copied copied ($kept with tags kept as they were), $refused without a copy, $problems problems"
[ $problems -eq 0 ]
