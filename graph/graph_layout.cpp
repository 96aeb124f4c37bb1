/*
 * Works out where each area of a graph goes, in pixels, and how wide and deep its bars are.
 * bgrPrepareLayout sets margins, scales, fonts and the text report, then bgrLayout measures the
 * texts on a DC and cuts the graph's area into the title, the legend, the plot region, the label
 * bands and last the plot, all kept in the graph's box table. Texts are measured by writing an
 * entry's values and reading the part's display value back, so a write must come before its
 * measurement. The bar functions share out a given length among points and series; the depth
 * functions read the boxes, so the boxes they use must be set first.
 */
#include "graph/graph_layout.h"

#include <algorithm>
#include <cmath>

#include "graph/axis.h"
#include "graph/axis_scale.h"
#include "graph/category_table.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "graph/series.h"
#include "graph/text_layout.h"
#include "platform/gdi/gdi_owners.h"

namespace {

constexpr double kMarginFraction = 0.08;
constexpr double kHalf = 0.5;
constexpr int32_t kFontDivisor = 20;
constexpr double kTitleFontFactor = 1.5;
constexpr int32_t kMajorTicDivisor = 75;
constexpr int32_t kMinorTicDivisor = 150;
// Shrinking stops at this height, whichever sign the font height has.
constexpr int32_t kSmallestFont = 4;
constexpr int32_t kLegendWidthDivisor = 35;
constexpr int32_t kPieRoomMinimum = 9;
// Escapements are in tenths of a degree: text turned by 90 and by 270 degrees.
constexpr int32_t kUpright = 900;
constexpr int32_t kDownright = 2700;
constexpr double kGapMinimum = 0.1;

// The order matters: bgrLayout checks the placement as a range from the first to the last of these
// values.
enum Legend : int32_t { kNoLegend, kLeft, kRight, kTop, kBottom };

bool isPie(const BGRGraph* graph) { return graph->baseKind == kBgrPieKind; }

// Moves a font height one step toward 0.
void shrinkFont(BGRTextPart* part)
{
    LONG& h = part->font.lfHeight;
    h += h > 0 ? -1 : 1;
}

bool measureValue(const BGRValue* value, HDC dc, int32_t* w, int32_t* h)
{
    return value && bgrValueMeasure(value, dc, w, h) == 0;
}

// Shrinks the part while the display value does not fit.
template <class TooBig>
void shrinkToFit(BGRGraph* graph, int32_t part, HDC dc, TooBig tooBig)
{
    BGRTextPart* p = bgrPartOfType(graph, part);
    if (!p)
        return;
    for (;;) {
        BGRValue* value = nullptr;
        if (bgrReadDisplayValue(graph, part, &value) != 0)
            return;
        int32_t w = 0;
        int32_t h = 0;
        const bool measured = measureValue(value, dc, &w, &h);
        // The value read belongs to this function, so it is freed before either way out of the
        // pass.
        delete value;
        if (!measured || !tooBig(w, h, static_cast<int32_t>(p->font.lfHeight)))
            return;
        shrinkFont(p);
    }
}

// A pie lists its categories in the legend, every other kind its series.
int32_t legendEntries(const BGRGraph* graph)
{
    return isPie(graph) ? bgrCatCount(graph->categories) : bgrSeriesCount(graph);
}

// A single series gets no legend, while a pie shows one from its first category.
bool hasLegendEntries(const BGRGraph* graph)
{
    return isPie(graph) ? bgrCatCount(graph->categories) > 0 : bgrSeriesCount(graph) >= 2;
}

// Relies on the label parts being numbered in the order of the axis kinds, starting with the
// series axis.
int32_t axisPartOf(int32_t kind) { return kBgrPartSeriesLabel + kind; }

// Overlay series counted from the first up to the first that is none.
int32_t leadingOverlays(const BGRGraph* graph)
{
    // Counting stops at the first ordinary series: for overlay, overlay, plain, overlay the result
    // is 2, and the last overlay is treated as a bar series.
    int32_t v = 0;
    while (v < bgrSeriesCount(graph) && bgrSeriesAt(graph, v + 1)->overlay)
        ++v;
    return v;
}

// The longer of the category list and the longest series, so that points beyond the categories
// still get a slot.
int32_t pointSlots(const BGRGraph* graph)
{
    int32_t k = bgrCatCount(graph->categories);
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        k = std::max(k, bgrSeriesAt(graph, s)->points.count);
    return k;
}

// Never below 1, even without series or with overlays alone, so the width formulas can count on
// one bar per slot.
int32_t barSeries(const BGRGraph* graph)
{
    return std::max(1, bgrSeriesCount(graph) - leadingOverlays(graph));
}

}  // namespace

