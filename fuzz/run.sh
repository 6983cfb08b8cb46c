#!/usr/bin/env bash
# Builds the fuzz target with clang, libFuzzer and the sanitizers, seeds it with every hand-over
# file of the tests, and runs it for a bounded time. Any crash, leak, timeout or sanitizer report
# fails the run; the input that caused it is kept in build/fuzz/artifacts/ and belongs, once
# fixed, in fuzz/regressions/, where the regression test replays it.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
build=build/fuzz
corpus=$build/corpus
mkdir -p "$corpus" "$build/artifacts"
# Seeds: the fixtures' hand-over files, the example, and the regressions.
seeds=(tests examples)
[ -d fuzz/regressions ] && seeds+=(fuzz/regressions)
find "${seeds[@]}" -type f \( -name 'JWC_TEMP.TXT' -o -path '*/regressions/*' \) ! -name README |
    while read -r f; do cp "$f" "$corpus/seed-$(echo "$f" | tr '/' '_')"; done
"$build/fuzz/handover_fuzzer" "$corpus" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" 2>&1 | tail -n 15
