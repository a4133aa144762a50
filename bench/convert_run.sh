#!/usr/bin/env bash
# A conversion run over 1,000 MP3 files of about 1 MB (ID3v1 and ID3v2.3 tags with CP949
# Korean texts, Korean names): `tavelin-cli convert` against a plain `cp` of the same files
# and against `cp` followed by a tag rewrite with `mid3v2` per file. Prints seconds per
# 1,000 files, ratios to cp, peak memory (also for one 200 MB file), and how often id3lib
# rewrites a whole copy with and without padding in the source tags.
#   bench/convert_run.sh [COUNT]     (default 1000)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" hyperfine python3 python3-mutagen strace time \
    libbenchmark-dev
BUILD="$TAVELIN_ROOT/build-bench"
TAVELIN_BUILD="$BUILD" build_tavelin -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_BENCH=ON \
    -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_UI=OFF >/dev/null
cli="$BUILD/cli/tavelin-cli"
count="${1:-1000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/src" "$count" 1
echo "made $count files of $(du -sh "$work/src" | cut -f1) in all"

hyperfine --runs 3 --export-json "$work/times.json" --prepare "rm -rf $work/out; mkdir $work/out" \
    -n cp "cp $work/src/*.mp3 $work/out/" \
    -n tavelin "$cli convert --out $work/out $work/src/*.mp3 > /dev/null"
hyperfine --runs 1 --export-json "$work/mid3v2.json" --prepare "rm -rf $work/out; mkdir $work/out" \
    -n cp+mid3v2 "cp $work/src/*.mp3 $work/out/ && for f in $work/out/*.mp3; do mid3v2 --song=Title --artist=Artist \"\$f\"; done"

peak() {  # prints the peak resident memory in MB of a whole command
    rm -rf "$work/out"
    /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null
    echo "$(($(cat "$work/rss") / 1024)) MB"
}
rss_many=$(peak "$cli" convert --out "$work/out" "$work"/src/*.mp3)
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/big" 1 200
rss_big=$(peak "$cli" convert --out "$work/out" "$work"/big/*.mp3)
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/one" 1 1
rss_one=$(peak "$cli" convert --out "$work/out" "$work"/one/*.mp3)

rewrites() {  # padding: how many of 100 copies id3lib rewrites whole
    rm -rf "$work/pad" "$work/out"
    python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/pad" 100 1 "$1"
    strace -f -e trace=rename -o "$work/strace" "$cli" convert --out "$work/out" "$work"/pad/*.mp3 > /dev/null
    grep -c 'rename(' "$work/strace" || true
}

python3 - "$work/times.json" "$work/mid3v2.json" "$count" <<PY
import json, sys
t = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
t.update({r["command"]: r["mean"] for r in json.load(open(sys.argv[2]))["results"]})
per = 1000 / int(sys.argv[3])
print()
print("seconds per 1,000 files:")
for name in ("cp", "tavelin", "cp+mid3v2"):
    print(f"  {name:10} {t[name] * per:7.2f} s   {t[name] / t['cp']:5.2f} x cp")
PY
echo "peak memory of tavelin-cli convert: $rss_many for $count files, $rss_one for one 1 MB file, $rss_big for one 200 MB file"
echo "copies id3lib rewrote whole, of 100: no padding $(rewrites 0), 64 bytes $(rewrites 64), 256 bytes $(rewrites 256)"
