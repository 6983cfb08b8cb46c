#!/usr/bin/env bash
# Side by side, in one run: reading a generated 100 MB hand-over file with OpenTempFile and
# drawing it with DrawSvg (draw_once times both, on the same file, one after the other), on one,
# two and all cores (taskset), several times; then the whole of jwc-view on the same file,
# writing the picture. With EARLIER_BUILD, that build's draw_once and jwc-view run in the same
# alternation, each run of this build followed by one of the earlier.
#   bench/compare-view.sh [BUILD_DIR] [MB] [RUNS] [EARLIER_BUILD]
# BUILD_DIR is a build with -DJWW_BUILD_BENCH=ON (default build/bench-release, configured and
# built here when missing); EARLIER_BUILD one of another commit (its draw_once and jwc-view).
# Prints the median and the minimum of each figure, in seconds; "process" is the whole draw_once
# process (reading, drawing, freeing) as the shell measures it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-release}
mb=${2:-100}
runs=${3:-7}
earlier=${4:-}
if [ ! -x "$build/bench/draw_once" ] || [ ! -x "$build/cli/jwc-view" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DJWW_BUILD_BENCH=ON -DJWW_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j 4 --target draw_once generate_handover jwc-view >/dev/null
fi
data="$build/bench-data"
mkdir -p "$data"
file="$data/utf8-$mb.txt"
[ -f "$file" ] || "$build/bench/generate_handover" "$file" --mb "$mb"

all="0-$(($(nproc) - 1))"
builds=("$build")
[ -n "$earlier" ] && builds+=("$earlier")
times="$data/compare-view.times"
: >"$times"
now() { date +%s.%N; }
cat "$file" >/dev/null  # from the page cache
for _ in $(seq "$runs"); do
    for cores in 0 0-1 "$all"; do
        for b in "${builds[@]}"; do
            start=$(now)
            line=$(taskset -c "$cores" "$b/bench/draw_once" "$file")
            end=$(now)
            echo "$line" | awk -v b="$b" -v c="$cores" -v s="$start" -v e="$end" \
                '{ printf "%s %s read %s\n%s %s draw %s\n%s %s process %.3f\n", b, c, $2, b, c, $5, b, c, e - s }' >>"$times"
            start=$(now)
            taskset -c "$cores" "$b/cli/jwc-view" "$file" -o "$data/picture.svg"
            end=$(now)
            awk -v b="$b" -v c="$cores" -v s="$start" -v e="$end" \
                'BEGIN { printf "%s %s jwc-view %.3f\n", b, c, e - s }' >>"$times"
        done
    done
done

echo "$(du -mL "$file" | cut -f1) MB hand-over file, $runs alternating runs, cores 0 / 0-1 / $all; median (minimum) in s"
for b in "${builds[@]}"; do
    for what in read draw process jwc-view; do
        printf '%-28s %-9s' "$b" "$what"
        for cores in 0 0-1 "$all"; do
            awk -v b="$b" -v c="$cores" -v w="$what" '$1 == b && $2 == c && $3 == w { print $4 }' "$times" |
                sort -n | awk '{ v[NR] = $1 } END { printf "  %6.3f (%5.3f)", v[int((NR + 1) / 2)], v[1] }'
        done
        echo
    done
done
