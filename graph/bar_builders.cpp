/*
 * Turns each drawn data point of a bar or column graph into one clickable box element. A flag
 * selects the direction: the pixel range a to b is chosen so that values climb from a, upward for
 * columns and rightward for bars, and the rest of the code is shared. One path sets the series of
 * a category next to each other, the other keeps running sums per category and piles the boxes.
 * Both take their sizes from the same width, gap and pitch helpers and pass each rectangle to one
 * function that creates the element and its hit data.
 */
#include "graph/bar_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graph/axis.h"
#include "graph/axis_mapping.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_interface.h"
#include "graph/graph_layout.h"
#include "graph/plot_terms.h"
#include "graph/series.h"

namespace {

constexpr int32_t kFirstBarLayer = 75010;
constexpr int32_t kBarLayerStep = 3;
constexpr int32_t kStackLayerStep = 4;

// Ties clicks on the box to the 1-based series and point numbers. When bgrNew yields null the box
// is left out and the build goes on.
void placeBar(BGRGraph* graph, BGRDataPoint* point, int32_t series, int32_t index, RECT box,
    int32_t depth, int32_t layer, bool column)
{
    auto* bar = bgrNew<BGRBarElement>(point, point, box.left, box.top, box.right - box.left,
        box.bottom - box.top, depth, graph->solid3D != 0, column, layer);
    if (bar)
        bgrSetDataHit(bar, {kBgrHitPoint, kBgrHitPoint, series, index}, bgrPointDrawDisp(point));
}

int32_t buildSideBySide(BGRGraph* graph, bool column)
{
    if (bgrGetPointCountMax(graph) == 0)
        return -1;
    if (bgrSeriesCount(graph) == 0)
        return -2;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const int32_t length = column ? p.width : p.height;
    const auto d = static_cast<int32_t>(bgrBarWidth(graph, length));
    // The shift between neighbouring series is rounded up to whole pixels: a width of 20 with an
    // overlap of 0.25 gives 15, so boxes cover each other by 5. Solid graphs take no overlap and
    // shift by the full width.
    const double overlap = graph->solid3D ? 0.0 : graph->overlap;
    const auto shift = static_cast<int32_t>(std::ceil((1 - overlap) * d));
    const double offset = bgrBarGroupGap(graph, length);
    const double step = bgrBarPitch(graph, length);
    const int32_t lead = bgrCountLeadingOverlays(graph);
    // Columns: values from the bottom up; bars: from the left.
    const int32_t a = column ? p.bottom() : p.left;
    const int32_t b = column ? p.top : p.right();
    const int32_t origin = bgrOriginBetween(values, a, b);
    int32_t layer = kFirstBarLayer;
    const int32_t layerStep = graph->solid3D ? kBarLayerStep : -kBarLayerStep;
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        if (series->overlay)
            continue;
        // Leading overlays use up series numbers but no room, so they are taken off: with one of
        // them, series 2 gets no shift and series 3 gets one.
        const double seriesShift = n > 1 ? static_cast<double>(shift) * (n - lead - 1) : 0.0;
        // The slot is the left edge of a column but the lower edge of a bar, which is why the
        // bar's top is found by subtracting d.
        double slot = column ? p.left + offset + seriesShift : p.bottom() - offset - seriesShift;
        for (int32_t i = 1; i <= series->points.count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            if (bgrPointDrawn(point)) {
                const int32_t v = bgrValuePixel(values, point->y, a, b);
                RECT box{};
                if (column) {
                    const auto x = static_cast<int32_t>(slot + kBgrHalf);
                    box = {x, std::min(v, origin), x + d, std::max(v, origin)};
                } else {
                    const int32_t top = static_cast<int32_t>(slot + kBgrHalf) - d;
                    box = {std::min(v, origin), top, std::max(v, origin), top + d};
                }
                placeBar(graph, point, n, i, box, d, layer, column);
                layer += layerStep;
            }
            // The slot moves on for undrawn points too, so a gap keeps its place and later boxes
            // stay at their categories.
            slot += column ? step : -step;
        }
    }
    return 0;
}

// Piles each category away from the origin, positive and negative values separately. For 10, -4
// and 5 the boxes run from the origin to 10, from the origin to -4, and from 10 to 15.
int32_t buildStacked(BGRGraph* graph, bool column)
{
    const int32_t positions = bgrGetPointCountMax(graph);
    if (positions == 0)
        return -1;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const int32_t length = column ? p.width : p.height;
    const auto d = static_cast<int32_t>(bgrBarWidth(graph, length));
    const double offset = bgrBarGroupGap(graph, length);
    const double step = bgrBarPitch(graph, length);
    const int32_t a = column ? p.bottom() : p.left;
    const int32_t b = column ? p.top : p.right();
    const int32_t origin = bgrOriginBetween(values, a, b);
    const bool linear = values->style[kBgrStyleScaleType] == kBgrScaleLinear;
    for (int32_t i = 0; i < positions; ++i) {
        double positive = 0;
        double negative = 0;
        int32_t positiveEnd = origin;
        int32_t negativeEnd = origin;
        int32_t positives = 0;
        int32_t negatives = 0;
        // Ascending, so that the first series lies against the origin.
        for (int32_t j = 1; j <= bgrSeriesCount(graph); ++j) {
            BGRSeries* series = bgrSeriesAt(graph, j);
            // A short series is asked for a point past its end and an overlay gives null;
            // bgrPointDrawn has to refuse both.
            BGRDataPoint* point = series->overlay ? nullptr : bgrSeriesPoint(series, i + 1);
            if (!bgrPointDrawn(point))
                continue;
            const double v = bgrPointNumber(point, i + 1);
            int32_t from = 0;
            int32_t to = 0;
            int32_t layer = 0;
            // Zeros, and negative values on a scale that is not linear, reach the last branch and
            // get no box.
            if (v < 0 && linear) {
                negative += v;
                from = negativeEnd;
                // The new end is the pixel of the running sum, not the old end plus a length, so
                // rounding does not add up and neighbouring boxes share an edge.
                to = negativeEnd = bgrAxisNumberToPixel(values, a, b, negative);
                // Layers restart in each category: negatives take +4, +8 and so on from the first
                // data layer, positives -4, -8.
                layer = kBgrFirstDataLayer + kStackLayerStep * ++negatives;
            } else if (v > 0) {
                positive += v;
                from = positiveEnd;
                to = positiveEnd = bgrAxisNumberToPixel(values, a, b, positive);
                layer = kBgrFirstDataLayer - kStackLayerStep * ++positives;
            } else {
                continue;
            }
            RECT box{};
            if (column) {
                const auto x = static_cast<int32_t>(p.left + offset + i * step);
                box = {x, std::min(from, to), x + d, std::max(from, to)};
            } else {
                const int32_t top = static_cast<int32_t>(p.top + p.height - offset - i * step) - d;
                box = {std::min(from, to), top, std::max(from, to), top + d};
            }
            placeBar(graph, point, j, i + 1, box, d, layer, column);
        }
    }
    return 0;
}

}  // namespace

int32_t bgrBuildColumns(BGRGraph* graph) { return buildSideBySide(graph, true); }
int32_t bgrBuildBars(BGRGraph* graph) { return buildSideBySide(graph, false); }
int32_t bgrBuildColumnsStacked(BGRGraph* graph) { return buildStacked(graph, true); }
int32_t bgrBuildBarsStacked(BGRGraph* graph) { return buildStacked(graph, false); }
