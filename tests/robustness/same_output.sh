#!/usr/bin/env bash
# Behaviour unchanged: builds tavelin-cli of an earlier commit beside this tree's, converts one
# generated corpus with both (files of every tag format made by the real encoders and tagged by
# mutagen, names in UTF-8, in CP949 bytes and in ISO-8859-1 bytes, Hanja, a tree), under every
# style and with and without the Unicode-tags switch, and compares the two: every copy's bytes,
# every name and every log line. Prints what differs; exits 1 if anything does.
#   tests/robustness/same_output.sh [REV]   (default: the commit before the working tree, HEAD)
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
rev="${1:-HEAD}"
work="$(mktemp -d)"
trap 'git -C "$root" worktree remove --force "$work/old" >/dev/null 2>&1; rm -rf "$work"' EXIT

git -C "$root" worktree add --detach "$work/old" "$rev" >/dev/null 2>&1 ||
    { echo "cannot check out $rev"; exit 1; }
for tree in "$work/old" "$root"; do
    cmake -S "$tree" -B "$tree/build-same" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVELIN_BUILD_TESTS=OFF -DTAVELIN_BUILD_UI=OFF >/dev/null &&
        cmake --build "$tree/build-same" -j "$(nproc)" --target tavelin-cli >/dev/null ||
        { echo "cannot build $tree"; exit 1; }
done

src="$work/src"
mkdir -p "$src/가요 모음/韓國 노래" "$src/tree/하나/둘"
ffmpeg -nostdin -loglevel error -f lavfi -i sine=d=1 -ac 2 -fflags +bitexact "$work/tone.wav"
head -c 90000 /dev/urandom >"$work/cover.png"
flac -s -T TITLE=봄날 -T "ARTIST=가수, 둘째" -T ALBUM=韓國 -o "$src/봄날.flac" "$work/tone.wav"
oggenc -Q -t "여름 노래" -a 가수 -l 大韓民國 -o "$src/가요 모음/여름.ogg" "$work/tone.wav"
opusenc --quiet --title "가을 밤" --artist "신라 밤" "$work/tone.wav" "$src/가을.opus"
ffmpeg -nostdin -loglevel error -i "$work/tone.wav" -c:a aac -metadata title="겨울 눈" \
    -metadata artist=조용필 "$src/겨울.m4a"
ffmpeg -nostdin -loglevel error -i "$work/tone.wav" -c:a libmp3lame -id3v2_version 0 \
    "$src/韓國 노래.mp3"
for file in "$src/봄날.flac" "$src/가요 모음/여름.ogg" "$src/겨울.m4a" "$src/韓國 노래.mp3"; do
    cp "$file" "${file%.*} 표지.${file##*.}"
    /usr/bin/python3 "$root/tests/robustness/add_cover.py" "${file%.*} 표지.${file##*.}" \
        "$work/cover.png"
done
/usr/bin/python3 - "$src" <<'PYEOF'
import os, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, COMM, TXXX, USLT, TCON
src = sys.argv[1].encode()
cp = lambda t: t.encode("cp949").decode("latin-1")
def mp3(name, frames, version):
    path = os.path.join(src, name)
    with open(path, "wb") as f:
        f.write((b"\xff\xfb\x90\x64" + bytes(413)) * 30)
    tag = ID3()
    for frame in frames: tag.add(frame)
    tag.save(path, v2_version=version)
mp3("노래 2.3.mp3".encode(), [TIT2(encoding=1, text="봄날은 간다"), TPE1(encoding=1, text="한영애"),
    COMM(encoding=1, lang="kor", desc="", text="좋은 노래"), TXXX(encoding=1, desc="mood", text="밝음")], 3)
mp3("노래 2.4.mp3".encode(), [TIT2(encoding=3, text="서울의 달"), TPE1(encoding=3, text=["가수", "Beyoncé"]),
    USLT(encoding=3, lang="kor", desc="", text="첫 줄\n둘째 줄"), TCON(encoding=3, text="발라드")], 4)
mp3("팔비트.mp3".encode(), [TIT2(encoding=0, text=cp("낙동강")), TPE1(encoding=0, text="Die Ärzte"),
    TALB(encoding=0, text=cp("大韓 노래"))], 3)
# Names that are no UTF-8: CP949 bytes, as Korean Windows wrote them, and ISO-8859-1 bytes.
open(os.path.join(src, "강물".encode("cp949") + b".txt"), "w").write("cp949 name")
open(os.path.join(src, "Ångström".encode("latin-1") + b".txt"), "w").write("latin-1 name")
for name in ["부엌.txt", "부억.txt", "한.txt", "Han.txt", "신라 종로 국물.txt", "女子의 一生.txt",
             "tree/하나/둘/셋.txt", "tree/하나/넷.txt", "가요 모음/韓國 노래/독립문.txt", "값없이.txt"]:
    open(os.path.join(src, name.encode()), "w").write(name)
PYEOF

failed=0 runs=0
for style in $(seq 0 31); do
    for unicode in "" --unicode-tags; do
        runs=$((runs + 1))
        for side in old new; do
            cli="$work/old/build-same/bin/tavelin-cli"
            [ "$side" = new ] && cli="$root/build-same/bin/tavelin-cli"
            out="$work/out-$side"
            rm -rf "$out"
            (cd "$src" && "$cli" convert --options /nonexistent --style "$style" $unicode \
                --out "$out" ./* >"$work/$side.log" 2>&1)
            echo "exit $?" >>"$work/$side.log"
        done
        if ! diff -q "$work/old.log" "$work/new.log" >/dev/null; then
            echo "style $style $unicode: the logs differ"
            diff "$work/old.log" "$work/new.log" | head -n 10
            failed=$((failed + 1))
        fi
        # The record of copies is the newer build's own; the copies themselves must not differ.
        if ! diff -r -q -x .tavelin-copies "$work/out-old" "$work/out-new" >/dev/null; then
            echo "style $style $unicode: the copies differ"
            diff -r -q -x .tavelin-copies "$work/out-old" "$work/out-new" | head -n 10
            failed=$((failed + 1))
        fi
    done
done
copies="$(find "$work/out-new" -type f | wc -l)"
echo "$runs runs of $copies copies each against $(git -C "$root" rev-parse --short "$rev"): $failed differ"
[ "$failed" -eq 0 ]
