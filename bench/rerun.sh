#!/usr/bin/env bash
# A rerun that finds everything in step: tavelin-cli convert over a tree whose copies and
# record are there already, against rsync -a --dry-run of the same tree to a full copy of it,
# whole processes timed in interleaved pairs after a warm-up (farm-bench), for 10,000 files of
# a few bytes in 100 folders and 10,000 MP3s of 20 KB; records bench/results/rerun.txt.
#   bench/rerun.sh [ROUNDS]     (default 7)
source "$(dirname "$0")/../scripts/common.sh"
ensure_packages "${TAVELIN_PACKAGES[@]}" python3 rsync >&2
BUILD="$TAVELIN_BENCH_BUILD"
build_tavelin_bench
cli="$BUILD/bin/tavelin-cli"
rounds="${1:-7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
python3 "$TAVELIN_ROOT/bench/make_many.py" "$work/tiny-tree/음악" 10000 100
python3 "$TAVELIN_ROOT/bench/make_mp3s.py" "$work/mp3-20k/노래" 10000 0.02
results="$TAVELIN_ROOT/bench/results/rerun.txt"
{
    echo "An unchanged rerun against rsync -a --dry-run, $(date -u +%F), $(nproc) cores;"
    echo "farm-bench, $rounds interleaved pairs after a warm-up; quote the medians."
} >"$results"
for set in tiny-tree mp3-20k; do
    source_tree="$work/$set"
    "$cli" convert --out "$work/$set-copies" "$source_tree" >/dev/null
    rsync -a "$source_tree/" "$work/$set-mirror/"
    {
        echo
        echo "== $set: $(find "$source_tree" -type f | wc -l) files"
        farm-bench -n "$rounds" --timeout 600 \
            --vs "rsync -a --dry-run $source_tree/ $work/$set-mirror/" \
            -- sh -c "exec '$cli' convert --out '$work/$set-copies' '$source_tree' >/dev/null 2>&1"
    } | tee -a "$results"
done
