#include "graph/pie_builders.h"

#include <algorithm>
#include <cmath>

#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_color.h"
#include "graph/hidden_report.h"
#include "graph/plot_terms.h"
#include "graph/series.h"
#include "graph/text_part.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// The angles as the pie has always drawn them, not at full precision.
constexpr double kTop = 1.570796;
constexpr double kTurn = 6.283184;
constexpr double kHalfTurn = 3.141592;
constexpr double kPercent = 0.01;
constexpr double kLabelDistance = 1.1;
constexpr int32_t kSliceLayer = 99999;
constexpr int32_t kLabelLayer = -1;

// A series' total: its positive values, a value that is no number counting
// as its point's number.
double positiveTotal(const BGRSeries* series)
{
    double total = 0;
    for (int32_t i = 1; i <= series->points.count; ++i) {
        const BGRDataPoint* point = bgrSeriesPoint(series, i);
        if (!bgrPointDrawn(point))
            continue;
        const double v = bgrPointNumber(point, i);
        if (v > 0)
            total += v;
    }
    return total;
}

// The point at distance r along angle a from the centre.
POINT along(int32_t cx, int32_t cy, double r, double a) { return bgrCirclePoint(cx, cy, r, a); }

// The pie label's text for what the hidden report holds now, with its
// leader from `from` to the anchor; nothing when the text is empty.
void placeLabel(BGRGraph* graph, POINT from, POINT anchor, int32_t cx, int32_t cy,
    const BGRDataHit& leaderHit, const BGRDataHit& labelHit)
{
    BGRValue* value = nullptr;
    if (bgrReadDisplayValue(graph, kBgrPartPie, &value) != 0 || !value)
        return;
    WCHAR text[2] = {};
    value->format(text, 2);
    if (text[0] == 0) {
        delete value;
        return;
    }
    bgrPlaceDataLine(graph, nullptr, from, anchor, 0, leaderHit, kLabelLayer);
    const int32_t hAlign = cx < anchor.x ? kBgrAlignLeft : kBgrAlignRight;
    const int32_t vAlign = anchor.y < cy ? kBgrAlignBottom : kBgrAlignTop;
    int32_t w = 0;
    int32_t h = 0;
    vx::gdi::MemoryDc dc(CreateCompatibleDC(graph->drawContext->reference));
    bgrValueMeasure(value, dc.get(), &w, &h);
    const int32_t left = hAlign == kBgrAlignLeft ? anchor.x : anchor.x - w;
    const int32_t top = vAlign == kBgrAlignTop ? anchor.y : anchor.y - h;
    auto* label = bgrNew<BGRLabelElement>(graph, graph, labelHit.hitClass, value, anchor, hAlign,
        vAlign, RECT{left, top, left + w, top + h});
    if (!label) {
        delete value;
        return;
    }
    bgrSetDataHit(label, labelHit, nullptr);
    label->layer = kLabelLayer;
}

}  // namespace

int32_t bgrPieRadius(const BGRGraph* graph, int32_t r0, double* radius)
{
    const int32_t n = bgrSeriesCount(graph);
    double room = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const BGRSeries* series = bgrSeriesAt(graph, k);
        int32_t most = 0;
        for (int32_t i = 1; i <= series->points.count; ++i)
            if (const BGRDataPoint* point = bgrSeriesPoint(series, i))
                most = std::max(most, point->sliceOffset);
        const double c = std::sqrt(static_cast<double>(r0) * r0 * k / n) * most * kPercent;
        room = std::max(room, c);
    }
    *radius = r0 > 0 ? static_cast<double>(r0) * r0 / (r0 + room) : 1.0;
    return 0;
}

int32_t bgrBuildPie(BGRGraph* graph)
{
    const int32_t n = bgrSeriesCount(graph);
    if (n == 0)
        return 1;
    const int32_t r0 = graph->plotSize / 2;
    double radius = 0;
    bgrPieRadius(graph, r0, &radius);
    const int32_t cx = graph->plotCentreX;
    const int32_t cy = graph->plotCentreY;
    for (int32_t k = n; k >= 1; --k) {
        BGRSeries* series = bgrSeriesAt(graph, k);
        const auto ro = static_cast<int32_t>(radius * k / n + kBgrHalf);
        const auto ri = static_cast<int32_t>(radius * (k - 1) / n + kBgrHalf);
        const int32_t middle = (ro + ri) / 2;
        bgrWriteSeriesValues(graph, k);
        const double total = positiveTotal(series);
        if (total <= 0)
            continue;
        const uint32_t seriesColour = bgrSeriesFillColor(series);
        double a0 = kTop;
        double fraction = 0;
        for (int32_t i = 1; i <= series->points.count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            if (!bgrPointDrawn(point))
                continue;
            const double v = bgrPointNumber(point, i);
            if (v <= 0)
                continue;
            fraction += v / total;
            const double a1 = fraction * kTurn + kTop;
            const double am = (a0 + a1) / 2;
            const double e = point->sliceOffset * kPercent;
            const int32_t sx = cx - static_cast<int32_t>(e * ro * std::cos(am));
            const int32_t sy = cy - static_cast<int32_t>(e * ro * std::sin(am));
            auto* slice = bgrNew<BGRPieSliceElement>(point, point, sx, sy, ro, a1, a0, kSliceLayer);
            if (slice) {
                BGRDisp* disp = bgrPointDrawDisp(point);
                bgrSetDataHit(slice, {kBgrHitPoint, kBgrHitPoint, k, i}, disp);
                // A point without a colour of its own takes its number's.
                if (disp && bgrDispFirstColor(disp) == seriesColour && slice->copyDisp(disp) &&
                    slice->privateDisp) {
                    const uint32_t colour = bgrPaletteColor(i);
                    bgrDispSetFirstColor(slice->privateDisp, colour);
                    bgrDispSetThirdColor(slice->privateDisp, bgrShadeColor(colour));
                }
            }
            if (n == 1) {
                bgrWritePointValues(graph, k, i);
                placeLabel(graph, along(sx, sy, middle, am), along(cx, cy, kLabelDistance * r0, am),
                    cx, cy, {kBgrHitPoint, kBgrHitPoint, k, i},
                    {kBgrHitPoint, kBgrHitPieLabel, k, i});
            }
            a0 = a1;
        }
        if (n >= 2) {
            const double b = static_cast<double>(k) / (n + 1) * kHalfTurn + kTop;
            placeLabel(graph, along(cx, cy, middle, b), along(cx, cy, kLabelDistance * r0, b), cx,
                cy, {kBgrHitSeries, kBgrHitSeries, k, kBgrWholeSeries},
                {kBgrHitSeries, kBgrHitPieLabel, k, kBgrWholeSeries});
        }
    }
    return 0;
}
