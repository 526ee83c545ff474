#!/usr/bin/env bash
# Times cold starts of the game to its first painted frame and reports peak memory.
# Usage: tools/measure/startup.sh [path/to/plimo] [runs]
# The game exits by itself right after its first paint when PLIMO_EXIT_AFTER_FIRST_PAINT is set.
set -euo pipefail
[[ -x /usr/bin/time ]] || { echo "needs GNU time: apt-get install time" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:-$root/build-test/app/plimo}  # the build of tools/test.sh and tools/play.sh
runs=${2:-10}
platform=${QT_QPA_PLATFORM:-offscreen}
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT

times=()
peak=0
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  out=$(PLIMO_EXIT_AFTER_FIRST_PAINT=1 PLIMO_SETTINGS_FILE="$settings/Plimo.reg" QT_QPA_PLATFORM=$platform \
        /usr/bin/time -f 'rss_kb=%M' "$exe" 2>&1 >/dev/null | grep -E '^(first_paint_ns|rss_kb)=' || true)
  painted=$(sed -n 's/^first_paint_ns=//p' <<<"$out")
  ms=$(( (painted - start) / 1000000 ))
  kb=$(sed -n 's/^rss_kb=//p' <<<"$out")
  [[ -n "$painted" && -n "$kb" ]] || { echo "run $i: no measurement (output: $out)" >&2; exit 1; }
  times+=("$ms")
  ((kb > peak)) && peak=$kb
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs: $runs  platform: $platform"
echo "cold start to first paint, ms: min ${sorted[0]}  median ${sorted[$((runs / 2))]}  max ${sorted[$((runs - 1))]}"
echo "peak resident memory: $((peak / 1024)) MiB ($peak KiB)"
