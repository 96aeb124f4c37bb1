// Writing and reading compiled images, in both byte orders, against
// compiling the same definitions from their text: the expressions of a
// report (value cells hanging from one root record, about a megabyte of
// image), and the generated report of the front-end benchmark as a whole.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/generated_report.h"
#include "engine/api/report_requests.h"
#include "engine/expr/expr_blocks.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tree.h"
#include "engine/image/report_image.h"
#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"
#include "runtime/memory/mem_context.h"

namespace {

// Root record of the expression image. It only borrows its array: cells points into the vector
// Fixture::compiled, so that vector must not grow or be cleared while the root is still written
// from.
struct Cells {
    uint32_t count;
    RFValueCell** cells;
};
// A struct holding just one cell pointer, so that an array of RFValueCell* can be described to the
// image code as an array of records with a layout of their own.
struct CellRef {
    RFValueCell* cell;
};
const StoredField kCellRefFields[] = {VX_STORED_FIELD(CellRef, cell, 0, StoredKind::Expr)};
const StoredLayout kCellRef = {"cell", 4, sizeof(CellRef), kCellRefFields, 1};
// Only count is listed as a field. The cells pointer is described by kCells instead, as a pointer
// tail whose elements follow kCellRef.
const StoredField kCellsFields[] = {VX_STORED_FIELD(Cells, count, 0, StoredKind::Int)};
const StoredLayout kCells = {"cells", 4, sizeof(Cells), kCellsFields, 1, &kCellRef, 0,
    offsetof(Cells, cells), StoredTail::Pointer};

constexpr int kCellCount = 2500;

// Input shared by the expression benchmarks. The constructor's order matters: sources are filled
// first, compileAll turns them into cells, root is pointed at those cells, and only then can write
// produce the two images.
struct Fixture {
    MemContext* context = memContextCreate(0);
    RFExprSymbols* symbols = nullptr;
    std::vector<std::u16string> sources;
    std::vector<RFValueCell*> compiled;
    Cells root{};
    std::vector<uint8_t> little, big;

    Fixture()
    {
        const RFExprColumn columns[] = {
            {u"X", RF_COLTYPE_NUMBER, 0},
            {u"Y", RF_COLTYPE_NUMBER, 0},
            {u"Name", RF_COLTYPE_STRING, 21},
            {u"amount", RF_COLTYPE_DECIMAL, 0},
        };
        symbols = rfExprSymbolsCreate(context, nullptr, columns, std::size(columns));
        for (int i = 0; i < kCellCount; ++i) {
            const std::string n = std::to_string(i);
            // The index goes into every text, so no two sources are equal. For i = 3 the text
            // starts "if(X > 3 and Name <> 'name 3', X * 3.5 + Y / 2 - abs(Y - 3), len(Name) +
            // 3)"; the 3.5 comes from joining "3" and ".5".
            const std::string text = "if(X > " + n + " and Name <> 'name " + n + "', X * " + n +
                ".5 + Y / 2 - abs(Y - " + n + "), len(Name) + " + n + ") + abs(X - " + n +
                ") * (Y - X / 3) + mod(X, 7) - round(Y * 1.25, 2)";
            sources.emplace_back(text.begin(), text.end());
        }
        compileAll(&compiled);
        root.count = kCellCount;
        // Taken after compileAll has finished, because push_back may move the vector's storage.
        root.cells = compiled.data();
        little = write(StoredOrder::Little);
        big = write(StoredOrder::Big);
        // The block count is put together from bytes 8 to 10, lowest byte first, which holds for
        // the little-endian image only. Bytes 0x10, 0x27, 0x00 would give 0x2710, or 10000.
        std::fprintf(stderr, "image %zu bytes, %u blocks\n", little.size(),
            little[8] | little[9] << 8 | little[10] << 16);
    }

