#!/usr/bin/env bash
# The whole program as the host runs it: a folder with the program and a hand-over file, the
# program started, its reply written. Timed over several runs, on a typical hand-over file of 50
# lines and on the 100 MB file of the reading benchmark.
#   bench/run-program.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a build with -DJWW_BUILD_BENCH=ON (default build/bench-release, configured and
# built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-release}
runs=${2:-7}
if [ ! -x "$build/app/CentreLine" ] || [ ! -x "$build/bench/generate_handover" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DJWW_BUILD_BENCH=ON -DJWW_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$(nproc)" --target CentreLine generate_handover >/dev/null
fi
data="$build/bench-data"
mkdir -p "$data"
[ -f "$data/typical-50.txt" ] || "$build/bench/generate_handover" "$data/typical-50.txt" --lines 50
[ -f "$data/utf8-100.txt" ] || "$build/bench/generate_handover" "$data/utf8-100.txt" --mb 100

folder="$data/run"
rm -rf "$folder"
mkdir -p "$folder"
cp "$build/app/CentreLine" "$folder/"
for input in typical-50 utf8-100; do
    : >"$data/program.times"
    for _ in $(seq "$runs"); do
        cp "$data/$input.txt" "$folder/JWC_TEMP.TXT"
        start=$(date +%s.%N)
        "$folder/CentreLine"
        end=$(date +%s.%N)
        awk -v a="$start" -v b="$end" 'BEGIN{printf "%.4f\n", b - a}' >>"$data/program.times"
    done
    reply=$(wc -l <"$folder/JWC_TEMP.TXT")
    echo "$input: $(wc -l <"$data/$input.txt") lines in, $reply reply lines out, $runs runs:" \
        "$(sort -n "$data/program.times" | awk '{v[NR]=$1} END{printf "min %.4f s, median %.4f s", v[1], v[int((NR+1)/2)]}')"
done
