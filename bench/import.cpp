// Import of rows against the sqlite3 shell's own CSV import: a CSV file of
// about 100 MB of the row benchmark's six columns (char(20), number,
// decimal(2), long, date, datetime) imported into a report, beside the
// same file given to "sqlite3 :memory:" with ".import --csv" into a table
// of the same columns, in the same run; and the same rows as a dBASE III
// file.  Each side's row count and sum of the long column are checked
// against the file's own.  Set VX_IMPORT_BENCH_MB to use another size.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/engine_main.h"
#include "bench/resident_memory.h"
#include "engine/api/engine_registration.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/import/import_file.h"
#include "platform/base/utf.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

const char16_t* const kTable =
    u"release 11;\ntable(column=(type=char(20) name=s dbname=\"s\") "
    u"column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\") "
    u"column=(type=long name=l dbname=\"l\") column=(type=date name=da dbname=\"da\") "
    u"column=(type=datetime name=dt dbname=\"dt\"))\n";

// The files of one run, written once.
struct Files {
    std::string csv;
    std::string dbf;
    int64_t rows = 0;
    int64_t sumOfLongs = 0;
};

std::string scratch(const char* suffix)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vx-import-bench-" +
        std::to_string(getpid()) + suffix;
}

void put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string padded(const std::string& text, size_t width, bool right)
{
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

const Files& files()
{
    static Files f = [] {
        Files made;
        const char* mb = std::getenv("VX_IMPORT_BENCH_MB");
        const int64_t bytes = (mb ? std::atoll(mb) : 100) * 1000 * 1000;
        made.csv = scratch(".csv");
        made.dbf = scratch(".dbf");
        std::ofstream csv(made.csv, std::ios::binary);
        // dBASE III: name C 20, number N 15.3, decimal N 12.2, long N 11,
        // date D, datetime C 19; the record count is written at the end.
        struct Field {
            const char* name;
            char type;
            int length, decimals;
        } fields[] = {{"S", 'C', 20, 0}, {"N", 'N', 15, 3}, {"D", 'N', 12, 2}, {"L", 'N', 11, 0},
            {"DA", 'D', 8, 0}, {"DT", 'C', 19, 0}};
        std::string header(32, '\0');
        header[0] = 3;
        int recordLength = 1;
        for (const Field& field : fields) {
            std::string d(32, '\0');
            std::copy(field.name, field.name + std::strlen(field.name), d.begin());
            d[11] = field.type;
            d[16] = static_cast<char>(field.length);
            d[17] = static_cast<char>(field.decimals);
            header += d;
            recordLength += field.length;
        }
        header += '\r';
        std::ofstream dbf(made.dbf, std::ios::binary);
        dbf << header;
        int64_t written = 0;
        std::string line, record;
        for (int64_t row = 0; written < bytes; ++row) {
            const int day = static_cast<int>(row % 28) + 1;
            const int month = static_cast<int>(row % 12) + 1;
            char name[32], number[32], decimal[32], dayText[16], isoDay[16], stamp[32];
            std::snprintf(name, sizeof name, "row name %011lld", static_cast<long long>(row));
            std::snprintf(number, sizeof number, "%lld.125", static_cast<long long>(row % 1000000));
            std::snprintf(decimal, sizeof decimal, "%lld.25", static_cast<long long>(row % 100000));
            std::snprintf(isoDay, sizeof isoDay, "2001-%02d-%02d", month, day);
            std::snprintf(dayText, sizeof dayText, "2001%02d%02d", month, day);
            std::snprintf(stamp, sizeof stamp, "2001-%02d-%02d 10:20:30", month, day);
            const std::string longValue = std::to_string(row);
            line = std::string(name) + "," + number + "," + decimal + "," + longValue + "," +
                isoDay + "," + stamp + "\r\n";
            csv << line;
            written += static_cast<int64_t>(line.size());
            record = " " + padded(name, 20, false) + padded(number, 15, true) +
                padded(decimal, 12, true) + padded(longValue, 11, true) + dayText + stamp;
            dbf << record;
            ++made.rows;
            made.sumOfLongs += row;
        }
        dbf << '\x1A';
        dbf.close();
        // The header's record count, header length and record length.
        std::string counts;
        put32(counts, static_cast<uint32_t>(made.rows));
        put16(counts, static_cast<uint32_t>(header.size()));
        put16(counts, static_cast<uint32_t>(recordLength));
        std::fstream patch(made.dbf, std::ios::binary | std::ios::in | std::ios::out);
        patch.seekp(4);
        patch.write(counts.data(), static_cast<std::streamsize>(counts.size()));
        return made;
    }();
    return f;
}

// Compiles the six-column report for the windowless engine; null when it
// does not compile.
RFReportRecord* compiledReport()
{
    WCHAR error[256] = {};
    RFReportRecord* r = rfCompile(kTable, error, nullptr, RF_COMPILE_TRUSTED);
    RFWindowlessSetup setup{r, nullptr};
    if (r && !rfPrepareWindowless(&setup)) {
        rfDestroyReport(r);
        return nullptr;
    }
    return r;
}

// What an import left: the input lines processed, the rows and the sum of
// their long column.
struct Imported {
    int32_t lines = 0;
    int32_t rows = 0;
    int64_t sumOfLongs = 0;
};

// The rows of the report and the sum of their long column.
Imported counted(RFReportRecord* r)
{
    Imported out;
    out.rows = r->table->primary ? r->table->primary->Count() : 0;
    for (int32_t row = 0; row < out.rows; ++row)
        out.sumOfLongs += *static_cast<const int32_t*>(r->table->primary->GetItem(row, 4));
    return out;
}

// The standard output of a shell command, or "" when it failed.
std::string commandOutput(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string answer;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        answer += buffer;
    return pclose(pipe) == 0 ? answer : std::string();
}

bool matchesFile(const Imported& imported)
{
    const Files& f = files();
    return imported.lines == f.rows && imported.rows == f.rows &&
        imported.sumOfLongs == f.sumOfLongs;
}

// Imports a file into a fresh report in this process, repetition after
// repetition: the heap keeps the memory a destroyed report gave back, so
// every repetition after the first reuses memory already touched.
void importInto(benchmark::State& state, const std::string& path, uint16_t format)
{
    const Files& f = files();
    const std::u16string name = utf8ToUtf16(path);
    for (auto _ : state) {
        state.PauseTiming();
        RFReportRecord* r = compiledReport();
        if (!r) {
            state.SkipWithError("the report does not compile");
            return;
        }
        state.ResumeTiming();
        const RFImportArgs args{
            name.c_str(), static_cast<uint16_t>(RF_IMPORT_FILE | format), 1, 0, 1, 0, 1};
        const int32_t lines = rfImportFile(r, &args);
        state.PauseTiming();
        Imported imported = counted(r);
        imported.lines = lines;
        rfDestroyReport(r);
        if (!matchesFile(imported))
            state.SkipWithError("the imported rows differ from the file's");
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(f.rows);
    state.SetBytesProcessed(state.iterations() *
        static_cast<int64_t>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg()));
}

// The same import in a fresh process per repetition, timed from its start
// to its answer as the sqlite3 shell is: this program started again with
// --import-child, which compiles the report, imports, and prints the lines,
// the rows and the sum of the long column, then the resident memory the
// rows hold and the peak during the import, both above the process before
// the import.  All its memory is fresh.  The counters "rows_MiB",
// "peak_MiB" and "memory_ratio" (peak over rows) are their medians.
void importInFreshProcess(benchmark::State& state, const std::string& path, const char* format)
{
    const Files& f = files();
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        state.SkipWithError("this program's path is unknown");
        return;
    }
    const std::string command =
        "'" + std::string(self) + "' --import-child " + format + " '" + path + "'";
    const std::string expected = std::to_string(f.rows) + " " + std::to_string(f.rows) + " " +
        std::to_string(f.sumOfLongs) + "\n";
    std::vector<double> held, peaks;
    for (auto _ : state) {
        const std::string answer = commandOutput(command);
        const size_t counts = answer.find('\n') + 1;
        if (answer.compare(0, counts, expected) != 0) {
            state.SkipWithError("the fresh process imported other rows than the file's");
            return;
        }
        double h = 0, p = 0;
        if (std::sscanf(answer.c_str() + counts, "%lf %lf", &h, &p) == 2) {
            held.push_back(h);
            peaks.push_back(p);
        }
    }
    state.counters["rows"] = static_cast<double>(f.rows);
    if (held.empty())
        return;
    std::sort(held.begin(), held.end());
    std::sort(peaks.begin(), peaks.end());
    const double rowsBytes = held[held.size() / 2];
    const double peakBytes = peaks[peaks.size() / 2];
    state.counters["rows_MiB"] = rowsBytes / kMiB;
    state.counters["peak_MiB"] = peakBytes / kMiB;
    state.counters["memory_ratio"] = peakBytes / rowsBytes;
}

