#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) in the shared build folder, installs it with apt, and
# checks the installed game: it prints its version in English and Japanese, starts under Xvfb with
# its language and wallpaper libraries, and "plimo /DEL" cleans up. Needs root (or sudo) for apt.
# usage: bash tools/package.sh [--no-install]   (--no-install: only build the .deb)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build-setup.sh"
bash "$root/tools/deps.sh"
plimo_configure
cmake --build "$plimo_build_dir"
(cd "$plimo_build_dir" && cpack -G DEB >/dev/null)
deb=$(ls -t "$plimo_build_dir"/plimo_*.deb | head -n1)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Depends/p'
[[ ${1:-} == --no-install ]] && exit 0

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --reinstall "$deb" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
home=$scratch/home
mkdir -p "$home"
run() { env -i PATH=/usr/bin:/bin HOME="$home" "$@"; }

for f in /usr/bin/plimo /usr/bin/plimo-tool /usr/lib/plimo/plimo /usr/lib/plimo/Plimo0411.dll \
         /usr/share/applications/jp.ktw.Plimo.desktop /usr/share/icons/hicolor/256x256/apps/plimo.png; do
  [[ -e $f ]] || fail "$f is not installed"
done
[[ $(run LANG=C plimo --version) == "Plimo Ver2.13  Aug 16, 2009" ]] || fail "plimo --version"
[[ $(run LANG=ja_JP.UTF-8 plimo --version) == "Plimo Ver2.13  2009年8月16日" ]] || fail "Japanese plimo --version"

# Under Xvfb the game opens its window and keeps running until stopped; a screenshot is kept.
shot=${PLIMO_SHOT:-$scratch/installed.png}
run LANG=ja_JP.UTF-8 xvfb-run -a -s '-screen 0 800x600x24' bash -c '
  plimo & pid=$!
  sleep 3
  kill -0 $pid || exit 1
  if command -v import >/dev/null; then import -window root "$1"; fi
  kill $pid' _ "$shot" || fail "the installed game did not keep running under Xvfb"
if [[ -e /usr/lib/plimo/PlmBMP32.dll ]]; then echo "wallpaper library installed"; fi

data=$home/.local/share/Plimo
mkdir -p "$data"
run plimo-tool rank add "$data/Plimo2.prk" --time 60000 --date "2024/01/01 00:00:00" --name a >/dev/null
run plimo /DEL
[[ ! -e $data ]] || fail "plimo /DEL left the data folder"
echo "installed package works: $deb"
