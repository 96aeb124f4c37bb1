/*
 * Turns the legend area of the graph into plot elements: a background box, then a label and a
 * colour sample for each entry. Entries are categories in a pie and series in other graphs. A
 * Geometry value holds the place of the current entry and is moved on after each one. Label texts
 * come from the hidden report, so each entry's values are written to its row 1 just before the
 * legend's display field is read. The legend's rectangle in graph->boxes has to be set beforehand.
 */
#include "graph/legend.h"

#include <algorithm>
#include <cmath>

#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_color.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "graph/plot_elements.h"
#include "graph/series.h"
#include "graph/title_elements.h"

namespace {

constexpr int32_t kNoLegend = 0;
// Placements up to this one stack the entries downwards; higher ones set them side by side.
constexpr int32_t kLastVertical = 2;
constexpr int32_t kSampleDivisor = 25;
constexpr int32_t kNarrowNumerator = 7;
constexpr int32_t kNarrowDenominator = 8;
constexpr double kOffsetFraction = 0.08;
constexpr int32_t kSeriesHit = 1;
constexpr int32_t kSliceHit = 3;
constexpr int32_t kLineType = 11;
constexpr int32_t kMarginThirds = 3;
constexpr int32_t kSlimDivisor = 4;
constexpr int32_t kSlimSample = 12;

// The entries' geometry (all integer divisions).
struct Geometry {
    // Step to the next entry. Only dy is set for stacked entries and only dx for entries side by
    // side, so advance() can add both.
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t bw = 0;
    int32_t bh = 0;
    int32_t textWidth = 0;
    // The gap before the sample and between sample and text, a third of the graph's horizontal
    // margin.
    int32_t e = 0;
    int32_t sx = 0;
    int32_t tx = 0;
    // Both the line the text stands on and the lower edge of the sample.
    int32_t baseline = 0;
};

bool narrowSamples(const BGRGraph* graph)
{
    return graph->baseKind == kBgrScatterKind || graph->type == kLineType;
}

// Divides by the number of entries, which bgrBuildLegend keeps at one or more. The result
// describes the first entry.
Geometry geometry(const BGRGraph* graph, int32_t entries)
{
    const BGRBoxTable& b = graph->boxes;
    const int32_t x = b.x[kBgrBoxLegend];
    const int32_t y = b.y[kBgrBoxLegend];
    const int32_t w = b.w[kBgrBoxLegend];
    const int32_t h = b.h[kBgrBoxLegend];
    Geometry g;
    g.e = graph->marginX / kMarginThirds;
    const auto o = static_cast<int32_t>(std::lround(h * kOffsetFraction));
    g.bw = graph->width / kSampleDivisor;
    g.bh = graph->height / kSampleDivisor;
    if (narrowSamples(graph)) {
        g.bw = g.bw * kNarrowNumerator / kNarrowDenominator;
        g.bh = g.bh * kNarrowNumerator / kNarrowDenominator;
    }
    if (graph->legendPlacement <= kLastVertical) {
        // With a height of 200 and 4 entries, o is 16 and dy is (200 - 24) / 4 = 44, so the last
        // baseline lies 24 above the lower edge. The sample height is then held to 44 * 7 / 8 =
        // 38, which keeps stacked samples apart.
        g.dy = (h - (o / 2) * 3) / entries;
        g.bh = std::min(g.bh, g.dy * kNarrowNumerator / kNarrowDenominator);
        g.textWidth = w;
        g.baseline = y + g.dy;
    } else {
        g.dx = (w - 3 * g.e) / entries;
        // A sample wider than a quarter of the step would crowd out the text. With a step of 100
        // and a sample width of 40 the limit is 25, so the width drops to 100 / 12 = 8.
        if (g.dx / kSlimDivisor < g.bw)
            g.bw = g.dx / kSlimSample;
        g.textWidth = g.dx;
        g.baseline = y + h - 3 * o;
    }
    g.sx = x + g.e;
    g.tx = g.sx + g.bw + g.e;
    return g;
}

RECT sampleBox(const Geometry& g) { return RECT{g.sx, g.baseline - g.bh, g.sx + g.bw, g.baseline}; }

// Series entries carry their series number and point 0, pie slices series 0 and their point
// number, and the background 0 for both. A null element passes through, so the result of a failed
// creation can be handed in directly.
BGRPlotElement* tagged(BGRPlotElement* element, int32_t series, int32_t point)
{
    if (element) {
        element->subclass = kBgrCodeLegend;
        element->seriesNumber = series;
        element->pointNumber = point;
    }
    return element;
}

// The entry's label from the legend's display field.
int32_t queueLabel(
    BGRGraph* graph, const Geometry& g, int32_t hitClass, int32_t series, int32_t point)
{
    BGRValue* value = nullptr;
    if (bgrReadDisplayValue(graph, kBgrPartLegendToo, &value) != 0 || !value)
        return -1;
    // For entries side by side the right edge works out to sx + dx, exactly where the next sample
    // begins.
    const RECT frame{g.tx, g.baseline - g.bh, g.tx + g.textWidth - g.e - g.bw, g.baseline};
    auto* label = bgrNew<BGRLabelElement>(graph, graph, hitClass, value, POINT{g.tx, g.baseline},
        kBgrAlignLeft, kBgrAlignBaseline, frame);
    if (!label) {
        // No label took the value, so it has to be deleted here. The entry merely goes without
        // text, whereas an unreadable display value stops the legend.
        delete value;
        return 0;
    }
    tagged(label, series, point);
    return 0;
}

// A box in a private copy of the attributes with the colours given.
void queueBox(BGRGraph* graph, BGRDispObject* owner, const BGRDisp* disp, int32_t hitClass,
    RECT box, int32_t layer, int32_t series, int32_t point)
{
    auto* element = bgrNew<BGRBoxElement>(graph, owner, hitClass, box, layer);
    if (element && element->copyDisp(disp))
        tagged(element, series, point);
}

void queueBackground(BGRGraph* graph)
{
    BGRTextPart* part = bgrPartOfType(graph, kBgrPartLegendToo);
    if (!part || !part->disp)
        return;
    const BGRBoxTable& b = graph->boxes;
    const RECT box{b.x[kBgrBoxLegend], b.y[kBgrBoxLegend], b.x[kBgrBoxLegend] + b.w[kBgrBoxLegend],
        b.y[kBgrBoxLegend] + b.h[kBgrBoxLegend]};
    auto* element = bgrNew<BGRBoxElement>(graph, graph, kBgrCodeLegend, box, kBgrLegendLayer);
    if (!element || !element->copyDisp(part->disp))
        return;
    tagged(element, 0, 0);
    BGRDisp* d = element->privateDisp;
    // The part keeps its text colour first and its background second, while the box needs them the
    // other way round. Both are read before either is set, and a transparent background is
    // replaced by that of the graph.
    const uint32_t text = d->first.value;
    uint32_t back = d->second.value;
    if (back & kBgrTransparent)
        back = bgrGraphBackColor(graph);
    bgrDispSetFirstColor(d, back);
    bgrDispSetSecondColor(d, text);
}

bool hasSymbol(const BGRSeries* s)
{
    return s->symbolCode != kBgrNoSymbol && s->symbol && s->symbol->bitmap;
}

void queueSample(BGRGraph* graph, BGRSeries* series, int32_t number, const Geometry& g, bool box)
{
    BGRDisp* disp = bgrSeriesEffectiveDisp(series);
    // A series with neither a symbol nor a visible line would leave its entry without a sample, so
    // it gets a box as well.
    if (box || (!hasSymbol(series) && (series->lineStyle & kBgrPenStyleMask) == kBgrPenNone)) {
        queueBox(graph, series, disp, kSeriesHit, sampleBox(g), kBgrNoDepth, number, 0);
        return;
    }
    if (hasSymbol(series)) {
        const int32_t side = std::min(g.bw, g.bh);
        const int32_t cx = g.sx + g.bw / 2;
        const int32_t cy = g.baseline - g.bh / 2;
        // A square centred in the sample area. With a width of 40 and a height of 20 the side is
        // 20, running from sx + 10 to sx + 30. Adding the full side to the left edge keeps odd
        // sizes exact.
        const RECT r{cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side};
        tagged(bgrNew<BGRMarkerElement>(graph, series, kSeriesHit, series->symbol->bitmap, r),
            number, 0);
        return;
    }
    const int32_t y = g.baseline - g.bh / 2;
    tagged(
        bgrQueueLine(series, kSeriesHit, POINT{g.sx, y}, POINT{g.sx + g.bw, y}, series->lineStyle),
        number, 0);
}

void advance(Geometry& g)
{
    g.sx += g.dx;
    g.tx += g.dx;
    g.baseline += g.dy;
}

int32_t seriesEntries(BGRGraph* graph, Geometry& g)
{
    const int32_t kind = graph->baseKind;
    const bool twoPasses = kind == kBgrAreaKind || kind == kBgrBarKind || kind == kBgrColumnKind;
    const bool line3D = kind == kBgrLineKind && graph->threeD;
    // Area, bar and column graphs list overlay series first and the others after them: with series
    // 2 as the overlay of three, the order is 2, 1, 3. Other kinds go through pass 2 alone.
    // Overlay series are drawn by symbol or line, the main ones as boxes.
    for (int32_t pass = twoPasses ? 1 : 2; pass <= 2; ++pass) {
        for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s) {
            BGRSeries* series = bgrSeriesAt(graph, s);
            if (twoPasses && (series->overlay != 0) != (pass == 1))
                continue;
            if (line3D && series->overlay)
                continue;
            // The series values must be in row 1 before the label is read, or it would show the
            // entry before.
            if (bgrWriteSeriesValues(graph, s) < 0 || queueLabel(graph, g, kSeriesHit, s, 0) != 0)
                return -1;
            const bool box = (twoPasses && pass == 2) || line3D;
            queueSample(graph, series, s, g, box);
            advance(g);
        }
    }
    return 0;
}

