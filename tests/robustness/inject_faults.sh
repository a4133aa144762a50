#!/usr/bin/env bash
# Fault injection: runs tavelin-cli convert over a few tagged files once cleanly, then once for
# every call of each system call below that fails the way a device fails (strace's inject),
# and checks what every run leaves: a run that says it succeeded has made every copy exactly as
# the clean run did; a run that failed said so (exit status 1, a summary, a failure line), and
# every copy it left under a final name is whole; no run ends by a signal or leaves a temporary
# file behind. Prints the counts; exits 1 on a run that breaks these.
#   tests/robustness/inject_faults.sh [MAX_CALLS_PER_SYSCALL]   (default 120, past every read
#   of the largest file)
# TAVELIN_CONVERT_ARGS: more options for every run (say "--device car --style 33").
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
max="${1:-120}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A copy of its own, which a build meanwhile leaves alone, with the built-in options.
cli="$work/tavelin-cli"
cp "$root/build/bin/tavelin-cli" "$cli"
src="$work/src"
mkdir -p "$src"

ffmpeg -nostdin -loglevel error -f lavfi -i sine=d=1 -ac 2 -fflags +bitexact "$work/tone.wav"
flac -s -T TITLE=봄날 -T ARTIST=가수 -o "$src/봄날.flac" "$work/tone.wav"
ffmpeg -nostdin -loglevel error -i "$work/tone.wav" -c:a aac -metadata title=가을 "$src/가을.m4a"
oggenc -Q -t 여름 -o "$src/여름.ogg" "$work/tone.wav"
python3 - "$src/겨울.mp3" <<'EOF'
import sys
title = "겨울".encode("cp949")
frame = b"TIT2" + (len(title) + 1).to_bytes(4, "big") + b"\0\0\0" + title
tag = b"ID3\3\0\0" + bytes([0, 0, 0, len(frame)]) + frame
audio = (b"\xff\xfb\x90\x64" + bytes(413)) * 20
open(sys.argv[1], "wb").write(tag + audio)
EOF
head -c 300000 /dev/urandom >"$src/잡음.bin"
# Files larger than the tag steps' 64 KiB read-ahead, tagged as mutagen lays them out: a 90 KB
# cover, whose Ogg header pages of about 4 KiB straddle the read-ahead's end.
head -c 90000 /dev/urandom >"$work/cover.png"
oggenc -Q -o "$src/큰 여름.ogg" "$work/tone.wav"
opusenc --quiet "$work/tone.wav" "$src/큰 봄.opus"
flac -s -o "$src/큰 봄날.flac" "$work/tone.wav"
ffmpeg -nostdin -loglevel error -i "$work/tone.wav" -c:a aac "$src/큰 가을.m4a"
ffmpeg -nostdin -loglevel error -i "$work/tone.wav" -c:a libmp3lame -id3v2_version 0 \
    "$src/큰 겨울.mp3"
for file in "$src"/큰*; do
    /usr/bin/python3 "$root/tests/robustness/add_cover.py" "$file" "$work/cover.png"
done

run() {  # run OUT [strace arguments...]: the run's exit status; its output in OUT.log
    local out="$1"
    shift
    rm -rf "$out"
    if [ $# -gt 0 ]; then
        strace -f -qq -o /dev/null "$@" "$cli" convert ${TAVELIN_CONVERT_ARGS:-} --sync --out "$out" "$src"/* \
            >"$out.log" 2>&1 </dev/null
    else
        "$cli" convert ${TAVELIN_CONVERT_ARGS:-} --sync --out "$out" "$src"/* >"$out.log" 2>&1 </dev/null
    fi
}

run "$work/clean"
[ $? -eq 0 ] || { echo "the clean run failed"; cat "$work/clean.log"; exit 1; }
if grep -q "kept as they were" "$work/clean.log"; then
    echo "the clean run kept some tags as they were"; cat "$work/clean.log"; exit 1
fi

broken=0 runs=0 succeeded=0 failed=0 unloaded=0
check() {  # check SYSCALL ERROR WHEN STATUS
    local out="$work/out" name
    # A fault in the dynamic loader's own calls: the program never ran.
    if [ "$4" -eq 127 ] && grep -q "error while loading shared libraries" "$out.log"; then
        unloaded=$((unloaded + 1))
        return
    fi
    runs=$((runs + 1))
    if [ "$4" -gt 1 ]; then
        echo "BROKEN ($1 $2 at call $3): exit status $4"
        broken=$((broken + 1))
        return
    fi
    if find "$out" -name '.tavelin-*' ! -name '.tavelin-copies' 2>/dev/null | grep -q .; then
        echo "BROKEN ($1 $2 at call $3): a temporary file was left"
        broken=$((broken + 1))
    fi
    for name in "$work/clean"/*; do
        name="$(basename "$name")"
        if [ -e "$out/$name" ] && ! cmp -s "$out/$name" "$work/clean/$name"; then
            echo "BROKEN ($1 $2 at call $3): $name is not the copy it should be"
            broken=$((broken + 1))
        elif [ ! -e "$out/$name" ] && [ "$4" -eq 0 ]; then
            echo "BROKEN ($1 $2 at call $3): succeeded without $name"
            broken=$((broken + 1))
        fi
    done
    # A fault must fail a file, never pass for a difference that keeps its tags unromanized.
    if grep -q "kept as they were" "$out.log"; then
        echo "BROKEN ($1 $2 at call $3): a copy was reported as made with its tags kept"
        broken=$((broken + 1))
    fi
    if [ "$4" -eq 0 ]; then
        succeeded=$((succeeded + 1))
    elif { grep -qE '^[0-9]+ copied' "$out.log" && grep -qE '^Failed: ' "$out.log"; } ||
        grep -q "^tavelin-cli: " "$out.log"; then
        failed=$((failed + 1))
    else
        echo "BROKEN ($1 $2 at call $3): failed without saying so"
        sed 's/^/    /' "$out.log" | tail -n 5
        broken=$((broken + 1))
    fi
}

for fault in write:EIO write:ENOSPC pwrite64:EIO copy_file_range:EIO copy_file_range:ENOSPC \
    pread64:EIO read:EIO fsync:EIO syncfs:EIO fdatasync:EIO linkat:EIO renameat2:EIO \
    openat:EIO newfstatat:EIO fstat:EIO getdents64:EIO mkdir:EIO; do
    syscall="${fault%%:*}" error="${fault##*:}"
    for when in $(seq 1 "$max"); do
        run "$work/out" -e "trace=$syscall" -e "inject=$syscall:error=$error:when=$when"
        status=$?
        check "$syscall" "$error" "$when" "$status"
    done
done
echo "$runs runs with a fault: $succeeded succeeded (the fault met nothing that mattered)," \
    "$failed failed and said so, $broken broken ($unloaded faults met the loader, not the program)"
[ "$broken" -eq 0 ]
