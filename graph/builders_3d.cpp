/*
 * Builds the elements of 3D graphs: boxes for columns and bars, ribbons for lines and overlays,
 * closed outlines for areas. The depth is divided into rows, one per series, with gaps around
 * them; the builders walk the series from last to first and move z toward the front as they go. A
 * layer number falls as boxes, ribbons and area pieces are added and carries on from one series to
 * the next, so the order of creation matters. Ribbon and area points also get a hidden element,
 * which lets a click find the point while the long shapes stand for the series.
 */
#include "graph/builders_3d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graph/axis.h"
#include "graph/axis_mapping.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_interface.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/plot_terms.h"
#include "graph/series.h"
#include "graph/solid_elements.h"

namespace {

constexpr int32_t kBarLayerStep = 6;
// Must stay above 1: an area point's hidden click box takes the layer one below its piece, which
// has to differ from the layer of the next piece.
constexpr int32_t kRibbonLayerStep = 4;
constexpr int32_t kOverlayFirstLayer = 25000;
constexpr int32_t kBarOverlayFirstLayer = 50000;
// Shares of a category step that an isolated point's ribbon covers per side. With a step of 80, an
// end point gets 10 pixels on one side and a middle point 5 on both, so the length is the same.
constexpr double kEndRibbon = 0.125;
constexpr double kMiddleRibbon = 0.0625;
constexpr double kHitWidth = 0.2;  // half the width of a 3D area point's click box, in steps

// The depth rows of a graph's series: each series takes `z` and moves it
// one step toward the front.
struct DepthRows {
    double row;
    int32_t step;
    int32_t z;
};

// Plans the rows and the z of the first series drawn. With a total of 100, two series and a
// spacing of 1, a row is 100 / 5 = 20 deep and the step 40, so z starts near 59 and then goes to
// about 19. `skipped` passes over rows that belong to other series.
DepthRows depthRows(const BGRGraph* graph, double total, int32_t skipped)
{
    const int32_t n = bgrSeriesCount(graph);
    DepthRows r{};
    r.row = bgrDepthRow(graph, total, n);
    r.step = bgrDepthStep(graph, r.row);
    r.z = static_cast<int32_t>(total - 1 - (r.row * graph->spacing + kBgrHalf) - r.row) -
        r.step * skipped;
    return r;
}

BGRDataHit pointHit(int32_t series, int32_t point)
{
    return {kBgrHitPoint, kBgrHitPoint, series, point};
}

// Both callers pass the lower edge as y: columns the larger pixel of value and origin, bars the
// slot plus the bar width.
void placeBar(BGRDataPoint* point, int32_t series, int32_t index, int32_t x, int32_t y, int32_t z,
    int32_t width, int32_t height, int32_t depth, int32_t layer)
{
    auto* bar = bgrNew<BGRBar3DElement>(point, point, x, y, z, width, height, depth, layer);
    if (bar)
        bgrSetDataHit(bar, pointHit(series, index), bgrPointDrawDisp(point));
}

// Returns -1 without category positions, which is tested first, and -2 without series.
int32_t buildBoxes(BGRGraph* graph, bool column)
{
    const int32_t positions = bgrGetPointCountMax(graph);
    if (positions == 0)
        return -1;
    if (bgrSeriesCount(graph) == 0)
        return -2;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const double total = column ? (p.axisLength - 2) * graph->depth : p.width * graph->depth;
    DepthRows rows = depthRows(graph, total, 0);
    const int32_t length = column ? p.width : p.height;
    const double w = bgrBarWidth(graph, length);
    const double offset = bgrBarGroupGap(graph, length);
    const double step = bgrBarPitch(graph, length);
    const int32_t a = column ? p.bottom() : p.left;
    const int32_t b = column ? p.top : p.right();
    const int32_t origin = bgrOriginBetween(values, a, b);
    int32_t layer = kBgrFirstDataLayer;
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        // The row is used up before the overlay test, so an overlay series leaves its row empty.
        // When the overlays lead the series order, these are the rows the overlay builders compute
        // for their ribbons.
        const int32_t z = rows.z;
        rows.z -= rows.step;
        if (series->overlay)
            continue;
        const int32_t count = series->points.count;
        // The walk: columns from the first category unless turned to the
        // right, bars from the bottom unless seen from below.
        const bool forward = column ? graph->rotation < 1 : graph->elevation >= 0;
        double slot = 0;
        if (column)
            slot = forward ? p.left + offset : p.left + p.width - step;
        else
            slot = forward ? p.top + p.height - step : p.top + step * (positions - count + 1);
        for (int32_t k = 0; k < count; ++k) {
            // The data index turns round together with the walk, so a box keeps its own point and
            // only the order of layers changes.
            const int32_t i = forward ? k + 1 : count - k;
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            if (bgrPointDrawn(point)) {
                const int32_t v = bgrValuePixel(values, point->y, a, b);
                if (column)
                    placeBar(point, n, i, static_cast<int32_t>(slot + kBgrHalf),
                        std::max(v, origin), z, static_cast<int32_t>(w), std::abs(v - origin),
                        static_cast<int32_t>(rows.row), layer);
                else
                    placeBar(point, n, i, std::min(v, origin),
                        static_cast<int32_t>(w) + static_cast<int32_t>(slot + kBgrHalf), z,
                        std::abs(v - origin), static_cast<int32_t>(w),
                        static_cast<int32_t>(rows.row), layer);
                // Falls only for drawn boxes and is not reset between series, so no two boxes of
                // the graph share a layer.
                layer -= kBarLayerStep;
            }
            // Screen y grows downward, so a forward walk adds the step for columns and subtracts
            // it for bars. Undrawn points move the slot as well.
            const bool ahead = column ? forward : !forward;
            slot += ahead ? step : -step;
        }
    }
    return 0;
}

