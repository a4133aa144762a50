#!/usr/bin/env bash
# Measures now, with bench/convert_run.sh and bench/romanize_text.sh, and prints the ratios
# the benchmarks are held to from what those runs recorded; says which goal is missed. Timings
# are never asserted in the tests.
#   bench/goals.sh [ROUNDS]     (default 5)
set -euo pipefail
bench="$(dirname "$0")"
rounds="${1:-5}"
"$bench/convert_run.sh" 1000 100 "$rounds"
"$bench/romanize_text.sh" 22 "$rounds"
python3 - "$bench/results" <<'PY'
import os, sys
results = sys.argv[1]

def figures(name):
    lines = {}
    for line in open(os.path.join(results, name)):
        if line.startswith("#") or not line.strip():
            continue
        set_name, command, *numbers = line.split()
        lines[(set_name, command)] = [float(n) for n in numbers]
    return lines

missed = []
def goal(description, value, limit, higher_is_better):
    met = value >= limit if higher_is_better else value <= limit
    sign = ">=" if higher_is_better else "<="
    print(f"{'met   ' if met else 'MISSED'}  {description}: {value:.2f} (goal {sign} {limit})")
    if not met:
        missed.append(description)

convert = figures("convert.txt")
for key, label, limit in (("mp3-20k", "1,000 MP3s of 20 KB", 1.6),
                          ("mp3-20k-10k", "10,000 MP3s of 20 KB", 1.6),
                          ("tiny-tree", "10,000 files of a few bytes in a tree", 1.2),
                          ("folder-100k", "100,000 files in one folder", 1.2),
                          ("library", "100 library MP3s of 3-4 MB", 1.3),
                          ("padded", "the library with 2 KiB of padding in each tag", 1.3),
                          ("small", "1,000 MP3s of 1 MB", 1.5),
                          ("flac-varied", "100 FLAC files, each of its own", 1.5),
                          ("m4a-varied", "100 M4A files, each of its own", 1.5),
                          ("ogg-varied", "100 Ogg Vorbis and Opus files with covers of 200-500 KB",
                           1.5)):
    goal(f"conversion, {label}: time against cp's (median of pairs)",
         convert[(key, "tavelin/cp")][0], limit, False)
    print(f"        against rsync's: {convert[(key, 'tavelin/rsync')][0]:.2f}")
    files = convert[(key, "files")][0]
    extra = (convert[(key, "tavelin")][4] - convert[(key, "cp")][4]) / files
    goal(f"conversion, {label}: page faults a file more than cp's", extra, 10, False)
goal("conversion of 100,000 files in one folder: peak memory, MB",
     convert[("folder-100k", "tavelin")][5] / 1024, 16, False)
peak = max(v[5] for (s, c), v in convert.items() if c == "tavelin")
goal("conversion: peak memory of any run, MB", peak / 1024, 16, False)

romanize = figures("romanize.txt")
for text in ("realistic", "generated"):
    for style in (0, 8):
        goal(f"romanize, {text} text, style {style}: times as fast as the faster peer",
             romanize[(text, f"uconv,unidecode/tavelin-{style}")][0], 25, True)
        # As on a machine whose other cores are busy.
        goal(f"romanize, {text} text, style {style}, on one core: times as fast as the faster peer",
             romanize[(text, f"uconv,unidecode/tavelin-{style}-one-core")][0], 25, True)
for rate, label in (("0.005", "one in 200"), ("0.05", "one in 20")):
    goal(f"romanize on one core, characters CP949 lacks at {label}: time against the same text "
         "with characters it has", romanize[("cp949", f"outside-{rate}/within-{rate}")][0], 1.1,
         False)
print(f"        style 8 takes {romanize[('realistic', 'tavelin-8/tavelin-0')][0]:.2f} times "
      "the time of style 0 on the realistic text")
if missed:
    print(f"{len(missed)} goal(s) missed")
    sys.exit(1)
print("every goal met")
PY
