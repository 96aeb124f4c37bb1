// Save-as CSV against the sqlite3 shell's own CSV export: 1,000,000 rows
// of six columns (char(20), number, long, number, char(10), long) saved as
// CSV (UTF-8) through the report object's SaveAs, beside the same rows of
// an in-memory table written by "sqlite3 :memory:" with ".mode csv" and
// ".output".  The shell's export time is the time of a run that builds the
// table and exports it less that of a run that only builds it (paired
// passes, wall clock, the load given).  The two files are compared first:
// the run stops when they differ.  Set VX_SAVE_AS_BENCH_ROWS for another
// count.

#include <cstdio>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "bench/save_as_rows.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"

namespace {

// The sqlite3 shell's script: the same rows in an in-memory table, and
// with `output` their CSV export into it.
std::string shellScript(int64_t rows, const std::string& output)
{
    std::ostringstream s;
    s << "CREATE TABLE t(s TEXT, n REAL, l INTEGER, x REAL, t TEXT, k INTEGER);\n"
      << "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " << rows
      << ") INSERT INTO t SELECT CASE WHEN i % 10 = 0 THEN 'a,b' || i ELSE 'name' || i END, "
         "i + 0.5, i, (i % 1000) + 0.25, 'tag' || (i % 100), i * 3 FROM c;\n";
    if (!output.empty())
        s << ".mode csv\n.output '" << output << "'\nSELECT * FROM t;\n.output stdout\n";
    return s.str();
}

bool runShell(const std::string& script)
{
    FILE* pipe = popen("sqlite3 :memory:", "w");
    if (!pipe)
        return false;
    std::fwrite(script.data(), 1, script.size(), pipe);
    return pclose(pipe) == 0;
}

void BM_SaveAsCsvAgainstSqlite3Shell(benchmark::State& state)
{
    rfRegisterExport();
    const int64_t rows = saveAsBenchRows("VX_SAVE_AS_BENCH_ROWS", 1000000);
    const std::string input = saveAsBenchScratch("vx-saveas-bench-", "-in.csv");
    const std::string ours = saveAsBenchScratch("vx-saveas-bench-", "-ours.csv");
    const std::string theirs = saveAsBenchScratch("vx-saveas-bench-", "-sqlite.csv");
    const std::string expected = saveAsBenchCsv(rows);
    RFReportRecord* r = saveAsBenchImport(input, expected, rows);
    if (!r) {
        state.SkipWithError("the rows were not imported");
        return;
    }
    RFSaveAsArgs request = saveAsBenchRequest(ours, RF_SAVE_AS_CSV);
    const std::string build = shellScript(rows, "");
    const std::string exportScript = shellScript(rows, theirs);

    // The files first: the same bytes (ours after its UTF-8 mark).
    const std::string mark = "\xEF\xBB\xBF";
    if (r->object->SaveAs(&request) != rows || !runShell(exportScript) ||
        saveAsBenchFileBytes(ours) != mark + expected || saveAsBenchFileBytes(theirs) != expected) {
        state.SkipWithError("the saved files differ");
        rfDestroyReport(r);
        return;
    }

    // Each iteration: one save, and one shell run of each kind; the shell's
    // export is the difference of its two runs.
    std::vector<double> saveTimes, shellTimes, ratios;
    for (auto _ : state) {
        double start = wallSeconds();
        r->object->SaveAs(&request);
        const double save = wallSeconds() - start;
        start = wallSeconds();
        runShell(build);
        const double built = wallSeconds() - start;
        start = wallSeconds();
        runShell(exportScript);
        const double exported = wallSeconds() - start - built;
        saveTimes.push_back(save * 1e3);
        shellTimes.push_back(exported * 1e3);
        if (save > 0)
            ratios.push_back(exported / save);
    }
    state.counters["saveas_ms"] = medianOf(saveTimes);
    state.counters["sqlite3_export_ms"] = medianOf(shellTimes);
    // Above 1: save-as is faster than the shell's export.
    state.counters["speed_ratio"] = medianOf(ratios);
    state.counters["rows"] = static_cast<double>(rows);
    reportLoad(state);
    rfDestroyReport(r);
    for (const std::string& file : {input, ours, theirs})
        std::remove(file.c_str());
}
BENCHMARK(BM_SaveAsCsvAgainstSqlite3Shell)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