    // Replaces the contents of cells with one newly compiled cell per source, in the order of
    // sources. The old pointers are dropped without being freed, so a caller that repeats this
    // must first release them with rfExprFree, as BM_CompileSources does.
    void compileAll(std::vector<RFValueCell*>* cells)
    {
        char16_t error[RF_EXPR_ERROR_CHARS] = {};
        cells->clear();
        for (const std::u16string& source : sources) {
            // rfExprCompile has no parameter for the text; it is handed over through the symbols,
            // so this must be set before each call.
            symbols->sourceText = source.c_str();
            RFValueCell* cell = rfExprCompile(symbols, RFK_CELL_REAL, 0, error);
            if (!cell) {
                std::fprintf(stderr, "the benchmark's expression does not compile\n");
                std::abort();
            }
            cells->push_back(cell);
        }
        // The symbols outlive this call, so they are not left pointing at the last source.
        symbols->sourceText = nullptr;
    }

    std::vector<uint8_t> write(StoredOrder order)
    {
        RFSwizzleOut out(&rfImageExprNodes(), order);
        out.recordBlock(kCells, &root);
        std::vector<uint8_t> image;
        std::string error;
        if (!out.finish(&image, &error))
            std::abort();
        return image;
    }
};

Fixture& fixture()
{
    // Built on the first call rather than before main, and not at all when the chosen benchmarks
    // don't need it. The benchmarks call this ahead of their timing loops, so the building is not
    // timed.
    static Fixture f;
    return f;
}

void BM_WriteImage(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.write(StoredOrder::Little).size());
    // Bytes are the image size times the rounds: 20 rounds of a 1,000,000 byte image count as
    // 20,000,000.
    state.SetBytesProcessed(state.iterations() * int64_t(f.little.size()));
    state.SetItemsProcessed(state.iterations() * kCellCount);
}

// Reads the structure of an image rooted at block 1 into a new context,
// then destroys it.
void readBlocks(const std::vector<uint8_t>& image, const StoredLayout& layout)
{
    // A context for each read lets one memContextDestroy release whatever the read built, so
    // memory doesn't pile up over the rounds. Creating and destroying it is part of the time
    // measured.
    MemContext* context = memContextCreate(0);
    RFSwizzleIn in(&rfImageExprNodes());
    std::string error;
    void* root = nullptr;
    MemSubPool* pool = nullptr;
    // The read runs only if open accepted the image. The layout must be that of the record the
    // image was written from: kCells for the fixture's images, kRFReportRecordLayout for a
    // report's.
    if (!in.open(image.data(), image.size(), &error) ||
        !in.read(layout, 1, context, &root, &pool, &error))
        std::abort();
    benchmark::DoNotOptimize(root);
    memContextDestroy(context);
}

void readImage(benchmark::State& state, const std::vector<uint8_t>& image)
{
    for (auto _ : state)
        readBlocks(image, kCells);
    state.SetBytesProcessed(state.iterations() * int64_t(image.size()));
    state.SetItemsProcessed(state.iterations() * kCellCount);
}

void BM_ReadImage(benchmark::State& state) { readImage(state, fixture().little); }

void BM_ReadImageSwapped(benchmark::State& state) { readImage(state, fixture().big); }

// The same expressions compiled from their text, freed after each round.
void BM_CompileSources(benchmark::State& state)
{
    Fixture& f = fixture();
    // A list separate from f.compiled, whose cells the fixture's root still refers to.
    std::vector<RFValueCell*> cells;
    for (auto _ : state) {
        f.compileAll(&cells);
        // Freeing is kept out of the time but can't be left out: the cells are made in the
        // fixture's long-lived context, which would otherwise grow with each round.
        state.PauseTiming();
        for (RFValueCell* cell : cells)
            rfExprFree(f.context, cell);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(f.little.size()));
    state.SetItemsProcessed(state.iterations() * kCellCount);
}

// The generated report, compiled once, and its images.
struct Report {
    std::u16string source;
    std::string label;
    RFReportRecord* record = nullptr;
    std::vector<uint8_t> little, big;

    Report()
    {
        source = rfBenchGeneratedReport();
        label = "the generated report";
        // compile reads source, so source has to be set by now. The record is kept, as
        // BM_WriteReportImage writes it again in each round.
        record = compile();
        std::string error;
        if (!record || !rfWriteReportImage(record, StoredOrder::Little, &little, &error) ||
            !rfWriteReportImage(record, StoredOrder::Big, &big, &error)) {
            std::fprintf(stderr, "the generated report cannot be imaged: %s\n", error.c_str());
            std::abort();
        }
        std::fprintf(stderr, "%s: image %zu bytes\n", label.c_str(), little.size());
    }

