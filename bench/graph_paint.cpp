// A 600 x 400 column graph of four series over twelve categories, with
// grid lines, minor tics, axis titles and a legend, painted into a memory
// DC in two regimes: built on every paint (the graph marked for rebuild,
// as a change of its data marks it) and repainted unchanged (the cached
// bitmap copied with one BitBlt).  The repaint is what a report window that
// repaints often pays.

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "graph/axis.h"
#include "graph/graph_build.h"
#include "graph/graph_interface.h"
#include "graph/graph_module.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 400;
constexpr int32_t kSeries = 4;
constexpr int32_t kCategories = 12;

class GraphBench {
public:
    GraphBench()
    {
        bgrInit(nullptr);
        context_ = memContextCreate(0);
        graph_ = bgrCreateForGob(nullptr, context_, nullptr, kWidth, kHeight);
        bgrSetTitle(graph_, u"Sales by month");
        bgrSetAxisLabel(graph_, kBgrCategoryAxis, u"Month");
        bgrSetAxisLabel(graph_, kBgrValuesAxis, u"Amount");
        bgrSetAxisMajorGridLine(graph_, kBgrValuesAxis, 2);
        bgrSetAxisMinorDivisions(graph_, kBgrValuesAxis, 2);
        bgrSetAxisMinorTic(graph_, kBgrValuesAxis, 2);
        const char16_t* names[kSeries] = {u"East", u"West", u"North", u"South"};
        const char16_t* months[kCategories] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
            u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
        for (int32_t s = 0; s < kSeries; ++s) {
            const int32_t n = bgrAddSeries(graph_, names[s], 0);
            for (int32_t c = 0; c < kCategories; ++c)
                bgrSetDataPoint(graph_, n, 0, 10.0 * (s + 1) + 7 * c % 23, months[c]);
        }
        screen_.reset(GetDC(nullptr));
        dc_.reset(CreateCompatibleDC(screen_.get()));
        page_.reset(CreateCompatibleBitmap(screen_.get(), kWidth, kHeight));
        previous_ = SelectObject(dc_.get(), page_.get());
    }
    ~GraphBench()
    {
        SelectObject(dc_.get(), previous_);
        bgrDestroy(graph_);
        memContextDestroy(context_);
    }
    GraphBench(const GraphBench&) = delete;
    GraphBench& operator=(const GraphBench&) = delete;

    void paint() { bgrPaint(graph_, dc_.get(), 0, 0, kWidth, kHeight); }
    BGRGraph* graph() const { return graph_; }

private:
    MemContext* context_ = nullptr;
    BGRGraph* graph_ = nullptr;
    vx::gdi::ScreenDc screen_;
    vx::gdi::MemoryDc dc_;
    vx::gdi::GdiObject<HBITMAP> page_;
    HGDIOBJ previous_ = nullptr;
};

void BM_GraphBuiltOnEveryPaint(benchmark::State& state)
{
    GraphBench bench;
    for (auto _ : state) {
        bgrMarkDirty(bench.graph());
        bench.paint();
    }
}
BENCHMARK(BM_GraphBuiltOnEveryPaint)->Unit(benchmark::kMillisecond);

void BM_GraphRepaintedUnchanged(benchmark::State& state)
{
    GraphBench bench;
    bench.paint();
    for (auto _ : state)
        bench.paint();
}
BENCHMARK(BM_GraphRepaintedUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
