#!/usr/bin/env bash
# Conversion runs against a plain `cp` and `rsync` of the same files, interleaved in random
# order with a fresh output folder and a `sync` before every timed run, after a round that is
# not timed (bench/interleaved.py), and records the figures in bench/results/convert.txt:
# - MP3s of 20 KB, 1,000 and 10,000 of them, where a file's own cost shows; 1,000 MP3s of
#   about 1 MB (ID3v1 and ID3v2.3 tags with CP949 Korean texts, Korean names), and a music
#   library's 100 files of 3-4 MB, half with a 100 KB cover picture;
# - 10,000 files of a few bytes in a tree of 100 folders, and 100,000 in one folder (against
#   `cp -r` and `rsync -r`; its peak memory too);
# - 100 FLAC, 100 M4A and 100 Ogg (half Vorbis, half Opus) files, each of its own: its length,
#   tags and a cover of 200 to 500 KB (bench/make_varied.py);
# - page faults and peak memory of every run (also for one file of 1 MB and of 200 MB);
# - what flushing costs: into a FAT image mounted through FUSE (always flushed) against cp,
#   and on this disk with --sync against without.
#   bench/convert_run.sh [COUNT] [LIBRARY_COUNT] [ROUNDS]     (default 1000, 100 and 5)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" python3 python3-mutagen ffmpeg flac vorbis-tools \
    opus-tools fusefat dosfstools libbenchmark-dev rsync time
BUILD="$TAVELIN_BENCH_BUILD"
build_tavelin_bench
cli="$BUILD/bin/tavelin-cli"
count="${1:-1000}"
# The sets of files against cp and rsync: files listed, then trees.
SETS="mp3-20k mp3-20k-10k small library padded flac-varied m4a-varied ogg-varied tiny-tree folder-100k"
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
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/mp3-20k" "$count" 0.02
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/mp3-20k-10k" $((count * 10)) 0.02
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/library" "$library_count" library
# The same with 2 KiB of padding in each tag, as taggers leave it.
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/padded" "$library_count" library 2048
/usr/bin/python3 "$TAVELIN_ROOT/bench/make_varied.py" "$work" "$library_count"
python3 "$TAVELIN_ROOT/bench/make_many.py" "$work/tiny-tree/음악" $((count * 10)) 100
python3 "$TAVELIN_ROOT/bench/make_many.py" "$work/folder-100k/노래" $((count * 100))
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/big" 1 200
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/one" 1 1
for set in $SETS; do
    echo "$set: $(find "$work/$set" -type f | wc -l) files, $(du -sh "$work/$set" | cut -f1)"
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

python3 - "$work" "$cli" "$rounds" "$stick" "$SETS" > "$work/plan.json" <<'PY'
import glob, json, sys
work, cli, rounds, stick = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
out = f"{work}/out"
# A set's files listed, or its one folder as a tree, against cp and rsync of the same.
def pair(name, folder, target=out, *options, peers=("cp", "rsync")):
    files = sorted(glob.glob(f"{work}/{folder}/*"))
    tree = folder in ("tiny-tree", "folder-100k")
    commands = {"cp": ["cp", "-r", *files, target] if tree else ["cp", *files, target],
                "rsync": ["rsync", "-r" if tree else "-q", *files, target + "/"],
                "tavelin": [cli, "convert", *options, "--out", target, *files]}
    return {"name": name, "out": target,
            "commands": {c: commands[c] for c in (*peers, "tavelin")},
            "ratios": [{"of": ["tavelin"], "to": peer} for peer in peers]}
def alone(name, folder, *options):
    files = sorted(glob.glob(f"{work}/{folder}/*"))
    return {"name": name, "out": out,
            "commands": {"tavelin": [cli, "convert", *options, "--out", out, *files]}}
sets = [pair(n, n) for n in sys.argv[5].split()]
sets += [alone("library-sync", "library", "--sync"), alone("one-200mb", "big"),
         alone("one-1mb", "one")]
if stick:
    sets.append(pair("fat", "few", stick, peers=("cp",)))
json.dump({"rounds": rounds, "warmup": 1, "seed": 2007, "sets": sets}, sys.stdout)
PY
results="$work/figures.txt"
{
    echo "# bench/convert_run.sh, $(date +%F), $rounds interleaved rounds, sync and a fresh folder"
    echo "# before each run, after one round untimed; SET COMMAND best median user system (median,"
    echo "# s) faults (median) peak_kb; SET tavelin/cp and tavelin/rsync: median, lowest and highest"
    echo "# ratio of the rounds' pairs"
} > "$results"
for set in $SETS; do echo "$set files $(find "$work/$set" -type f | wc -l)" >> "$results"; done
python3 "$TAVELIN_ROOT/bench/interleaved.py" "$work/plan.json" "$results"
cp "$results" "$TAVELIN_ROOT/bench/results/convert.txt"
cat "$results"
