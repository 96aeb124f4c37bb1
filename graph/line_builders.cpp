/*
 * Places the elements of flat area, line and scatter graphs and of the overlay lines on bar,
 * column and area graphs. Each builder takes the plot's measures and its two axes, walks the
 * series from last to first and their points in order, turns a point into a pixel and joins it to
 * the one before. A remembered previous pixel and a flag saying whether it counts let a missing
 * point break the line. Where layers differ per series they count down, so the first series gets
 * the lowest number.
 */
#include "graph/line_builders.h"

#include <utility>
#include <vector>

#include "graph/axis.h"
#include "graph/axis_mapping.h"
#include "graph/data_points.h"
#include "graph/draw_caches.h"
#include "graph/graph.h"
#include "graph/graph_interface.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/plot_terms.h"
#include "graph/series.h"

namespace {

constexpr int32_t kAreaSliver = 2;
constexpr int32_t kFrontLayer = -1;
// In bgrBuildLines the line layers count down from -1, the value drop lines from -51 and the
// markers from -101, so the three bands stay apart for up to 50 series.
constexpr int32_t kMarkerLayerOffset = -100;
constexpr int32_t kValueDropLayerOffset = -50;
constexpr int32_t kCategoryDropLayer = 25000;
constexpr int32_t kConnectingLayer = 50000;
constexpr int32_t kMiddlePoints = 3;
constexpr uint32_t kSeriesStyle = 88;

BGRDataHit pointHit(int32_t series, int32_t point)
{
    return {kBgrHitPoint, kBgrHitPoint, series, point};
}

BGRDataHit seriesHit(int32_t series, int32_t point)
{
    return {kBgrHitSeries, kBgrHitSeries, series, point};
}

uint32_t dropStyle(const BGRAxis* axis)
{
    return static_cast<uint32_t>(axis->style[kBgrStyleDropLines]);
}

// The piece is drawn in the point's attributes, but its hit names the series, with 0 as the point.
void placeArea(BGRDataPoint* point, std::vector<POINT> outline, int32_t series, int32_t layer)
{
    auto* area = bgrNew<BGRAreaElement>(point, point, std::move(outline), kBgrFaceColour, layer);
    if (area)
        bgrSetDataHit(area, seriesHit(series, 0), bgrPointDrawDisp(point));
}

// A polyline being drawn through the points of one series.
class Run {
public:
    Run(BGRSeries* series, int32_t number, int32_t layer)
        : series_(series), number_(number), layer_(layer)
    {
    }
    // Emits what is still pending; after an explicit close there is nothing left.
    ~Run() { close(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // A segment from the previous point to p in the style and attributes.
    void segment(POINT from, POINT to, uint32_t style, BGRDisp* disp)
    {
        // An invisible segment ends the polyline, and the next visible one starts afresh at its
        // own from.
        if (bgrNoLine(style)) {
            close();
            return;
        }
        // A change starts a new polyline at from, so both pieces meet there: A-B solid and B-C
        // dashed give {A, B} and {B, C}. The attributes are compared by address, so equal ones
        // held in two objects still split the line.
        if (points_.empty() || style != style_ || disp != disp_) {
            close();
            points_ = {from};
            style_ = style;
            disp_ = disp;
        }
        points_.push_back(to);
    }
    void close()
    {
        if (points_.size() >= 2) {
            auto* line =
                bgrNew<BGRPolylineElement>(series_, series_, std::move(points_), style_, layer_);
            if (line)
                bgrSetDataHit(line, seriesHit(number_, kBgrWholeSeries), disp_);
        }
        // The vector may have been moved from; clearing it restores a known empty state and makes
        // a second close do nothing.
        points_.clear();
    }

private:
    BGRSeries* series_;
    int32_t number_;
    int32_t layer_;
    std::vector<POINT> points_;
    uint32_t style_ = 0;
    BGRDisp* disp_ = nullptr;
};

bool isOverlay(const BGRSeries* series, int32_t overlay)
{
    // Compares the two as flags, so a series value of 2 matches an argument of 1.
    return (series->overlay != 0) == (overlay != 0);
}

}  // namespace

int32_t bgrBuildArea(BGRGraph* graph)
{
    const int32_t positions = bgrGetPointCountMax(graph);
    if (positions == 0)
        return -1;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const BGRAxis* categories = graph->axes[kBgrCategoryAxis];
    // Spreads the positions over axisLength - 1 pixels: with a length of 400 and 5 positions f is
    // 99.75, and the last point lies 399 pixels from the left. Fewer than 2 positions are taken
    // apart because the divisor would be 0.
    const double f = positions < 2 ? p.axisLength - 1.0 : (p.axisLength - 1.0) / (positions - 1);
    // The pieces stand on the axis value nearest to zero: 0 on an axis from -5 to 10, 3 on one
    // from 3 to 10, -2 on one from -10 to -2.
    double base = 0;
    if (values->maximum < 0)
        base = values->maximum;
    else if (values->minimum > 0)
        base = values->minimum;
    const int32_t low = p.bottom() - 1;
    const int32_t high = p.top + 1;
    const int32_t c = bgrAxisNumberToPixel(values, low, high, base);
    int32_t layer = kBgrFirstDataLayer;
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        // Overlay series are left to bgrBuildLines and use up no layer here.
        if (series->overlay)
            continue;
        const int32_t count = series->points.count;
        int32_t previousX = 0;
        int32_t previousY = c;
        // Starting as if after a null point keeps the first point from drawing a piece unless it
        // is isolated.
        bool previousNull = true;
        for (int32_t i = 0; i < count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i + 1);
            if (!bgrPointDrawn(point)) {
                previousNull = true;
                continue;
            }
            const int32_t x = p.left + static_cast<int32_t>(i * f + kBgrHalf);
            const int32_t y = bgrValuePixel(values, point->y, low, high);
            // i counts from 0 and points from 1, so i + 2 is the next point. At the last point
            // this asks for number count + 1, which must come back as not drawn for a lone last
            // point to get its sliver.
            const bool nextNull = !bgrPointDrawn(bgrSeriesPoint(series, i + 2));
            // A piece belongs to its right-hand point. It starts one pixel after the previous
            // point, where the piece before it ended: points at x 10 and 50 give a piece from 11
            // to 50.
            if (!previousNull) {
                placeArea(point,
                    {{previousX + 1, c}, {previousX + 1, previousY}, {x, y}, {x, c},
                        {previousX + 1, c}},
                    n, layer);
            } else if (nextNull) {
                // An isolated point: a sliver two pixels wide.
                int32_t x1 = x - 1;
                // The sliver is shifted inward at the ends: for x = 100 it covers 101 to 103 as
                // the first point, 98 to 100 as the last and 99 to 101 in between. A series of one
                // point counts as the first.
                if (i == 0)
                    x1 = x + 1;
                else if (i == count - 1)
                    x1 = x - kAreaSliver;
                const int32_t x2 = x1 + kAreaSliver;
                placeArea(point, {{x1, c}, {x1, y}, {x2, y}, {x2, c}, {x1, c}}, n, layer);
            }
            // Hiding stops only the painting; the hit test of a line element does not look at the
            // flag.
            if (BGRLineElement* hit = bgrPlaceDataLine(point, bgrPointDrawDisp(point), {x, c},
                    {x, y}, 0, pointHit(n, i + 1), kFrontLayer))
                hit->hidden = 1;
            // Inner points only: of 5 points, numbers 2 to 4 get a line. It ends at c + 1 because
            // LineTo leaves out its last pixel, so a line coming down from above still covers the
            // baseline.
            if (!bgrNoLine(dropStyle(categories)) && i > 0 && i < count - 1 &&
                count >= kMiddlePoints)
                bgrPlaceDataLine(graph, nullptr, {x, y}, {x, c + 1}, dropStyle(categories),
                    pointHit(n, i + 1), kFrontLayer);
            // The first point lies on the left edge, where this line would be a single pixel.
            if (!bgrNoLine(dropStyle(values)) && i > 0)
                bgrPlaceDataLine(graph, nullptr, {p.left, y}, {x + 1, y}, dropStyle(values),
                    pointHit(n, i + 1), kFrontLayer);
            previousX = x;
            previousY = y;
            previousNull = false;
        }
        --layer;
    }
    return 0;
}

