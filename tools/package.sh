#!/usr/bin/env bash
# Builds the two Debian packages (cpack -G DEB, one per CPack component) in the shared build
# folder and checks them with lintian; then installs the game's package alone with apt and checks
# it: nothing of the server or its database libraries came with it, the game prints its version in
# English and Japanese, starts under Xvfb with its language and wallpaper libraries, and
# "plimo /DEL" cleans up. Needs root (or sudo) for apt.
# usage: bash tools/package.sh [--no-install]   (--no-install: build and lint only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build-setup.sh"
bash "$root/tools/deps.sh"
bash "$root/tools/deps.sh" lintian
plimo_configure
cmake --build "$plimo_build_dir"
rm -f "$plimo_build_dir"/plimo_*.deb "$plimo_build_dir"/plimo-rankd_*.deb
(cd "$plimo_build_dir" && cpack -G DEB >/dev/null)
game_deb=$(ls "$plimo_build_dir"/plimo_*.deb)
server_deb=$(ls "$plimo_build_dir"/plimo-rankd_*.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }

for deb in "$game_deb" "$server_deb"; do
  echo "package: $deb"
  dpkg-deb --field "$deb" Depends Recommends | sed 's/^/  /'
done
# Errors and warnings fail; the README explains the few tags suppressed here.
explained=(
  package-section-games-but-has-usr-bin  # plimo-tool: a tool, also for root, whose PATH has no /usr/games
)
lintian --fail-on error,warning --suppress-tags "$(IFS=,; echo "${explained[*]}")" "$game_deb" "$server_deb" \
  || fail "lintian"
echo "lintian: no errors or warnings"

# The game's package carries nothing of the server and depends on no database library.
server_parts='plimo-rankd|libpq|libpqxx|libsqlite3|httplib|postgresql'
if dpkg-deb --field "$game_deb" Depends Recommends | grep -Eq "$server_parts"; then
  fail "the game's package depends on the server or a database library"
fi
if dpkg-deb --contents "$game_deb" | grep -q 'plimo-rankd'; then fail "the game's package holds plimo-rankd"; fi
[[ ${1:-} == --no-install ]] && exit 0

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --reinstall "$game_deb" >/dev/null
! dpkg-query -W -f='${Status}' plimo-rankd 2>/dev/null | grep -q "install ok installed" \
  || fail "plimo-rankd was installed with the game"
for exe in /usr/lib/plimo/plimo /usr/bin/plimo-tool; do
  if ldd "$exe" | grep -Eq "$server_parts|libcurl"; then fail "$exe loads $(ldd "$exe" | grep -E "$server_parts|libcurl")"; fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
home=$scratch/home
mkdir -p "$home"
run() { env -i PATH=/usr/games:/usr/bin:/bin HOME="$home" "$@"; }

for f in /usr/games/plimo /usr/bin/plimo-tool /usr/lib/plimo/plimo /usr/lib/plimo/Plimo0411.dll \
         /usr/share/applications/jp.ktw.Plimo.desktop /usr/share/icons/hicolor/256x256/apps/plimo.png \
         /usr/share/man/man6/plimo.6.gz /usr/share/doc/plimo/copyright; do
  [[ -e $f ]] || fail "$f is not installed"
done
[[ $(run LANG=C plimo --version) == "Plimo Ver2.13  Aug 16, 2009" ]] || fail "plimo --version"
[[ $(run LANG=ja_JP.UTF-8 plimo --version) == "Plimo Ver2.13  2009年8月16日" ]] || fail "Japanese plimo --version"
[[ $(run plimo-tool --version) == "plimo-tool (Plimo) 2.13.0" ]] || fail "plimo-tool --version"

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
echo "installed package works: $game_deb"
