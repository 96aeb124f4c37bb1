// A column graph of 10,000 data points (10 series over 1,000 categories,
// every hundredth category labelled) and a pie of 100 slices, each built
// and painted through the graph engine into a 1000 x 700 bitmap, in paired
// passes against the same bars and slices (same places, sizes, fill and
// outline colours) drawn directly with cairo into an image of the same
// size.  Before timing, both sides' pictures are compared at the middle of
// every bar (at 1000 pixels for 1,000 slots of ten, a bar is its outline)
// and inside every slice wide enough.  The graph side also lays the graph
// out, evaluates its labels through its hidden report and draws its axes;
// the ratio is the engine's whole overhead.

// The platform types come first: glib's TRUE and FALSE macros must not meet
// their declarations.
// clang-format off
#include "bench/engine_main.h"
#include "platform/base/types.h"
// clang-format on

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "bench/memory_surface.h"
#include "bench/paired_passes.h"
#include "graph/axis.h"
#include "graph/color_spec.h"
#include "graph/data_elements.h"
#include "graph/graph.h"
#include "graph/graph_build.h"
#include "graph/graph_interface.h"
#include "graph/graph_module.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kSeries = 10;
constexpr int kCategories = 1000;
constexpr int kLabelEvery = 100;
constexpr int kSlices = 100;
constexpr int kColumnType = 6;
constexpr int kPieType = 12;

// A bar or slice as both sides draw it.
struct Piece {
    RECT box;       // bars
    int cx, cy, r;  // slices
    double a0, a1;  // slices
    COLORREF fill;
    COLORREF outline;
};

double red(COLORREF c) { return (c & 0xFF) / 255.0; }
double green(COLORREF c) { return ((c >> 8) & 0xFF) / 255.0; }
double blue(COLORREF c) { return ((c >> 16) & 0xFF) / 255.0; }

class GraphSide {
public:
    explicit GraphSide(bool pie)
    {
        bgrInit(nullptr);
        context_ = memContextCreate(0);
        graph_ = bgrCreateForGob(nullptr, context_, nullptr, kWidth, kHeight);
        bgrSetLegend(graph_, 0);
        if (pie) {
            bgrSetGraphType(graph_, kPieType);
            const int s = bgrAddSeries(graph_, u"Share", 0);
            for (int i = 0; i < kSlices; ++i) {
                const std::u16string name =
                    u"S" + std::u16string(1, u'A' + i / 26) + std::u16string(1, u'A' + i % 26);
                bgrSetDataPoint(graph_, s, 0, 1 + (i * 37) % 11, name.c_str());
            }
        } else {
            bgrSetGraphType(graph_, kColumnType);
            bgrSetAxisDisplayEveryNLabels(graph_, kBgrCategoryAxis, kLabelEvery);
            for (int s = 0; s < kSeries; ++s) {
                const std::u16string name = u"Series " + std::u16string(1, u'A' + s);
                const int n = bgrAddSeries(graph_, name.c_str(), 0);
                for (int c = 0; c < kCategories; ++c) {
                    const std::u16string category = u"C" + std::u16string(1, u'0' + c % 10) +
                        std::u16string(1, u'0' + c / 10 % 10) + std::u16string(1, u'0' + c / 100);
                    bgrSetDataPoint(graph_, n, 0, 10.0 + (s * 13 + c * 7) % 90, category.c_str());
                }
            }
        }
    }
    ~GraphSide()
    {
        bgrDestroy(graph_);
        memContextDestroy(context_);
    }
    GraphSide(const GraphSide&) = delete;
    GraphSide& operator=(const GraphSide&) = delete;

    void paint()
    {
        bgrMarkDirty(graph_);
        bgrPaint(graph_, surface_.dc, 0, 0, kWidth, kHeight);
    }
    // The bars and slices of the last build.
    std::vector<Piece> pieces() const
    {
        std::vector<Piece> out;
        for (BGRListNode* n = graph_->drawContext->elements; n; n = n->next) {
            auto* e = static_cast<BGRElement*>(n);
            Piece p{};
            BGRDisp* disp = nullptr;
            if (auto* bar = dynamic_cast<BGRBarElement*>(e)) {
                p.box = {bar->x, bar->y, bar->x + bar->width, bar->y + bar->height};
                disp = bar->drawDisp();
            } else if (auto* slice = dynamic_cast<BGRPieSliceElement*>(e)) {
                p = {{}, slice->cx, slice->cy, slice->radius, slice->startAngle, slice->endAngle};
                disp = slice->drawDisp();
            } else {
                continue;
            }
            p.fill = bgrDispFirstColor(disp) & 0xFFFFFF;
            p.outline = bgrDispSecondColor(disp) & 0xFFFFFF;
            out.insert(out.begin(), p);
        }
        return out;
    }
    COLORREF pixel(int x, int y) const { return GetPixel(surface_.dc, x, y) & 0xFFFFFF; }

private:
    MemContext* context_ = nullptr;
    BGRGraph* graph_ = nullptr;
    MemorySurface surface_{kWidth, kHeight};
};

