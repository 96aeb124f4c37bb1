#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             the normal build
#   ./test.sh --sanitize  with address and undefined-behaviour sanitizers
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup
dir=$(scripts/build "$@" | tail -n 1)
jobs=$(nproc)
if [[ ${1:-} == --sanitize ]]; then
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
