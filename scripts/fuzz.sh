#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the timer set file reader (timer_set_file::read) with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer for the given number of
# seconds (default 60). Exits non-zero on any crash, leak, sanitizer report,
# failed check or input slower than 10 s; the input is kept in
# build-fuzz/artifacts/ and belongs in tests/data/fuzz/regressions/ once fixed.
#   scripts/fuzz.sh [seconds [libFuzzer options...]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
build=${BUILD_FUZZ:-build-fuzz}

scripts/install-deps.sh fuzz
source scripts/configure.sh
configure_tree "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKELVO_FUZZ=ON -DBUILD_TESTING=OFF -DKELVO_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target kelvo-fuzz-read

# New inputs go to the first folder, which lives in the build folder; the
# committed seeds, the regression cases and the JSON parsing suite are read only.
corpus=$build/corpus
artifacts=$build/artifacts
log=$build/fuzz.log
mkdir -p "$corpus" "$artifacts"
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -x /usr/bin/llvm-symbolizer-14 ]; then export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14; fi

echo "Fuzzing timer_set_file::read for ${seconds} s (log: $log)"
status=0
"$build/fuzz/kelvo-fuzz-read" \
    -max_total_time="$seconds" -timeout=10 -report_slow_units=1 -rss_limit_mb=2048 \
    -dict=fuzz/json.dict -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" \
    "$corpus" tests/data/fuzz/seeds tests/data/fuzz/regressions \
    tests/data/JSONTestSuite/test_parsing >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$log"
    echo "Fuzzing found a fault (exit $status); the input is in $artifacts/" >&2
    exit "$status"
fi
grep -E '^(INFO: Seed|Done |stat::|Slowest unit)' "$log" || true
