#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each.
#   fuzz/run.sh [SECONDS_PER_TARGET]   (default 600): a fuzzing session; crashes land in
#                                      fuzz/findings/<target>/, the corpora grow in
#                                      fuzz/corpus/<target>/
#   fuzz/run.sh --check                each target over its seeds and a fixed run of inputs
#                                      from a fixed seed: the same every time, as the tests
#                                      run it; exits 1 on a finding
# Inputs reach 1 MiB, well past the tag steps' 64 KiB read-ahead.
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" clang libclang-rt-14-dev
BUILD="$TAVELIN_ROOT/build-fuzz"
TARGETS=(fuzz_romanize fuzz_text_model fuzz_options_load fuzz_tags fuzz_audio_tags)
CC=clang CXX=clang++ cmake -S "$TAVELIN_ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVELIN_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target "${TARGETS[@]}"

# Tagged FLAC, Ogg Vorbis, Opus and M4A files, each behind the byte that picks its format:
# small ones, an Opus file with a cover of 300 KB and a Vorbis file with 2,000 comments.
seed_audio_corpus() {
    local corpus="$1" work
    work="$(mktemp -d)"
    ffmpeg -loglevel error -f lavfi -i sine=d=0.2 -ac 2 -fflags +bitexact "$work/tone.wav"
    flac -s -T TITLE=봄날 -T ARTIST=가수 -T ARTIST=둘째 -o "$work/a.flac" "$work/tone.wav"
    oggenc -Q -t 봄날 -a 가수 -o "$work/a.ogg" "$work/tone.wav"
    opusenc --quiet --title 봄날 --artist 가수 "$work/tone.wav" "$work/a.opus"
    head -c 300000 /dev/urandom >"$work/noise"
    { printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\1\0\0\0\1\0\x08\x02\0\0\0\0\0\0\0'
      cat "$work/noise"; } >"$work/cover.png"
    opusenc --quiet --picture "$work/cover.png" --title 봄날 "$work/tone.wav" "$work/cover.opus"
    seq 2000 | sed 's/^/COMMENT=노래 /' >"$work/comments.txt"
    cp "$work/a.ogg" "$work/many.ogg"
    vorbiscomment -w -c "$work/comments.txt" "$work/many.ogg"
    ffmpeg -loglevel error -i "$work/tone.wav" -c:a aac -metadata title=봄날 \
        -metadata artist=가수 "$work/a.m4a"
    ffmpeg -loglevel error -i "$work/a.m4a" -c copy -movflags +faststart "$work/first.m4a"
    # A 90 KB cover as mutagen lays it out: Ogg header pages of about 4 KiB, one of which
    # straddles the 64 KiB read-ahead.
    cp "$work/a.ogg" "$work/mutagen.ogg"
    cp "$work/a.flac" "$work/mutagen.flac"
    head -c 90000 "$work/noise" >"$work/cover90k.png"
    local file byte
    for file in mutagen.ogg mutagen.flac; do
        /usr/bin/python3 "$TAVELIN_ROOT/tests/robustness/add_cover.py" "$work/$file" \
            "$work/cover90k.png"
    done
    for file in a.flac a.ogg a.opus cover.opus many.ogg a.m4a first.m4a mutagen.ogg mutagen.flac; do
        case $file in *.flac) byte='\x00' ;; *.ogg | *.opus) byte='\x01' ;; *) byte='\x02' ;; esac
        { printf "$byte"; cat "$work/$file"; } >"$corpus/seed-$file"
    done
    rm -rf "$work"
}

mode="${1:-600}"
fixtures="$TAVELIN_ROOT/tests/fixtures"
found=0
for target in "${TARGETS[@]}"; do
    corpus="$TAVELIN_ROOT/fuzz/corpus/$target"
    findings="$TAVELIN_ROOT/fuzz/findings/$target"
    mkdir -p "$corpus" "$findings"
    case $target in
        fuzz_options_load) cp -n "$fixtures"/*.xml "$corpus"/ ;;
        fuzz_tags) cp -n "$fixtures"/*.mp3 "$corpus"/ ;;
        fuzz_audio_tags) ls "$corpus"/seed-mutagen* >/dev/null 2>&1 || seed_audio_corpus "$corpus" ;;
    esac
    if [ "$mode" = --check ]; then
        echo "== $target: its seeds, then 2000 inputs from seed 1"
        runs=(-runs=2000 -seed=1)
    else
        echo "== $target for $mode s"
        # Inputs of any length from the start, not grown slowly from the seeds' sizes.
        runs=(-max_total_time="$mode" -len_control=0)
    fi
    if ! "$BUILD/fuzz/$target" "${runs[@]}" -max_len=1048576 -artifact_prefix="$findings/" \
        "$corpus" >"$findings/last-run.log" 2>&1; then
        found=1
        tail -n 30 "$findings/last-run.log"
    fi
    tail -n 2 "$findings/last-run.log"
done
[ "$mode" != --check ] || exit "$found"
