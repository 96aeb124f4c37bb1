#!/usr/bin/env bash
# Installs what is missing, builds what the main job needs (the reportflow
# command, the browser plug-ins, the database drivers, the test run time and
# the XML service; ./test.sh builds everything) and runs the system's main
# job as far as it exists:
#   - every bundled example report is compiled and checked, then each one's
#     source is written back, a few Describe answers (the object list and an
#     expression evaluated for the first row) are taken, and the report is
#     painted as its window shows it into a PNG;
#   - one example is saved as a report file with its rows (in the portable
#     format and as a compound file), read back, and shown to give the same
#     definition and the same rows;
#   - its rows are saved as an Excel8 workbook and an SQL script, read back
#     by xlrd and the sqlite3 shell, and as SYLK, DIF, WK1, dBASE III and
#     XML, read back by ssconvert, dbfread and xmllint;
#   - the graphs example is printed to PDF, and pdftotext reads back the
#     graphs' titles computed from the rows, one graph per group;
#   - the grouped example is printed to PDF and saved whole as an enhanced
#     and a placeable Windows metafile, which an independent reader reads back;
#   - the first example's rows are laid out as an HTML table (Describe of
#     reportflow.data.htmltable), which Python's HTML parser reads back;
#   - the web report example becomes an HTML form page (Describe of
#     reportflow.data.html) with its graph's picture, loaded by Chromium;
#   - a copy of examples/orders.db gets two changed items of
#     examples/orders.rfs through the SQLite driver, and its table is shown
#     with the sqlite3 client;
#   - the first example is written as an XHTML page, which xmllint reads,
#     with its style sheet published beside it, and as an XML web page whose
#     row data xsltproc transforms with the stylesheet published beside it;
#   - the first example's XHTML page again with its client script, which
#     headless Chromium runs and whose client object answers its rows;
#   - a validation rule given to the first example's amounts becomes a
#     client function of its XHTML page, which Chromium runs on every row,
#     and its verdicts are the engine's;
#   - examples/orders.rfs is served over HTTP by `reportflow serve --once`,
#     answers a posted action with its page and refuses a stale context;
#   - the host plays the browser for examples/page/orders.html (the report
#     plug-in shows the page's two report files) and for
#     examples/page/application.html (an application window of the small
#     test run time), and writes each page's picture.
# Each step prints a few labelled lines; what the steps make, and the long
# answers (written-back sources, Describe answers, the calls between browser
# and plug-in), go to files under build/run/, listed at the end.  A step
# that fails is reported and makes the run fail.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup

targets=(reportflow vx_nprfe110 vx_npvxa110 vx_npvxs110 vx_driver_sqlite vx_driver_postgres
  vx_test_runtime vx_xmlparser)
mkdir -p build
echo "build: the command, the plug-ins, the drivers and the run time (build/build.log)…"
if ! dir=$(scripts/build "${targets[@]}" 2>build/build.log | tail -n 1); then
  tail -n 40 build/build.log >&2
  echo "build: failed; the whole log is build/build.log" >&2
  exit 1
fi
rf="$dir/reportflow"
out="$dir/run"
rm -rf "$out"
mkdir -p "$out"

status=0
listed=()
# fail WHAT: the step's failure, reported; the run goes on and fails at the end.
fail() {
  echo "   FAILED: $*"
  status=1
}
# made FILE WHAT: a file the run made, listed at the end.
made() { listed+=("$1|$2"); }
# answer FILE REQUEST...: each Describe request with its answer, into FILE.
answers() {
  local example=$1 file=$2
  shift 2
  : >"$file"
  for request in "$@"; do
    { echo "== $request"; "$rf" describe "$example" "$request"; echo; } >>"$file" || return 1
  done
}
# What each example's picture shows.
declare -A shows=(
  [address_labels]="address labels, three across, on their sheet"
  [crosstab]="a crosstab: sales of each region by year, with region and year totals"
  [controls]="a title, a line, the three shapes, a group box, a picture, a graph and two rows with a computed field"
  [graphs]="a graph of the sales by region over all rows, and a graph of each region's products in its group header"
  [first_report]="the README's first report: sales grouped by region, with totals"
  [grid]="a grid: three columns side by side under their headings, with grid lines"
  [orders]="the orders table, one row per order"
  [pictures]="a tree of rows whose nodes show pictures, with a picture control and a picture button"
  [sales_by_region]="sales grouped by region, with a total per region and a grand total"
  [settings_only]="a report of settings alone: no bands, only its grey background colour"
)

