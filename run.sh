#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system's main job.  Until the
# report plug-in and its host exist, the furthest real step is the runtime
# services: their benchmarks run, each against its standard-library baseline.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup
dir=$(scripts/build | tail -n 1)
shopt -s nullglob
for bench in "$dir"/bench/bench_*; do
  echo "== ${bench##*/}"
  "$bench" --benchmark_min_time=0.05
done
