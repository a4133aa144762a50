#!/usr/bin/env bash
# Conversion runs against a plain `cp` of the same files, interleaved in random order with a
# fresh output folder and a `sync` before every timed run (bench/interleaved.py), and records
# the figures in bench/results/convert.txt:
# - 1,000 MP3 files of about 1 MB (ID3v1 and ID3v2.3 tags with CP949 Korean texts, Korean
#   names), and a music library's 100 files of 3-4 MB, half with a 100 KB cover picture;
# - as many FLAC, M4A and Ogg (half Vorbis, half Opus) files of 3-4 MB, tagged in Korean
#   with a 100 KB cover picture;
# - page faults and peak memory of every run (also for one file of 1 MB and of 200 MB);
# - what flushing costs: into a FAT image mounted through FUSE (always flushed) against cp,
#   and on this disk with --sync against without.
#   bench/convert_run.sh [COUNT] [LIBRARY_COUNT] [ROUNDS]     (default 1000, 100 and 5)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" python3 python3-mutagen ffmpeg flac vorbis-tools \
    opus-tools fusefat dosfstools libbenchmark-dev
BUILD="$TAVELIN_ROOT/build-bench"
TAVELIN_BUILD="$BUILD" build_tavelin -DCMAKE_BUILD_TYPE=Release -DTAVELIN_BUILD_BENCH=ON \
    -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_UI=OFF >/dev/null
cli="$BUILD/bin/tavelin-cli"
count="${1:-1000}"
library_count="${2:-100}"
rounds="${3:-5}"
work="$(mktemp -d)"
cleanup() {
    mountpoint -q "$work/stick" && fusermount -u "$work/stick"
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8

python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/small" "$count" 1
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/library" "$library_count" library
# The same with 2 KiB of padding in each tag, as taggers leave it.
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/padded" "$library_count" library 2048
"$TAVELIN_ROOT/bench/make_tagged.sh" "$work" "$library_count"
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/big" 1 200
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/one" 1 1
for set in small library padded flac m4a ogg; do
    echo "$set: $(ls "$work/$set" | wc -l) files, $(du -sh "$work/$set" | cut -f1)"
done

# A USB stick: a FAT image through FUSE, where every copy is flushed.
stick=""
if [ -w /dev/fuse ] && command -v fusefat > /dev/null; then
    truncate -s 1G "$work/stick.img"
    mkfs.vfat "$work/stick.img" > /dev/null
    mkdir "$work/stick"
    fusefat -o rw+ "$work/stick.img" "$work/stick"
    mkdir "$work/few"
    for i in $(seq 1 20); do cp "$(ls -d "$work"/library/* | head -1)" "$work/few/$i.mp3"; done
    stick="$work/stick/out"
fi

python3 - "$work" "$cli" "$rounds" "$stick" > "$work/plan.json" <<'PY'
import glob, json, sys
work, cli, rounds, stick = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
out = f"{work}/out"
def pair(name, folder, target=out, *options):
    files = sorted(glob.glob(f"{work}/{folder}/*"))
    return {"name": name, "out": target, "commands": {
        "cp": ["cp", *files, target],
        "tavelin": [cli, "convert", *options, "--out", target, *files]}}
def alone(name, folder, *options):
    files = sorted(glob.glob(f"{work}/{folder}/*"))
    return {"name": name, "out": out,
            "commands": {"tavelin": [cli, "convert", *options, "--out", out, *files]}}
sets = [pair(n, n) for n in ("small", "library", "padded", "flac", "m4a", "ogg")]
sets += [alone("library-sync", "library", "--sync"), alone("one-200mb", "big"),
         alone("one-1mb", "one")]
if stick:
    sets.append(pair("fat", "few", stick))
json.dump({"rounds": rounds, "seed": 2007, "sets": sets}, sys.stdout)
PY
results="$work/figures.txt"
{
    echo "# bench/convert_run.sh, $(date +%F), $rounds interleaved rounds, sync and a fresh folder"
    echo "# before each run; SET COMMAND best median user system (median, s) faults (median) peak_kb;"
    echo "# SET tavelin/cp: median, lowest and highest ratio of the rounds' pairs"
} > "$results"
for set in small library padded flac m4a ogg; do echo "$set files $(ls "$work/$set" | wc -l)" >> "$results"; done
python3 "$TAVELIN_ROOT/bench/interleaved.py" "$work/plan.json" "$results"
cp "$results" "$TAVELIN_ROOT/bench/results/convert.txt"
cat "$results"
