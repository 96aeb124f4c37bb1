// Save-as Excel8 against save-as CSV of the same rows: 1,000,000 rows of six
// columns (char(20), number, long, number, char(10), long) per pass, saved
// as 16 workbooks of 62,500 rows (a worksheet holds at most 65535) and as 16
// CSV files (UTF-8) of the same rows, through the report object's SaveAs.
// Each iteration runs one pass of each side, in turn first (paired passes,
// wall clock, the load given); the target is a ratio of at most 2.  Both
// outputs are checked first: the CSV bytes, and the workbook read back by
// xlrd (its row count and its first and last rows).  Set
// VX_BIFF8_BENCH_ROWS for another count of rows per file.

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "bench/save_as_rows.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"

namespace {

constexpr int kFilesPerPass = 16;
constexpr int64_t kRowsPerFile = 62500;

// What xlrd reads of the workbook: its row count and first and last rows.
std::string expectedWorkbook(int64_t rows)
{
    const auto row = [](long long i) {
        const std::string s = (i % 10 == 0 ? "a,b" : "name") + std::to_string(i);
        return "['" + s + "', " + std::to_string(i) + ".5, " + std::to_string(i) + ".0, " +
            std::to_string(i % 1000) + ".25, 'tag" + std::to_string(i % 100) + "', " +
            std::to_string(i * 3) + ".0]";
    };
    return std::to_string(rows) + " " + row(1) + " " + row(rows) + "\n";
}

std::string workbookSummary(const std::string& path)
{
    const std::string command = "/usr/bin/python3 -c \"import sys, xlrd; "
                                "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
                                "print(s.nrows, s.row_values(0), s.row_values(s.nrows - 1))\" '" +
        path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

void BM_SaveAsExcel8AgainstCsv(benchmark::State& state)
{
    rfRegisterExport();
    const int64_t rows = saveAsBenchRows("VX_BIFF8_BENCH_ROWS", kRowsPerFile);
    const std::string input = saveAsBenchScratch("vx-biff8-bench-", "-in.csv");
    const std::string csvPath = saveAsBenchScratch("vx-biff8-bench-", "-rows.csv");
    const std::string xlsPath = saveAsBenchScratch("vx-biff8-bench-", "-rows.xls");
    const std::string expected = saveAsBenchCsv(rows);
    RFReportRecord* r = saveAsBenchImport(input, expected, rows);
    if (!r) {
        state.SkipWithError("the rows were not imported");
        return;
    }
    RFSaveAsArgs csv = saveAsBenchRequest(csvPath, RF_SAVE_AS_CSV);
    RFSaveAsArgs xls = saveAsBenchRequest(xlsPath, RF_SAVE_AS_EXCEL8);
    if (r->object->SaveAs(&csv) != rows ||
        saveAsBenchFileBytes(csvPath) != "\xEF\xBB\xBF" + expected ||
        r->object->SaveAs(&xls) != rows || workbookSummary(xlsPath) != expectedWorkbook(rows)) {
        state.SkipWithError("a saved file does not hold the rows");
        rfDestroyReport(r);
        return;
    }
    const auto passOf = [r](RFSaveAsArgs* args) {
        return [r, args] {
            for (int i = 0; i < kFilesPerPass; ++i)
                r->object->SaveAs(args);
        };
    };
    benchPairedPrepared(
        state, [] {}, passOf(&csv), [] {}, passOf(&xls), "csv_ms", "excel8_ms", wallSeconds);
    state.counters["rows_per_pass"] = static_cast<double>(rows * kFilesPerPass);
    rfDestroyReport(r);
    for (const std::string& file : {input, csvPath, xlsPath})
        std::remove(file.c_str());
}
BENCHMARK(BM_SaveAsExcel8AgainstCsv)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