void bgrClearBoxes(BGRBoxTable* boxes) { *boxes = BGRBoxTable{}; }

// Stores the numbers unchecked; a width or height may be zero or negative, which bgrLayout tests
// for afterwards.
void bgrSetBox(BGRBoxTable* boxes, int32_t box, int32_t x, int32_t y, int32_t width, int32_t height)
{
    boxes->x[box] = x;
    boxes->y[box] = y;
    boxes->w[box] = width;
    boxes->h[box] = height;
}

void bgrSetBoxX(BGRBoxTable* boxes, int32_t box, int32_t x) { boxes->x[box] = x; }
void bgrSetBoxY(BGRBoxTable* boxes, int32_t box, int32_t y) { boxes->y[box] = y; }

void bgrSetMargins(BGRGraph* graph)
{
    graph->marginX = static_cast<int32_t>(std::lround(graph->width * kMarginFraction));
    graph->marginY = static_cast<int32_t>(std::lround(graph->height * kMarginFraction));
}

// Everything follows from the graph's size: at 400 by 300 the font height is 300 / 20 = 15, the
// title's trunc(22.5) = 22, the major tics 300 / 75 = 4 and the minor ones 2. This also undoes any
// shrinking by an earlier layout in the parts it sets.
int32_t bgrSetFontSizes(BGRGraph* graph)
{
    const int32_t s = std::min(graph->width, graph->height) / kFontDivisor;
    bgrSetDefaultFontHeight(s);
    for (int32_t part : {kBgrPartSeriesValues, kBgrPartPie, kBgrPartLegendToo})
        if (BGRTextPart* p = bgrPartOfType(graph, part))
            p->font.lfHeight = s;
    if (BGRTextPart* title = bgrPartOfType(graph, kBgrPartTitle))
        title->font.lfHeight = static_cast<LONG>(std::trunc(s * kTitleFontFactor));
    for (BGRAxis* axis : graph->axes) {
        if (!axis)
            continue;
        bgrAxisSetFontHeight(axis, s);
        axis->majorTic = graph->height / kMajorTicDivisor;
        axis->minorTic = graph->height / kMinorTicDivisor;
    }
    return 0;
}

// Bars lie on their side, so for them the values axis runs across and the category axis upward;
// all other kinds have it the other way round.
BGRAxis* bgrHorizontalAxis(const BGRGraph* graph)
{
    return graph->axes[graph->baseKind == kBgrBarKind ? kBgrValuesAxis : kBgrCategoryAxis];
}

BGRAxis* bgrVerticalAxis(const BGRGraph* graph)
{
    return graph->axes[graph->baseKind == kBgrBarKind ? kBgrCategoryAxis : kBgrValuesAxis];
}

// One and a half times the major tic, leaving some air between tic and label: a tic of 4 gives 6.
// A missing axis takes no room.
int32_t bgrTicAllowance(const BGRAxis* axis) { return axis ? axis->majorTic * 3 / 2 : 0; }

int32_t bgrMeasureAxisTitle(BGRAxis* axis, HDC dc, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    // The sizes are already 0 here, so a missing axis or an unknown kind gives -1 with an empty
    // size.
    if (!axis || axis->axisKind < kBgrSeriesAxis || axis->axisKind >= kBgrAxisCount)
        return -1;
    BGRValue* value = nullptr;
    if (bgrReadDisplayValue(axis->graph, axisPartOf(axis->axisKind), &value) != 0)
        return -1;
    const int32_t result = bgrValueMeasure(value, dc, width, height);
    delete value;
    return result;
}

// Finds the largest label width and height, which may come from different labels. With one series
// every point is measured, with more each series once. A label that cannot be measured is passed
// over, but a value that cannot be read ends the work with -1 and the maxima so far.
int32_t bgrMeasurePieLabels(BGRGraph* graph, HDC dc, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    auto measureOnce = [&]() {
        BGRValue* value = nullptr;
        if (bgrReadDisplayValue(graph, kBgrPartPie, &value) != 0)
            return false;
        int32_t w = 0;
        int32_t h = 0;
        if (measureValue(value, dc, &w, &h)) {
            *width = std::max(*width, w);
            *height = std::max(*height, h);
        }
        delete value;
        return true;
    };
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s) {
        if (bgrWriteSeriesValues(graph, s) != 0)
            return -1;
        if (bgrSeriesCount(graph) < 2) {
            for (int32_t p = 1; p <= bgrSeriesAt(graph, s)->points.count; ++p) {
                bgrWritePointValues(graph, s, p);
                if (!measureOnce())
                    return -1;
            }
            break;
        }
        if (!measureOnce())
            return -1;
    }
    return 0;
}

