#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each for SECONDS (default 60), one after another.
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
#
# Each target starts from its seed corpus fuzz/corpus/<name> and keeps what it learns in
# <build>/fuzz-corpus/<name>. A crash, leak, time-out or memory blow-up stops that target and keeps
# the input in <build>/fuzz-findings/<name>/; add it to fuzz/corpus/<name> with the fix.
# PLIMO_FUZZ_BUILD names the build folder (default build-fuzz); an existing one keeps its options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
(($# > 0)) && shift
wanted=("$@")

bash "$root/tools/deps.sh"
bash "$root/tools/deps-sanitize.sh"
build=${PLIMO_FUZZ_BUILD:-$root/build-fuzz}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DPLIMO_FUZZ=ON \
        -DPLIMO_BUILD_GUI=OFF -DPLIMO_BUILD_TESTS=OFF -DPLIMO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_targets

failed=()
summary=()
while read -r name program maxLen mallocMb; do
  [[ -n $name ]] || continue
  if ((${#wanted[@]} > 0)) && [[ ! " ${wanted[*]} " == *" $name "* ]]; then
    continue
  fi
  seeds="$root/fuzz/corpus/${name%_fuzz}"
  work="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  log="$build/fuzz-logs/$name.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  echo "== $name: $seconds s"
  status=0
  "$program" -max_total_time="$seconds" -max_len="$maxLen" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$mallocMb" \
             -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((status != 0)); then
    failed+=("$name")
    grep -E 'ERROR|fuzz check failed|SUMMARY|Test unit written' "$log" | head -20 || true
    summary+=("$name: FINDING after ${runs:-?} runs (log $log, input in $findings)")
  else
    summary+=("$name: ${runs:-?} runs, no finding")
  fi
done <"$build/fuzz_targets.txt"

printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
