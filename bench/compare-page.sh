#!/usr/bin/env bash
# Side by side, in one run: the whole of jwc-view writing the SVG picture and the interactive page
# of the same generated hand-over file, alternately, on one, two and all cores (taskset).
#   bench/compare-page.sh [BUILD_DIR] [MB] [RUNS]
# BUILD_DIR is a build with -DJWW_BUILD_BENCH=ON (default build/bench-release, configured and
# built here when missing). Prints the median wall time of each, in seconds, and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-release}
mb=${2:-10}
runs=${3:-7}
data="$build/bench-data"
file="$data/utf8-$mb.txt"
if [ ! -x "$build/cli/jwc-view" ] || { [ ! -f "$file" ] && [ ! -x "$build/bench/generate_handover" ]; }; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DJWW_BUILD_BENCH=ON -DJWW_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j 4 --target generate_handover jwc-view >/dev/null
fi
mkdir -p "$data"
[ -f "$file" ] || "$build/bench/generate_handover" "$file" --mb "$mb"

seconds() {  # CORES OUT: the wall time of one run
    local start end
    start=$(date +%s.%N)
    taskset -c "$1" "$build/cli/jwc-view" "$file" -o "$2" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "file: $file ($mb MB), $runs runs each, alternating; median wall seconds"
for cores in 0 0-1 "0-$(($(nproc) - 1))"; do
    svg=() page=()
    for _ in $(seq "$runs"); do
        svg+=("$(seconds "$cores" "$data/picture.svg")")
        page+=("$(seconds "$cores" "$data/picture.html")")
    done
    s=$(printf '%s\n' "${svg[@]}" | median)
    p=$(printf '%s\n' "${page[@]}" | median)
    awk -v c="$cores" -v s="$s" -v p="$p" 'BEGIN { printf "cores %-6s svg %.3f  page %.3f  ratio %.2f\n", c, s, p, p / s }'
done