// The result is the size of the largest single entry, not of the whole legend; bgrLayout
// multiplies the height by the number of entries for a legend at the side.
int32_t bgrMeasureLegend(BGRGraph* graph, HDC dc, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    for (int32_t n = 1; n <= legendEntries(graph); ++n) {
        const int32_t written =
            isPie(graph) ? bgrWriteCategoryValues(graph, n) : bgrWriteSeriesValues(graph, n);
        if (written < 0)
            return -1;
        BGRValue* value = nullptr;
        if (bgrReadDisplayValue(graph, kBgrPartLegendToo, &value) != 0)
            return -1;
        int32_t w = 0;
        int32_t h = 0;
        if (measureValue(value, dc, &w, &h)) {
            *width = std::max(*width, w);
            *height = std::max(*height, h);
        }
        delete value;
    }
    return 0;
}

// Works from the outside in: each step takes its strip from the rectangle l, top, m, o (left, top,
// width, height) and leaves the rest to the next. Returns 0, -1 for a bad placement or an
// unreadable title, or kBgrNoRoom when nothing is left to draw in; the boxes set up to then stay
// in the table.
int32_t bgrLayout(BGRGraph* graph, HDC dc)
{
    BGRBoxTable& b = graph->boxes;
    bgrClearBoxes(&b);
    const int32_t W = graph->width;
    const int32_t H = graph->height;
    const int32_t MX = graph->marginX;
    const int32_t MY = graph->marginY;
    if (graph->legendPlacement < kNoLegend || graph->legendPlacement > kBottom)
        return -1;

    // The title.
    BGRValue* title = nullptr;
    if (bgrReadDisplayValue(graph, kBgrPartTitle, &title) != 0)
        return -1;
    int32_t tw = 0;
    int32_t th = 0;
    if (!measureValue(title, dc, &tw, &th))
        th = 4 * MY / 5;
    delete title;
    const int32_t a = W - 2 * MX;
    if (tw > a) {
        // The test also stores the size it was given, so the title box below gets the height of
        // the shrunken text.
        shrinkToFit(graph, kBgrPartTitle, dc, [&](int32_t w, int32_t h, int32_t font) {
            tw = w;
            th = h;
            return w > a && (font < -kSmallestFont || font > kSmallestFont);
        });
    }
    bgrSetBox(&b, kBgrBoxTitle, MX, MY / 5, a, th);

    // The legend and the plot region.
    int32_t lw = 0;
    int32_t lh = 0;
    bgrMeasureLegend(graph, dc, &lw, &lh);
    // Room beside the text: with W = 400 and MX = 32 this adds 11 + 40 = 51 pixels. Thirds of a
    // margin are divided first, so the same whole-pixel gap (here 10) recurs throughout.
    lw += W / kLegendWidthDivisor + (MX / 3) * 4;
    lh += lh / 10;
    int32_t top = th + MY / 5 + MY / 3;
    int32_t l = 0;
    int32_t m = 0;
    int32_t o = 0;
    // A legend without enough entries is laid out as none, so its space goes to the plot.
    const int32_t placement = hasLegendEntries(graph) ? graph->legendPlacement : kNoLegend;
    const int32_t legendHeight = legendEntries(graph) * lh + (MY / 3) * 5;
    const int32_t legendWidth = std::min(W / 2, lw);
    switch (placement) {
    case kNoLegend:
        // With H = 300, MY = 24 and a title 20 high, top is 32, the height 300 - 32 - 24 = 244 and
        // top then moves to 40, which leaves 16 pixels below.
        l = MX / 3;
        o = H - top - (MY / 3) * 3;
        m = W - 2 * l;
        top += MY / 3;
        break;
    case kLeft:
        bgrSetBox(&b, kBgrBoxLegend, MX / 3, (H - legendHeight) / 2, legendWidth, legendHeight);
        l = MX / 3 + legendWidth + MX / 3;
        m = W - MX / 3 - l;
        top += MY / 3;
        o = H - 2 * (MY / 3) - top;
        break;
    case kRight:
        // m first serves as the legend's left edge and then becomes the plot width: with W = 400,
        // MX = 32 and a legend of 100, the legend starts at 280 and the plot runs from 10 to 270.
        m = W - 2 * (MX / 3) - legendWidth;
        bgrSetBox(&b, kBgrBoxLegend, m, (H - legendHeight) / 2, legendWidth, legendHeight);
        l = MX / 3;
        m -= 2 * l;
        top += MY / 3;
        o = H - 2 * (MY / 3) - top;
        break;
    case kTop: {
        int32_t u = 4 * (MY / 3);
        // The strip grows to the height of a tall entry, but not when that would take half the
        // graph or more.
        if (u < lh && lh < H / 2)
            u = lh;
        bgrSetBox(&b, kBgrBoxLegend, 2 * (MX / 3), top + MY / 3, W - 4 * (MX / 3), u);
        top += MY / 3 + u + 3 * (MY / 3);
        l = MX / 3;
        o = H - MY / 3 - top;
        m = W - 2 * l;
        break;
    }
    default: {
        int32_t u = 4 * (MY / 3);
        if (u < lh && lh < H / 2)
            u = lh;
        const int32_t g = H - MY - u;
        bgrSetBox(&b, kBgrBoxLegend, 2 * (MX / 3), g, W - 4 * (MX / 3), u);
        l = MX / 3;
        // The height is taken before top moves down by a third of the margin, so one such gap
        // remains between plot and legend.
        o = g - 2 * (MY / 3) - top;
        m = W - 2 * l;
        top += MY / 3;
        break;
    }
    }
    bgrSetBox(&b, kBgrBoxPlotRegion, l, top, m, o);
    if (graph->solid3D) {
        // bgrSolidDepthOffset takes the bar width from the plot box, so a provisional one has to
        // be there first; the final plot box replaces it below.
        bgrSetBox(&b, kBgrBoxPlot, l, top, m, o);
        double offset = 0;
        bgrSolidDepthOffset(graph, &offset);
        const auto d = static_cast<int32_t>(offset);
        top += d;
        m -= d;
        o -= d;
        bgrSetBox(&b, kBgrBoxPlotRegion, l, top, m, o);
    }
    if (m <= 0 || o <= 0)
        return kBgrNoRoom;
    // Kept because m shrinks below, while the series title is placed from the region's right edge.
    const int32_t regionWidth = m;

    // The label bands and axis titles.
    BGRAxis* horizontal = bgrHorizontalAxis(graph);
    BGRAxis* vertical = bgrVerticalAxis(graph);
    BGRAxis* series = graph->axes[kBgrSeriesAxis];
    int32_t w = 0;
    int32_t h = 0;
    bgrAxisMeasureLabels(horizontal, dc, &w, &h);
    // Labels may take at most a third of the graph; the tics are added on top of that limit.
    const int32_t bh = std::min(H / 3, h) + bgrTicAllowance(horizontal);
    bgrAxisMeasureLabels(vertical, dc, &w, &h);
    const int32_t bw = std::min(W / 3, w) + bgrTicAllowance(vertical);
    const int32_t seriesTics = bgrTicAllowance(series);
    int32_t sw = 0;
    int32_t st = 0;
    if (graph->threeD) {
        bgrAxisMeasureLabels(series, dc, &w, &h);
        sw = std::min(W / 3, w) + seriesTics;
        if (bgrMeasureAxisTitle(series, dc, &w, &h) == 0)
            st = std::min(W / 5, w);
    }
    const int32_t ht = bgrMeasureAxisTitle(horizontal, dc, &w, &h) == 0 ? std::min(H / 3, h) : 0;
    const int32_t wt = bgrMeasureAxisTitle(vertical, dc, &w, &h) == 0 ? std::min(W / 4, w) : 0;

    // The series axis needs the wider of its labels and its title with tics. Without 3D both
    // widths are 0, but the tics of an existing series axis still count.
    m -= MX / 5 + std::max(st + seriesTics, sw) + wt + bw;
    const int32_t kind = graph->baseKind;
    if ((graph->threeD && kind == kBgrColumnKind) || kind == kBgrAreaKind || kind == kBgrBarKind ||
        kind == kBgrLineKind || kind == kBgrScatterKind)
        m -= MX / 3;
    bgrSetBox(&b, kBgrBoxHorzTitle, l + MX / 5 + wt + bw, top + o - ht, m, ht);
    BGRTextPart* horzTitle = bgrPartOfType(graph, axisPartOf(horizontal->axisKind));
    // Only an unturned title runs along the width. Its box keeps the height measured before the
    // shrinking.
    if (horzTitle && horzTitle->font.lfEscapement == 0)
        shrinkToFit(
            graph, axisPartOf(horizontal->axisKind), dc, [&](int32_t tw2, int32_t, int32_t font) {
                return tw2 > m && (font < -kSmallestFont || font > kSmallestFont);
            });
    const int32_t E = o - ht - bh;
    bgrSetBox(&b, kBgrBoxVertTitle, l, top, wt, E);
    BGRTextPart* vertTitle = bgrPartOfType(graph, axisPartOf(vertical->axisKind));
    // A title turned by a quarter runs along the height, so its measured height is compared with
    // the plot height E.
    if (vertTitle &&
        (vertTitle->font.lfEscapement == kUpright || vertTitle->font.lfEscapement == kDownright))
        shrinkToFit(graph, axisPartOf(vertical->axisKind), dc,
            [&](int32_t, int32_t th2, int32_t font) { return th2 > E && font > kSmallestFont; });
    bgrSetBox(&b, kBgrBoxHorzLabels, b.x[kBgrBoxHorzTitle], top + E, b.w[kBgrBoxHorzTitle], bh);
    bgrSetBox(&b, kBgrBoxVertLabels, wt + MX / 5 + l, top, bw, E);
    if (graph->threeD) {
        bgrSetBox(
            &b, kBgrBoxSeriesLabels, b.x[kBgrBoxHorzTitle] + b.w[kBgrBoxHorzLabels], top, sw, E);
        // Wide labels push the title further left: labels of 40, tics of 6 and a title of 12 give
        // k = 34 instead of 12.
        const int32_t k = sw < st + seriesTics ? st : sw - seriesTics;
        bgrSetBox(
            &b, kBgrBoxSeriesTitle, regionWidth + l - MX / 3 - k, top, st, b.h[kBgrBoxVertTitle]);
    }
    // The plot lies where the two label bands cross: across as wide as the horizontal labels, down
    // as high as the vertical ones.
    bgrSetBox(&b, kBgrBoxPlot, b.x[kBgrBoxHorzLabels], b.y[kBgrBoxVertLabels],
        b.w[kBgrBoxHorzLabels], b.h[kBgrBoxVertLabels]);
    if (b.w[kBgrBoxPlot] <= 0 || b.h[kBgrBoxPlot] <= 0)
        return kBgrNoRoom;
    if (!isPie(graph)) {
        graph->plotCentreX = b.x[kBgrBoxPlot] + b.w[kBgrBoxPlot] / 2;
        graph->plotCentreY = b.y[kBgrBoxPlot] + b.h[kBgrBoxPlot] / 2;
        graph->plotSize = std::min(b.w[kBgrBoxPlot], b.h[kBgrBoxPlot]);
        return 0;
    }

    // A pie takes the plot region less its labels.
    int32_t pw = 0;
    int32_t ph = 0;
    bgrMeasurePieLabels(graph, dc, &pw, &ph);
    BGRTextPart* pie = bgrPartOfType(graph, kBgrPartPie);
    const int32_t w2 = b.w[kBgrBoxPlotRegion];
    const int32_t h2 = b.h[kBgrBoxPlotRegion];
    // Each label may take a quarter of the region's width; the font drops a step at a time, with a
    // new measurement after each.
    while (pie && w2 / 4 < pw && pie->font.lfHeight > kSmallestFont) {
        shrinkFont(pie);
        bgrMeasurePieLabels(graph, dc, &pw, &ph);
    }
    // Labels can stand on both sides of the pie, so their size counts twice: a region of 380 by
    // 244 with labels of 60 by 12 leaves 260 by 220, and a plot size of 220.
    const int32_t hh = h2 - 2 * ph;
    const int32_t ww = w2 - 2 * pw;
    if (hh <= kPieRoomMinimum || ww <= kPieRoomMinimum)
        return kBgrNoRoom;
    graph->plotSize = std::min(ww, hh);
    graph->plotCentreX = b.x[kBgrBoxPlotRegion] + w2 / 2;
    graph->plotCentreY = b.y[kBgrBoxPlotRegion] + h2 / 2;
    return 0;
}