void ribbon(BGRSeries* series, BGRDisp* disp, POINT from, POINT to, int32_t z, int32_t t,
    const BGRDataHit& hit, int32_t layer)
{
    auto* r = bgrNew<BGRRibbon3DElement>(series, series, from, to, z, t, layer);
    if (r)
        bgrSetDataHit(r, hit, disp);
}

// The pieces of one series of a 3D area, each closed down to the
// baseline when it ends.
class AreaPieces {
public:
    // `layer` points at the builder's own counter, which must outlive this object. Each close()
    // lowers it, so the next piece, also one of another series, goes on from there.
    AreaPieces(BGRSeries* series, int32_t number, int32_t baseline, int32_t z, int32_t thickness,
        int32_t* layer)
        : series_(series), number_(number), baseline_(baseline), z_(z), thickness_(thickness),
          layer_(layer)
    {
    }
    AreaPieces(const AreaPieces&) = delete;
    AreaPieces& operator=(const AreaPieces&) = delete;

    bool open() const { return !points_.empty(); }
    bool negative() const { return negative_; }
    void start(POINT at, bool negative, bool seriesFirst)
    {
        // The starting place lies on the baseline and is not data, so data_ counts from 0 and only
        // add() raises it.
        points_ = {at};
        negative_ = negative;
        data_ = 0;
        firstIsSeriesFirst_ = seriesFirst;
    }
    void add(POINT at)
    {
        points_.push_back(at);
        ++data_;
    }
    // Closes the piece down to the baseline at x; `seriesLast` when it
    // ends at the series' last point.
    void close(int32_t x, bool seriesLast, BGRDisp* disp)
    {
        // Lets the caller close at every undrawn point: the second one in a row finds nothing
        // open.
        if (points_.empty())
            return;
        if (data_ == 1) {
            // A single point: widened by a pixel on each side it may.
            const POINT only = points_.back();
            // For a middle point at (50, 20) over a baseline at 80, the outline becomes (49, 80),
            // (49, 20), (51, 20), (50, 80) and back to (49, 80). Without the widening it would be
            // a line with no area. `only` is copied first because the shift changes the stored
            // point.
            if (!firstIsSeriesFirst_) {
                points_[0].x -= 1;
                points_.back().x -= 1;
            }
            if (!seriesLast)
                points_.push_back({only.x + 1, only.y});
        }
        points_.push_back({x, baseline_});
        // Returns to the start unless the outline already ends there, as it can when start and end
        // share an x.
        if (points_.front().x != points_.back().x || points_.front().y != points_.back().y)
            points_.push_back(points_.front());
        auto* piece =
            bgrNew<BGRArea3DElement>(series_, series_, std::move(points_), z_, thickness_, *layer_);
        if (piece)
            bgrSetDataHit(piece, {kBgrHitSeries, kBgrHitSeries, number_, 0}, disp);
        *layer_ -= kRibbonLayerStep;
        // The content of a moved-from vector is unspecified; clearing it is what makes open()
        // false for the next piece.
        points_.clear();
    }

private:
    BGRSeries* series_;
    int32_t number_;
    int32_t baseline_;
    int32_t z_;
    int32_t thickness_;
    int32_t* layer_;
    std::vector<POINT> points_;
    bool negative_ = false;
    int32_t data_ = 0;
    bool firstIsSeriesFirst_ = false;
};

