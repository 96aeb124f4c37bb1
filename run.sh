#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system's main job as far as
# it exists: every bundled example report is compiled and checked, then each
# one's source is written back and a few Describe answers (the object list
# and an expression evaluated for the first row) are printed.
# The benchmarks run with scripts/bench.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup
dir=$(scripts/build | tail -n 1)
rf="$dir/reportflow"

status=0
"$rf" check examples/*.rfs || status=1
for example in examples/*.rfs; do
  echo
  echo "== $example: written back"
  "$rf" syntax "$example" || { status=1; continue; }
  echo "== $example: Describe"
  "$rf" describe "$example" "reportflow.processing reportflow.units reportflow.bands" || status=1
  "$rf" describe "$example" 'reportflow.objects evaluate("today() >= 2000-01-01", 1)' || status=1
done
exit $status