echo
echo "== The example reports: compiled and checked"
"$rf" check examples/*.rfs | sed 's/^/   /' || status=1

echo
echo "== Each example: its source written back, Describe answered, painted as its window shows it"
for example in examples/*.rfs; do
  name=$(basename "$example" .rfs)
  line="   $name:"
  if "$rf" syntax "$example" >"$out/$name.source.rfs"; then
    line+=" written back ($(wc -l <"$out/$name.source.rfs") lines),"
  else
    fail "$example: not written back"
    continue
  fi
  if answers "$example" "$out/$name.describe.txt" \
      "reportflow.processing reportflow.units reportflow.bands" \
      'reportflow.objects evaluate("today() >= 2000-01-01", 1)'; then
    line+=" described,"
  else
    fail "$example: Describe"
  fi
  if "$rf" render "$example" -o "$out/$name.png" >/dev/null; then
    line+=" painted"
    made "$out/$name.png" "${shows[$name]:-the example $example as its window shows it}"
  else
    fail "$example: not painted"
  fi
  echo "$line"
done
echo "   (sources: $out/NAME.source.rfs; Describe answers: $out/NAME.describe.txt)"

example=examples/crosstab.rfs
echo
echo "== $example: a crosstab computed from its source rows, compared with SQLite, saved and read back"
if grid=$("$rf" describe "$example" "evaluate('total', 1) evaluate('total', 2) evaluate('total', 3)" | tr '\n' ' ') &&
    oracle=$(python3 - "$example" <<'PY'
import re, sqlite3, sys
text = open(sys.argv[1]).read()
values = re.search(r'^data\((.*),\)$', text, re.M).group(1)
items = [v.strip().strip('"') for v in values.split(',')]
db = sqlite3.connect(':memory:')
db.execute('CREATE TABLE t(region TEXT, year INTEGER, amount REAL)')
db.executemany('INSERT INTO t VALUES(?,?,?)', [items[i:i + 3] for i in range(0, len(items), 3)])
print(' '.join('%g' % r[1] for r in db.execute('SELECT region, sum(amount) FROM t GROUP BY region ORDER BY region')))
PY
    ); then
  echo "   row totals: $grid(SQLite's GROUP BY: $oracle)"
  [[ "$(echo $grid)" == "$oracle" ]] || fail "$example: the crosstab's totals differ from SQLite's"
else
  fail "$example: not computed"
fi
if "$rf" save "$example" -o "$out/crosstab.rfr" >/dev/null &&
    "$rf" render "$out/crosstab.rfr" -o "$out/crosstab.rfr.png" >/dev/null &&
    cmp -s "$out/crosstab.rfr.png" "$out/crosstab.png"; then
  echo "   saved with its source rows as $out/crosstab.rfr; read back, it looks the same"
  made "$out/crosstab.rfr" "the crosstab with its source rows, as a report file"
else
  fail "$example: the saved crosstab does not look the same"
fi

example=examples/grid.rfs
echo
echo "== $example: a column resized and a column moved by dragging their headings, saved"
if "$rf" edit "$example" --keys '{MouseDown 214,10}{MouseMove 250,10}{MouseUp 250,10}' \
      -o "$out/grid.resized.rfs" >/dev/null &&
    "$rf" edit "$out/grid.resized.rfs" --keys '{MouseDown 292,10}{MouseMove 20,10}{MouseUp 20,10}' \
      -o "$out/grid.moved.rfs" --png "$out/grid.moved.png" >/dev/null &&
    order=$("$rf" describe "$out/grid.moved.rfs" 'reportflow.table.gridcolumns qty.width' | tr '\t\n' ', '); then
  echo "   columns in order and qty's width after the drags: $order"
  [[ "$order" == "3,1,2 96 " ]] || fail "$example: the drags left the columns as $order"
  made "$out/grid.moved.png" "the grid after its qty column was widened and its price column moved first"
else
  fail "$example: the header drags did not run"
fi

example=examples/sales_by_region.rfs
echo
echo "== $example: saved as a report file with its rows, read back"
for container in portable compound; do
  file="$out/sales_by_region.$container.rfr"
  flag=()
  [[ $container == compound ]] && flag=(--compound)
  if ! saved=$("$rf" save "$example" -o "$file" "${flag[@]}"); then
    fail "$container: not saved"
    continue
  fi
  "$rf" describe "$file" "reportflow.syntax.data" >"$out/sales_by_region.$container.rows.txt" ||
    fail "$file: its rows not read back"
  if diff <("$rf" describe "$example" "reportflow.syntax reportflow.syntax.data") \
          <("$rf" describe "$file" "reportflow.syntax reportflow.syntax.data") >/dev/null; then
    echo "   $container: $file, ${saved##*: }; read back: the same definition and the same rows"
  else
    fail "$file differs from $example"
  fi
  # The file's rows loaded into the source's report through the control interface.
  if loaded=$("$rf" call "$example" "DataStreamVersion('$file')" "LoadDataOfWindow('$file')" \
      "RowCount()" | tr '\n' ' '); then
    read -r version result rows <<<"$loaded"
    echo "   $container: rows written as version $version; loaded into the source's report ($result): $rows rows"
  else
    fail "$file: its rows not loaded through the control interface"
  fi
done
made "$out/sales_by_region.portable.rfr" "the sales report with its rows, in the portable storage format"
made "$out/sales_by_region.compound.rfr" "the same report file as an OLE compound file"

echo
echo "== $example: its rows saved as an Excel8 workbook and an SQL script, read back"
xls="$out/sales_by_region.xls"
if saved=$("$rf" saveas "$example" -o "$xls" --type excel8 --header) &&
   rows=$(/usr/bin/python3 -c 'import sys, xlrd; print(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).nrows)' "$xls"); then
  echo "   $xls: ${saved##*: }; xlrd reads $rows rows, the header row counted"
  made "$xls" "the sales report's rows as an Excel8 workbook"
else
  fail "$example: not saved as excel8"
fi
sql="$out/sales_by_region.sql"
if saved=$("$rf" saveas "$example" -o "$sql" --type sql --encoding utf8) &&
   rows=$(sqlite3 :memory: ".read $sql" "SELECT count(*) FROM sales_by_region"); then
  echo "   $sql: ${saved##*: }; the sqlite3 shell runs it and counts $rows rows"
  made "$sql" "the sales report's rows as an SQL script"
else
  fail "$example: not saved as sql"
fi

echo
echo "== $example: printed through the print job"
pdf="$out/sales_by_region.pdf"
if "$rf" print "$example" -o "$pdf" >/dev/null && info=$(pdfinfo "$pdf"); then
  pages=$(sed -n 's/^Pages: *//p' <<<"$info")
  if [[ $pages == 1 ]]; then pages="1 page"; else pages="$pages pages"; fi
  size=$(sed -n 's/^Page size: *//p' <<<"$info")
  echo "   $pdf: pdfinfo reads $pages of $size"
  made "$pdf" "the sales report printed: its pages as the printer gets them"
