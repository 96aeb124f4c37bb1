#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system's main job as far as
# it exists: every bundled example report is compiled and checked, then each
# one's source is written back, a few Describe answers (the object list and
# an expression evaluated for the first row) are printed, and the report is
# painted as its window shows it into a PNG under build/render; then one
# example is saved as a report file with its rows (in the portable format
# and as a compound file), read back, and shown to give the same definition
# and the same rows.
# Then the example database is updated: a copy of examples/orders.db in the
# build folder gets two changed items of examples/orders.rfs through the
# SQLite driver, and its table is shown with the sqlite3 client.
# Then the host plays the browser for examples/page/orders.html: the report
# plug-in shows the page's two report files, the calls between browser and
# plug-in are printed, and the page's picture is written to build/page.png;
# then examples/page/application.html shows an application window of the
# small test run time (build/libvxvm110.so) through the application plug-in.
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
  echo "== $example: painted"
  mkdir -p "$dir/render"
  "$rf" render "$example" -o "$dir/render/$(basename "$example" .rfs).png" || status=1
done

example=examples/sales_by_region.rfs
out="$dir/run"
mkdir -p "$out"
for container in portable compound; do
  file="$out/sales_by_region.$container.rfr"
  flag=()
  [[ $container == compound ]] && flag=(--compound)
  echo
  echo "== $example: saved as a report file ($container)"
  "$rf" save "$example" -o "$file" "${flag[@]}" || { status=1; continue; }
  echo "== $file: read back, its rows"
  "$rf" describe "$file" "reportflow.syntax.data" || status=1
  if diff <("$rf" describe "$example" "reportflow.syntax reportflow.syntax.data") \
          <("$rf" describe "$file" "reportflow.syntax reportflow.syntax.data") >/dev/null; then
    echo "== $file: the same definition and the same rows as $example"
  else
    echo "== $file: differs from $example"
    status=1
  fi
done
echo
echo "== examples/sales_by_region.rfs: printed to $dir/sales_by_region.pdf"
"$rf" print examples/sales_by_region.rfs -o "$dir/sales_by_region.pdf" || status=1
pdfinfo "$dir/sales_by_region.pdf" | grep -E '^(Pages|Page size):' || status=1

echo
echo "== examples/orders.rfs: two items changed and written into $dir/orders.db"
cp examples/orders.db "$dir/orders.db"
"$rf" update examples/orders.rfs --dbms LITE --database "$dir/orders.db" \
  --set 2 amount 99.5 --set 3 customer "Grace O'Hopper" --events || status=1
sqlite3 -header -column "$dir/orders.db" "SELECT * FROM orders ORDER BY id" || status=1

echo
echo "== examples/page/orders.html: shown by the report plug-in, picture in $dir/page.png"
"$rf" page examples/page/orders.html -o "$dir/page.png" --width 600 --height 440 --log || status=1
echo "== examples/page/application.html: an application window of the test run time, picture in $dir/application.png"
"$rf" page examples/page/application.html -o "$dir/application.png" --width 600 --height 160 || status=1
exit $status
