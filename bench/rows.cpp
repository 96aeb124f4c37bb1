// Rows of six columns (char(20), number, decimal(2), long, date, datetime)
// made item by item through the row buffer's item setter, beside the same
// rows in a std::vector of structs as the floor; the setter runs once on
// fresh memory and once on a pool warmed by the same rows made and freed
// before (first touches of fresh pages dominate the cold figure); and the compile of a
// report whose "data(" clause carries 100,000 such rows.  Resident memory
// growth per row is reported as the counter "bytes_per_row" (in the warm pass
// near 0 or below: the rows land on pages kept resident).  The fresh pass
// runs once and first: the heap keeps the buffers of freed pools committed
// for reuse, so a later pass in the same process is no longer fresh.

#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/resident_memory.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int32_t kDataRows = 100'000;

const char16_t* const kTable =
    u"release 11;\ntable(column=(type=char(20) name=s dbname=\"s\") "
    u"column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\") "
    u"column=(type=long name=l dbname=\"l\") column=(type=date name=da dbname=\"da\") "
    u"column=(type=datetime name=dt dbname=\"dt\"))\n";

template <typename T>
T* value(MemContext* mc, const T& v)
{
    auto* p = static_cast<T*>(memAlloc(mc, sizeof(T), nullptr));
    std::memcpy(static_cast<void*>(p), &v, sizeof(T));
    return p;
}

void BM_RowsThroughItemSetter(benchmark::State& state)
{
    WCHAR error[256] = {};
    ShDecimal decimal{};
    shAsciiToDecRnd(&decimal, u"1234.56", 2);
    ShDateTime date{}, stamp{};
    dtSet(&date, 2001, 3, 5, 255, 0, 0, 0);
    dtSet(&stamp, 2001, 3, 5, 10, 20, 30, 40);
    const char16_t text[] = u"twenty characters ok";
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RFReportRecord* r = rfCompile(kTable, error, nullptr, RF_COMPILE_TRUSTED);
        if (!r) {
            state.SkipWithError("the table does not compile");
            return;
        }
        MemContext* mc = r->context;
        RFDataBuffer* primary = r->table->primary;
        auto fill = [&] {
            MemDenseScope dense(mc);  // as the engine's bulk builders make rows
            for (int32_t row = 0; row < kRows; ++row) {
                auto* s = static_cast<WCHAR*>(memAlloc(mc, sizeof(text), nullptr));
                std::memcpy(s, text, sizeof(text));
                primary->SetItemAt(row, 1, s);
                primary->SetItemAt(row, 2, value(mc, static_cast<double>(row)));
                primary->SetItemAt(row, 3, value(mc, decimal));
                primary->SetItemAt(row, 4, value(mc, row));
                primary->SetItemAt(row, 5, value(mc, date));
                primary->SetItemAt(row, 6, value(mc, stamp));
            }
        };
        if (state.range(0)) {
            // Warm pool: the same rows made and freed once first, so the
            // timed pass reuses memory the process has already touched.
            fill();
            for (int32_t row = kRows - 1; row >= 0; --row) {
                RFRowRecord* record = primary->Row(row);
                for (int32_t column = 6; column >= 1; --column)
                    memFree(mc, record->item(column));
                memFree(mc, record);
            }
            primary->Release();
        }
        size_t before = rfBenchResidentBytes();
        state.ResumeTiming();
        fill();
        state.PauseTiming();
        bytesPerRow =
            (static_cast<double>(rfBenchResidentBytes()) - static_cast<double>(before)) / kRows;
        rfDestroyReport(r);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * 6);
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_RowsThroughItemSetter)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsThroughItemSetter)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

struct PlainRow {
    char16_t s[21];
    double n;
    ShDecimal d;
    int32_t l;
    ShDateTime date;
    ShDateTime stamp;
};

void BM_RowsInVectorOfStructs(benchmark::State& state)
{
    double bytesPerRow = 0;
    for (auto _ : state) {
        std::vector<PlainRow> rows;
        size_t before = rfBenchResidentBytes();
        for (int32_t row = 0; row < kRows; ++row) {
            PlainRow p{};
            std::memcpy(p.s, u"twenty characters ok", sizeof(p.s));
            p.n = row;
            p.l = row;
            rows.push_back(p);
        }
        benchmark::DoNotOptimize(rows.data());
        bytesPerRow =
            (static_cast<double>(rfBenchResidentBytes()) - static_cast<double>(before)) / kRows;
    }
    state.SetItemsProcessed(state.iterations() * kRows * 6);
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_RowsInVectorOfStructs)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CompileDataClause(benchmark::State& state)
{
    std::u16string source = kTable;
    source += u"data(";
    for (int32_t row = 0; row < kDataRows; ++row) {
        std::string line = "\"name of row " + std::to_string(row) + "\", " + std::to_string(row) +
            ".25, " + std::to_string(row % 1000) + ".5, " + std::to_string(row) +
            ",2001-03-05,2001-03-05 10:20:30:000040,\n";
        source.append(line.begin(), line.end());
    }
    source += u")\n";
    WCHAR error[256] = {};
    for (auto _ : state) {
        RFReportRecord* r = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        if (!r || r->table->heldRowCount != kDataRows) {
            state.SkipWithError("the data clause does not compile");
            return;
        }
        state.PauseTiming();
        rfDestroyReport(r);
        state.ResumeTiming();
    }
    // Source bytes as UTF-16 text.
    state.SetBytesProcessed(
        state.iterations() * static_cast<int64_t>(source.size() * sizeof(char16_t)));
}
BENCHMARK(BM_CompileDataClause)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
