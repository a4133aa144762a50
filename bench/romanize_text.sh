#!/usr/bin/env bash
# Times `tavelin-cli romanize` against ICU's Hangul-Latin transliterator (uconv) and
# Python's unidecode as whole processes on the same mixed Korean text, and prints the
# throughputs and the ratio to the faster peer.
#   bench/romanize_text.sh [SIZE_MB]     (default 10)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" icu-devtools hyperfine python3 python3-unidecode \
    libbenchmark-dev
BUILD="$TAVELIN_ROOT/build-bench"
TAVELIN_BUILD="$BUILD" build_tavelin -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_BENCH=ON \
    -DTAVELIN_BUILD_TESTS=OFF >/dev/null

size_mb="${1:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$TAVELIN_ROOT/bench/make_korean_text.py" "$size_mb" > "$work/text.txt"
bytes=$(stat -c %s "$work/text.txt")
export LC_ALL=C.UTF-8

hyperfine --warmup 1 --runs 5 --export-json "$work/times.json" \
    -n tavelin "$BUILD/bin/tavelin-cli romanize --style 0 < $work/text.txt > /dev/null" \
    -n uconv "uconv -x Hangul-Latin < $work/text.txt > /dev/null" \
    -n unidecode "/usr/bin/python3 -c 'import sys; from unidecode import unidecode; sys.stdout.write(unidecode(sys.stdin.read()))' < $work/text.txt > /dev/null"

python3 - "$work/times.json" "$bytes" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
mb = int(sys.argv[2]) / 1e6
print(f"text: {mb:.1f} MB of mixed Korean (UTF-8)")
for name, seconds in runs.items():
    print(f"{name:10} {seconds:7.3f} s  {mb / seconds:8.1f} MB/s")
faster = min(runs["uconv"], runs["unidecode"])
print(f"ratio: tavelin is {faster / runs['tavelin']:.1f} times as fast as the faster peer")
PY