// The steps before bgrLayout supply what it reads: margins, fonts, tic lengths and texts. A report
// that cannot be built ends the work with its result, before any box is touched. The memory DC
// matches the screen, so no window is needed for measuring.
int32_t bgrPrepareLayout(BGRGraph* graph)
{
    bgrSetMargins(graph);
    bgrScaleAxes(graph);
    bgrSetFontSizes(graph);
    const int32_t built = bgrBuildTextReport(graph, 0);
    if (built != 0)
        return built;
    bgrWriteGraphValues(graph);
    vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    return bgrLayout(graph, dc.get());
}

// Divides the length by the number of bar widths it must hold, with spacing and overlap as
// fractions of a bar; -1 without points. For length 210, 4 points, 2 series, spacing 0.5 and no
// overlap that is 210 / (4 * 2 + 5 * 0.5) = 20. In 3D or stacked graphs the series share one bar
// per point; solid bars ignore the overlap.
double bgrBarWidth(const BGRGraph* graph, double length)
{
    const int32_t k = pointSlots(graph);
    if (k == 0)
        return -1;
    const double p = graph->spacing;
    const double o = graph->overlap;
    const int32_t d = barSeries(graph);
    if (graph->threeD || graph->stacked)
        return length / (k + (k + 1) * p);
    if (graph->solid3D)
        return length / ((k + 1) * p + k * d);
    return length / (k * (d - (d - 1) * o) + (k + 1) * p);
}

