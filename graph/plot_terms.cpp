/*
 * Settles what a data builder needs to know of a graph, axis or point before it draws, and places
 * the lines and markers themselves. The functions share no state and work from their arguments
 * alone. A point's own line style or symbol is swapped for its series' when it holds the
 * inheriting code. The two placing functions create the element first, then attach its hit data
 * and attributes, then set its layer.
 */
#include "graph/plot_terms.h"

#include "graph/axis.h"
#include "graph/axis_mapping.h"
#include "graph/data_points.h"
#include "graph/draw_caches.h"
#include "graph/graph.h"
#include "graph/graph_layout.h"
#include "graph/series.h"

namespace {

constexpr int32_t kMarkerDivisor = 100;

}  // namespace

BGRPlotTerms bgrPlotTerms(const BGRGraph* graph)
{
    const BGRBoxTable& b = graph->boxes;
    return BGRPlotTerms{b.x[kBgrBoxPlot], b.y[kBgrBoxPlot], b.w[kBgrBoxPlot], b.h[kBgrBoxPlot],
        b.w[kBgrBoxHorzLabels]};
}

int32_t bgrCountLeadingOverlays(const BGRGraph* graph)
{
    int32_t n = 0;
    // Series are numbered from 1, so n + 1 is the next one to test. The first plain series ends
    // the count: overlay, overlay, plain, overlay gives 2.
    while (n < bgrSeriesCount(graph) && bgrSeriesAt(graph, n + 1)->overlay)
        ++n;
    return n;
}

bool bgrPointDrawn(const BGRDataPoint* point) { return point && !point->null && point->y; }

double bgrPointNumber(const BGRDataPoint* point, double otherwise)
{
    double n = 0;
    // number returns 0 on success, so a missing point, a missing value and a value that is no
    // number all give the fallback.
    return point && point->y && point->y->number(&n) == 0 ? n : otherwise;
}

int32_t bgrValuePixel(const BGRAxis* axis, const BGRValue* value, int32_t a, int32_t b)
{
    return bgrAxisValueToPixel(axis, value, a, b);
}

int32_t bgrOriginBetween(const BGRAxis* axis, int32_t a, int32_t b)
{
    const int32_t p = bgrAxisOriginPixel(axis, a, b);
    if (p != -1)
        return p;
    // With a range of -50 to -10 the end nearer 0 is b; with 10 to 50 it is a.
    return axis->maximum < 0 ? b : a;
}

BGRDisp* bgrPointDrawDisp(BGRDataPoint* point) { return bgrPointEffectiveDisp(point); }

uint32_t bgrPointLineStyle(const BGRDataPoint* point)
{
    return point->lineStyle == kBgrSeriesLineStyle ? point->series->lineStyle : point->lineStyle;
}

const BGRSymbolBitmap* bgrPointSymbolBitmap(const BGRDataPoint* point)
{
    // One test selects both the code and the symbol, so a point's code is never paired with its
    // series' symbol.
    const bool inherited = point->symbolCode == kBgrSeriesSymbol;
    const int32_t code = inherited ? point->series->symbolCode : point->symbolCode;
    const BGRSymbolRef* ref = inherited ? point->series->symbol : point->symbol;
    if (code == kBgrNoSymbol || !ref)
        return nullptr;
    return ref->bitmap;
}

bool bgrNoLine(uint32_t style)
{
    return (style & kBgrPenStyleMask) == static_cast<uint32_t>(kBgrPenNone);
}

int32_t bgrMarkerSide(const BGRGraph* graph)
{
    return (graph->width + graph->height) / kMarkerDivisor;
}

BGRLineElement* bgrPlaceDataLine(BGRDispObject* owner, BGRDisp* disp, POINT from, POINT to,
    uint32_t style, const BGRDataHit& hit, int32_t layer)
{
    auto* line = bgrNew<BGRLineElement>(owner, owner, hit.hitClass, from, to, style);
    if (!line)
        return nullptr;
    bgrSetDataHit(line, hit, disp);
    line->hitsNear = true;
    line->layer = layer;
    return line;
}

BGRMarkerElement* bgrPlacePointMarker(BGRGraph* graph, BGRDataPoint* point, int32_t x, int32_t y,
    const BGRDataHit& hit, int32_t layer)
{
    const BGRSymbolBitmap* symbol = bgrPointSymbolBitmap(point);
    if (!symbol)
        return nullptr;
    const int32_t side = bgrMarkerSide(graph);
    // The far edges are the near edges plus the side, which keeps an odd side whole: a 400 by 300
    // graph gives side 7, and x = 100 spans 97 to 104.
    const RECT box{x - side / 2, y - side / 2, x - side / 2 + side, y - side / 2 + side};
    auto* marker = bgrNew<BGRMarkerElement>(point, point, hit.hitClass, symbol, box);
    if (!marker)
        return nullptr;
    bgrSetDataHit(marker, hit, bgrPointDrawDisp(point));
    marker->layer = layer;
    return marker;
}

uint32_t bgrShadeColor(uint32_t colour)
{
    constexpr uint32_t kTopByte = 0xFF000000u;
    constexpr uint32_t kHalfMask = 0x7F7F7Fu;
    // The shift pushes each channel's lowest bit into the channel below, and the mask clears it
    // there: 0xFF804020 becomes 0xFF402010.
    return (colour & kTopByte) | ((colour >> 1) & kHalfMask);
}
