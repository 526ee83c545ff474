#!/usr/bin/env bash
# Throughput and latency of plimo-rankd on SQLite and on PostgreSQL, with one and with two server
# processes on one database, side by side from one run. Each server process gets its own
# `plimo-tool score load` with 16 clients sending new scores.
#   bash bench/server/compare.sh [BUILD_DIR] [REQUESTS_PER_PROCESS]
# Needs plimo-rankd and plimo-tool built in BUILD_DIR (default build) and the postgresql package.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
requests=${2:-4000}
rankd=$build/server/plimo-rankd
tool=$build/tools/plimo-tool/plimo-tool
[[ -x $rankd && -x $tool ]] || { echo "build plimo-rankd and plimo-tool first" >&2; exit 2; }

work=$(mktemp -d /tmp/plimo-compare-XXXXXX)
chmod 755 "$work"  # the cluster inside belongs to the postgres user when run as root
cluster=$work/pg
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash "$root/tests/server/pg_cluster.sh" remove "$cluster" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Durable against a crash of the database, as SQLite in WAL mode with synchronous=NORMAL is: the
# log reaches the disk shortly after the commit, not at it.
PLIMO_PG_OPTIONS="-c fsync=on -c synchronous_commit=off" bash "$root/tests/server/pg_cluster.sh" start "$cluster"
pg() { echo "postgresql://postgres@/$1?host=$cluster&port=5432"; }
psql -q "$(pg postgres)" -c "CREATE DATABASE one" -c "CREATE DATABASE two"

# run NAME DB PROCESSES: prints one table row.
run() {
  local name=$1 db=$2 n=$3 i
  local addresses=() outs=()
  pids=()
  for ((i = 0; i < n; i++)); do
    local out=$work/rankd-$name-$i.out
    "$rankd" --quiet --submit-rate 0 --listen 127.0.0.1:0 --db "$db" >"$out" 2>"$work/rankd-$name-$i.err" &
    pids+=($!)
    for _ in $(seq 100); do grep -qs '^listening on' "$out" && break; sleep 0.1; done
    addresses+=("$(sed -n 's/^listening on //p' "$out")")
  done
  local start end
  start=$(date +%s.%N)
  for ((i = 0; i < n; i++)); do
    "$tool" score load --server "${addresses[$i]}" --clients 16 --requests "$requests" --seed $((i + 1)) \
      >"$work/load-$name-$i.txt" &
    outs+=($!)
  done
  local failed=0
  for p in "${outs[@]}"; do wait "$p" || failed=1; done
  end=$(date +%s.%N)
  for p in "${pids[@]}"; do kill "$p"; wait "$p" || true; done
  pids=()
  local total p50s p99s accepted
  total=$((n * requests))
  accepted=$(cat "$work"/load-"$name"-*.txt | awk '/^sent/ {s += $4} END {print s}')
  p50s=$(awk '/^elapsed/ {printf "%s ", $9}' "$work"/load-"$name"-*.txt)
  p99s=$(awk '/^elapsed/ {printf "%s ", $12}' "$work"/load-"$name"-*.txt)
  printf "%-12s %9s %12s %10.0f %-16s %-16s%s\n" "$name" "$n" "$accepted/$total" \
    "$(echo "$total / ($end - $start)" | bc -l)" "$p50s" "$p99s" "$([[ $failed == 0 ]] || echo ' (some refused)')"
}

echo "plimo-rankd: $requests scores per process from 16 clients each, on $(nproc) cores"
printf "%-12s %9s %12s %10s %-16s %-16s\n" storage processes accepted "req/s" "p50 ms" "p99 ms"
run sqlite "$work/ranking.sqlite3" 1
run sqlite2 "$work/ranking2.sqlite3" 2
run postgresql "$(pg one)" 1
run postgresql2 "$(pg two)" 2
