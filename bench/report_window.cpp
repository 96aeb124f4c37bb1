// The report window's own cost in painting.  Scrolling: a report of 1
// million rows of 20 pixels in an 800 x 600 window scrolled down by one line
// 1,000 times (ScrollDC of the bands and the uncovered strip painted through
// the window's paint handler) beside painting the same strip alone 1,000
// times through the same handler.  Repainting: the whole 800 x 600 window
// painted into a memory bitmap (rfPaintWindowTo) beside the painter's own
// run over the same rows into a memory bitmap of the same size.  Each
// repetition runs one pass of both sides (bench/paired_passes.h) and gives
// the ratio window / painter of their processor times; the medians are the
// figures to compare.

#include "engine/window/report_window.h"

#include <string>

#include <benchmark/benchmark.h>

#include "bench/engine_main.h"
#include "bench/memory_surface.h"
#include "bench/paired_passes.h"
#include "engine/api/report_requests.h"
#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/painter.h"
#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"
#include "tests/support/windowless_paint.h"

namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kScrolls = 1'000;
constexpr int kRepaints = 20;

// Rows of 20 pixels under a 40-pixel header, each with its number as text
// in a box, a filled marker and a computed text.
std::u16string source()
{
    std::string s =
        "release 11;\nreportflow(units=1 processing=0 color=16777215)\n"
        "header(height=40 color=\"15790320\")\nsummary(height=0)\nfooter(height=0)\n"
        "detail(height=20)\ntable(column=(type=long name=n dbname=\"n\"))\n"
        "text(band=header text=\"Number\" x=\"10\" y=\"10\" height=\"16\" width=\"100\" "
        "font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\" background.mode=\"1\" "
        "background.color=\"536870912\")\n"
        "column(band=detail id=1 alignment=\"1\" border=\"2\" color=\"0\" x=\"10\" y=\"2\" "
        "height=\"16\" width=\"100\" format=\"#,##0\" name=n font.face=\"Arial\" "
        "font.height=\"-10\" font.weight=\"400\" background.mode=\"1\" "
        "background.color=\"536870912\")\n"
        "rectangle(band=detail x=\"120\" y=\"4\" width=\"40\" height=\"12\" brush.hatch=\"6\" "
        "brush.color=\"255\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\")\n"
        "compute(band=detail alignment=\"0\" expression=\"'row ' + string(n * 2)\" border=\"0\" "
        "color=\"0\" x=\"170\" y=\"2\" height=\"16\" width=\"200\" format=\"[general]\" name=c "
        "font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" background.mode=\"1\" "
        "background.color=\"536870912\")\ndata(";
    s.reserve(s.size() + static_cast<size_t>(kRows) * 9);
    for (int32_t i = 1; i <= kRows; ++i) {
        s += std::to_string(i);
        s += ',';
    }
    s += ")\n";
    return std::u16string(s.begin(), s.end());
}

RFReportRecord* compiled()
{
    WCHAR error[256] = {};
    return rfCompile(source().c_str(), error, nullptr, RF_COMPILE_TRUSTED);
}

// The report in a window of its own under a host window.
class Window {
public:
    Window()
    {
        host_ = CreateWindowExW(0, u"STATIC", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
            kHeight, nullptr, nullptr, nullptr, nullptr);
        RFReportRecord* r = compiled();
        if (r)
            window_ = rfCreateWindow(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0,
                kWidth, kHeight, host_, nullptr, nullptr, r);
        UpdateWindow(window_);
    }
    ~Window() { DestroyWindow(host_); }
    HWND window() const { return window_; }
    RFReportRecord* record() const { return rfReportOfWindow(window_); }

private:
    HWND host_ = nullptr;
    HWND window_ = nullptr;
};

Window& window()
{
    static Window w;
    return w;
}

// The same report made ready without a window, for the painter alone.
RFReportRecord* windowless()
{
    static RFReportRecord* made = [] {
        RFReportRecord* r = compiled();
        if (!r)
            return r;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        return r;
    }();
    return made;
}

void BM_ScrollOneLineVsStrip(benchmark::State& state)
{
    HWND w = window().window();
    RFReportRecord* r = window().record();
    if (!r) {
        state.SkipWithError("no report window");
        return;
    }
    // The strip a one-line scroll uncovers: the detail area's last row.
    const int32_t bottom = r->detail->area.bottom;
    const RECT strip{0, bottom - 20, kWidth, bottom};
    benchPaired(
        state,
        [&] {
            HDC dc = GetDC(w);
            for (int i = 0; i < kScrolls; ++i)
                rfPaintWindowTo(w, dc, &strip);
            ReleaseDC(w, dc);
        },
        [&] {
            for (int i = 0; i < kScrolls; ++i)
                SendMessageW(w, WM_VSCROLL, SB_LINEDOWN, 0);
        },
        "strip_ms", "scroll_ms");
    state.counters["offset"] = r->vScrollPosition;
}
BENCHMARK(BM_ScrollOneLineVsStrip)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

void BM_WindowRepaintVsPainter(benchmark::State& state)
{
    HWND w = window().window();
    RFReportRecord* alone = windowless();
    MemorySurface s(kWidth, kHeight);
    if (!window().record() || !alone || !rfPaintWindowless(alone, s.dc, kWidth, kHeight, 0)) {
        state.SkipWithError("the report cannot be painted");
        return;
    }
    SendMessageW(w, WM_VSCROLL, SB_TOP, 0);
    const RECT all{0, 0, kWidth, kHeight};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    benchPaired(
        state,
        [&] {
            for (int i = 0; i < kRepaints; ++i) {
                FillRect(s.dc, &all, white);
                RFPaintContext context = rfPaintContextFor(s.dc);
                rfPaintReport(alone->object, &context);
            }
        },
        [&] {
            for (int i = 0; i < kRepaints; ++i)
                rfPaintWindowTo(w, s.dc, &all);
        },
        "painter_ms", "window_ms");
}
BENCHMARK(BM_WindowRepaintVsPainter)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
