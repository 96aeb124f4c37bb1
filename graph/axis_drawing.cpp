#include "graph/axis_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/axis.h"
#include "graph/axis_mapping.h"
#include "graph/axis_scale.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_interface.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/plot_elements.h"
#include "graph/series.h"
#include "platform/gdi/gdi_owners.h"

namespace {

constexpr int32_t kLabelGapNumerator = 3;  // labels sit 1.5 major tics off the line
constexpr int32_t kLabelGapDenominator = 2;
constexpr int32_t kFirstLogMinor = 2;
constexpr int32_t kLastLogMinor = 9;
constexpr double kMinorEpsilon = 1e-9;

// One axis drawn along one edge of the plot area: `along` runs from the
// minimum's pixel a to the maximum's pixel b; `across` is the axis line's
// coordinate, `far` the opposite edge; labels lie on side `side` of it.
struct Edge {
    BGRAxis* axis;
    bool horizontal;
    int32_t a;
    int32_t b;
    int32_t across;
    int32_t far;
    int32_t side;
};

POINT at(const Edge& e, int32_t along, int32_t across)
{
    return e.horizontal ? POINT{along, across} : POINT{across, along};
}

int32_t code(const Edge& e) { return e.axis->elementCode(); }

void line(BGRGraph* graph, const Edge& e, int32_t along1, int32_t across1, int32_t along2,
    int32_t across2, int32_t style)
{
    bgrQueueLine(graph, code(e), at(e, along1, across1), at(e, along2, across2),
        static_cast<uint32_t>(style));
}

void tic(BGRGraph* graph, const Edge& e, int32_t type, int32_t length, int32_t p)
{
    if (type == kBgrTicNone)
        return;
    const BGRTicExtent t = bgrTicExtent(type, e.across, e.side, length);
    line(graph, e, p, t.start, p, t.end, 0);
}

void gridLine(BGRGraph* graph, const Edge& e, int32_t style, int32_t p)
{
    if (style != kBgrAxisNoLine)
        line(graph, e, p, e.across, p, e.far, style);
}

// A label of the display value centred on position p beside the line.
void label(BGRGraph* graph, const Edge& e, const BGRValue* display, int32_t p)
{
    if (!display)
        return;
    BGRValue* value = display->copy(graph->place());
    if (!value)
        return;
    int32_t w = 0;
    int32_t h = 0;
    vx::gdi::MemoryDc dc(CreateCompatibleDC(graph->drawContext->reference));
    bgrValueMeasure(value, dc.get(), &w, &h);
    const int32_t gap = e.axis->majorTic * kLabelGapNumerator / kLabelGapDenominator;
    POINT anchor{};
    RECT frame{};
    int32_t hAlign = kBgrAlignCenter;
    if (e.horizontal) {
        const int32_t top = e.across + e.side * gap + (e.side < 0 ? -h : 0);
        anchor = {p, top};
        frame = {p - w / 2, top, p - w / 2 + w, top + h};
    } else {
        const int32_t x = e.across + e.side * gap;
        hAlign = e.side < 0 ? kBgrAlignRight : kBgrAlignLeft;
        anchor = {x, p - h / 2};
        frame = e.side < 0 ? RECT{x - w, p - h / 2, x, p - h / 2 + h}
                           : RECT{x, p - h / 2, x + w, p - h / 2 + h};
    }
    if (!bgrNew<BGRLabelElement>(graph, graph, code(e), value, anchor, hAlign, kBgrAlignTop, frame))
        delete value;
}

bool shown(const BGRAxis* axis, int32_t number)
{
    return axis->displayEvery <= 1 || (number - 1) % axis->displayEvery == 0;
}

// The labels of a value axis in walk order: their numbers and display
// values (copies owned by the caller's place).
struct Division {
    double number;
    BGRValue* display;
};

std::vector<Division> valueDivisions(BGRGraph* graph, BGRAxis* axis)
{
    std::vector<Division> out;
    auto take = [&] {
        double n = 0;
        if (axis->labelValue && axis->labelValue->number(&n) == 0)
            out.push_back(
                {n, axis->displayValue ? axis->displayValue->copy(graph->place()) : nullptr});
    };
    if (bgrAxisFirstLabel(axis) != 0) {
        bgrAxisDropLabels(axis);
        return out;
    }
    take();
    while (bgrAxisPrevLabel(axis) == 0)
        take();
    if (bgrAxisFirstLabel(axis) == 0) {
        while (bgrAxisNextLabel(axis) == 0)
            take();
    }
    bgrAxisDropLabels(axis);
    std::sort(out.begin(), out.end(),
        [](const Division& x, const Division& y) { return x.number < y.number; });
    return out;
}

void valueVariant(BGRGraph* graph, const Edge& e)
{
    BGRAxis* axis = e.axis;
    const int32_t majorTic = axis->style[kBgrStyleMajorTic];
    const int32_t minorTic = axis->style[kBgrStyleMinorTic];
    const int32_t majorGrid = axis->style[kBgrStyleMajorGrid];
    const int32_t minorGrid = axis->style[kBgrStyleMinorGrid];
    const bool log10 = axis->style[kBgrStyleScaleType] == kBgrScaleLog10;

    // The origin line across the plot.
    const int32_t originStyle = axis->style[kBgrStyleOriginLine];
    if (axis->minimum < 0 && axis->maximum > 0 && originStyle != kBgrAxisNoLine) {
        const int32_t o = bgrAxisOriginPixel(axis, e.a, e.b);
        if (o >= 0)
            line(graph, e, o, e.across, o, e.far, originStyle);
    }

    std::vector<Division> divisions = valueDivisions(graph, axis);
    for (size_t i = 0; i < divisions.size(); ++i) {
        const Division& d = divisions[i];
        const int32_t p = bgrAxisNumberToPixel(axis, e.a, e.b, d.number);
        if (shown(axis, static_cast<int32_t>(i) + 1))
            label(graph, e, d.display, p);
        tic(graph, e, majorTic, axis->majorTic, p);
        gridLine(graph, e, majorGrid, p);
        // Minor positions up to the next division.
        const bool minors = axis->minorDivisions > 0 && i + 1 < divisions.size();
        if (!minors || (minorTic == kBgrTicNone && minorGrid == kBgrAxisNoLine))
            continue;
        const int32_t next = bgrAxisNumberToPixel(axis, e.a, e.b, divisions[i + 1].number);
        std::vector<int32_t> positions;
        if (log10) {
            for (int32_t k = kFirstLogMinor; k <= kLastLogMinor; ++k)
                positions.push_back(bgrAxisLogMinorPixel(p, next, k));
        } else if (axis->minorStep > 0) {
            for (double v = d.number + axis->minorStep; v < divisions[i + 1].number - kMinorEpsilon;
                 v += axis->minorStep)
                positions.push_back(bgrAxisNumberToPixel(axis, e.a, e.b, v));
        }
        for (int32_t m : positions) {
            tic(graph, e, minorTic, axis->minorTic, m);
            gridLine(graph, e, minorGrid, m);
        }
    }
    for (Division& d : divisions)
        delete d.display;
}

// The category positions: the middle of each slot of bar and column
// graphs, else equal steps from end to end (one category in the middle).
std::vector<int32_t> categoryPositions(BGRGraph* graph, const Edge& e, int32_t count)
{
    std::vector<int32_t> out;
    const int32_t extent = std::abs(e.b - e.a);
    const int32_t direction = e.b >= e.a ? 1 : -1;
    const int32_t kind = graph->baseKind;
    if (kind == kBgrBarKind || kind == kBgrColumnKind) {
        const double slot = bgrBarGroupWidth(graph, extent);
        const double gap = bgrBarGroupGap(graph, extent);
        for (int32_t i = 0; i < count; ++i)
            out.push_back(e.a +
                direction * static_cast<int32_t>(std::lround(gap + i * (slot + gap) + slot / 2)));
    } else if (count == 1) {
        out.push_back(e.a + direction * extent / 2);
    } else {
        for (int32_t i = 0; i < count; ++i)
            out.push_back(e.a +
                direction * static_cast<int32_t>(std::lround(i * double(extent) / (count - 1))));
    }
    return out;
}

void categoryVariant(BGRGraph* graph, const Edge& e)
{
    BGRAxis* axis = e.axis;
    const int32_t count = bgrGetPointCountMax(graph);
    if (count <= 0)
        return;
    const std::vector<int32_t> positions = categoryPositions(graph, e, count);
    std::vector<BGRValue*> displays;
    if (bgrAxisFirstLabel(axis) == 0) {
        do {
            displays.push_back(
                axis->displayValue ? axis->displayValue->copy(graph->place()) : nullptr);
        } while (static_cast<int32_t>(displays.size()) < count && bgrAxisNextLabel(axis) == 0);
    }
    bgrAxisDropLabels(axis);
    for (int32_t i = 0; i < count; ++i) {
        if (!shown(axis, i + 1))
            continue;
        const int32_t p = positions[i];
        if (i < static_cast<int32_t>(displays.size()))
            label(graph, e, displays[i], p);
        tic(graph, e, axis->style[kBgrStyleMajorTic], axis->majorTic, p);
        gridLine(graph, e, axis->style[kBgrStyleMajorGrid], p);
    }
    for (BGRValue* v : displays)
        delete v;
}

void drawEdge(BGRGraph* graph, const Edge& e)
{
    BGRAxis* axis = e.axis;
    if (!axis || axis->style[kBgrStylePrimaryLine] == kBgrAxisNoLine)
        return;
    line(graph, e, e.a, e.across, e.b, e.across, axis->style[kBgrStylePrimaryLine]);
    const int32_t secondary = axis->style[kBgrStyleSecondaryLine];
    if (secondary != kBgrAxisNoLine)
        line(graph, e, e.a, e.far, e.b, e.far, secondary);
    const bool byValue = axis->axisKind == kBgrValuesAxis ||
        (axis->axisKind == kBgrCategoryAxis && graph->baseKind == kBgrScatterKind);
    if (byValue)
        valueVariant(graph, e);
    else if (axis->axisKind == kBgrCategoryAxis)
        categoryVariant(graph, e);
}

bool hasAxes(int32_t kind)
{
    return kind == kBgrAreaKind || kind == kBgrBarKind || kind == kBgrColumnKind ||
        kind == kBgrLineKind || kind == kBgrScatterKind;
}

}  // namespace

