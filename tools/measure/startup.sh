#!/usr/bin/env bash
# Measures the game's start-up against a floor: a bare Qt window of the same shape (tools/measure/
# floor_window.cpp) built from this repository with the same compiler and flags. Both programs
# quit right after their first paint (the game when PLIMO_EXIT_AFTER_FIRST_PAINT is set); they run
# alternately, and the medians of their CPU time and peak memory are compared, first offscreen and
# then on an X server (Xvfb). Figures vary with the machine's load: take many runs on a busy one.
# usage: tools/measure/startup.sh [RUNS]          (default 30 runs of each program per platform)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/build-setup.sh"
runs=${1:-30}
bash "$root/tools/deps.sh"
plimo_configure
cmake --build "$plimo_build_dir" --target plimo startup_floor >/dev/null

floor=$plimo_build_dir/tools/measure/startup_floor
game=$plimo_build_dir/app/plimo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A fresh settings file and data folder: the game's first start, with nothing stored.
export PLIMO_EXIT_AFTER_FIRST_PAINT=1 PLIMO_SETTINGS_FILE=$scratch/Plimo.reg XDG_DATA_HOME=$scratch/data LANG=C.UTF-8
compare=$root/tools/measure/compare_starts.py

echo "offscreen, $runs runs each:"
QT_QPA_PLATFORM=offscreen python3 "$compare" "$runs" "$floor" "$game"
echo "Xvfb, $runs runs each:"
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1024x768x24' python3 "$compare" "$runs" "$floor" "$game"
