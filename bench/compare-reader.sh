#!/usr/bin/env bash
# Side by side, in one run: OpenTempFile on a generated 100 MB hand-over file against
# mawk '{n+=NF} END{print n}' merely counting the fields of the same file, alternating, several
# times each; then the peak memory of reading. Both encodings of the generator are measured.
#   bench/compare-reader.sh [BUILD_DIR] [MB] [RUNS]
# BUILD_DIR is a build with -DJWW_BUILD_BENCH=ON (default build/bench-release, configured and
# built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-release}
mb=${2:-100}
runs=${3:-7}
if [ ! -x "$build/bench/read_once" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DJWW_BUILD_BENCH=ON -DJWW_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target read_once generate_handover >/dev/null
fi
data="$build/bench-data"
mkdir -p "$data"
[ -f "$data/utf8-$mb.txt" ] || "$build/bench/generate_handover" "$data/utf8-$mb.txt" --mb "$mb"
[ -f "$data/sjis-$mb.txt" ] || "$build/bench/generate_handover" "$data/sjis-$mb.txt" --mb "$mb" --sjis

seconds() { # the wall time of a command, in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f\n", b - a}'
}
stats() { # minimum and median of the numbers on standard input
    sort -n | awk '{v[NR]=$1} END{printf "min %.3f s, median %.3f s", v[1], v[int((NR+1)/2)]}'
}

for enc in utf8 sjis; do
    file="$data/$enc-$mb.txt"
    flag=""
    [ "$enc" = sjis ] && flag="--sjis"
    : >"$data/reader.times"
    : >"$data/mawk.times"
    cat "$file" >/dev/null  # both start from the page cache
    for _ in $(seq "$runs"); do
        "$build/bench/read_once" "$file" $flag | sed -E 's/OpenTempFile ([0-9.]+) s.*/\1/' >>"$data/reader.times"
        seconds mawk '{n+=NF} END{print n}' "$file" >>"$data/mawk.times"
    done
    echo "$enc, $(du -m "$file" | cut -f1) MB, $runs runs each:"
    echo "  OpenTempFile                   $(stats <"$data/reader.times")"
    echo "  mawk '{n+=NF} END{print n}'    $(stats <"$data/mawk.times")"
    echo "  $("$build/bench/read_once" "$file" $flag | sed -E 's/.*(peak memory.*)/\1/')"
done