else
  fail "$example: not printed"
fi

graphs=examples/graphs.rfs
echo
echo "== $graphs: graphs drawn from the rows, printed and read back"
graphs_pdf="$out/graphs.pdf"
if "$rf" print "$graphs" -o "$graphs_pdf" >/dev/null && text=$(pdftotext "$graphs_pdf" -); then
  title=$(grep -m1 '^Sales by region' <<<"$text" || true)
  groups=$(grep -c '^Products in ' <<<"$text" || true)
  echo "   $graphs_pdf: pdftotext reads the title \"$title\" and $groups group graphs"
  [[ -n $title && $groups == 3 ]] || fail "$graphs: the printed graphs lack their titles"
  made "$graphs_pdf" "the sales graphs printed: all rows by region, and one graph per region"
else
  fail "$graphs: not printed"
fi

echo
echo "== examples/nested_orders.rfs: a nested report, its child read from an object library"
library="$out/orders.rfl"
nested_pdf="$out/nested_orders.pdf"
rm -f "$library"
if "$rf" library "$library" put order_lines examples/order_lines.rfs >/dev/null &&
    "$rf" --library "$library" print examples/nested_orders.rfs -o "$nested_pdf" >/dev/null &&
    lines=$(pdftotext "$nested_pdf" - | grep -c '^Lamps$'); then
  echo "   $nested_pdf: pdftotext reads the child's lines under $lines customers"
  made "$nested_pdf" "the orders with each customer's lines, a nested report per row"
else
  fail "examples/nested_orders.rfs: its nested reports not printed"
fi

echo
echo "== $example: saved as PDF, printed as PostScript and distilled by Ghostscript"
distilled="$out/sales_by_region.distilled.pdf"
if "$rf" saveas "$example" -o "$distilled" --type pdf >/dev/null && info=$(pdfinfo "$distilled"); then
  pages=$(sed -n 's/^Pages: *//p' <<<"$info")
  producer=$(sed -n 's/^Producer: *//p' <<<"$info")
  echo "   $distilled: pdfinfo reads $pages page(s), made by $producer"
  made "$distilled" "the sales report saved as PDF through the PostScript printer and gs"
