#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers, seeds them with the hand-over
# files of the tests, and runs them for a bounded time, both with the format's dictionary
# (fuzz/handover.dict):
#   - two thirds of the time handover_fuzzer, which takes each input as the hand-over file. Its
#     inputs may grow to 300 000 bytes at once (-len_control=0), past the boundaries of the
#     reader's pieces at 128 KiB and 256 KiB; two seeds made here start it past the first.
#   - the rest handover_fuzzer_tiled, which repeats each input to a file of 2 MiB, past the
#     megabyte from which the reader works on threads of its own. An input takes it about a
#     second, so it is seeded with one fixture per encoding only.
# Any crash, leak, timeout or sanitizer report fails the run; the input that caused it is kept in
# build/fuzz/artifacts/ (artifacts-tiled/ for the second target) and belongs, once fixed, in
# fuzz/regressions/ (fuzz/regressions/tiled/), where the regression test replays it.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
plain=$((seconds * 2 / 3))
tiled=$((seconds - plain))
[ "$plain" -ge 1 ] || plain=1
[ "$tiled" -ge 1 ] || tiled=1
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
build=build/fuzz
corpus=$build/corpus
tiled_corpus=$build/corpus-tiled
mkdir -p "$corpus" "$tiled_corpus" "$build/artifacts" "$build/artifacts-tiled"
seed_name() { echo "seed-$(echo "$1" | tr '/' '_')"; }

# Seeds: the fixtures' hand-over files, the example, and the regressions.
seeds=(tests examples)
[ -d fuzz/regressions ] && seeds+=(fuzz/regressions)
find "${seeds[@]}" -type f \( -name 'JWC_TEMP.TXT' -o -path '*/regressions/*' \) ! -name README |
    while read -r f; do cp "$f" "$corpus/$(seed_name "$f")"; done
# Long seeds, a little past 128 KiB: the example's records repeated, and a line of 140 000
# characters. Much longer seeds slow every run down more than they add.
example=examples/JWC_TEMP.TXT
{
    cat "$example"
    for _ in $(seq 340); do tail -c +4 "$example"; done  # without the byte-order mark
} >"$corpus/seed-long-file"
{
    printf 'ch 0 0 1 0 "'
    head -c 140000 /dev/zero | tr '\0' 'x'
    printf '\r\n0 0 10 0\r\n0 2 10 2\r\n'
} >"$corpus/seed-long-line"
# The tiled target's seeds: one hand-over file per encoding, and its own regressions.
for f in "$example" tests/e2e/cases/{no-bom-in-ansi-out,shift-jis-in-ansi-out}/JWC_TEMP.TXT \
    tests/e2e/cases/utf16{le,be}-in-ansi-out/JWC_TEMP.TXT; do
    cp "$f" "$tiled_corpus/$(seed_name "$f")"
done
if [ -d fuzz/regressions/tiled ]; then
    find fuzz/regressions/tiled -type f ! -name README |
        while read -r f; do cp "$f" "$tiled_corpus/$(seed_name "$f")"; done
fi

dict=fuzz/handover.dict
# Runs one target on its corpus; prints its final figures, or the end of its log on a failure.
run() {
    local target=$1 secs=$2
    shift 2
    local log=$build/$target.log
    echo "$target, $secs s (log: $log):"
    if "$build/fuzz/$target" -max_total_time="$secs" -dict="$dict" -rss_limit_mb=2048 \
        -print_final_stats=1 "$@" >"$log" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log"
    else
        tail -n 40 "$log"
        return 1
    fi
}
run handover_fuzzer "$plain" "$corpus" -timeout=10 -len_control=0 -max_len=300000 \
    -artifact_prefix="$build/artifacts/"
run handover_fuzzer_tiled "$tiled" "$tiled_corpus" -timeout=60 -max_len=65536 \
    -artifact_prefix="$build/artifacts-tiled/"
