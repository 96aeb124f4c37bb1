// Save-as dBASE III against save-as CSV of the same rows: 1,000,000 rows of
// six columns (char(20), number, long, number, char(10), long) imported
// into a window-less report, then saved through the report object's SaveAs
// as CSV (UTF-8) and as dBASE III in paired passes (each iteration one of
// each, in turn first; wall clock, the load given).  The "ratio" counter is
// the dBASE III time over the CSV time.  Set VX_DBASE_BENCH_ROWS for
// another count.

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "bench/save_as_rows.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"

namespace {

// The rows as CSV, none quoted.
std::string rowsCsv(int64_t rows)
{
    std::string text;
    char line[128];
    for (int64_t i = 1; i <= rows; ++i) {
        const auto n = static_cast<long long>(i);
        std::snprintf(line, sizeof line, "name%lld,%lld.5,%lld,%lld.25,tag%lld,%lld\r\n", n, n, n,
            n % 1000, n % 100, n * 3);
        text += line;
    }
    return text;
}

void BM_SaveAsDBase3AgainstCsv(benchmark::State& state)
{
    rfRegisterExport();
    const int64_t rows = saveAsBenchRows("VX_DBASE_BENCH_ROWS", 1000000);
    const std::string input = saveAsBenchScratch("vx-dbase-bench-", "-in.csv");
    const std::string csv = saveAsBenchScratch("vx-dbase-bench-", "-out.csv");
    const std::string dbf = saveAsBenchScratch("vx-dbase-bench-", "-out.dbf");
    RFReportRecord* r = saveAsBenchImport(input, rowsCsv(rows), rows);
    if (!r) {
        state.SkipWithError("the rows were not imported");
        return;
    }
    RFSaveAsArgs csvRequest = saveAsBenchRequest(csv, RF_SAVE_AS_CSV);
    RFSaveAsArgs dbfRequest = saveAsBenchRequest(dbf, RF_SAVE_AS_DBASE3);
    // Both saves write every row before they are timed.
    if (r->object->SaveAs(&csvRequest) != rows || r->object->SaveAs(&dbfRequest) != rows) {
        state.SkipWithError("a save failed");
        rfDestroyReport(r);
        return;
    }
    benchPairedPrepared(
        state, [] {}, [&] { r->object->SaveAs(&csvRequest); }, [] {},
        [&] { r->object->SaveAs(&dbfRequest); }, "csv_ms", "dbase3_ms", wallSeconds);
    state.counters["rows"] = static_cast<double>(rows);
    rfDestroyReport(r);
    for (const std::string& file : {input, csv, dbf})
        std::remove(file.c_str());
}
BENCHMARK(BM_SaveAsDBase3AgainstCsv)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
