/*
 * Rebuilds a graph's drawing and delivers it to a window, another device or the clipboard.
 * bgrBuild lays out the graph, queues its elements in the drawing context and runs the draw
 * passes; it needs the context's DCs set, which BuildDcs does for the length of a build. bgrPaint
 * and bgrCopyToClipboard work from a cached bitmap, renewed when it is absent or the rebuild mark
 * is set, while bgrDraw goes straight to the given target.
 */
#include "graph/graph_build.h"

#include "engine/base/wait_cursor.h"
#include "graph/axis_drawing.h"
#include "graph/axis_scale.h"
#include "graph/graph.h"
#include "graph/graph_layout.h"
#include "graph/hidden_report.h"
#include "graph/legend.h"
#include "graph/plot_builder.h"
#include "graph/plot_elements.h"
#include "graph/series.h"
#include "graph/title_elements.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/clipboard.h"

namespace {

// Takes a requested size as the graph's.
void takeSize(BGRGraph* graph, int32_t width, int32_t height)
{
    // The setters drop the bitmap and mark a rebuild, so calling them for an unchanged size would
    // defeat the cache on every paint.
    if (height != graph->height)
        bgrSetHeight(graph, height);
    if (width != graph->width)
        bgrSetWidth(graph, width);
}

// The DCs of the drawing context for one build.
class BuildDcs {
public:
    BuildDcs(BGRDrawContext* context, HDC reference, HDC target) : context_(context)
    {
        context->reference = reference;
        context->target = target;
    }
    ~BuildDcs()
    {
        context_->reference = nullptr;
        context_->target = nullptr;
    }
    // A copy would clear the context's DCs when it ended, possibly in the middle of a build.
    BuildDcs(const BuildDcs&) = delete;
    BuildDcs& operator=(const BuildDcs&) = delete;

private:
    BGRDrawContext* context_;
};

}  // namespace

int32_t bgrBuild(BGRGraph* graph)
{
    BGRDrawContext* context = graph->drawContext;
    graph->drawnOnce = 0;
    bgrSetMargins(graph);
    bgrScaleAxes(graph);
    bgrSetFontSizes(graph);
    // Entries of the previous build must go before new ones are queued, or they would be drawn
    // again.
    bgrClearDrawContext(context);
    // A non-zero report result skips the layout and stands in for its result. If it is negative,
    // the plot and axes are left out, but background, title and legend are still drawn.
    int32_t layout = bgrBuildTextReport(graph, 0);
    if (layout == 0) {
        bgrWriteGraphValues(graph);
        layout = bgrLayout(graph, context->reference);
    }
    bgrQueueBackground(graph);
    bgrMakeTitleElement(graph);
    bgrBuildLegend(graph);
    const bool plotted = layout >= 0 && layout != kBgrNoRoom;
    const bool axes = plotted && graph->notPie();
    // The axes are queued either before or after the plot data, never both.
    const bool axesFirst = bgrAxesBeforeData(graph);
    if (axes) {
        bgrMakeHorzAxisTitle(graph);
        bgrMakeVertAxisTitle(graph);
        if (axesFirst)
            bgrQueueAxes(graph);
    }
    if (plotted)
        bgrBuildPlot(graph);
    if (axes && !axesFirst)
        bgrQueueAxes(graph);
    bgrDrawPasses(context, kBgrPassRebuild);
    graph->drawnOnce = 1;
    if (graph->ownsTextReport)
        bgrDestroyTextReport(graph);
    return 0;
}

int32_t bgrDrawToBitmap(BGRGraph* graph, HDC dc)
{
    vx::gdi::MemoryDc memory(CreateCompatibleDC(dc));
    // The bitmap is made from dc, not from the new memory DC, which starts with a monochrome
    // bitmap and would yield another one.
    if (!graph->bitmap && graph->width > 0 && graph->height > 0)
        graph->bitmap.reset(CreateCompatibleBitmap(dc, graph->width, graph->height));
    if (!memory || !graph->bitmap) {
        bgrMarkDirty(graph);
        return -1;
    }
    {
        BuildDcs dcs(graph->drawContext, dc, memory.get());
        // Declared after dcs, so the bitmap leaves the memory DC before the context's DC pointers
        // are cleared.
        vx::gdi::Selection selected(memory.get(), graph->bitmap.get());
        bgrBuild(graph);
    }
    graph->rebuild = 0;
    return 0;
}

int32_t bgrDraw(
    BGRGraph* graph, HDC reference, HDC target, int32_t x, int32_t y, int32_t width, int32_t height)
{
    bgrResetDefaultFontHeight(graph);
    takeSize(graph, width, height);
    POINT origin{};
    // The graph draws from its own 0,0; moving the viewport origin places it at x, y until the old
    // origin is put back.
    SetViewportOrgEx(target, x, y, &origin);
    // Read after takeSize, so a mark set by a size change is kept. Drawing here does not renew the
    // bitmap, so a pending rebuild must stay pending for the next paint.
    const int32_t keptMark = graph->rebuild;
    {
        BuildDcs dcs(graph->drawContext, reference, target);
        bgrBuild(graph);
    }
    graph->rebuild = keptMark;
    SetViewportOrgEx(target, origin.x, origin.y, nullptr);
    return 0;
}

int32_t bgrPaint(BGRGraph* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (graph->bitmap && (width != graph->width || height != graph->height))
        graph->bitmap.reset();
    bgrResetDefaultFontHeight(graph);
    takeSize(graph, width, height);
    RFCursor wait;
    if (!graph->bitmap || graph->rebuild)
        bgrDrawToBitmap(graph, dc);
    if (graph->bitmap) {
        vx::gdi::MemoryDc memory(CreateCompatibleDC(dc));
        vx::gdi::Selection selected(memory.get(), graph->bitmap.get());
        BitBlt(dc, x, y, graph->width, graph->height, memory.get(), 0, 0, SRCCOPY);
    } else {
        // Reached when no bitmap could be made, for example for a zero width.
        bgrDraw(graph, dc, dc, x, y, width, height);
    }
    return 0;
}

int32_t bgrCopyToClipboard(BGRGraph* graph)
{
    vx::gdi::WindowDc windowDc(GetDC(graph->window));
    if ((!graph->bitmap || graph->rebuild) && bgrDrawToBitmap(graph, windowDc.get()) != 0)
        return -1;
    // The clipboard takes ownership of the bitmap it is given, so it gets a copy and the graph
    // keeps its own.
    vx::gdi::GdiObject<HBITMAP> copy(
        CreateCompatibleBitmap(windowDc.get(), graph->width, graph->height));
    vx::gdi::MemoryDc source(CreateCompatibleDC(windowDc.get()));
    vx::gdi::MemoryDc target(CreateCompatibleDC(windowDc.get()));
    windowDc.reset();
    if (!copy || !source || !target)
        return -1;
    {
        // Both bitmaps leave their DCs before the copy changes hands.
        vx::gdi::Selection from(source.get(), graph->bitmap.get());
        vx::gdi::Selection to(target.get(), copy.get());
        BitBlt(target.get(), 0, 0, graph->width, graph->height, source.get(), 0, 0, SRCCOPY);
    }
    if (!OpenClipboard(graph->window))
        return -2;
    int32_t result = -2;
    // Until SetClipboardData succeeds the copy still belongs to this function and is deleted on
    // return. Clipboard failures give -2, drawing or allocation failures -1.
    if (EmptyClipboard() && SetClipboardData(CF_BITMAP, copy.get())) {
        copy.release();  // the clipboard's now
        result = 0;
    }
    CloseClipboard();
    return result;
}
