#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build-setup.sh"
bash "$root/tools/deps.sh"
plimo_configure
cmake --build "$plimo_build_dir"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$plimo_build_dir" --output-on-failure -j "$(nproc)" --timeout 300
