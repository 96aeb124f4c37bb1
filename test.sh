#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             the normal build
#   ./test.sh --sanitize  with address and undefined-behaviour sanitizers
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup
dir=$(scripts/build "$@" | tail -n 1)
jobs=$(nproc)
ctest --test-dir "$dir" --output-on-failure -j "$jobs"
