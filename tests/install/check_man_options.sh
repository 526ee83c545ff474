#!/usr/bin/env bash
# Each manual page names every option its program's --help names, and plimo-tool's page every
# command: the pages go stale the moment an option is added without them.
# usage: check_man_options.sh MAN_DIR PLIMO PLIMO_TOOL [PLIMO_RANKD]
set -euo pipefail
man_dir=$1 plimo=$2 tool=$3 rankd=${4:-}
failed=0

# The words of a page as they read: roff's escaped minus signs and font changes taken out.
page_text() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$man_dir/$1"; }
options_of() { grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }
expect_in() {  # page, then words
  local page=$1 text word
  shift
  text=$(page_text "$page")
  for word in "$@"; do
    if ! grep -qF -- "$word" <<<"$text"; then
      echo "FAIL: $page does not mention $word" >&2
      failed=1
    fi
  done
}

export QT_QPA_PLATFORM=offscreen LC_ALL=C
expect_in plimo.6 /DEL $("$plimo" --help | options_of)

commands=$("$tool" --help | sed -n 's/^  \([a-z]\+\) .*/\1/p')
[[ -n $commands ]] || { echo "FAIL: plimo-tool --help lists no commands" >&2; exit 1; }
help=$("$tool" --help)
for c in $commands; do help+=$'\n'$("$tool" "$c" --help); done
help+=$'\n'$("$tool" score load --help)
expect_in plimo-tool.1 $commands $(options_of <<<"$help")
for sub in code decode form send load; do expect_in plimo-tool.1 "score $sub"; done

if [[ -n $rankd ]]; then
  expect_in plimo-rankd.8 $("$rankd" --help | options_of) postgresql://
fi
exit $failed
