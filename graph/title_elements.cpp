/*
 * Makes the graph title and the axis titles as text elements, paints the background, and answers
 * which element or axis lies under a point. makeTextElement reads a display value, works out where
 * its text goes in a layout box and hands the value to an element, whose shape later formats and
 * draws it. Outlines built from the layout boxes serve both inverting and the axis hit test. For
 * bar graphs the category and value axes change places, and the functions that map codes to boxes
 * must agree on that exchange.
 */
#include "graph/title_elements.h"

#include "graph/axis.h"
#include "graph/graph.h"
#include "graph/graph_color.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "graph/plot_elements.h"
#include "graph/series.h"
#include "graph/text_layout.h"
#include "platform/gdi/gdi_owners.h"

namespace {

constexpr int32_t kTextUnits = 4096;
constexpr int32_t kTextShapeKind = 1;

// The drawn text of a text element; it hits inside the element's box.
class BGRTextShape : public BGRShape {
public:
    using BGRShape::BGRShape;
    void draw(HDC, HDC target, BGRDCState*) override
    {
        auto* e = static_cast<BGRTextElement*>(element);
        if (!e->value || !e->value->part)
            return;
        WCHAR text[kTextUnits] = {};
        // The text is formatted again on each draw, while the position was worked out in
        // makeTextElement; the part's alignments must still be those the position was computed
        // for.
        e->value->format(text, kTextUnits);
        const std::u16string decoded = bgrDecodeEscapes(text);
        // The old DC state sits in one process-wide slot, so nothing between this call and
        // bgrEndText may begin another text.
        bgrBeginText(e->value->part, target, kBgrOwnersValue, kBgrOwnersValue);
        TextOutW(target, e->position.x, e->position.y, decoded.c_str(),
            static_cast<int>(decoded.size()));
        bgrEndText(target);
    }
    int32_t kind() const override { return kTextShapeKind; }
    bool hitTest(POINT point) const override
    {
        const RECT& b = static_cast<const BGRTextElement*>(element)->box;
        // Left and top belong to the box, right and bottom do not, so two boxes that share an edge
        // do not both claim a point on it.
        return point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom;
    }
};

// Turns position and size into edges: x 10 with w 100 gives left 10 and right 110. The index is
// not checked here; callers pass a fixed box or check it first.
RECT boxRect(const BGRGraph* graph, int32_t box)
{
    const BGRBoxTable& b = graph->boxes;
    return RECT{b.x[box], b.y[box], b.x[box] + b.w[box], b.y[box] + b.h[box]};
}

bool hasAxes(int32_t kind)
{
    return kind == kBgrAreaKind || kind == kBgrBarKind || kind == kBgrColumnKind ||
        kind == kBgrLineKind || kind == kBgrScatterKind;
}

bool axisTitleKind(int32_t kind)
{
    return kind == kBgrAreaKind || kind == kBgrColumnKind || kind == kBgrLineKind ||
        kind == kBgrScatterKind || kind == kBgrBarKind;
}

void removeElement(BGRGraph* graph, int32_t code) { delete bgrFindElementByCode(graph, code); }

// A text element for display field `part` in the box.
int32_t makeTextElement(BGRGraph* graph, int32_t part, int32_t code, int32_t box)
{
    // The old element goes first, so a rebuild does not leave two elements for the code, and a
    // failure after this point leaves none.
    removeElement(graph, code);
    BGRValue* value = nullptr;
    if (bgrReadDisplayValue(graph, part, &value) != 0 || !value)
        return -1;
    const RECT area = boxRect(graph, box);
    // The box's top left corner stays the position when the value has no part or bgrPlaceText does
    // not return 0.
    POINT at{area.left, area.top};
    WCHAR text[kTextUnits] = {};
    value->format(text, kTextUnits);
    vx::gdi::MemoryDc dc(CreateCompatibleDC(nullptr));
    int32_t x = 0;
    int32_t y = 0;
    // The placement is relative to the area, so it is added to the corner: an area at (40, 10) and
    // an answer of (50, 5) give (90, 15).
    if (value->part &&
        bgrPlaceText(value->part, dc.get(), text, area.right - area.left, area.bottom - area.top,
            &x, &y) == 0) {
        at.x += x;
        at.y += y;
    }
    auto* element = bgrNew<BGRTextElement>(graph, graph->drawContext, graph, code, value, at, area);
    if (!element) {
        // The element would have taken the value; without one, the value is still this function's
        // to delete.
        delete value;
        return -1;
    }
    element->buildShapes(false);
    return 0;
}

bool inside(const POINT outline[kBgrOutlinePoints], int32_t x, int32_t y)
{
    vx::gdi::GdiObject<HRGN> region(CreatePolygonRgn(outline, kBgrOutlinePoints, WINDING));
    return region && PtInRegion(region.get(), x, y);
}

bool bars(const BGRGraph* graph) { return graph->baseKind == kBgrBarKind; }

}  // namespace