BGRTicExtent bgrTicExtent(int32_t type, int32_t p, int32_t side, int32_t length)
{
    switch (type) {
    case kBgrTicInside:
        return side > 0 ? BGRTicExtent{p - length, p} : BGRTicExtent{p, p + length};
    case kBgrTicOutside:
        return side < 0 ? BGRTicExtent{p - length, p} : BGRTicExtent{p, p + length};
    case kBgrTicStraddle:
        return {p - length, p + length};
    default:
        return {p, p};
    }
}

int32_t bgrQueueAxes(BGRGraph* graph)
{
    if (!hasAxes(graph->baseKind) || graph->threeD)
        return -1;
    const BGRBoxTable& b = graph->boxes;
    const int32_t x0 = b.x[kBgrBoxPlot];
    const int32_t x1 = x0 + b.w[kBgrBoxPlot];
    const int32_t y0 = b.y[kBgrBoxPlot];
    const int32_t y1 = y0 + b.h[kBgrBoxPlot];
    BGRAxis* horizontal = bgrHorizontalAxis(graph);
    BGRAxis* vertical = bgrVerticalAxis(graph);
    // Labels below the bottom edge and left of the left edge.
    drawEdge(graph, Edge{horizontal, true, x0, x1, y1, y0, 1});
    drawEdge(graph, Edge{vertical, false, y1, y0, x0, x1, -1});
    return 0;
}