else
  fail "$example: not saved as PDF"
fi

echo
echo "== $example: saved as XSL-FO, and as PDF through XSL-FO and Apache FOP"
fo="$out/sales_by_region.fo"
if "$rf" saveas "$example" -o "$fo" --type xslfo >/dev/null && xmllint --noout "$fo"; then
  echo "   $fo: xmllint reads it well-formed, $(wc -c <"$fo") bytes of UTF-16"
  made "$fo" "the sales report as an XSL-FO document"
else
  fail "$example: not saved as XSL-FO, or not well-formed"
fi
fopped="$out/sales_by_region.fop.pdf"
if "$rf" saveas "$example" -o "$fopped" --type pdf -m "reportflow.export.pdf.method=xslfop!" >/dev/null &&
    info=$(pdfinfo "$fopped"); then
  pages=$(sed -n 's/^Pages: *//p' <<<"$info")
  producer=$(sed -n 's/^Producer: *//p' <<<"$info")
  echo "   $fopped: pdfinfo reads $pages page(s), made by $producer"
  made "$fopped" "the sales report saved as PDF through XSL-FO and FOP"
else
  fail "$example: not saved as PDF through FOP"
fi

echo
echo "== $example: its rows saved as SYLK, DIF, WK1, dBASE III and XML, read back by other programs"
for type in sylk dif wk1; do
  file="$out/sales_by_region.$type"
  flags=(--header)
  [[ $type == dif ]] && flags=(--encoding ansi)
  if "$rf" saveas "$example" -o "$file" --type "$type" "${flags[@]}" >/dev/null &&
      ssconvert "$file" "$file.csv" >/dev/null 2>&1; then
    echo "   $type: ssconvert reads $(wc -l <"$file.csv") lines, the first: $(head -n 1 "$file.csv")"
    made "$file" "the sales rows as $type (ssconvert's reading: $file.csv)"
  else
    fail "$example: not saved as $type, or not read back"
  fi