// One series drawn as ribbons in its depth row.
struct RibbonRow {
    BGRSeries* series;
    int32_t number;
    int32_t z;
    int32_t thickness;
    double step;    // between categories, for the short ribbons
    bool vertical;  // the categories climb (bar graphs)
};

// Ribbons between consecutive drawn points (at(i) their places), a short
// ribbon for a point without drawn neighbours, an invisible depth line per
// point that clicks report as the point, and what `more` adds per point.
template <class At, class More>
void ribbonSeries(const RibbonRow& row, At at, int32_t& layer, More more)
{
    BGRSeries* series = row.series;
    const int32_t n = row.number;
    const int32_t z = row.z;
    const int32_t t = row.thickness;
    const int32_t count = series->points.count;
    for (int32_t i = 1; i <= count; ++i) {
        BGRDataPoint* point = bgrSeriesPoint(series, i);
        if (!bgrPointDrawn(point))
            continue;
        const POINT here = at(i);
        // At the ends this asks for points 0 and count + 1, and relies on bgrPointDrawn refusing
        // what comes back.
        const bool before = bgrPointDrawn(bgrSeriesPoint(series, i - 1));
        const bool after = bgrPointDrawn(bgrSeriesPoint(series, i + 1));
        BGRDisp* disp = bgrPointDrawDisp(point);
        // The later point of a pair makes the ribbon, so a run of four points gives three. A point
        // with only a following neighbour adds none here, and at() is called for drawn points
        // only.
        if (before) {
            ribbon(series, disp, at(i - 1), here, z, t,
                {kBgrHitSeries, kBgrHitSeries, n, kBgrWholeSeries}, layer);
            layer -= kRibbonLayerStep;
        } else if (!after) {
            // An isolated point keeps a short ribbon.
            const int32_t side = static_cast<int32_t>(
                std::fabs(row.step) * (i == 1 || i == count ? kEndRibbon : kMiddleRibbon) +
                kBgrHalf);
            // The last point grows only backward and the first only forward; the i > 1 test gives
            // the point of a one-point series its forward side.
            const int32_t toward = i == count && i > 1 ? 0 : side;
            const int32_t back = i == 1 ? 0 : side;
            POINT from = here;
            POINT to = here;
            if (row.vertical) {
                // Climbing categories have falling y, so backward means a larger y here.
                from.y += back;
                to.y -= toward;
            } else {
                from.x -= back;
                to.x += toward;
            }
            ribbon(series, disp, from, to, z, t, pointHit(n, i), layer);
            layer -= kRibbonLayerStep;
        }
        // Runs through the depth of the row at the point, from one unit in front of it to its
        // back.
        auto* hit = bgrNew<BGRLine3DElement>(point, point, BGRCorner{here.x, here.y, z - 1, {}},
            BGRCorner{here.x, here.y, z + t, {}}, 0, kBgrNoDepth);
        if (hit) {
            bgrSetDataHit(hit, pointHit(n, i), disp);
            hit->hidden = 1;
        }
        more(here, i);
    }
}

}  // namespace

