#!/usr/bin/env bash
# Side by side, in one run: reading a generated 100 MB hand-over file with OpenTempFile and
# drawing it with DrawSvg (draw_once times both, on the same file, one after the other), several
# times; then the whole of jwc-view on the same file, writing the picture.
#   bench/compare-view.sh [BUILD_DIR] [MB] [RUNS]
# BUILD_DIR is a build with -DJWW_BUILD_BENCH=ON (default build/bench-release, configured and
# built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-release}
mb=${2:-100}
runs=${3:-7}
if [ ! -x "$build/bench/draw_once" ] || [ ! -x "$build/cli/jwc-view" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DJWW_BUILD_BENCH=ON -DJWW_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j 4 --target draw_once generate_handover jwc-view >/dev/null
fi
data="$build/bench-data"
mkdir -p "$data"
file="$data/utf8-$mb.txt"
[ -f "$file" ] || "$build/bench/generate_handover" "$file" --mb "$mb"

stats() { # minimum and median of the numbers on standard input
    sort -n | awk '{v[NR]=$1} END{printf "min %.3f s, median %.3f s", v[1], v[int((NR+1)/2)]}'
}

cat "$file" >/dev/null  # from the page cache
: >"$data/read.times"
: >"$data/draw.times"
: >"$data/view.times"
for _ in $(seq "$runs"); do
    line=$("$build/bench/draw_once" "$file")
    echo "$line" | sed -E 's/^read ([0-9.]+) s.*/\1/' >>"$data/read.times"
    echo "$line" | sed -E 's/.*draw ([0-9.]+) s.*/\1/' >>"$data/draw.times"
    start=$(date +%s.%N)
    "$build/cli/jwc-view" "$file" -o "$data/picture.svg"
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f\n", b - a}' >>"$data/view.times"
done
echo "$(du -m "$file" | cut -f1) MB hand-over file, $runs runs: $(echo "$line" | sed -E 's/.*s, ([0-9]+ entities, SVG .*)/\1/')"
echo "  OpenTempFile               $(stats <"$data/read.times")"
echo "  DrawSvg                    $(stats <"$data/draw.times")"
echo "  jwc-view, the whole run    $(stats <"$data/view.times") (reading, drawing, writing the file)"
