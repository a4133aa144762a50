#!/usr/bin/env bash
# Times `tavelin-cli romanize` against ICU's Hangul-Latin transliterator (uconv) and
# Python's unidecode as whole processes, interleaved in random order (bench/interleaved.py),
# on two texts: generated mixed Korean (make_korean_text.py) and Korean as names and tags hold
# it (make_realistic_text.py: dictionary words, Hanja, English, 0.5% characters CP949 lacks).
# Tavelin runs as written (style 0), as pronounced (8) and reading Hanja as words (16), on the
# cores there are and (styles 0 and 8) on one core alone; on one core too, the realistic text
# against the same text with characters CP949 has in the places of those it lacks, at one
# character in 200 and one in 20.
# Records the figures in bench/results/romanize.txt.
#   bench/romanize_text.sh [SIZE_MB] [ROUNDS]     (default 22 and 5)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" util-linux icu-devtools python3 python3-unidecode hunspell-ko \
    libbenchmark-dev time
BUILD="$TAVELIN_BENCH_BUILD"
build_tavelin_bench

size_mb="${1:-22}"
rounds="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$TAVELIN_ROOT/bench/make_korean_text.py" "$size_mb" > "$work/generated.txt"
python3 "$TAVELIN_ROOT/bench/make_realistic_text.py" "$size_mb" > "$work/realistic.txt"
for rate in 0.005 0.05; do
    python3 "$TAVELIN_ROOT/bench/make_realistic_text.py" "$size_mb" --rate=$rate > "$work/outside-$rate.txt"
    python3 "$TAVELIN_ROOT/bench/make_realistic_text.py" "$size_mb" --rate=$rate --within \
        > "$work/within-$rate.txt"
done
export LC_ALL=C.UTF-8

python3 - "$work" "$BUILD/bin/tavelin-cli" "$rounds" > "$work/plan.json" <<'PY'
import json, os, sys
work, cli, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
one_core = str(min(os.sched_getaffinity(0)))
peers = {"uconv": ["uconv", "-x", "Hangul-Latin"],
         "unidecode": ["/usr/bin/python3", "-c", "import sys; from unidecode import unidecode; "
                       "sys.stdout.write(unidecode(sys.stdin.read()))"]}
sets = []
for text in ("generated", "realistic"):
    commands = {f"tavelin-{style}": [cli, "romanize", "--style", str(style)] for style in (0, 8, 16)}
    # The same on one core, as on a machine whose other cores are busy.
    commands.update({f"tavelin-{style}-one-core": ["taskset", "-c", one_core, cli, "romanize",
                                                   "--style", str(style)] for style in (0, 8)})
    commands.update(peers)
    ratios = [{"of": list(peers), "to": name} for name in commands if name.startswith("tavelin")]
    ratios.append({"of": ["tavelin-8"], "to": "tavelin-0"})
    sets.append({"name": text, "stdin": f"{work}/{text}.txt", "commands": commands,
                 "ratios": ratios})
# Characters CP949 lacks against characters it has, each text on one core.
commands, ratios = {}, []
for rate in ("0.005", "0.05"):
    for kind in ("outside", "within"):
        commands[f"{kind}-{rate}"] = ["sh", "-c", f"exec taskset -c {one_core} {cli} romanize "
                                      f"< {work}/{kind}-{rate}.txt"]
    ratios.append({"of": [f"outside-{rate}"], "to": f"within-{rate}"})
sets.append({"name": "cp949", "stdin": None, "commands": commands, "ratios": ratios})
json.dump({"rounds": rounds, "seed": 2007, "sets": sets}, sys.stdout)
PY
results="$work/figures.txt"
{
    echo "# bench/romanize_text.sh, $(date +%F), $size_mb MB of each text, $rounds interleaved rounds;"
    echo "# TEXT COMMAND best median user system (median, s) faults (median) peak_kb;"
    echo "# TEXT uconv,unidecode/tavelin-N: the faster peer's time over tavelin's in each round's"
    echo "# pairs (median, lowest, highest): how many times as fast tavelin is"
} > "$results"
python3 "$TAVELIN_ROOT/bench/interleaved.py" "$work/plan.json" "$results"
cp "$results" "$TAVELIN_ROOT/bench/results/romanize.txt"
cat "$results"
