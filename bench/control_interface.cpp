// The control interface's cost over the engine's own item calls: 1 million
// SetItemDouble calls through the handle-based interface (rfSetItemNumber,
// the frame's guard and the window's report) beside the same 1 million
// tblSetItemDouble calls, and 1 million GetItemString calls
// (rfHwndGetItemText) beside the engine's typed getter (tblGetItemValue
// into the same buffer), on the same report of 1,000 rows, in one run.
// Each figure is one pass of 1 million calls; the medians of the
// repetitions are the ones to compare.  The paired figures run one pass of
// each side in every repetition (in turn first) and give the ratio of their
// processor times, so a machine whose load changes during the run still
// compares like with like.

#include <string>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/paired_passes.h"
#include "engine/api/handle_functions.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/data/item_access.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kCalls = 1'000'000;
constexpr int32_t kRows = 1'000;

// A ready report of kRows rows (a long, a text and a number column) held by
// a window, as a host has it.
class Report {
public:
    Report()
    {
        std::u16string source = u"release 11;\ntable(column=(type=long name=id dbname=\"id\") "
                                u"column=(type=char(20) name=name dbname=\"name\") "
                                u"column=(type=number name=amount dbname=\"amount\"))\ndata(";
        for (int32_t i = 1; i <= kRows; ++i) {
            const std::string row = std::to_string(i) + ", \"name " + std::to_string(i) + "\", " +
                std::to_string(i) + ".5, ";
            source.append(row.begin(), row.end());
        }
        source += u")\n";
        WCHAR error[256] = {};
        record_ = rfCompile(source.c_str(), error, nullptr, RF_COMPILE_TRUSTED);
        if (!record_)
            return;
        RFWindowlessSetup setup{record_, nullptr};
        rfPrepareWindowless(&setup);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = u"BenchReportHolder";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(
            0, u"BenchReportHolder", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(window_, 0, reinterpret_cast<LONG_PTR>(record_));
    }
    ~Report()
    {
        if (window_)
            DestroyWindow(window_);
        if (record_)
            rfDestroyReport(record_);
    }
    RFReportRecord* record() const { return record_; }
    HWND window() const { return window_; }

private:
    RFReportRecord* record_ = nullptr;
    HWND window_ = nullptr;
};

Report& report()
{
    static Report r;
    return r;
}

void BM_EngineSetItemDouble(benchmark::State& state)
{
    RFReportRecord* r = report().record();
    for (auto _ : state) {
        for (int32_t i = 0; i < kCalls; ++i) {
            const double v = i;
            benchmark::DoNotOptimize(tblSetItemDouble(r, 0, i % kRows + 1, 3, &v));
        }
    }
}

void BM_HandleSetItemDouble(benchmark::State& state)
{
    HWND w = report().window();
    for (auto _ : state) {
        for (int32_t i = 0; i < kCalls; ++i) {
            const double v = i;
            benchmark::DoNotOptimize(rfSetItemNumber(w, i % kRows + 1, 3, &v));
        }
    }
}

void BM_EngineGetItemString(benchmark::State& state)
{
    RFReportRecord* r = report().record();
    WCHAR buffer[64];
    for (auto _ : state) {
        for (int32_t i = 0; i < kCalls; ++i) {
            WCHAR* out = buffer;
            benchmark::DoNotOptimize(
                tblGetItemValue(r, 0, i % kRows + 1, 2, &out, false, 63, nullptr, nullptr));
        }
    }
}

void BM_HandleGetItemString(benchmark::State& state)
{
    HWND w = report().window();
    WCHAR buffer[64];
    for (auto _ : state) {
        for (int32_t i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(rfHwndGetItemText(w, i % kRows + 1, 2, buffer, 64, 0, 0));
    }
}

// One pass of the engine's calls and one through the handles per
// iteration: their processor times and the ratio handle / engine.
template <typename Engine, typename Handle>
void paired(benchmark::State& state, Engine engine, Handle handle)
{
    benchPaired(state, engine, handle, "engine_ms", "handle_ms");
}

void BM_PairedSetItemDouble(benchmark::State& state)
{
    RFReportRecord* r = report().record();
    HWND w = report().window();
    paired(
        state,
        [&] {
            for (int32_t i = 0; i < kCalls; ++i) {
                const double v = i;
                benchmark::DoNotOptimize(tblSetItemDouble(r, 0, i % kRows + 1, 3, &v));
            }
        },
        [&] {
            for (int32_t i = 0; i < kCalls; ++i) {
                const double v = i;
                benchmark::DoNotOptimize(rfSetItemNumber(w, i % kRows + 1, 3, &v));
            }
        });
}

void BM_PairedGetItemString(benchmark::State& state)
{
    RFReportRecord* r = report().record();
    HWND w = report().window();
    WCHAR buffer[64];
    paired(
        state,
        [&] {
            for (int32_t i = 0; i < kCalls; ++i) {
                WCHAR* out = buffer;
                benchmark::DoNotOptimize(
                    tblGetItemValue(r, 0, i % kRows + 1, 2, &out, false, 63, nullptr, nullptr));
            }
        },
        [&] {
            for (int32_t i = 0; i < kCalls; ++i)
                benchmark::DoNotOptimize(rfHwndGetItemText(w, i % kRows + 1, 2, buffer, 64, 0, 0));
        });
}

}  // namespace

BENCHMARK(BM_PairedSetItemDouble)->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairedGetItemString)->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSetItemDouble)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandleSetItemDouble)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineGetItemString)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandleGetItemString)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
