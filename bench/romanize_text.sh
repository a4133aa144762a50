#!/usr/bin/env bash
# Times `tavelin-cli romanize` against ICU's Hangul-Latin transliterator (uconv) and
# Python's unidecode as whole processes on the same mixed Korean text, with and without the
# pronunciation switch, and with Hanja read as words; records the figures in
# bench/results/romanize.txt.
#   bench/romanize_text.sh [SIZE_MB]     (default 22)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" icu-devtools hyperfine python3 python3-unidecode \
    libbenchmark-dev time
BUILD="$TAVELIN_ROOT/build-bench"
TAVELIN_BUILD="$BUILD" build_tavelin -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_BENCH=ON \
    -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_UI=OFF >/dev/null

size_mb="${1:-22}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$TAVELIN_ROOT/bench/make_korean_text.py" "$size_mb" > "$work/text.txt"
bytes=$(stat -c %s "$work/text.txt")
export LC_ALL=C.UTF-8
cli="$BUILD/bin/tavelin-cli"

hyperfine --warmup 1 --runs 5 --export-json "$work/times.json" \
    -n tavelin "$cli romanize --style 0 < $work/text.txt > /dev/null" \
    -n tavelin-pronounced "$cli romanize --style 8 < $work/text.txt > /dev/null" \
    -n tavelin-hanja-words "$cli romanize --style 16 < $work/text.txt > /dev/null" \
    -n uconv "uconv -x Hangul-Latin < $work/text.txt > /dev/null" \
    -n unidecode "/usr/bin/python3 -c 'import sys; from unidecode import unidecode; sys.stdout.write(unidecode(sys.stdin.read()))' < $work/text.txt > /dev/null" \
    > /dev/null
/usr/bin/time -f %R -o "$work/faults" "$cli" romanize --style 0 < "$work/text.txt" > /dev/null

python3 - "$work/times.json" "$bytes" "$(cat "$work/faults")" \
    "$TAVELIN_ROOT/bench/results/romanize.txt" <<'PY'
import json, sys, datetime
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
mb = int(sys.argv[2]) / 1e6
lines = [f"# bench/romanize_text.sh, {datetime.date.today()}: {mb:.1f} MB of mixed Korean (UTF-8),"
         " mean and best of 5 runs in seconds",
         f"megabytes {mb:.1f}", f"page_faults {sys.argv[3]}"]
for name, r in results.items():
    lines.append(f"{name} {r['mean']:.4f} {r['min']:.4f}")
open(sys.argv[4], "w").write("\n".join(lines) + "\n")
for name, r in results.items():
    print(f"{name:20} {r['mean']:7.3f} s  {mb / r['mean']:8.1f} MB/s")
PY
"$TAVELIN_ROOT/bench/goals.sh"