// Draws each series as one or more pieces, cut at undrawn points and where the values change sign.
// Returns -1 without category positions and -2 without series, otherwise 0.
int32_t bgrBuildArea3D(BGRGraph* graph)
{
    const int32_t positions = bgrGetPointCountMax(graph);
    if (positions == 0)
        return -1;
    if (bgrSeriesCount(graph) == 0)
        return -2;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const BGRAxis* categories = graph->axes[kBgrCategoryAxis];
    // The first and last positions lie on the plot's edges: four positions over 300 pixels are 100
    // apart. A single position takes the whole length, which also avoids dividing by zero.
    const double step =
        positions > 1 ? static_cast<double>(p.axisLength) / (positions - 1) : p.axisLength;
    // The baseline is the value of the axis range nearest to 0: 20 for a range of 20 to 100, -10
    // for -50 to -10, and 0 when the range spans it.
    double base = 0;
    if (values->maximum < 0)
        base = values->maximum;
    else if (values->minimum > 0)
        base = values->minimum;
    // Values and baseline share this range, one pixel inside the plot at both ends, so outlines
    // and baseline meet exactly.
    const int32_t low = p.bottom() - 1;
    const int32_t high = p.top + 1;
    const int32_t c = bgrAxisNumberToPixel(values, low, high, base);
    DepthRows rows = depthRows(graph, (p.axisLength - 2) * graph->depth, 0);
    const auto t = static_cast<int32_t>(rows.row);
    const auto hitHalf = static_cast<int32_t>(kHitWidth * step);
    const auto categoryDrop = static_cast<uint32_t>(categories->style[kBgrStyleDropLines]);
    const auto valueDrop = static_cast<uint32_t>(values->style[kBgrStyleDropLines]);
    // A piece takes its layer only when it closes, so while it is open `layer` is the number it
    // will get, and layer - 1 places a click box next to its own piece. Closing the piece before
    // making the box would tie the box to the following piece instead.
    int32_t layer = kBgrFirstDataLayer;
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        const int32_t z = rows.z;
        rows.z -= rows.step;
        if (series->overlay)
            continue;
        const int32_t count = series->points.count;
        AreaPieces pieces(series, n, c, z, t, &layer);
        POINT previous{};
        BGRDisp* disp = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i + 1);
            if (!bgrPointDrawn(point)) {
                // A gap ends the piece straight below the last drawn point. `previous` is still
                // unset when no point has been drawn, but then nothing is open and close() returns
                // at once.
                pieces.close(previous.x, false, disp);
                continue;
            }
            disp = bgrPointDrawDisp(point);
            const POINT at{p.left + static_cast<int32_t>(i * step + kBgrHalf),
                bgrValuePixel(values, point->y, low, high)};
            // Zero counts as positive, so a series that touches the baseline from above is not cut
            // there.
            const bool negative = bgrPointNumber(point, i + 1) < 0;
            if (!pieces.open()) {
                pieces.start({at.x, c}, negative, i == 0);
            } else if (negative != pieces.negative()) {
                // Finds where the line between the points meets the baseline, by proportion: from
                // (100, 40) to (200, 140) with the baseline at 80 it is 100 + 100 * 40 / 100 =
                // 140. The old piece ends and the new one starts there. Points too close in x or y
                // keep the previous x, which also keeps the divisor away from 0.
                int32_t cross = previous.x;
                if (at.x - previous.x > 0 && std::abs(previous.y - at.y) >= 1)
                    cross = previous.x +
                        static_cast<int32_t>(static_cast<double>(at.x - previous.x) *
                                (previous.y - c) / (previous.y - at.y) +
                            kBgrHalf);
                pieces.close(cross, false, disp);
                pieces.start({cross, c}, negative, false);
            }
            pieces.add(at);
            // A series of one point becomes a flat area one step wide. The second add() raises the
            // data count to 2, so close() does not apply its one-pixel widening.
            if (count == 1)
                pieces.add({p.left + static_cast<int32_t>(step + kBgrHalf), at.y});
            // The invisible box that makes the point clickable.
            if (auto* box = bgrNew<BGRArea3DElement>(point, point,
                    std::vector<POINT>{{at.x - hitHalf, c}, {at.x - hitHalf, at.y},
                        {at.x + hitHalf, at.y}, {at.x + hitHalf, c}},
                    z - 1, t, layer - 1)) {
                bgrSetDataHit(box, pointHit(n, i + 1), disp);
                box->hidden = 1;
            }
            // Lines down to the baseline are for inner points only; the end points already have
            // the piece's own side there, or stand at the edge of the series.
            if (!bgrNoLine(categoryDrop) && i > 0 && i < count - 1)
                if (auto* drop =
                        bgrNew<BGRLine3DElement>(graph, graph, BGRCorner{at.x, at.y, z - 1, {}},
                            BGRCorner{at.x, c, z - 1, {}}, categoryDrop, kBgrNoDepth))
                    bgrSetDataHit(drop, pointHit(n, i + 1), nullptr);
            // The first point lies at the left edge, where this line to the values axis would have
            // almost no length.
            if (!bgrNoLine(valueDrop) && i > 0)
                if (auto* drop =
                        bgrNew<BGRLine3DElement>(graph, graph, BGRCorner{p.left, at.y, z - 1, {}},
                            BGRCorner{at.x + 1, at.y, z - 1, {}}, valueDrop, kBgrNoDepth))
                    bgrSetDataHit(drop, pointHit(n, i + 1), nullptr);
            previous = at;
            // Closes what the last drawn point left open. If the series ends undrawn, the gap
            // branch has done it already, so no piece is lost at the end of the loop.
            if (i == count - 1)
                pieces.close(
                    count == 1 ? p.left + static_cast<int32_t>(step + kBgrHalf) : at.x, true, disp);
        }
    }
    return 0;
}

