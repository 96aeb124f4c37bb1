// Save-as dBASE III against save-as CSV of the same rows: 1,000,000 rows of
// six columns (char(20), number, long, number, char(10), long) imported
// into a window-less report, then saved through the report object's SaveAs
// as CSV (UTF-8) and as dBASE III in paired passes (each iteration one of
// each, in turn first; wall clock, the load given).  The "ratio" counter is
// the dBASE III time over the CSV time.  Set VX_DBASE_BENCH_ROWS for
// another count.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_file.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"
#include "platform/base/utf.h"

namespace {

const char16_t* const kTable =
    u"release 11;\ntable(column=(type=char(20) name=s dbname=\"s\") "
    u"column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\") "
    u"column=(type=number name=x dbname=\"x\") column=(type=char(10) name=t dbname=\"t\") "
    u"column=(type=long name=k dbname=\"k\"))\n";

int64_t rowCount()
{
    const char* rows = std::getenv("VX_DBASE_BENCH_ROWS");
    return rows ? std::atoll(rows) : 1000000;
}

std::string scratch(const char* suffix)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vx-dbase-bench-" + std::to_string(getpid()) +
        suffix;
}

void writeRows(const std::string& path, int64_t rows)
{
    std::ofstream out(path, std::ios::binary);
    char line[128];
    for (int64_t i = 1; i <= rows; ++i) {
        const auto n = static_cast<long long>(i);
        std::snprintf(line, sizeof line, "name%lld,%lld.5,%lld,%lld.25,tag%lld,%lld\r\n", n, n, n,
            n % 1000, n % 100, n * 3);
        out << line;
    }
}

RFReportRecord* reportWithRows(const std::string& csv)
{
    RFReportRecord* r = rfCompile(kTable, nullptr, nullptr, RF_COMPILE_TRUSTED);
    RFWindowlessSetup setup{r, nullptr};
    if (!r || !rfPrepareWindowless(&setup))
        return nullptr;
    const std::u16string name = utf8ToUtf16(csv);
    const RFImportArgs args{
        name.c_str(), static_cast<uint16_t>(RF_IMPORT_FILE | RF_IMPORT_CSV), 1, 0, 1, 0, 1};
    rfImportFile(r, &args);
    return r;
}

RFSaveAsArgs saveRequest(const std::string& path, int32_t type)
{
    RFSaveAsArgs request{};
    const std::u16string wide = utf8ToUtf16(path);
    wide.copy(request.path, wide.size());
    request.type = type;
    request.encoding = RF_ENCODING_UTF8;
    return request;
}

void BM_SaveAsDBase3AgainstCsv(benchmark::State& state)
{
    rfRegisterExport();
    const int64_t rows = rowCount();
    const std::string input = scratch("-in.csv");
    const std::string csv = scratch("-out.csv");
    const std::string dbf = scratch("-out.dbf");
    writeRows(input, rows);
    RFReportRecord* r = reportWithRows(input);
    if (!r || r->table->primary->Count() != rows) {
        state.SkipWithError("the rows were not imported");
        return;
    }
    RFSaveAsArgs csvRequest = saveRequest(csv, RF_SAVE_AS_CSV);
    RFSaveAsArgs dbfRequest = saveRequest(dbf, RF_SAVE_AS_DBASE3);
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
