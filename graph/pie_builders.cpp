/*
 * Builds flat and solid pies through one routine that works from the outermost ring to the
 * innermost. For each ring it writes the series' values to the hidden report, totals the positive
 * values and turns each share into a slice between two angles. Labels are evaluated from what the
 * hidden report holds at that moment, so the values must be written before a label is placed. The
 * radius is shrunk beforehand so that slices moved outward still fit.
 */
#include "graph/pie_builders.h"

#include <algorithm>
#include <cmath>

#include "graph/builders_3d.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_color.h"
#include "graph/hidden_report.h"
#include "graph/plot_terms.h"
#include "graph/series.h"
#include "graph/solid_elements.h"
#include "graph/text_part.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// The angles as the pie has always drawn them, not at full precision.
constexpr double kTop = 1.570796;
// Exactly four times kTop, as kHalfTurn is twice it, so the shares of a full ring end where they
// began.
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
    // Must pass over the same points as the slice loop in buildRings, or the shares would not add
    // up to 1.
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

// The pie label's text for what the hidden report holds now at the
// anchor, after its leader (placed by `leader`); nothing when the text is
// empty.
template <class Leader>
void placeLabel(BGRGraph* graph, POINT anchor, int32_t cx, int32_t cy, const BGRDataHit& labelHit,
    Leader leader)
{
    BGRValue* value = nullptr;
    if (bgrReadDisplayValue(graph, kBgrPartPie, &value) != 0 || !value)
        return;
    // Room for one character and the terminator is enough to tell whether the text is empty.
    WCHAR text[2] = {};
    value->format(text, 2);
    if (text[0] == 0) {
        delete value;
        return;
    }
    leader();
    // The text grows away from the centre. With the centre at 100, 100, an anchor at 150, 40 and a
    // text of 30 by 12, the frame runs from 150 to 180 across and from 28 to 40 down.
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
    // The label owns the value once it exists; until then it must be deleted here.
    if (!label) {
        delete value;
        return;
    }
    bgrSetDataHit(label, labelHit, nullptr);
    label->layer = kLabelLayer;
}

// A leader of a 3D pie from a device point to a point at depth z.
void leader3D(
    BGRGraph* graph, POINT start, POINT end, int32_t z, const BGRDataHit& hit, int32_t layer)
{
    if (auto* leader =
            bgrNew<BGRLeader3DElement>(graph, graph, start, BGRCorner{end.x, end.y, z, {}}, layer))
        bgrSetDataHit(leader, hit, nullptr);
}

// Gives a slice without a colour of its own its point number's.
void colourSlice(BGRPlotElement* slice, BGRSeries* series, BGRDataPoint* point, int32_t i)
{
    // A first colour equal to the series' fill counts as having none of its own. The change goes
    // into a private copy, so the attributes shared with other elements keep their colour.
    BGRDisp* disp = bgrPointDrawDisp(point);
    if (disp && bgrDispFirstColor(disp) == bgrSeriesFillColor(series) && slice->copyDisp(disp) &&
        slice->privateDisp) {
        const uint32_t colour = bgrPaletteColor(i);
        bgrDispSetFirstColor(slice->privateDisp, colour);
        bgrDispSetThirdColor(slice->privateDisp, bgrShadeColor(colour));
    }
}

