#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (not part of the tests).
#   fuzz/run.sh [SECONDS_PER_TARGET]     (default 600)
# Crashes land in fuzz/findings/<target>/; the corpora grow in fuzz/corpus/<target>/.
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" clang libclang-rt-14-dev
BUILD="$TAVELIN_ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$TAVELIN_ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVELIN_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target fuzz_romanize fuzz_options_load fuzz_tags

seconds="${1:-600}"
fixtures="$TAVELIN_ROOT/tests/fixtures"
for target in fuzz_romanize fuzz_options_load fuzz_tags; do
    corpus="$TAVELIN_ROOT/fuzz/corpus/$target"
    findings="$TAVELIN_ROOT/fuzz/findings/$target"
    mkdir -p "$corpus" "$findings"
    case $target in
        fuzz_options_load) cp -n "$fixtures"/*.xml "$corpus"/ ;;
        fuzz_tags) cp -n "$fixtures"/*.mp3 "$corpus"/ ;;
    esac
    echo "== $target for $seconds s"
    # id3lib's ID3_Tag::Render deletes an iterator through its base inside the library.
    ASAN_OPTIONS=new_delete_type_mismatch=0 "$BUILD/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$findings/" \
        -max_len=65536 "$corpus" 2>&1 | tail -n 3 || true
done
