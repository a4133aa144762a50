#!/usr/bin/env bash
# Conversion runs against a plain `cp` of the same files, timed in the same run, and records
# the figures in bench/results/convert.txt:
# - 1,000 MP3 files of about 1 MB (ID3v1 and ID3v2.3 tags with CP949 Korean texts, Korean
#   names), and a music library's 100 files of 3-4 MB, half with a 100 KB cover picture;
# - as many FLAC and M4A files of 3-4 MB, tagged in Korean with a cover picture;
# - page faults of each whole run, and peak memory (also for one file of 1 MB and of 200 MB);
# - what flushing costs: into a FAT image mounted through FUSE (always flushed) against cp,
#   and on this disk with --sync against without.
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
cleanup() {
    mountpoint -q "$work/stick" && fusermount -u "$work/stick"
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
results="$work/figures.txt"
: > "$results"

python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/small" "$count" 1
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/library" "$library_count" library
echo "made $count files of $(du -sh "$work/small" | cut -f1) and $library_count of $(du -sh "$work/library" | cut -f1)"

# folder, one tagged file, count: the file under count Korean names
copies() {
    mkdir -p "$1"
    for i in $(seq 1 "$3"); do cp "$2" "$1/노래 $i.${2##*.}"; done
}
# 40 s of noise as FLAC (about 3.5 MB) and 110 s as AAC at 256 kb/s (about 3.5 MB), tagged in
# Korean as the encoders and a tagger leave them, with a 100 KB cover picture.
ffmpeg -loglevel error -f lavfi -i anoisesrc=d=40:a=0.3 -ac 2 -fflags +bitexact "$work/noise.wav"
head -c 100000 /dev/urandom > "$work/cover.jpg"
flac -s --picture="3|image/jpeg||500x500x24|$work/cover.jpg" -T TITLE=봄날 -T ARTIST=가수 \
    -T ALBUM="韓國 노래" -T GENRE=발라드 -o "$work/tagged.flac" "$work/noise.wav"
ffmpeg -loglevel error -f lavfi -i anoisesrc=d=110:a=0.3 -ac 2 -c:a aac -b:a 256k \
    -metadata title=봄날 -metadata artist=가수 -metadata album="韓國 노래" "$work/tagged.m4a"
/usr/bin/python3 -c "
import sys
from mutagen.mp4 import MP4, MP4Cover
f = MP4(sys.argv[1]); f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read())]; f.save()
" "$work/tagged.m4a" "$work/cover.jpg"
copies "$work/flac" "$work/tagged.flac" "$library_count"
copies "$work/m4a" "$work/tagged.m4a" "$library_count"
echo "made $library_count FLAC files of $(du -sh "$work/flac" | cut -f1) and $library_count M4A files of $(du -sh "$work/m4a" | cut -f1)"

# name, folder, target folder[, tavelin options]: cp against tavelin-cli, 10 runs each
compare() {
    local name=$1 from=$2 to=$3
    shift 3
    hyperfine --runs 10 --warmup 1 --export-json "$work/$name.json" \
        --prepare "rm -rf $to/*" \
        -n cp "cp $from/* $to/" \
        -n tavelin "$cli convert $* --out $to $from/* > /dev/null" > /dev/null
    python3 - "$work/$name.json" "$name" >> "$results" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"{sys.argv[2]}_{r['command']} {r['mean']:.4f} {r['min']:.4f}")
PY
}
faults() {  # name, folder: page faults of one whole run of each
    local name=$1 from=$2 files
    files=$(ls "$from" | wc -l)
    rm -rf "$work/out"/*
    /usr/bin/time -f %R -o "$work/f" cp "$from"/* "$work/out/"
    echo "${name}_faults_cp $(cat "$work/f") $files" >> "$results"
    rm -rf "$work/out"/*
    /usr/bin/time -f %R -o "$work/f" "$cli" convert --out "$work/out" "$from"/* > /dev/null
    echo "${name}_faults_tavelin $(cat "$work/f") $files" >> "$results"
}
mkdir -p "$work/out"
compare small "$work/small" "$work/out"
compare library "$work/library" "$work/out"
compare flac "$work/flac" "$work/out"
compare m4a "$work/m4a" "$work/out"
faults small "$work/small"
faults library "$work/library"
hyperfine --runs 3 --export-json "$work/sync.json" --prepare "rm -rf $work/out/*" \
    -n tavelin-sync "$cli convert --sync --out $work/out $work/library/* > /dev/null" > /dev/null
python3 -c "import json,sys; r=json.load(open('$work/sync.json'))['results'][0]; print(f\"library_tavelin_sync {r['mean']:.4f} {r['min']:.4f}\")" >> "$results"

# A USB stick: a FAT image through FUSE, where every copy is flushed.
if [ -w /dev/fuse ] && command -v fusefat > /dev/null; then
    truncate -s 1G "$work/stick.img"
    mkfs.vfat "$work/stick.img" > /dev/null
    mkdir "$work/stick"
    fusefat -o rw+ "$work/stick.img" "$work/stick"
    few="$work/few"
    mkdir "$few"
    cp "$(ls -d "$work"/library/* | head -1)" "$few/a.mp3"
    for i in $(seq 2 20); do cp "$few/a.mp3" "$few/$i.mp3"; done
    compare fat "$few" "$work/stick"
    fusermount -u "$work/stick"
fi

peak() {  # prints the peak resident memory in KB of a whole command
    rm -rf "$work/out"/*
    /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null
    cat "$work/rss"
}
echo "peak_kb_library $(peak "$cli" convert --out "$work/out" "$work"/library/*)" >> "$results"
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/big" 1 200
echo "peak_kb_200mb $(peak "$cli" convert --out "$work/out" "$work"/big/*)" >> "$results"
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/one" 1 1
echo "peak_kb_1mb $(peak "$cli" convert --out "$work/out" "$work"/one/*)" >> "$results"

{
    echo "# bench/convert_run.sh, $(date +%F): mean and best of 10 runs in seconds, warm cache;"
    echo "# faults: page faults of one whole run and its number of files"
    cat "$results"
} > "$TAVELIN_ROOT/bench/results/convert.txt"
cat "$TAVELIN_ROOT/bench/results/convert.txt"
"$TAVELIN_ROOT/bench/goals.sh"