void BM_ImportCsv(benchmark::State& state) { importInto(state, files().csv, RF_IMPORT_CSV); }
BENCHMARK(BM_ImportCsv)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_ImportDbf(benchmark::State& state) { importInto(state, files().dbf, RF_IMPORT_DBF); }
BENCHMARK(BM_ImportDbf)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_ImportCsvFreshProcess(benchmark::State& state)
{
    importInFreshProcess(state, files().csv, "csv");
}
BENCHMARK(BM_ImportCsvFreshProcess)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ImportDbfFreshProcess(benchmark::State& state)
{
    importInFreshProcess(state, files().dbf, "dbf");
}
BENCHMARK(BM_ImportDbfFreshProcess)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The sqlite3 shell imports the same CSV file into an in-memory table and
// answers the row count and the sum of the long column.
void BM_Sqlite3ShellImport(benchmark::State& state)
{
    const Files& f = files();
    const std::string script = scratch(".sql");
    std::ofstream(script) << "CREATE TABLE t(s TEXT, n REAL, d NUMERIC, l INTEGER, da TEXT, "
                             "dt TEXT);\n.import --csv '"
                          << f.csv << "' t\nSELECT count(*) || ' ' || sum(l) FROM t;\n";
    const std::string expected = std::to_string(f.rows) + " " + std::to_string(f.sumOfLongs) + "\n";
    for (auto _ : state) {
        if (commandOutput("sqlite3 :memory: < '" + script + "'") != expected) {
            state.SkipWithError("the sqlite3 shell answered otherwise");
            return;
        }
    }
    std::remove(script.c_str());
    state.counters["rows"] = static_cast<double>(f.rows);
}
BENCHMARK(BM_Sqlite3ShellImport)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The files go with the process.
struct Cleanup {
    ~Cleanup()
    {
        std::remove(scratch(".csv").c_str());
        std::remove(scratch(".dbf").c_str());
    }
} g_cleanup;

// The child of a fresh-process case: imports the file (format "csv" or
// "dbf") and prints the lines, the rows and the sum of the long column.
int importChild(const char* format, const char* path)
{
    RFReportRecord* r = compiledReport();
    if (!r)
        return 1;
    const double start = static_cast<double>(rfBenchResidentBytes());
    const std::u16string name = utf8ToUtf16(path);
    const uint16_t flag = std::strcmp(format, "dbf") == 0 ? RF_IMPORT_DBF : RF_IMPORT_CSV;
    const RFImportArgs args{
        name.c_str(), static_cast<uint16_t>(RF_IMPORT_FILE | flag), 1, 0, 1, 0, 1};
    const int32_t lines = rfImportFile(r, &args);
    const Imported imported = counted(r);
    const double held = static_cast<double>(rfBenchResidentBytes()) - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0 - start;
    std::printf("%d %d %lld\n%.0f %.0f\n", lines, imported.rows,
        static_cast<long long>(imported.sumOfLongs), held, peak);
    rfDestroyReport(r);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--import-child") == 0) {
        rfRegisterDefinitionClasses();
        rfRegisterExport();
        return importChild(argv[2], argv[3]);
    }
    return benchEngineMain(argc, argv);
}