// Shares `d` among n rows and n + 1 gaps, each gap being `spacing` times a row. With neither
// series nor spacing the sum is 0, and so is the row.
double bgrDepthRow(const BGRGraph* graph, double d, int32_t n)
{
    const double parts = n + (n + 1) * graph->spacing;
    return parts > 0 ? d / parts : 0;
}

// Rounded once for all series, so that every row is the same whole distance from the next.
int32_t bgrDepthStep(const BGRGraph* graph, double row)
{
    return static_cast<int32_t>((graph->spacing + 1) * row + kBgrHalf);
}

int32_t bgrBuildColumns3D(BGRGraph* graph) { return buildBoxes(graph, true); }
int32_t bgrBuildBars3D(BGRGraph* graph) { return buildBoxes(graph, false); }

// One call draws either the overlay series or the others, as `overlay` says, never both. Returns 1
// without category positions, otherwise 0.
int32_t bgrBuildLines3D(BGRGraph* graph, int32_t overlay)
{
    const int32_t positions = bgrGetPointCountMax(graph);
    if (positions == 0)
        return 1;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    const BGRAxis* categories = graph->axes[kBgrCategoryAxis];
    const double total = (p.axisLength - 2) * graph->depth;
    // Overlay rows continue behind the rows of the other series.
    DepthRows rows = depthRows(
        graph, total, overlay ? bgrSeriesCount(graph) - bgrCountLeadingOverlays(graph) : 0);
    const bool turned = graph->rotation > 0;
    double firstX = 0;
    double step = 0;
    if (overlay && graph->baseKind == kBgrColumnKind) {
        step = bgrBarPitch(graph, p.width);
        // Puts the first point over the middle of its column: with a pitch of 60 and a gap of 20
        // this is 40, the centre of a column running from 20 to 60.
        const int32_t half = static_cast<int32_t>(step + bgrBarGroupGap(graph, p.width)) / 2;
        firstX = graph->rotation >= 1 ? p.left + p.width - half : p.left + half;
    } else {
        step = positions > 1 ? static_cast<double>(p.axisLength) / (positions - 1) : p.axisLength;
        firstX = turned ? p.left + p.width : p.left;
    }
    // When turned, points are placed from the right edge, the last one first. For a series that
    // fills all positions the x stays the same: with left 0, length 300 and four points, point 2
    // is at 0 + 1 * 100 or at 300 - 2 * 100.
    const double dx = turned ? -step : step;
    int32_t layer = overlay ? kOverlayFirstLayer : kBgrFirstDataLayer;
    const int32_t t = static_cast<int32_t>(rows.row);
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        // Series of the other kind are passed over without moving z; the `skipped` argument above
        // has already allowed for them.
        if ((series->overlay != 0) != (overlay != 0))
            continue;
        const int32_t z = rows.z;
        rows.z -= rows.step;
        const int32_t count = series->points.count;
        auto at = [&](int32_t i) {
            // The y of 0 for an undrawn point is never used, because ribbonSeries asks only for
            // places of drawn points.
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            const int32_t k = turned ? count - i : i - 1;
            return POINT{static_cast<int32_t>(firstX + k * dx + kBgrHalf),
                bgrPointDrawn(point) ? bgrValuePixel(values, point->y, p.bottom(), p.top) : 0};
        };
        const auto drop = static_cast<uint32_t>(categories->style[kBgrStyleDropLines]);
        ribbonSeries({series, n, z, t, step, false}, at, layer, [&](POINT here, int32_t i) {
            // Drop lines are for inner points and run to one pixel past the plot's bottom.
            if (!bgrNoLine(drop) && count > 2 && i > 1 && i < count)
                if (auto* line =
                        bgrNew<BGRLine3DElement>(graph, graph, BGRCorner{here.x, here.y, z, {}},
                            BGRCorner{here.x, p.bottom() + 1, z, {}}, drop, kBgrNoDepth))
                    bgrSetDataHit(line, pointHit(n, i), nullptr);
        });
    }
    return 0;
}

