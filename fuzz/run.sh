#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (not part of the tests).
#   fuzz/run.sh [SECONDS_PER_TARGET]     (default 600)
# Crashes land in fuzz/findings/<target>/; the corpora grow in fuzz/corpus/<target>/.
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" clang libclang-rt-14-dev
BUILD="$TAVELIN_ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$TAVELIN_ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVELIN_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target fuzz_romanize fuzz_options_load fuzz_tags fuzz_audio_tags

# Small tagged FLAC, Ogg Vorbis, Opus and M4A files, each behind the byte that picks its format.
seed_audio_corpus() {
    local corpus="$1" work
    work="$(mktemp -d)"
    ffmpeg -loglevel error -f lavfi -i sine=d=0.2 -ac 2 -fflags +bitexact "$work/tone.wav"
    flac -s -T TITLE=봄날 -T ARTIST=가수 -T ARTIST=둘째 -o "$work/a.flac" "$work/tone.wav"
    oggenc -Q -t 봄날 -a 가수 -o "$work/a.ogg" "$work/tone.wav"
    opusenc --quiet --title 봄날 --artist 가수 "$work/tone.wav" "$work/a.opus"
    ffmpeg -loglevel error -i "$work/tone.wav" -c:a aac -metadata title=봄날 \
        -metadata artist=가수 "$work/a.m4a"
    ffmpeg -loglevel error -i "$work/a.m4a" -c copy -movflags +faststart "$work/first.m4a"
    local file byte
    for file in a.flac a.ogg a.opus a.m4a first.m4a; do
        case $file in *.flac) byte='\x00' ;; *.ogg | *.opus) byte='\x01' ;; *) byte='\x02' ;; esac
        { printf "$byte"; cat "$work/$file"; } >"$corpus/seed-$file"
    done
    rm -rf "$work"
}

seconds="${1:-600}"
fixtures="$TAVELIN_ROOT/tests/fixtures"
for target in fuzz_romanize fuzz_options_load fuzz_tags fuzz_audio_tags; do
    corpus="$TAVELIN_ROOT/fuzz/corpus/$target"
    findings="$TAVELIN_ROOT/fuzz/findings/$target"
    mkdir -p "$corpus" "$findings"
    case $target in
        fuzz_options_load) cp -n "$fixtures"/*.xml "$corpus"/ ;;
        fuzz_tags) cp -n "$fixtures"/*.mp3 "$corpus"/ ;;
        fuzz_audio_tags) seed_audio_corpus "$corpus" ;;
    esac
    echo "== $target for $seconds s"
    # id3lib's ID3_Tag::Render deletes an iterator through its base inside the library.
    ASAN_OPTIONS=new_delete_type_mismatch=0 "$BUILD/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$findings/" \
        -max_len=65536 "$corpus" 2>&1 | tail -n 3 || true
done