int32_t bgrBuildLines(BGRGraph* graph, int32_t overlay)
{
    const int32_t positions = bgrGetPointCountMax(graph);
    if (positions == 0)
        return 1;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const BGRAxis* categories = graph->axes[kBgrCategoryAxis];
    int32_t firstX = p.left;
    double step = 0;
    if (overlay && graph->baseKind == kBgrColumnKind) {
        const double offset = bgrBarGroupGap(graph, p.width);
        step = bgrBarPitch(graph, p.width);
        // Overlay lines on columns take the columns' gap and pitch, so that they run through the
        // middle of the groups. The sum is cut to a whole number before it is halved: 10.5 and 41
        // give 51, then 25.
        firstX = p.left + static_cast<int32_t>(offset + step) / 2;
    } else if (positions == 1) {
        // A single position sits in the middle and step stays 0, as positions - 1 would be a zero
        // divisor.
        firstX = p.left + p.axisLength / 2;
    } else {
        step = static_cast<double>(p.axisLength) / (positions - 1);
    }
    int32_t layer = kFrontLayer;
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        if (!isOverlay(series, overlay))
            continue;
        const int32_t count = series->points.count;
        Run run(series, n, layer);
        bool havePrevious = false;
        POINT previous{};
        for (int32_t i = 1; i <= count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            if (!bgrPointDrawn(point)) {
                // Without plotNullData a null point breaks the line. With it previous is kept, so
                // points 2 and 4 are joined straight across a null point 3.
                if (!graph->plotNullData) {
                    run.close();
                    havePrevious = false;
                }
                continue;
            }
            const POINT at{firstX + static_cast<int32_t>((i - 1) * step + kBgrHalf),
                bgrValuePixel(values, point->y, p.bottom(), p.top)};
            // A segment takes its style and attributes from the point it ends at.
            if (i > 1 && havePrevious)
                run.segment(previous, at, bgrPointLineStyle(point), bgrPointDrawDisp(point));
            bgrPlacePointMarker(
                graph, point, at.x, at.y, pointHit(n, i), layer + kMarkerLayerOffset);
            // Overlay lines get no drop lines, and neither does the first point, which lies on the
            // left edge when there are two or more positions.
            if (!overlay && i > 1) {
                const uint32_t drop = dropStyle(categories);
                const bool secondary =
                    !bgrNoLine(static_cast<uint32_t>(categories->style[kBgrStyleSecondaryLine]));
                // The last point of the series has no drop line when the category axis draws a
                // secondary line.
                if (!bgrNoLine(drop) && (i != count || !secondary))
                    bgrPlaceDataLine(graph, nullptr, at, {at.x, p.bottom()}, drop, pointHit(n, i),
                        kCategoryDropLayer);
                if (!bgrNoLine(dropStyle(values)))
                    bgrPlaceDataLine(graph, nullptr, {p.left, at.y}, {at.x + 1, at.y},
                        dropStyle(values), pointHit(n, i), layer + kValueDropLayerOffset);
            }
            previous = at;
            havePrevious = true;
        }
        run.close();
        --layer;
    }
    return 0;
}

