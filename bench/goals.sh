#!/usr/bin/env bash
# Prints the ratios the benchmarks are held to, from the figures they last recorded in
# bench/results/, and says which goal is missed. Timings are never asserted in the tests.
#   bench/goals.sh
results="$(dirname "$0")/results"
python3 - "$results" <<'PY'
import os, sys
results = sys.argv[1]

def figures(name):
    path = os.path.join(results, name)
    if not os.path.exists(path):
        return None
    values = {}
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        key, *numbers = line.split()
        values[key] = [float(n) for n in numbers]
    return values

missed = []
def goal(description, ratio, limit, higher_is_better):
    met = ratio >= limit if higher_is_better else ratio <= limit
    print(f"{'met   ' if met else 'MISSED'}  {description}: {ratio:.2f} (goal {'>=' if higher_is_better else '<='} {limit})")
    if not met:
        missed.append(description)

romanize = figures("romanize.txt")
if romanize:
    peer = min(romanize["uconv"][0], romanize["unidecode"][0])
    goal("romanize: times as fast as the faster peer", peer / romanize["tavelin"][0], 20, True)
    if "tavelin-pronounced" in romanize:
        print(f"        romanize with pronunciation: {romanize['tavelin-pronounced'][0] / romanize['tavelin'][0]:.2f} times the time without")
convert = figures("convert.txt")
if convert:
    for key, label, limit in (("library", "library set (3-4 MB MP3s, half with covers)", 1.3),
                              ("small", "1,000 MP3s of 1 MB", 1.5),
                              ("flac", "FLAC files of 3-4 MB", 1.5),
                              ("m4a", "M4A files of 3-4 MB", 1.5)):
        if f"{key}_tavelin" in convert:
            best = convert[f"{key}_tavelin"][1] / convert[f"{key}_cp"][1]
            goal(f"conversion, {label}: best run against cp's best", best, limit, False)
if missed:
    print(f"{len(missed)} goal(s) missed")
    sys.exit(1)
print("every goal met")
PY