class DirectSide {
public:
    DirectSide() = default;
    ~DirectSide()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    DirectSide(const DirectSide&) = delete;
    DirectSide& operator=(const DirectSide&) = delete;

    void draw(const std::vector<Piece>& pieces)
    {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_set_line_width(cr_, 1);
        for (const Piece& p : pieces) {
            if (p.r > 0) {
                // The slice clockwise on the screen from a0 to a1, where
                // angle a lies at (cx - r cos a, cy - r sin a).
                cairo_move_to(cr_, p.cx + 0.5, p.cy + 0.5);
                cairo_arc(cr_, p.cx + 0.5, p.cy + 0.5, p.r, p.a0 + M_PI, p.a1 + M_PI);
                cairo_close_path(cr_);
            } else {
                cairo_rectangle(cr_, p.box.left + 0.5, p.box.top + 0.5, p.box.right - p.box.left,
                    p.box.bottom - p.box.top);
            }
            cairo_set_source_rgb(cr_, red(p.fill), green(p.fill), blue(p.fill));
            cairo_fill_preserve(cr_);
            cairo_set_source_rgb(cr_, red(p.outline), green(p.outline), blue(p.outline));
            cairo_stroke(cr_);
        }
        cairo_surface_flush(surface_);
    }
    COLORREF pixel(int x, int y) const
    {
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
        // 0xRRGGBB to a COLORREF.
        return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
    }

private:
    cairo_surface_t* surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr_ = cairo_create(surface_);
};

// Both pictures show every piece in its colours: at the middle of a bar at
// least three pixels high its fill colour, or its outline colour when it is
// too narrow to show a fill between its edges (10,000 columns in 1000
// pixels are lines of their outline); at a third of the radius on a
// slice's middle angle its fill colour (inside the label's leader, which
// starts at half the radius).  The number of pieces compared, 0 when one
// differs.
size_t samePieces(
    const GraphSide& graph, const DirectSide& direct, const std::vector<Piece>& pieces)
{
    size_t compared = 0;
    for (const Piece& p : pieces) {
        int x = 0;
        int y = 0;
        COLORREF expected = p.fill;
        if (p.r > 0) {
            const double am = (p.a0 + p.a1) / 2;
            x = p.cx - static_cast<int>(p.r / 3.0 * std::cos(am));
            y = p.cy - static_cast<int>(p.r / 3.0 * std::sin(am));
            if (std::fabs(p.a1 - p.a0) * p.r / 3 < 8)
                continue;
        } else {
            if (p.box.bottom - p.box.top < 3)
                continue;
            x = (p.box.left + p.box.right) / 2;
            y = (p.box.top + p.box.bottom) / 2;
            if (p.box.right - p.box.left < 2)
                expected = p.outline;
        }
        if (graph.pixel(x, y) != expected || direct.pixel(x, y) != expected)
            return 0;
        ++compared;
    }
    return compared;
}

void run(benchmark::State& state, bool pie)
{
    GraphSide graph(pie);
    DirectSide direct;
    graph.paint();
    const std::vector<Piece> pieces = graph.pieces();
    direct.draw(pieces);
    const size_t compared = samePieces(graph, direct, pieces);
    if (pieces.size() != static_cast<size_t>(pie ? kSlices : kSeries * kCategories) ||
        compared == 0) {
        state.SkipWithError("the graph's picture differs from the direct one");
        return;
    }
    state.counters["compared"] = static_cast<double>(compared);
    benchPaired(
        state, [&] { direct.draw(pieces); }, [&] { graph.paint(); }, "cairo_ms", "graph_ms");
}

void BM_ColumnGraph10000Points(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ColumnGraph10000Points)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PieOf100Slices(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_PieOf100Slices)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