uint32_t sliceColour(BGRGraph* graph, int32_t point)
{
    if (bgrSeriesCount(graph) == 1) {
        BGRSeries* series = bgrSeriesAt(graph, 1);
        BGRDataPoint* p = bgrSeriesPoint(series, point);
        // With a single series, a point's own colour counts only when it differs from the series
        // fill. In all other cases the slice takes the palette colour of its number.
        if (p && p->own && bgrDispFirstColor(p->own) != bgrSeriesFillColor(series))
            return bgrDispFirstColor(p->own);
    }
    return bgrPaletteColor(point);
}

int32_t pieEntries(BGRGraph* graph, Geometry& g, int32_t entries)
{
    BGRTextPart* part = bgrPartOfType(graph, kBgrPartLegendToo);
    for (int32_t i = 1; i <= entries; ++i) {
        // Only negative results stop the legend; the 1 returned for a missing category lets the
        // entry go on.
        if (bgrWriteCategoryValues(graph, i) < 0 || queueLabel(graph, g, kSliceHit, 0, i) != 0)
            return -1;
        if (part && part->disp) {
            auto* box = bgrNew<BGRBoxElement>(graph, graph, kSliceHit, sampleBox(g), kBgrNoDepth);
            if (box && box->copyDisp(part->disp)) {
                tagged(box, 0, i);
                const uint32_t text = box->privateDisp->first.value;
                bgrDispSetFirstColor(box->privateDisp, sliceColour(graph, i));
                bgrDispSetSecondColor(box->privateDisp, text);
            }
        }
        advance(g);
    }
    return 0;
}

}  // namespace

// Returns 0 when the legend is queued and -1 when a label cannot be read. The positive codes mean
// that none is wanted (1), that a pie has no categories (2) or that there are fewer than two
// series (3). These tests come before geometry(), which divides by the count.
int32_t bgrBuildLegend(BGRGraph* graph)
{
    if (graph->legendPlacement == kNoLegend)
        return 1;
    const bool pie = graph->baseKind == kBgrPieKind;
    const int32_t entries = pie ? bgrCatCount(graph->categories) : bgrSeriesCount(graph);
    if (pie && entries < 1)
        return 2;
    if (!pie && entries < 2)
        return 3;
    Geometry g = geometry(graph, entries);
    queueBackground(graph);
    return pie ? pieEntries(graph, g, entries) : seriesEntries(graph, g);
}