BGRTextElement::BGRTextElement(BGRPlace place, BGRDrawContext* context, BGRDispObject* owner,
    int32_t code, BGRValue* value, POINT position, RECT box)
    : BGRElement(place, context, owner, code, 0, 0, 0), value(value), position(position), box(box)
{
}

BGRTextElement::~BGRTextElement() { delete value; }

void BGRTextElement::buildShapes(bool drawNow)
{
    // Old shapes are removed first, or a second call would leave the text drawn twice.
    bgrDeleteSubShapes(this);
    auto* shape = bgrNew<BGRTextShape>(this, this);
    if (!shape)
        return;
    bgrInsertFlat(drawContext, shape);
    if (drawNow)
        bgrRedrawElement(this);
}

int32_t bgrMakeTitleElement(BGRGraph* graph)
{
    return makeTextElement(graph, kBgrPartTitle, kBgrCodeTitle, kBgrBoxTitle);
}

int32_t bgrMakeHorzAxisTitle(BGRGraph* graph)
{
    if (!axisTitleKind(graph->baseKind))
        return 0;
    return bars(graph)
        ? makeTextElement(graph, kBgrPartValuesLabel, kBgrCodeValuesTitle, kBgrBoxHorzTitle)
        : makeTextElement(graph, kBgrPartCategoryLabel, kBgrCodeCategoryTitle, kBgrBoxHorzTitle);
}

// Takes the title that bgrMakeHorzAxisTitle leaves: code 7 for a column graph, code 6 for a bar
// graph. Since makeTextElement removes by code, the two functions must not use the same code for
// one graph, or the second would delete the first one's element.
int32_t bgrMakeVertAxisTitle(BGRGraph* graph)
{
    if (!axisTitleKind(graph->baseKind))
        return 0;
    return bars(graph)
        ? makeTextElement(graph, kBgrPartCategoryLabel, kBgrCodeCategoryTitle, kBgrBoxVertTitle)
        : makeTextElement(graph, kBgrPartValuesLabel, kBgrCodeValuesTitle, kBgrBoxVertTitle);
}

int32_t bgrFillBackground(BGRGraph* graph, HDC dc)
{
    const RECT all{0, 0, graph->width, graph->height};
    vx::gdi::GdiObject<HBRUSH> back(CreateSolidBrush(bgrGraphBackColor(graph) & kBgrWhite));
    if (back)
        FillRect(dc, &all, back.get());
    // The frame comes after the fill, which would otherwise paint over it.
    if (graph->frame) {
        vx::gdi::GdiObject<HBRUSH> fore(CreateSolidBrush(bgrGraphForeColor(graph) & kBgrWhite));
        if (fore)
            FrameRect(dc, &all, fore.get());
    }
    return 0;
}

