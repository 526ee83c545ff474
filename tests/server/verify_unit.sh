#!/usr/bin/env bash
# Checks the shipped systemd unit as systemd reads it: `systemd-analyze verify` on an instance of it
# (with the program path pointing at the build's plimo-rankd, which must exist) must print nothing,
# and its offline security exposure must stay low. Exit 77 (skipped) where systemd-analyze is missing.
# usage: verify_unit.sh UNIT_FILE PLIMO_RANKD
set -euo pipefail
unit=${1:?unit file}
program=${2:?plimo-rankd}
if ! command -v systemd-analyze >/dev/null; then
  echo "SKIP: systemd-analyze is not installed (the systemd package; bash tools/deps.sh installs it)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
name=$(basename "$unit")
sed "s|/usr/bin/plimo-rankd|$program|" "$unit" >"$scratch/$name"
instance=$scratch/${name/@./@8081.}
out=$(systemd-analyze verify --man=no --generators=no "$instance" 2>&1) || { echo "$out"; echo "FAIL: systemd-analyze verify"; exit 1; }
if [[ -n $out ]]; then
  echo "$out"
  echo "FAIL: systemd-analyze verify complained"
  exit 1
fi
# 0 is a fully locked-down service, 10 an unprotected one; this one is meant to stay near 1.
security=$(systemd-analyze security --offline=yes --threshold=20 --no-pager "$instance" 2>&1) || {
  echo "$security"
  echo "FAIL: the unit's security exposure is above 2.0"
  exit 1
}
echo "$security" | tail -n 1
echo "OK: $name verified"
