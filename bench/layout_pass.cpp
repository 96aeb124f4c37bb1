// The row and page layout pass over 1,000,000 rows with two group levels
// (an outer group every 1,000 rows, an inner one every 50), printed on pages
// of 1,000 pixels, beside a plain loop that gives the same rows the same
// heights, group headers and trailers and page breaks in a vector of
// structs.  Both answers are compared row by row; the counter "entry_bytes"
// is the size of a row's layout entry.  A third loop only walks the rows'
// entries through their row blocks: the memory floor of the row format.

#include <cstddef>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "engine/api/report_requests.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/report_layout.h"
#include "engine/model/group.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"

namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int32_t kPage = 1000;
constexpr int32_t kDetail = 16;
constexpr int32_t kHeaders[2] = {20, 18};
constexpr int32_t kTrailers[2] = {16, 14};

const char16_t* const kSource =
    u"release 11;\nreportflow(units=1 processing=0)\nheader(height=0)\nsummary(height=0)\n"
    u"footer(height=0)\ndetail(height=16)\n"
    u"table(column=(type=long name=outer dbname=\"outer\") "
    u"column=(type=long name=inner dbname=\"inner\"))\n"
    u"group(level=1 header.height=20 trailer.height=16 by=(\"outer\"))\n"
    u"group(level=2 header.height=18 trailer.height=14 by=(\"inner\"))\n";

// The report with its rows and group breaks, made once.
RFReportRecord* report()
{
    static RFReportRecord* made = [] {
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(kSource, error, nullptr, RF_COMPILE_TRUSTED);
        if (!r)
            return r;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        RFDataBuffer* primary = r->table->primary;
        {
            MemDenseScope dense(r->context);  // as the engine's bulk builders make rows
            for (int32_t row = 0; row < kRows; ++row) {
                for (int32_t column : {1, 2}) {
                    auto* v = static_cast<int32_t*>(memAlloc(r->context, sizeof(int32_t), nullptr));
                    *v = column == 1 ? row / 1000 : row / 50;
                    primary->SetItemAt(row, column, v);
                }
            }
        }
        rfGroupsRebuild(r);
        RFRegion(r).LayoutBands(800, kPage);
        return r;
    }();
    return made;
}

RFLayoutEntry* entryOf(RFReportRecord* r, int32_t row)
{
    return r->table->primary->Row(row)->trailer->layouts[r->table->layoutSlot];
}

int32_t printLayout(RFReportRecord* r)
{
    r->stateA |= RF_A_PRINTING;
    r->output->detailAreaHeight = kPage;
    const int32_t total = rfLayoutReport(r, nullptr, 0);
    r->stateA &= ~RF_A_PRINTING;
    return total;
}