int32_t bgrBuildBarOverlayLines(BGRGraph* graph)
{
    if (bgrGetPointCountMax(graph) == 0)
        return 1;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const double offset = bgrBarGroupGap(graph, p.height);
    const double step = bgrBarPitch(graph, p.height);
    int32_t layer = kConnectingLayer;
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        if (!series->overlay)
            continue;
        bool havePrevious = false;
        POINT previous{};
        for (int32_t i = 1; i <= series->points.count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            // A null point breaks the line here whatever plotNullData says.
            if (!bgrPointDrawn(point)) {
                havePrevious = false;
                continue;
            }
            // Values run along x and the points climb from the bottom. With a bottom of 300, a gap
            // of 10 and a pitch of 40, points 1 and 2 lie at y 275 and 235.
            const POINT at{
                bgrAxisNumberToPixel(values, p.left, p.right(), bgrPointNumber(point, i)),
                p.bottom() - static_cast<int32_t>(offset + step) / 2 -
                    static_cast<int32_t>((i - 1) * step + kBgrHalf)};
            const uint32_t style = bgrPointLineStyle(point);
            // previous moves on even when this segment is invisible, so the next one starts at
            // this point.
            if (havePrevious && !bgrNoLine(style))
                bgrPlaceDataLine(point, bgrPointDrawDisp(point), previous, at, style,
                    seriesHit(n, kBgrWholeSeries), layer);
            bgrPlacePointMarker(graph, point, at.x, at.y, pointHit(n, i), layer);
            previous = at;
            havePrevious = true;
        }
        --layer;
    }
    return 0;
}

// Needs no count of positions, because a point is placed by its own x on the category axis. The
// layers are fixed, so they do not tell the series apart.
int32_t bgrBuildScatter(BGRGraph* graph)
{
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const BGRAxis* categories = graph->axes[kBgrCategoryAxis];
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        bool havePrevious = false;
        POINT previous{};
        for (int32_t i = 1; i <= series->points.count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            // A point without an x has no place and breaks the connecting line as a null point
            // does.
            if (!bgrPointDrawn(point) || !point->x) {
                havePrevious = false;
                continue;
            }
            const POINT at{bgrValuePixel(categories, point->x, p.left, p.right()),
                bgrValuePixel(values, point->y, p.bottom() - 1, p.top)};
            bgrPlacePointMarker(graph, point, at.x, at.y, pointHit(n, i), kFrontLayer);
            const uint32_t style = bgrPointLineStyle(point);
            // A pen style of kSeriesStyle leaves the markers unconnected.
            if (havePrevious && !bgrNoLine(style) && (style & kBgrPenStyleMask) != kSeriesStyle)
                bgrPlaceDataLine(point, bgrPointDrawDisp(point), previous, at, style,
                    seriesHit(n, kBgrWholeSeries), kConnectingLayer);
            if (!bgrNoLine(dropStyle(categories)))
                bgrPlaceDataLine(graph, nullptr, at, {at.x, p.bottom() - 1}, dropStyle(categories),
                    pointHit(n, i), kConnectingLayer);
            if (!bgrNoLine(dropStyle(values)))
                bgrPlaceDataLine(graph, nullptr, {p.left, at.y}, {at.x + 1, at.y},
                    dropStyle(values), pointHit(n, i), kConnectingLayer);
            previous = at;
            havePrevious = true;
        }
    }
    return 0;
}