    // Each call returns a new record that the caller must release with rfDestroyReport, or null
    // when the source does not compile.
    RFReportRecord* compile() const
    {
        WCHAR error[256] = {};
        return rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
    }
};

Report& report()
{
    static Report r;
    return r;
}

void BM_WriteReportImage(benchmark::State& state)
{
    Report& r = report();
    std::vector<uint8_t> image;
    std::string error;
    for (auto _ : state) {
        if (!rfWriteReportImage(r.record, StoredOrder::Little, &image, &error))
            std::abort();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(r.little.size()));
    state.SetLabel(r.label);
}

void readReport(benchmark::State& state, const std::vector<uint8_t>& image)
{
    Report& r = report();
    std::string error;
    for (auto _ : state) {
        RFReportRecord* back = rfReadReportImage(image.data(), image.size(), nullptr, true, &error);
        if (!back)
            std::abort();
        // Destroying the report is inside the timed loop, as it is in BM_CompileReport, so those
        // two results compare like with like.
        rfDestroyReport(back);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(image.size()));
    state.SetLabel(r.label);
}

void BM_ReadReportImage(benchmark::State& state) { readReport(state, report().little); }

// The frame's part of a read: the blocks checked and the records built,
// without the report object and its run-time state.
void BM_ReadReportBlocks(benchmark::State& state)
{
    Report& r = report();
    for (auto _ : state)
        readBlocks(r.little, kRFReportRecordLayout);
    state.SetBytesProcessed(state.iterations() * int64_t(r.little.size()));
    state.SetLabel(r.label);
}

void BM_ReadReportImageSwapped(benchmark::State& state) { readReport(state, report().big); }

// Loading a report from its source, the path the image replaces; bytes are
// those of the image, so that the rates compare.
void BM_CompileReport(benchmark::State& state)
{
    Report& r = report();
    for (auto _ : state) {
        RFReportRecord* compiled = r.compile();
        if (!compiled)
            std::abort();
        rfDestroyReport(compiled);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(r.little.size()));
    state.SetLabel(r.label);
}

// Loading the same report both ways in turns, so that both see the same
// load of the machine: the time of each (destroying the report is not
// counted) and how many times faster reading the image is.
double threadSeconds()
{
    // Processor time of the calling thread, so time spent waiting while other processes run is not
    // counted. Only the difference between two calls is of use here.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_ReadAgainstCompile(benchmark::State& state)
{
    Report& r = report();
    std::string error;
    double compiling = 0;
    double reading = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        RFReportRecord* compiled = r.compile();
        // The clock is read before the check and the destruction, and start is set afresh before
        // the read, so neither total includes a destruction. The library's own time for this
        // benchmark covers the whole loop body.
        compiling += threadSeconds() - start;
        if (!compiled)
            std::abort();
        rfDestroyReport(compiled);
        start = threadSeconds();
        RFReportRecord* back =
            rfReadReportImage(r.little.data(), r.little.size(), nullptr, true, &error);
        reading += threadSeconds() - start;
        if (!back)
            std::abort();
        rfDestroyReport(back);
    }
    // With 10 rounds, 0.5 s compiling, 0.05 s reading and a 1,000,000 byte image, the counters
    // come to 50 ms, 5 ms, 200 MB/s and 10 times faster.
    const double n = double(state.iterations());
    state.counters["compile_ms"] = 1e3 * compiling / n;
    state.counters["read_ms"] = 1e3 * reading / n;
    state.counters["read_MB_per_s"] = double(r.little.size()) * n / reading / 1e6;
    state.counters["times_faster"] = compiling / reading;
    state.SetLabel(r.label);
}

}  // namespace

// Benchmarks run in the order registered, so an unfiltered run builds the Report here and the
// Fixture only when BM_WriteImage starts.
BENCHMARK(BM_ReadAgainstCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReportImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReportImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReportImageSwapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReportBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImageSwapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileSources)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