// The overlay ribbons of a 3D bar graph: categories climb the screen and values run to the right.
// Returns 1 without category positions, otherwise 0.
int32_t bgrBuildBarOverlayLines3D(BGRGraph* graph)
{
    const int32_t positions = bgrGetPointCountMax(graph);
    if (positions == 0)
        return 1;
    const BGRPlotTerms p = bgrPlotTerms(graph);
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    // Skips the rows of the series that are not leading overlays: with five series of which two
    // lead as overlays, three rows are passed over.
    DepthRows rows = depthRows(graph, (p.axisLength - 2) * graph->depth,
        bgrSeriesCount(graph) - bgrCountLeadingOverlays(graph));
    const double f = bgrBarWidth(graph, p.height);
    const double step = bgrBarPitch(graph, p.height);
    const bool upward = graph->elevation >= 0;
    int32_t layer = kBarOverlayFirstLayer;
    const auto t = static_cast<int32_t>(rows.row);
    for (int32_t n = bgrSeriesCount(graph); n >= 1; --n) {
        BGRSeries* series = bgrSeriesAt(graph, n);
        if (!series->overlay)
            continue;
        const int32_t z = rows.z;
        rows.z -= rows.step;
        const int32_t count = series->points.count;
        // In the 3D bars' order: up from the bottom category, or down from
        // the top one when seen from below.
        const double first = upward ? p.top + p.height - step + f / 2
                                    : p.top + step * (positions - count + 1) - f / 2;
        // Both directions let y fall as i grows, so the category order on screen does not change;
        // they differ in the end from which a series shorter than the longest is placed.
        auto at = [&](int32_t i) {
            BGRDataPoint* point = bgrSeriesPoint(series, i);
            const int32_t k = upward ? i - 1 : count - i;
            const double y = upward ? first - k * step : first + k * step;
            return POINT{bgrAxisNumberToPixel(values, p.left, p.right(), bgrPointNumber(point, i)),
                static_cast<int32_t>(y + kBgrHalf)};
        };
        // The ribbons are marked vertical, so an isolated point is stretched along y, and the
        // empty function means no drop lines.
        ribbonSeries({series, n, z, t, step, true}, at, layer, [](POINT, int32_t) {});
    }
    return 0;
}
