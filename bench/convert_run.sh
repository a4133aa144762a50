#!/usr/bin/env bash
# Conversion runs against a plain `cp` of the same files, on two sets: 1,000 MP3 files of
# about 1 MB (ID3v1 and ID3v2.3 tags with CP949 Korean texts, Korean names), and a music
# library's 100 files of 3-4 MB, half with a 100 KB cover picture. Also `cp` followed by a
# tag rewrite with `mid3v2` per file, system calls per copy, and peak memory (for one file
# of 1 MB and one of 200 MB too).
#   bench/convert_run.sh [COUNT] [LIBRARY_COUNT]     (default 1000 and 100)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" hyperfine python3 python3-mutagen strace time \
    libbenchmark-dev
BUILD="$TAVELIN_ROOT/build-bench"
TAVELIN_BUILD="$BUILD" build_tavelin -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_BENCH=ON \
    -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_UI=OFF >/dev/null
cli="$BUILD/bin/tavelin-cli"
count="${1:-1000}"
library_count="${2:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/src" "$count" 1
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/lib" "$library_count" library
echo "made $count files of $(du -sh "$work/src" | cut -f1) and $library_count of $(du -sh "$work/lib" | cut -f1)"

compare() {  # set name, source folder: cp against tavelin-cli, 5 runs each, warm cache
    hyperfine --runs 5 --warmup 1 --export-json "$work/$1.json" \
        --prepare "rm -rf $work/out; mkdir $work/out" \
        -n cp "cp $2/*.mp3 $work/out/" \
        -n tavelin "$cli convert --out $work/out $2/*.mp3 > /dev/null" > /dev/null
}
compare small "$work/src"
compare library "$work/lib"
hyperfine --runs 1 --export-json "$work/mid3v2.json" --prepare "rm -rf $work/out; mkdir $work/out" \
    -n cp+mid3v2 "cp $work/src/*.mp3 $work/out/ && for f in $work/out/*.mp3; do mid3v2 --song=Title --artist=Artist \"\$f\"; done" > /dev/null

peak() {  # prints the peak resident memory in MB of a whole command
    rm -rf "$work/out"
    /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null
    echo "$(($(cat "$work/rss") / 1024)) MB"
}
rss_many=$(peak "$cli" convert --out "$work/out" "$work"/lib/*.mp3)
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/big" 1 200
rss_big=$(peak "$cli" convert --out "$work/out" "$work"/big/*.mp3)
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/one" 1 1
rss_one=$(peak "$cli" convert --out "$work/out" "$work"/one/*.mp3)

rm -rf "$work/out"
strace -f -c -o "$work/strace" "$cli" convert --out "$work/out" "$work"/lib/*.mp3 > /dev/null

python3 - "$work" "$count" "$library_count" <<PY
import json, sys
work, count, library = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def means(name):
    return {r["command"]: r["mean"] for r in json.load(open(f"{work}/{name}.json"))["results"]}
small, lib, mid = means("small"), means("library"), means("mid3v2")
print()
print(f"{count} files of 1 MB:")
for name, t in (("cp", small["cp"]), ("tavelin", small["tavelin"]), ("cp+mid3v2", mid["cp+mid3v2"])):
    print(f"  {name:10} {t:7.3f} s   {t / small['cp']:5.2f} x cp")
print(f"{library} library files of 3-4 MB, half with a cover picture:")
for name in ("cp", "tavelin"):
    print(f"  {name:10} {lib[name]:7.3f} s   {lib[name] / lib['cp']:5.2f} x cp")
print(f"system calls per library copy:")
for line in open(f"{work}/strace"):
    parts = line.split()
    if len(parts) >= 5 and parts[-1] in ("read", "pread64", "lseek", "write", "copy_file_range"):
        print(f"  {parts[-1]:16} {int(parts[3]) / library:6.1f}")
PY
echo "peak memory of tavelin-cli convert: $rss_many for $library_count library files, $rss_one for one 1 MB file, $rss_big for one 200 MB file"
