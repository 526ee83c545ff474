#!/usr/bin/env bash
# Installs a build into a scratch prefix with `cmake --install` and checks that the installed game
# works from there: the layout, the language library found beside the program, a start, and /DEL.
# usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install"; }

for f in lib/plimo/plimo lib/plimo/Plimo0411.dll bin/plimo-tool \
         share/applications/jp.ktw.Plimo.desktop share/metainfo/jp.ktw.Plimo.metainfo.xml \
         share/icons/hicolor/scalable/apps/plimo.svg share/man/man6/plimo.6.gz share/man/man1/plimo-tool.1.gz \
         share/doc/plimo/copyright share/doc/plimo/changelog.gz; do
  [[ -e $prefix/$f ]] || fail "$f is not installed"
done
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/plimo.png
  [[ -f $icon ]] || fail "no ${size}px icon"
  # The PNG header holds width and height as big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [[ $w == "$size" && $h == "$size" ]] || fail "${size}px icon is ${w}x${h}"
done
[[ -L $prefix/bin/plimo && $(readlink "$prefix/bin/plimo") == ../lib/plimo/plimo ]] || fail "bin/plimo is not a relative link"
if [[ -e $build/app/PlmBMP32.dll ]]; then
  [[ -f $prefix/lib/plimo/PlmBMP32.dll ]] || fail "the wallpaper library is not installed"
fi
if [[ -e $build/server/plimo-rankd ]]; then
  [[ -x $prefix/bin/plimo-rankd && -f $prefix/share/man/man8/plimo-rankd.8.gz ]] || fail "plimo-rankd is not installed"
  for f in lib/systemd/system/plimo-rankd@.service etc/default/plimo-rankd etc/nginx/sites-available/plimo-rankd; do
    [[ -f $prefix/$f ]] || fail "$f is not installed"
  done
fi

# Started through the link, the program looks beside its real file: the Japanese date shows it.
home=$scratch/home
mkdir -p "$home"
run() { env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen "$@"; }
version=$(run LANG=ja_JP.UTF-8 "$prefix/bin/plimo" --version)
[[ $version == "Plimo Ver2.13  2009年8月16日" ]] || fail "Japanese --version printed '$version'"
version=$(run LANG=C "$prefix/bin/plimo" --version)
[[ $version == "Plimo Ver2.13  Aug 16, 2009" ]] || fail "--version printed '$version'"
run "$prefix/bin/plimo-tool" --help | grep -q '^exit status:' || fail "plimo-tool --help names no exit status"

# The game starts and keeps running until it is stopped.
status=0
run LANG=ja_JP.UTF-8 timeout 3 "$prefix/bin/plimo" >"$scratch/run.log" 2>&1 || status=$?
[[ $status == 124 ]] || { cat "$scratch/run.log"; fail "the installed game ended with status $status"; }

# /DEL removes the rank file and the data folder and leaves the settings.
data=$home/.local/share/Plimo
mkdir -p "$data"
run "$prefix/bin/plimo-tool" rank add "$data/Plimo2.prk" --time 60000 --date "2024/01/01 00:00:00" --name a >/dev/null
mkdir -p "$home/.config/KTW"
printf '[Software\\KTW\\Plimo]\n"TraceLevel"=dword:00000000\n' >"$home/.config/KTW/Plimo.reg"
run "$prefix/bin/plimo" /del
[[ ! -e $data ]] || fail "/DEL left $(ls -A "$data")"
[[ -f $home/.config/KTW/Plimo.reg ]] || fail "/DEL removed the settings"
echo "installed layout in $prefix: ok"
