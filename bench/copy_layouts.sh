#!/usr/bin/env bash
# Which way of writing a copy behind a new head costs least: bench/copy_layouts.cpp's methods
# against cp on a music library's 100 MP3s, interleaved (bench/interleaved.py), a head of
# 1,000 bytes in place of the source's 2,000 (the rest moves by 1,000 bytes, as a shorter
# tag moves it) and, for `range`, also of 2,000 (the rest in place). Prints the figures.
#   bench/copy_layouts.sh [COUNT] [ROUNDS]     (default 100 and 5)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" python3 libbenchmark-dev time
BUILD="$TAVELIN_BENCH_BUILD"
build_tavelin_bench
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/library" "${1:-100}" library
python3 - "$work" "$BUILD/bench/copy_layouts" "${2:-5}" > "$work/plan.json" <<'PY'
import glob, json, sys
work, program, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
files = sorted(glob.glob(f"{work}/library/*"))
out = f"{work}/out"
commands = {"cp": ["cp", *files, out]}
for name, method, head in (("whole", "whole", 0), ("range-in-place", "range", 2000),
                           ("range", "range", 1000), ("aligned", "aligned", 1000),
                           ("sendfile", "sendfile", 1000), ("buffer", "buffer", 1000),
                           ("buffer-small", "buffer-small", 1000)):
    commands[name] = [program, method, str(head), "2000" if head else "0", out, *files]
json.dump({"rounds": rounds, "sets": [{"name": "library", "out": out, "commands": commands}]},
          sys.stdout)
PY
python3 "$TAVELIN_ROOT/bench/interleaved.py" "$work/plan.json" "$work/figures.txt"
echo "# SET METHOD best median user system (median, s) faults (median) peak_kb"
cat "$work/figures.txt"
