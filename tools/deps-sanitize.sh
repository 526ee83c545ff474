#!/usr/bin/env bash
# Installs what the sanitizer and fuzzing builds need besides tools/deps.sh, when missing:
# clang 14 with its sanitizer and libFuzzer runtimes.
set -euo pipefail
exec bash "$(dirname "$0")/deps.sh" clang-14 libclang-rt-14-dev