void BM_LayoutPass(benchmark::State& state)
{
    RFReportRecord* r = report();
    if (!r) {
        state.SkipWithError("the report does not compile");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(printLayout(r));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["entry_bytes"] = sizeof(RFLayoutEntry);
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMillisecond);

// A row as the plain loop keeps it, and where its groups open and close
// (the level, -1 for none).
struct PlainRow {
    int32_t y;
    int32_t height;
    int32_t page;
    int32_t pageInGroup;
    int8_t opens;
    int8_t closes;
};

std::vector<PlainRow> plainRows(RFReportRecord* r)
{
    std::vector<PlainRow> rows(kRows);
    for (int32_t row = 0; row < kRows; ++row) {
        auto* br = static_cast<RFGroupBreakRecord*>(entryOf(r, row)->groupBreak);
        rows[static_cast<size_t>(row)].opens =
            static_cast<int8_t>(br && br->beginning ? rfGroupLevelOf(r, br->beginning) : -1);
        rows[static_cast<size_t>(row)].closes =
            static_cast<int8_t>(br && br->ending ? rfGroupLevelOf(r, br->ending) : -1);
    }
    return rows;
}

// The heights and page breaks the pass gives these rows: headers at every
// page top and where groups open, trailers where they close, a row that
// does not fit moved to the next page.
int64_t plainLayout(std::vector<PlainRow>& rows)
{
    const int32_t allHeaders = kHeaders[0] + kHeaders[1];
    int64_t running = 0, onPage = 0;
    int32_t pageIndex = 0, pageInGroup = 1;
    for (PlainRow& p : rows) {
        int32_t header = onPage <= 0 ? allHeaders : 0;
        int32_t trailer = 0;
        if (p.opens >= 0 && header == 0)
            for (int level = p.opens; level < 2; ++level)
                header += kHeaders[level];
        if (p.closes >= 0)
            for (int level = p.closes; level < 2; ++level)
                trailer += kTrailers[level];
        const bool breaks = p.opens >= 0 || p.closes >= 0;
        const int64_t needed = trailer + onPage + (breaks ? header : 0) + kDetail;
        if (onPage > 0 && needed > kPage) {
            running += kPage - onPage;
            ++pageIndex;
            onPage = 0;
            ++pageInGroup;
            header = allHeaders;
        }
        running += header;
        onPage += header;
        p.y = static_cast<int32_t>(running);
        p.height = kDetail;
        p.page = pageIndex + 1;
        p.pageInGroup = pageInGroup;
        running += kDetail + trailer;
        onPage += kDetail + trailer;
    }
    return running;
}

void BM_PlainLoop(benchmark::State& state)
{
    RFReportRecord* r = report();
    if (!r) {
        state.SkipWithError("the report does not compile");
        return;
    }
    std::vector<PlainRow> rows = plainRows(r);
    int64_t total = 0;
    for (auto _ : state) {
        total = plainLayout(rows);
        benchmark::DoNotOptimize(rows.data());
    }
    // The same work on both sides: the pass's answers are the loop's.
    if (total != printLayout(r)) {
        state.SkipWithError("the totals differ");
        return;
    }
    for (int32_t row = 0; row < kRows; ++row) {
        const RFLayoutEntry* e = entryOf(r, row);
        const PlainRow& p = rows[static_cast<size_t>(row)];
        if (e->y != p.y || e->height != p.height || e->page != p.page ||
            e->pageInGroup != p.pageInGroup) {
            state.SkipWithError("a row is placed otherwise");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

// The floor the row format sets: every row's layout entry read through its
// row block and written, with nothing computed.
void BM_EntryWalk(benchmark::State& state)
{
    RFReportRecord* r = report();
    if (!r) {
        state.SkipWithError("the report does not compile");
        return;
    }
    RFRowRecord** rows = r->table->primary->Rows();
    // The lines the pass fetches ahead: word 0, the trailer's layout table
    // pointer and the table's slot 0 (the entries lie together, apart).
    const size_t trailer = sizeof(void*) * static_cast<size_t>(r->table->columnSlots);
    const size_t layouts = trailer + offsetof(RFRowTrailer, layouts);
    const size_t table = trailer + sizeof(RFRowTrailer);
    for (auto _ : state) {
        int64_t y = 0;
        for (int32_t row = 0; row < kRows; ++row) {
            if (row + 32 < kRows) {
                const auto* block = reinterpret_cast<const char*>(rows[row + 32]);
                __builtin_prefetch(block);
                __builtin_prefetch(block + layouts);
                __builtin_prefetch(block + table);
            }
            RFLayoutEntry* e = entryOf(r, row);
            y += e->groupBreak ? kHeaders[1] + kDetail : kDetail;
            e->y = static_cast<int32_t>(y);
            e->height = kDetail;
            e->page = static_cast<int32_t>(y / kPage) + 1;
            e->pageInGroup = e->page;
        }
        benchmark::DoNotOptimize(y);
    }
    // The pass writes the rows again for the next benchmark.
    printLayout(r);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EntryWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
