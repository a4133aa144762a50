#!/usr/bin/env bash
# Times `tavelin-cli romanize` against ICU's Hangul-Latin transliterator (uconv) as whole
# processes on the same mixed Korean text, and prints both throughputs and their ratio.
#   bench/romanize_vs_uconv.sh [SIZE_MB]     (default 10)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" icu-devtools hyperfine python3 libbenchmark-dev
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
    -n tavelin "$BUILD/cli/tavelin-cli romanize --style 0 < $work/text.txt > /dev/null" \
    -n uconv "uconv -x Hangul-Latin < $work/text.txt > /dev/null"

python3 - "$work/times.json" "$bytes" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
mb = int(sys.argv[2]) / 1e6
t, u = runs["tavelin"], runs["uconv"]
print(f"text: {mb:.1f} MB of mixed Korean (UTF-8)")
print(f"tavelin-cli romanize: {t:.3f} s  {mb / t:8.1f} MB/s")
print(f"uconv -x Hangul-Latin: {u:.3f} s  {mb / u:8.1f} MB/s")
print(f"ratio: tavelin is {u / t:.1f} times as fast")
PY
