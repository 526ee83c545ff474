#!/usr/bin/env bash
# Installs what is missing, builds the game in the build folder the test command uses (only what the
# game needs; nothing when the tests have built it already) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build-setup.sh"
bash "$root/tools/deps.sh"
plimo_configure
targets=(plimo-tool)
# The window is built only where Qt was found.
if ninja -C "$plimo_build_dir" -t targets all | grep -q '^plimo:'; then
  targets+=(plimo)
fi
cmake --build "$plimo_build_dir" --target "${targets[@]}"
if [[ " ${targets[*]} " == *" plimo "* ]]; then
  exec "$plimo_build_dir/app/plimo" "$@"
fi
# No window in this build (Qt missing): show what the companion tool can do.
exec "$plimo_build_dir/tools/plimo-tool/plimo-tool" "${@:---help}"
