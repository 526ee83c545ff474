#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPLIMO_BUILD_TESTS=OFF -DPLIMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release"
if [[ -x "$root/build-release/app/plimo" ]]; then
  exec "$root/build-release/app/plimo" "$@"
fi
# No window in this build yet: show what the companion tool can do.
exec "$root/build-release/tools/plimo-tool/plimo-tool" "${@:---help}"