// Uses whole pixels: with overlap 0.5 the same 210 gives a bar of 24.7, cut to 24, and a group of
// 24 + 12 = 36.
double bgrBarGroupWidth(const BGRGraph* graph, double length)
{
    const double w = std::floor(bgrBarWidth(graph, length));
    const int32_t d = barSeries(graph);
    if (graph->threeD || graph->stacked)
        return w;
    if (graph->solid3D)
        return w * d;
    return w + std::ceil(w * (1 - graph->overlap) * (d - 1));
}

// Spreads what the groups leave over the k + 1 gaps, including the pixels lost to rounding: (210 -
// 4 * 36) / 5 = 13.2. A remainder of a tenth of a pixel or less, or a negative one, gives 0.
double bgrBarGroupGap(const BGRGraph* graph, double length)
{
    const int32_t k = pointSlots(graph);
    const double x = length - k * bgrBarGroupWidth(graph, length);
    return x > kGapMinimum ? x / (k + 1) : 0.0;
}

double bgrBarPitch(const BGRGraph* graph, double length)
{
    return bgrBarGroupWidth(graph, length) + bgrBarGroupGap(graph, length);
}

double bgrSeriesDepth(const BGRGraph* graph, double length)
{
    const int32_t s = bgrSeriesCount(graph);
    if (s == 0)
        return -1;
    return length / (s + (s + 1) * graph->spacing);
}