int32_t bgrElementOutline(
    BGRGraph* graph, int32_t box, int32_t dx, int32_t dy, POINT out[kBgrOutlinePoints])
{
    if (box < kBgrBoxTitle || box >= kBgrLayoutBoxes)
        return -1;
    RECT r = boxRect(graph, box);
    if (graph->threeD && box > kBgrBoxLegend) {
        // Axis titles stand where their elements were drawn; the label
        // bands of a 3D graph follow the projection.
        int32_t code = 0;
        if (box == kBgrBoxHorzTitle)
            code = bars(graph) ? kBgrCodeValuesTitle : kBgrCodeCategoryTitle;
        else if (box == kBgrBoxVertTitle)
            code = bars(graph) ? kBgrCodeCategoryTitle : kBgrCodeValuesTitle;
        else if (box == kBgrBoxSeriesTitle)
            code = kBgrCodeSeriesTitle;
        auto* element =
            code ? static_cast<BGRTextElement*>(bgrFindElementByCode(graph, code)) : nullptr;
        // A title that was not made has no outline, even though its box is in the layout table.
        if (!element)
            return -1;
        r = element->box;
    }
    // The fifth point repeats the first and closes the loop. With dx 5 and dy 0, a box from (10,
    // 20) to (110, 50) gives (15, 20), (115, 20), (115, 50), (15, 50), (15, 20).
    const POINT corners[kBgrOutlinePoints] = {{r.left, r.top}, {r.right, r.top},
        {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    for (int32_t i = 0; i < kBgrOutlinePoints; ++i)
        out[i] = POINT{corners[i].x + dx, corners[i].y + dy};
    return 0;
}

// Inverting is its own undo: a second call with the same arguments restores the pixels, as long as
// neither the layout nor the drawing has changed between.
int32_t bgrInvertElement(BGRGraph* graph, HDC dc, int32_t dx, int32_t dy, int32_t code)
{
    if (code < kBgrCodeTitle || code > kBgrCodeInvertNothing || !dc)
        return -1;
    const bool bar = bars(graph);
    int32_t box = 0;
    switch (code) {
    case kBgrCodeTitle:
        box = kBgrBoxTitle;
        break;
    case kBgrCodeSeriesTitle:
        box = kBgrBoxSeriesTitle;
        break;
    case kBgrCodeCategoryTitle:
        box = bar ? kBgrBoxVertTitle : kBgrBoxHorzTitle;
        break;
    case kBgrCodeValuesTitle:
        box = bar ? kBgrBoxHorzTitle : kBgrBoxVertTitle;
        break;
    case kBgrCodeLegend:
        box = kBgrBoxLegend;
        break;
    case kBgrCodeSeriesAxis:
        box = kBgrBoxSeriesLabels;
        break;
    case kBgrCodeCategoryAxis:
        box = bar ? kBgrBoxVertLabels : kBgrBoxHorzLabels;
        break;
    case kBgrCodeValuesAxis:
        box = bar ? kBgrBoxHorzLabels : kBgrBoxVertLabels;
        break;
    default:
        return 0;
    }
    POINT outline[kBgrOutlinePoints] = {};
    if (bgrElementOutline(graph, box, dx, dy, outline) != 0)
        return -1;
    vx::gdi::GdiObject<HRGN> region(CreatePolygonRgn(outline, kBgrOutlinePoints, WINDING));
    if (!region)
        return -1;
    InvertRgn(dc, region.get());
    return 0;
}

int32_t bgrHitTestAxes(BGRGraph* graph, int32_t x, int32_t y, int32_t* code)
{
    if (graph->baseKind == kBgrPieKind || !hasAxes(graph->baseKind))
        return 0;
    POINT outline[kBgrOutlinePoints] = {};
    const bool bar = bars(graph);
    // The horizontal band is asked first and wins where the two overlap. The result is 0 with or
    // without a hit, so a caller has to preset the code to tell them apart.
    if (bgrElementOutline(graph, kBgrBoxHorzLabels, 0, 0, outline) == 0 && inside(outline, x, y)) {
        *code = bar ? kBgrCodeValuesAxis : kBgrCodeCategoryAxis;
        return 0;
    }
    if (bgrElementOutline(graph, kBgrBoxVertLabels, 0, 0, outline) == 0 && inside(outline, x, y)) {
        *code = bar ? kBgrCodeCategoryAxis : kBgrCodeValuesAxis;
        return 0;
    }
    if (graph->threeD && bgrElementOutline(graph, kBgrBoxSeriesLabels, 0, 0, outline) == 0 &&
        inside(outline, x, y))
        *code = kBgrCodeSeriesAxis;
    return 0;
}

int32_t bgrHitTestGraph(
    BGRGraph* graph, POINT point, int32_t* code, int32_t* series, int32_t* pointNumber)
{
    *series = 0;
    *pointNumber = 0;
    BGRElement* hit = nullptr;
    if (graph->drawContext && bgrHitTest(graph->drawContext, point, &hit) == 0 && hit) {
        *code = bgrElementCode(hit);
        if (auto* data = dynamic_cast<BGRDataElement*>(hit)) {
            // The element knows its series by pointer; the 1-based number is found by comparing,
            // from the last series down. Without a match the number stays 0.
            for (int32_t s = bgrSeriesCount(graph); s >= 1; --s) {
                if (bgrSeriesAt(graph, s) == data->series) {
                    *series = s;
                    break;
                }
            }
            *pointNumber = data->point;
        } else if (auto* plot = dynamic_cast<BGRPlotElement*>(hit)) {
            *series = plot->seriesNumber;
            *pointNumber = plot->pointNumber;
        }
        return 0;
    }
    return bgrHitTestAxes(graph, point.x, point.y, code);
}

// A nonzero subclass replaces the element's own code here, while bgrHitTestGraph reports
// bgrElementCode for the same element.
int32_t bgrHitTestCode(BGRGraph* graph, POINT point, int32_t* code)
{
    BGRElement* hit = nullptr;
    if (graph->drawContext && bgrHitTestKeep(graph->drawContext, point, &hit) == 0 && hit) {
        // A plot element answers its subclass where it has one (the legend's
        // entries, pie labels).
        const auto* plot = dynamic_cast<const BGRPlotElement*>(hit);
        *code = plot && plot->subclass != 0 ? plot->subclass : bgrElementCode(hit);
        return 0;
    }
    return bgrHitTestAxes(graph, point.x, point.y, code);
}