// Both pies: rings of equal width (2D) or of equal area in depth rows
// (3D).
int32_t buildRings(BGRGraph* graph, bool solid)
{
    const int32_t n = bgrSeriesCount(graph);
    if (n == 0)
        return 1;
    const int32_t r0 = graph->plotSize / 2;
    double radius = 0;
    bgrPieRadius(graph, r0, &radius);
    const int32_t cx = graph->plotCentreX;
    const int32_t cy = graph->plotCentreY;
    // The depth rows of the 3D rings, the outermost deepest.
    const double m = radius * graph->depth;
    const double row = bgrDepthRow(graph, 2 * m, n);
    const int32_t rowStep = bgrDepthStep(graph, row);
    const auto thickness = static_cast<int32_t>(row + kBgrHalf);
    int32_t z = static_cast<int32_t>(2 * m - kBgrHalf - row * graph->spacing) - thickness - 1;
    // The depth step sits in the loop header, so a ring skipped for lack of positive values still
    // uses up its row.
    for (int32_t k = n; k >= 1; --k, z -= rowStep) {
        BGRSeries* series = bgrSeriesAt(graph, k);
        // With a radius of 100 and 4 series the solid rings end at about 100, 87, 71 and 50, the
        // flat ones at 100, 75, 50 and 25.
        const double outer =
            solid ? radius * std::sqrt(static_cast<double>(k) / n) : radius * k / n;
        const auto ro = static_cast<int32_t>(outer + kBgrHalf);
        // Serves only to find the middle of the ring, where leaders start; the slices are given no
        // inner radius.
        const double ri = solid ? radius * std::sqrt(static_cast<double>(k - 1) / n)
                                : static_cast<int32_t>(radius * (k - 1) / n + kBgrHalf);
        const double middle = solid ? (ro + ri) / 2 : static_cast<int32_t>(ro + ri) / 2;
        bgrWriteSeriesValues(graph, k);
        const double total = positiveTotal(series);
        // Also keeps the division by the total below from meeting zero.
        if (total <= 0)
            continue;
        double a0 = kTop;
        double fraction = 0;
        for (int32_t i = 1; i <= series->points.count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            if (!bgrPointDrawn(point))
                continue;
            const double v = bgrPointNumber(point, i);
            if (v <= 0)
                continue;
            // The end angle comes from the running share and becomes the next start, so
            // neighbouring slices meet exactly. Values 1 and 3 give shares of 0.25 and 1, and the
            // first slice ends a quarter turn after the top.
            fraction += v / total;
            const double a1 = fraction * kTurn + kTop;
            const double am = (a0 + a1) / 2;
            const double e = point->sliceOffset * kPercent;
            // Subtracting makes angles run clockwise on the screen: at kTop the slice moves up, a
            // quarter turn later to the right. An offset of 20 on a ring of radius 100 moves it 20
            // pixels.
            const int32_t sx = cx - static_cast<int32_t>(e * ro * std::cos(am));
            const int32_t sy = cy - static_cast<int32_t>(e * ro * std::sin(am));
            const BGRDataHit hit{kBgrHitPoint, kBgrHitPoint, k, i};
            BGRPlotElement* slice = nullptr;
            if (solid)
                slice =
                    bgrNew<BGRPieSlice3DElement>(point, point, sx, sy, z, thickness, ro, a0, a1, z);
            else
                slice = bgrNew<BGRPieSliceElement>(point, point, sx, sy, ro, a1, a0, kSliceLayer);
            if (slice) {
                bgrSetDataHit(slice, hit, bgrPointDrawDisp(point));
                colourSlice(slice, series, point, i);
            }
            // Points are labelled only in a pie of one series; with more, each ring gets one label
            // after its slices.
            if (n == 1) {
                bgrWritePointValues(graph, k, i);
                const BGRDataHit labelHit{kBgrHitPoint, kBgrHitPieLabel, k, i};
                if (solid) {
                    // On the rim, the leader into the slice's middle.
                    const POINT anchor{sx - static_cast<int32_t>(ro * std::cos(am)),
                        sy - static_cast<int32_t>(ro * std::sin(am))};
                    const POINT inner{sx - static_cast<int32_t>((ro * std::cos(am) + 1) * kBgrHalf),
                        sy - static_cast<int32_t>((ro * std::sin(am) + 1) * kBgrHalf)};
                    placeLabel(graph, anchor, cx, cy, labelHit,
                        [&] { leader3D(graph, anchor, inner, z - 1, hit, z - 1); });
                } else {
                    // The anchor is measured from the pie's centre and the unshrunk r0, so moving
                    // a slice outward shifts only the start of its leader.
                    const POINT anchor = along(cx, cy, kLabelDistance * r0, am);
                    const POINT from = along(sx, sy, middle, am);
                    placeLabel(graph, anchor, cx, cy, labelHit, [&] {
                        bgrPlaceDataLine(graph, nullptr, from, anchor, 0, hit, kLabelLayer);
                    });
                }
            }
            a0 = a1;
        }
        if (n >= 2) {
            // Spreads the ring labels down the right half: with 3 series they stand 45, 90 and 135
            // degrees clockwise from the top.
            const double b = static_cast<double>(k) / (n + 1) * kHalfTurn + kTop;
            const BGRDataHit hit{kBgrHitSeries, kBgrHitSeries, k, kBgrWholeSeries};
            const BGRDataHit labelHit{kBgrHitSeries, kBgrHitPieLabel, k, kBgrWholeSeries};
            const POINT anchor = along(cx, cy, solid ? r0 : kLabelDistance * r0, b);
            const POINT from = along(cx, cy, middle, b);
            if (solid)
                placeLabel(graph, anchor, cx, cy, labelHit,
                    [&] { leader3D(graph, anchor, from, z - 1, hit, kBgrNoDepth); });
            else
                placeLabel(graph, anchor, cx, cy, labelHit,
                    [&] { bgrPlaceDataLine(graph, nullptr, from, anchor, 0, hit, kLabelLayer); });
        }
    }
    return 0;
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
        // Uses the equal-area radius for flat pies too; it is never smaller than the flat ring's k
        // / n share, so the room suffices for both.
        const double c = std::sqrt(static_cast<double>(r0) * r0 * k / n) * most * kPercent;
        room = std::max(room, c);
    }
    *radius = r0 > 0 ? static_cast<double>(r0) * r0 / (r0 + room) : 1.0;
    return 0;
}

int32_t bgrBuildPie(BGRGraph* graph) { return buildRings(graph, false); }

int32_t bgrBuildPie3D(BGRGraph* graph)
{
    // The answer for a graph without series is dropped, so callers cannot tell that nothing was
    // placed.
    buildRings(graph, true);
    return 0;
}