int32_t bgrWithSpacing(const BGRGraph* graph, double x)
{
    return static_cast<int32_t>(std::trunc((graph->spacing + 1) * x + kHalf));
}

// Half the side of a square whose diagonal is the bar width, in whole pixels: a bar of 20 gives
// sqrt(200) = 14, halved to 7. Without points the width of -1 also comes out as 0.
int32_t bgrSolidDepthOffset(const BGRGraph* graph, double* out)
{
    *out = 0;
    const int32_t kind = graph->baseKind;
    if (!graph->solid3D || (kind != kBgrBarKind && kind != kBgrColumnKind))
        return 0;
    const BGRBoxTable& b = graph->boxes;
    const double length = kind == kBgrColumnKind ? b.w[kBgrBoxPlot] : b.h[kBgrBoxPlot];
    const auto x = static_cast<int64_t>(std::trunc(bgrBarWidth(graph, length)));
    *out = static_cast<double>(static_cast<int64_t>(std::sqrt(x * x / 2.0)) / 2);
    return 0;
}

// The depth is a fraction of the horizontal label band's width, rounded to the nearest pixel, so
// it needs the boxes from bgrLayout.
int32_t bgrDepthPixels(const BGRGraph* graph)
{
    return static_cast<int32_t>(
        std::trunc(graph->boxes.w[kBgrBoxHorzLabels] * graph->depth + kHalf));
}

int32_t bgrDepthPixelsInner(const BGRGraph* graph) { return bgrDepthPixels(graph) - 2; }