done
dbf="$out/sales_by_region.dbf"
if "$rf" saveas "$example" -o "$dbf" --type dbase3 >/dev/null &&
    read=$(/usr/bin/python3 -c 'import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding="cp1252")
print(len(t), "records of", ", ".join(f.name for f in t.fields) + "; the first:", ", ".join(str(v) for v in next(iter(t)).values()))' "$dbf"); then
  echo "   dbase3: dbfread reads $read"
  made "$dbf" "the sales rows as a dBASE III table"
else
  fail "$example: not saved as dBASE III, or not read back"
fi
# XML by the default export template, named "data" after its file, checked
# against the DTD that Describe gives (its declaration names UTF-16, which
# the answer printed in UTF-8 no longer is).
xml="$out/data.xml"
dtd="$out/data.dtd"
if "$rf" saveas "$example" -o "$xml" --type xml >/dev/null &&
    "$rf" describe "$example" reportflow.data.xmldtd | sed '1s/^<?xml[^>]*>//' >"$dtd" &&
    xmllint --noout --dtdvalid "$dtd" "$xml"; then
  echo "   xml: valid against its DTD, $(xmllint --xpath 'count(//amount)' "$xml") amount elements"
  made "$xml" "the sales rows as XML by the default export template (UTF-16)"
  made "$dtd" "the DTD of that document"
else
  fail "$example: not saved as XML, or not valid against its DTD"
fi

echo
echo "== $example: saved whole as an enhanced and a placeable Windows metafile"
for kind in emf wmf; do
  picture="$out/sales_by_region.$kind"
  if "$rf" saveas "$example" -o "$picture" --type "$kind" >/dev/null &&
    summary=$(python3 tests/export/metafile_reader.py "$picture" "$kind"); then
    echo "   $picture: $(grep -c . <<<"$summary") facts read back, $(sed -n 's/^records=//p' <<<"$summary") records"
    made "$picture" "the sales report, every row, as one picture"
  else
    fail "$example: not saved as $kind"
  fi
done

echo
echo "== examples/first_report.rfs: its rows as an HTML table, read by Python's HTML parser"
html="$out/first_report.html"
if "$rf" describe examples/first_report.rfs "reportflow.data.htmltable" >"$html" &&
  outline=$(python3 tests/web/html_outline.py "$html") && grep -qx 'UNBALANCED:' <<<"$outline"; then
  echo "   $html: $(grep -c '^T[DH]:' <<<"$outline") table rows; the first with data: $(grep -m 1 '^TD:[^ ]' <<<"$outline")"
  made "$html" "the first report laid out as one HTML table (Describe of reportflow.data.htmltable)"
else
  fail "examples/first_report.rfs: no HTML table, or one that does not parse"
fi

echo "== examples/web_orders.rfs: its HTML form page with the graph's picture, loaded by headless Chromium"
form="$out/web_orders"
mkdir -p "$form"
if "$rf" describe examples/web_orders.rfs -m "reportflow.htmlgen.rendergraph=yes" --images "$form" \
    "reportflow.data.html" >"$form/page.html" &&
  dom=$(chromium --headless --no-sandbox --disable-gpu --user-data-dir="$form/profile" \
    --dump-dom "file://$(realpath "$form/page.html")" 2>/dev/null) &&
  grep -q 'name="orders_context"' <<<"$dom"; then
  rm -rf "$form/profile"
  echo "   $form/page.html: $(grep -o '<input type="text"' <<<"$dom" | wc -l) input fields in Chromium; graph: $(ls "$form" | grep -c '\.png$') picture"
  made "$form/page.html" "the web report as an HTML form page that posts its action and context"
else
  fail "examples/web_orders.rfs: no HTML form page, or one that Chromium does not load"
fi

echo "== A graph made through the graph engine's functions: painted, printed, recorded, its data written and read back"
graph=("bgrCreate(480, 320)" "bgrSetTitle('Sales by quarter')"
  "bgrImportData(2, 'East~tQ1~t120~r~nEast~tQ2~t180~r~nEast~tQ3~t150~r~nWest~tQ1~t90~r~nWest~tQ2~t210~r~nWest~tQ3~t160')"
  "bgrSetAxisLabel(1, 'Quarter')" "bgrSetAxisLabel(2, 'Amount')" "bgrSetAxisMajorGridLine(2, 2)"
  "bgrSetAxisMinorDivisions(2, 2)" "bgrSetAxisMinorTic(2, 2)")
if drawn=$("$rf" call examples/first_report.rfs "${graph[@]}" "bgrPaint('$out/graph.png')" \
    "bgrPrint('$out/graph.pdf')" "bgrDrawMetafile('$out/graph.emf')" \
    "bgrExportData('$out/graph.csv', 3, 32768)" "bgrExportData('$out/graph.txt', 2, 0)" |
    tail -n 5 | tr '\n' ' ') &&
    [[ $drawn == "0 0 0 1 1 " ]] && info=$(pdfinfo "$out/graph.pdf") &&
    summary=$(python3 tests/export/metafile_reader.py "$out/graph.emf" emf) &&
    records=$(/usr/bin/python3 -c 'import csv, sys; print(len(list(csv.reader(open(sys.argv[1], encoding="utf-16")))) - 1)' "$out/graph.csv") &&
    back=$("$rf" call examples/first_report.rfs "bgrCreate(480, 320)" \
      "bgrImportData(4, '$out/graph.txt')" "bgrGetSeriesCount()" "bgrGetSeriesTotal(1)" |
      tail -n 3 | tr '\n' ' '); then
  echo "   $out/graph.png painted; $out/graph.pdf: pdfinfo reads $(sed -n 's/^Pages: *//p' <<<"$info") page"
  echo "   $out/graph.emf: $(sed -n 's/^records=//p' <<<"$summary") records read back"
  echo "   $out/graph.csv: $records records read by python's csv; imported again: records, series, first total: $back"
  made "$out/graph.png" "a column graph's axes, grid lines, labels and legend, made through bgr* calls"
  made "$out/graph.pdf" "the same graph drawn on a printer page"
  made "$out/graph.emf" "the same graph recorded as an enhanced metafile"
  made "$out/graph.csv" "the graph's data points, one record each, with a header row"
  made "$out/graph.txt" "the same records as tab text, which the import reads back"
else
  fail "the graph made through the graph engine's functions: $drawn"
fi

echo "== Graphs of every kind drawn from the same data through bgr* calls; ImageMagick counts the first series' red pixels"
kinds=(0:area 1:bar 4:stacked-bar 6:column 8:solid-column 11:line 12:pie 13:scatter 7:3D-column 2:3D-bar 16:3D-line 14:3D-pie 15:3D-area)
for entry in "${kinds[@]}"; do
  type=${entry%%:*} name=${entry#*:}
  png="$out/graph-$name.png"
  data=("bgrAddSeries('East', 0)" "bgrAddSeries('West', 0)")
  for i in 1 2 3; do
    if [[ $type == 13 ]]; then
      data+=("bgrInsertDataPointXY(1, 0, $((i * 10)), $((i * 25)), 2)" "bgrInsertDataPointXY(2, 0, $((i * 10)), $((90 - i * 20)), 2)")
    else
      data+=("bgrSetDataPoint(1, 0, $((i * 25)), 'Q$i')" "bgrSetDataPoint(2, 0, $((90 - i * 20)), 'Q$i')")
    fi
  done
  if answer=$("$rf" call examples/first_report.rfs "bgrCreate(480, 320)" "bgrSetGraphType($type)" \
      "bgrSetTitle('$name')" "${data[@]}" "bgrSetSeriesLineStyle(1, 0)" "bgrPaint('$png')" |
      tail -n 1) && [[ $answer == 0 ]] &&
    size=$(identify -format '%wx%h' "$png") && [[ $size == 480x320 ]] &&
    red=$(convert "$png" -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
      -colorspace gray -format '%[fx:mean*w*h]' info:) && ((${red%.*} > 0)); then
    echo "   $png: $size, ${red%.*} pixels in the first series' red"
    made "$png" "a $name graph of two series over three quarters"
  else
    fail "the $name graph: $answer"
  fi
done

echo
echo "== examples/orders.rfs: two items changed and written into a copy of examples/orders.db"
db="$out/orders.db"
cp examples/orders.db "$db"
if result=$("$rf" update examples/orders.rfs --dbms LITE --database "$db" \
    --set 2 amount 99.5 --set 3 customer "Grace O'Hopper" --events 2>"$out/orders.update.log"); then
  echo "   update: $result ($(grep -c 'event 2319' "$out/orders.update.log") statements sent; events in $out/orders.update.log)"
else
  cat "$out/orders.update.log"
  fail "the update of $db"
fi
echo "   the table, as the sqlite3 client reads it:"
sqlite3 -header -column "$db" "SELECT * FROM orders ORDER BY id" | sed 's/^/     /' ||
  fail "$db: not read"
made "$db" "the database copy: row 2's amount is 99.5, row 3's customer Grace O'Hopper"

echo
echo "== examples/editing.rfs: items edited in place through the report window's keys"
if edited=$("$rf" edit examples/editing.rfs --column paid \
    --keys '{Space}{Tab}{Tab}{Right}{Shift+Tab}{Down}{Tab}' --events \
    --png "$out/editing.png" -o "$out/editing.rfr" 2>"$out/editing.events.log"); then
  echo "   the size field showed \"$(head -n 1 <<<"$edited")\" before the last key; items changed:"
  tail -n +2 <<<"$edited" | sed 's/^/     row, column, value: /'
  echo "   ($(grep -c '^event 256' "$out/editing.events.log") item-changed events in $out/editing.events.log)"
  made "$out/editing.png" "the report window after the keys, the field on the colour column"
  made "$out/editing.rfr" "the edited report with its rows"
else
  cat "$out/editing.events.log"
  fail "examples/editing.rfs: not edited"
fi

echo
echo "== examples/order_sizes.rfs: a size from the drop-down report, a date and an amount through edit masks"
lines="$out/lines.rfl"
rm -f "$lines"
if "$rf" library "$lines" put sizes examples/sizes.rfs >/dev/null &&
    "$rf" library "$lines" put lines examples/order_sizes.rfs >/dev/null &&
    size=$("$rf" edit "$lines(lines)" --column size --keys '{F4}{Down}{Down}{Enter}' -o "$out/lines.rfs") &&
    due=$("$rf" edit "$out/lines.rfs" --column due --keys '12242024{Tab}99{Tab}'); then
  echo "   F4 and two steps down chose \"$(head -n 1 <<<"$size")\"; the item took: $(tail -n +2 <<<"$size" | tr '\t' ' ')"
  tail -n +2 <<<"$due" | sed 's/^/     row, column, value: /'
  made "$lines" "the object library holding the order lines and their drop-down report"
else
  fail "examples/order_sizes.rfs: not edited"
fi

echo
echo "== examples/query_items.rfs: criteria typed in query mode, the sort row's order chosen from its list"
if criteria=$("$rf" edit examples/query_items.rfs -m reportflow.querysort=yes \
    --keys '{F4}{Up}{Enter}{Tab}>2{Tab}= Y{Tab}'); then
  tail -n +2 <<<"$criteria" | sed 's/^/     criteria row, column, criterion: /'
else
  fail "examples/query_items.rfs: no criteria typed"
fi

echo
echo "== examples/first_report.rfs as an XHTML page with its style sheet"
xdir="$out/xhtml"
rm -rf "$xdir"
mkdir -p "$xdir"
if "$rf" modify examples/first_report.rfs "reportflow.cssgen.publishPath='$xdir'" -o "$xdir/first_report.rfs" \
    >/dev/null && "$rf" describe "$xdir/first_report.rfs" reportflow.data.xhtml >"$xdir/page.part"; then
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>first_report</title></head><body>'
    cat "$xdir/page.part"
    echo '</body></html>'
  } >"$xdir/first_report.xhtml"
  if xmllint --noout --nonet "$xdir/first_report.xhtml"; then
    echo "   $(grep -o 'id="webRF_detail_[0-9]*"' "$xdir/page.part" | wc -l) detail rows, well-formed as xmllint reads it"
  else
    fail "$xdir/first_report.xhtml: not well-formed"
  fi
  css=$(ls "$xdir"/*.css 2>/dev/null | head -n 1)
  if [[ -n $css ]]; then
    echo "   style sheet $(basename "$css"): $(wc -l <"$css") rules"
    made "$xdir/first_report.xhtml" "the XHTML page in a host page; its style sheet beside it"
  else
    fail "no style sheet published into $xdir"
  fi
else
  fail "examples/first_report.rfs: no XHTML page"
fi

echo
echo "== examples/first_report.rfs as an XML web page: row data and its XSLT stylesheet"
wdir="$out/xmlweb"
rm -rf "$wdir"
mkdir -p "$wdir"
if "$rf" modify examples/first_report.rfs "reportflow.cssgen.publishPath='$wdir' reportflow.xmlgen.publishPath='$wdir' reportflow.xsltgen.publishPath='$wdir'" \
    -o "$wdir/first_report.rfs" >/dev/null &&
  "$rf" describe "$wdir/first_report.rfs" reportflow.data.xmlweb >"$wdir/answer.xml"; then
  xsl=$(ls "$wdir"/*.xsl 2>/dev/null | head -n 1)
  xml=$(ls "$wdir"/webRF*.xml 2>/dev/null | head -n 1)
  if [[ -n $xsl && -n $xml ]] && xsltproc --nonet -o "$wdir/transformed.xml" "$xsl" "$xml"; then
    echo "   $(grep -o '<detail ' "$xml" | wc -l) detail rows in $(basename "$xml"), which names $(basename "$xsl")"
    echo "   xsltproc made $(grep -o 'id="webRF_detail_[0-9]*"' "$wdir/transformed.xml" | wc -l) detail bands of them"
    made "$wdir/transformed.xml" "the XML web page's row data transformed by its stylesheet"
  else
    fail "$wdir: no stylesheet and row data that xsltproc transforms"
  fi
else
  fail "examples/first_report.rfs: no XML web page"
fi

echo
echo "== the XHTML page of examples/first_report.rfs with its client script, run by headless Chromium"
if "$rf" modify "$xdir/first_report.rfs" "reportflow.htmlgen.generateJavaScript='yes'" \
    -o "$xdir/scripted.rfs" >/dev/null &&
    "$rf" describe "$xdir/scripted.rfs" reportflow.data.xhtml >"$xdir/scripted.part"; then
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>scripted</title>'
    echo '<script type="text/javascript">var errors = []; window.onerror = function (m) { errors.push(m); };</script>'
    echo '</head><body>'
    cat "$xdir/scripted.part"
    echo '<p id="answer"></p><script type="text/javascript">//<![CDATA['
    echo 'document.getElementById("answer").textContent = "ANSWER " + webRF.RowCount() + " rows, first item " +'
    echo '    webRF.GetItem(1, 1) + ", script errors " + errors.length + " END";'
    echo '//]]></script></body></html>'
  } >"$xdir/scripted.xhtml"
  answer=$(chromium --headless --no-sandbox --disable-gpu --user-data-dir="$xdir/profile" \
    --dump-dom "file://$(realpath "$xdir/scripted.xhtml")" 2>/dev/null | grep -o 'ANSWER [^<]* END' || true)
  if [[ $answer == *"script errors 0 END" ]]; then
    answer=${answer#ANSWER }
    echo "   the client object answers: ${answer% END}"
    made "$xdir/scripted.xhtml" "the XHTML page with its client script and a probe of the client object"
  else
    fail "$xdir/scripted.xhtml: the client object did not answer (${answer:-nothing})"
  fi
  rm -rf "$xdir/profile"
else
  fail "examples/first_report.rfs: no XHTML page with client script"
fi

echo
echo "== A validation rule of examples/first_report.rfs, run in the browser and by the engine"
cdir="$out/client"
rm -rf "$cdir"
mkdir -p "$cdir"
rule='amount > 100 and pos(region, "th") > 0'
if "$rf" modify examples/first_report.rfs "reportflow.htmlgen.generateJavaScript='yes' \
    reportflow.htmlgen.clientValidation='yes' amount.validation='$rule'" -o "$cdir/valid.rfs" \
    >/dev/null && "$rf" describe "$cdir/valid.rfs" reportflow.data.xhtml >"$cdir/page.part"; then
  {
    echo '<!DOCTYPE html><html><head><title>validation</title></head><body>'
    cat "$cdir/page.part"
    echo '<pre id="verdicts">not run</pre><script>var v = [];'
    echo 'for (var i = 0; i < webRF.RowCount(); ++i) v.push(webRF.cols[3].validate({rf: webRF, row: i}));'
    echo 'document.getElementById("verdicts").textContent = v.join(" ");</script></body></html>'
  } >"$cdir/page.html"
  client=$(chromium --headless --no-sandbox --disable-gpu --user-data-dir="$cdir/profile" \
    --dump-dom "file://$(realpath "$cdir/page.html")" 2>/dev/null |
    sed -n 's|.*<pre id="verdicts">\([^<]*\)</pre>.*|\1|p')
  server=$(for row in 1 2 3 4 5; do "$rf" describe "$cdir/valid.rfs" "evaluate('$rule', $row)"; done |
    tr '\n' ' ' | sed 's/ $//')
  echo "   rule: $rule"
  echo "   browser: $client"
  echo "   engine:  $server"
  made "$cdir/page.html" "the page whose translated validation function the browser ran"
  [[ -n $client && $client == "$server" ]] || fail "the browser's verdicts are not the engine's"
else
  fail "examples/first_report.rfs: no page with a client validation rule"
fi

echo
echo "== examples/orders.rfs served over HTTP on 127.0.0.1: the page, a posted action, a refused stale one"
slog="$out/serve.log"
"$rf" serve examples/orders.rfs --port 0 --once 3 >"$slog" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q '^serving' "$slog" && break; sleep 0.1; done
url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$slog" || true)
if [[ -n $url ]] && curl -s -o "$out/served.html" "$url" &&
  curl -s -o "$out/posted.html" -d 'htmlrf_action=pagefirst' -d 'htmlrf_context=(htmlrf 0)' "$url" &&
  stale=$(curl -s -o /dev/null -w '%{http_code}' -d 'htmlrf_action=deleterow' \
    --data-urlencode "htmlrf_context=(htmlrf 0)(4000000000)((DELETEROW ((1 0 '1'))))" "$url") &&
  wait "$server"; then
  echo "   $url: the page ($(grep -c 'Grace Hopper' "$out/served.html") row of Grace Hopper), pagefirst answered with the page, a stale context answered $stale"
  sed 's/^/   log: /' "$slog"
  made "$out/served.html" "the orders page as reportflow serve answers it"
else
  kill "$server" 2>/dev/null || true
  fail "reportflow serve examples/orders.rfs"
fi

echo
echo "== The host plays the browser"
page="$out/page.png"
if shown=$("$rf" page examples/page/orders.html -o "$page" --width 600 --height 440 --log); then
  printf '%s\n' "$shown" >"$out/page.log"
  echo "   examples/page/orders.html: $(tail -n 1 <<<"$shown" | sed 's/^.*: //'), shown by the report plug-in"
  echo "   (the calls between browser and plug-in: $out/page.log)"
  made "$page" "the page with its two report files shown by the report plug-in"
else
  fail "examples/page/orders.html"
fi
app="$out/application.png"
if shown=$("$rf" page examples/page/application.html -o "$app" --width 600 --height 160); then
  echo "   examples/page/application.html: $(tail -n 1 <<<"$shown" | sed 's/^.*: //'), an application window of the test run time"
  made "$app" "what the test run time was given, and the text it fetched through the plug-in"
else
  fail "examples/page/application.html"
fi

echo
echo "== What the run made"
for entry in "${listed[@]}"; do
  printf '   %-40s %s\n' "${entry%%|*}" "${entry#*|}"
done
if ((status)); then
  echo
  echo "run: a step failed (above)"
fi
exit $status
