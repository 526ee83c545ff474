#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer (and libFuzzer
# coverage), runs the whole test suite in that build, then runs every fuzz target for SECONDS
# (default 30) each. Fails on any test failure or fuzz finding.
#
#   bash tools/sanitize.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
bash "$root/tools/deps.sh"
bash "$root/tools/deps-sanitize.sh"
build="$root/build-sanitize"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DPLIMO_FUZZ=ON -DPLIMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan-suppressions.txt}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600

PLIMO_FUZZ_BUILD="$build" bash "$root/tools/fuzz.sh" "$seconds"
