/*
 * Creates and destroys the graph object and changes its settings. The constructor makes the
 * drawing context, display attributes, text parts, axes and categories in order of dependence, and
 * the destructor clears pending drawing before it deletes them. Apart from
 * bgrSetDataTypesChangeable, a setter that accepts its value stores it and sets the rebuild mark,
 * and none of them draws. Overlap, spacing and depth arrive as whole percentages and are held as
 * fractions. A new width or height also updates its margin and the font sizes and drops the cached
 * bitmap.
 */
#include "graph/graph.h"

#include <algorithm>
#include <cmath>

#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/graph_color.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "platform/window/window.h"

namespace {

constexpr double kMarginFraction = 0.08;
constexpr int32_t kFontHeightDivisor = 20;
constexpr double kPercent = 0.01;
constexpr double kHalf = 0.5;
// The fraction for 999 percent, the largest spacing stored as given.
constexpr double kMaxSpacing = 9.99;
constexpr int32_t kSpacingLimit = 1000;
constexpr int32_t kMaxPercent = 100;
constexpr int32_t kMaxAngle = 90;
constexpr int32_t kMinPerspective = 1;
constexpr int32_t kMinDepth = 10;
constexpr int32_t kMaxDepth = 500;
constexpr int32_t kColumnType = 6;
constexpr int32_t kAscending = 1;
constexpr int32_t kDescending = kBgrSortDescending;

bool takesOverlap(int32_t baseKind)
{
    return baseKind == kBgrBarKind || baseKind == kBgrColumnKind;
}

// Stores a clamped value: 0 when taken as given, 1 when clamped.
template <class T>
int32_t clampInto(T& field, int32_t value, int32_t low, int32_t high)
{
    // Clamping comes before the cast because some fields are int16_t: 70000 degrees becomes 90 and
    // not a wrapped number.
    field = static_cast<T>(std::clamp(value, low, high));
    return value < low || value > high ? 1 : 0;
}

// Stores a setting as given and marks the graph for rebuild; 0.
int32_t storeAndMark(BGRGraph* graph, int32_t& field, int32_t value)
{
    field = value;
    graph->rebuild = 1;
    return 0;
}

// Adding a half before the cast rounds to the nearest percent. A stored 0.29 times 100 can come
// out just under 29, which plain truncation would turn into 28.
int32_t percentOf(double fraction) { return static_cast<int32_t>(fraction * 100 + kHalf); }

// A setter that runs with the drawn-once mark cleared, so that the change
// starts no partial re-layout.
template <class Fn>
int32_t withoutDrawnMark(BGRGraph* graph, Fn fn)
{
    // The previous mark is put back, not simply set to 1, so a graph that was never drawn stays
    // that way. This also happens when the setter fails, and it overrides any change the setter
    // makes to the mark.
    const int32_t kept = graph->drawnOnce;
    graph->drawnOnce = 0;
    const int32_t result = fn();
    graph->drawnOnce = kept;
    return result;
}

}  // namespace

BGRGraph::BGRGraph(BGRPlace place)
    : BGRDispObject(place, nullptr, nullptr), title(place), series(place, kBgrSeriesStep)
{
    // The display attributes are built on the drawing context, so it comes first. If either is
    // missing the constructor stops with disp null, which is what bgrNewGraph tests.
    drawContext = bgrNew<BGRDrawContext>(this, this);
    disp = drawContext ? bgrNew<BGRDisp>(this, drawContext) : nullptr;
    owned = disp != nullptr;
    if (!disp)
        return;
    for (int32_t n = 1; n <= kBgrTextParts; ++n)
        parts[n] = bgrNew<BGRTextPart>(this, disp);
    // Each axis receives its label part and its values part, so the parts must already exist. The
    // two part numbers lie three apart: axis 1 gets parts 3 and 6.
    for (int32_t k = kBgrSeriesAxis; k < kBgrAxisCount; ++k)
        axes[k] = bgrNew<BGRAxis>(
            this, this, k, disp, parts[kBgrPartSeriesLabel + k], parts[kBgrPartSeriesValues + k]);
    categories = bgrNew<BGRCategoryTable>(this, this);
}

BGRGraph::~BGRGraph()
{
    // The pending drawing goes first, at once: the series' elements would
    // otherwise each leave draw lists still full of entries.
    if (drawContext)
        bgrClearDrawContext(drawContext);
    // The report window is destroyed only when the graph owns it; otherwise the graph just forgets
    // the handle.
    if (ownsTextReport && textReport)
        DestroyWindow(textReport);
    textReport = nullptr;
    delete categories;
    categories = nullptr;
    // Counting down from the last series keeps the lower 1-based indexes valid even if a series
    // leaves the array as it is destroyed.
    for (int32_t i = series.count; i >= 1; --i)
        delete bgrSeriesAt(this, i);
    // Axes go before the text parts, since they were constructed with pointers to them.
    for (BGRAxis*& axis : axes) {
        delete axis;
        axis = nullptr;
    }
    for (BGRTextPart*& part : parts) {
        delete part;
        part = nullptr;
    }
    bgrDeleteElements(this);
    // Attributes that the graph does not own are left to their owner. The drawing context goes
    // after them because they were constructed with it.
    if (owned)
        delete disp;
    owned = false;
    disp = nullptr;
    delete drawContext;
    drawContext = nullptr;
}

bool BGRGraph::notPie() const { return baseKind != kBgrPieKind; }

BGRGraph* bgrNewGraph(MemContext* context)
{
    MemSubPool* subPool = memSubPoolCreate(context);
    if (!subPool)
        return nullptr;
    BGRGraph* graph = bgrNewIn<BGRGraph>({context, subPool});
    if (!graph || !graph->disp) {
        // A half-built graph is given up together with its whole sub-pool, so the caller gets
        // either a graph with display attributes or null.
        memSubPoolDestroy(context, subPool);
        return nullptr;
    }
    return graph;
}

void bgrDestroyGraph(BGRGraph* graph)
{
    if (!graph)
        return;
    // Both pointers are read from the graph, so they are fetched before it is deleted. The
    // sub-pool goes last because the destructor still needs the memory in it.
    MemContext* context = graph->context();
    MemSubPool* subPool = graph->subPool();
    delete graph;
    memSubPoolDestroy(context, subPool);
}

BGRTextPart* bgrPartOfType(BGRGraph* graph, int32_t part)
{
    // Part 0 is another number for the legend and maps to slot 8; slot 0 of the array stays empty.
    // Numbers such as -1 or 10 give null.
    if (part == kBgrPartLegend)
        part = kBgrPartLegendToo;
    return part >= 1 && part <= kBgrTextParts ? graph->parts[part] : nullptr;
}

int32_t bgrGetPartDispAttr(BGRGraph* graph, int32_t part, BGRPartAttr* record)
{
    BGRTextPart* p = bgrPartOfType(graph, part);
    return p ? bgrPartGetAttr(p, record) : -1;
}

int32_t bgrSetPartDispAttr(BGRGraph* graph, int32_t part, const BGRPartAttr* record)
{
    BGRTextPart* p = bgrPartOfType(graph, part);
    if (!p)
        return -1;
    return withoutDrawnMark(graph, [&] {
        // A negative result is passed on without marking the graph for rebuild.
        const int32_t result = bgrPartApplyAttr(p, record, kBgrTypeKeep);
        if (result >= 0)
            bgrMarkDirty(graph);
        return result;
    });
}

int32_t bgrGetPartExpression(BGRGraph* graph, int32_t part, const WCHAR** text)
{
    BGRTextPart* p = bgrPartOfType(graph, part);
    // On -1 the caller's text pointer is not written, so check the result before using it.
    if (!p)
        return -1;
    bgrLoadTextDefaults(false);
    *text = bgrStrGetText(&p->expression);
    return 0;
}

int32_t bgrGetPartFormat(BGRGraph* graph, int32_t part, const WCHAR** text)
{
    BGRTextPart* p = bgrPartOfType(graph, part);
    if (!p)
        return -1;
    bgrLoadTextDefaults(false);
    *text = bgrStrGetText(&p->format);
    return 0;
}

int16_t bgrGetPartFontHeight(BGRGraph* graph, int32_t part)
{
    BGRTextPart* p = bgrPartOfType(graph, part);
    return p ? static_cast<int16_t>(p->font.lfHeight) : -1;
}

int32_t bgrSetPartFontHeight(BGRGraph* graph, int32_t part, int16_t height)
{
    BGRTextPart* p = bgrPartOfType(graph, part);
    if (!p)
        return -1;
    return withoutDrawnMark(graph, [&] {
        p->font.lfHeight = height;
        bgrMarkDirty(graph);
        return 0;
    });
}

int32_t bgrSet3D(BGRGraph* graph, int32_t value)
{
    // Zero is accepted for every type, so 3D can always be turned off; other values need a type
    // that supports it.
    if (!bgrTypeIs3D(graph->type) && value != 0)
        return -1;
    graph->threeD = value;
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetOverlap(BGRGraph* graph, int32_t percent)
{
    if (!takesOverlap(graph->baseKind))
        return -1;
    // The clamp works on whole percents in a temporary, and only then is the value scaled: 150
    // becomes 100, is stored as 1.0 and returns 1.
    int32_t stored = 0;
    const int32_t result = clampInto(stored, percent, 0, kMaxPercent);
    graph->overlap = stored * kPercent;
    bgrMarkDirty(graph);
    return result;
}

int32_t bgrSetSpacing(BGRGraph* graph, int32_t percent)
{
    int32_t result = 0;
    // Examples: -5 stores 0.0 and returns 1, 999 stores 9.99 and returns 0, 1000 stores 9.99 and
    // returns 1.
    if (percent < 0) {
        graph->spacing = 0.0;
        result = 1;
    } else if (percent >= kSpacingLimit) {
        graph->spacing = kMaxSpacing;
        result = 1;
    } else {
        graph->spacing = percent * kPercent;
    }
    bgrMarkDirty(graph);
    return result;
}

int32_t bgrSetElevation(BGRGraph* graph, int32_t degrees)
{
    const int32_t result = clampInto(graph->elevation, degrees, -kMaxAngle, kMaxAngle);
    bgrMarkDirty(graph);
    return result;
}

int32_t bgrSetRotation(BGRGraph* graph, int32_t degrees)
{
    const int32_t result = clampInto(graph->rotation, degrees, -kMaxAngle, kMaxAngle);
    bgrMarkDirty(graph);
    return result;
}

int32_t bgrSetPerspective(BGRGraph* graph, int32_t value)
{
    const int32_t result = clampInto(graph->perspective, value, kMinPerspective, kMaxPercent);
    bgrMarkDirty(graph);
    return result;
}

int32_t bgrSetDepth(BGRGraph* graph, int32_t percent)
{
    // Depth has a lower limit above zero: 5 percent is raised to 10, stored as 0.1 and reported as
    // clamped.
    int32_t stored = 0;
    const int32_t result = clampInto(stored, percent, kMinDepth, kMaxDepth);
    graph->depth = stored * kPercent;
    bgrMarkDirty(graph);
    return result;
}

int32_t bgrSetSolid3D(BGRGraph* graph, int32_t value)
{
    return storeAndMark(graph, graph->solid3D, value);
}

int32_t bgrSetStacked(BGRGraph* graph, int32_t value)
{
    return storeAndMark(graph, graph->stacked, value);
}

int32_t bgrSetSeriesSort(BGRGraph* graph, int32_t order)
{
    const bool changed = order != graph->seriesSort;
    // Stored before sorting, because the comparison receives a pointer to this field as its
    // context.
    graph->seriesSort = order;
    // Repeating the current order does not sort again, and changing to unsorted leaves the series
    // as they stand. Sorting moves series to other positions, so an index obtained earlier may
    // then name a different one.
    if (changed && graph->sample == kBgrRealData && (order == kAscending || order == kDescending))
        bgrPtrArraySortCtx(&graph->series, &graph->seriesSort, bgrCompareSeriesNames);
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetDataTypesChangeable(BGRGraph* graph, int32_t value)
{
    graph->dataTypesChangeable = value;
    return 0;
}

int32_t bgrSetFrame(BGRGraph* graph, int32_t value)
{
    return storeAndMark(graph, graph->frame, value);
}

int32_t bgrSetLegendPlacement(BGRGraph* graph, int32_t code)
{
    return storeAndMark(graph, graph->legendPlacement, code);
}

int32_t bgrSetWidth(BGRGraph* graph, int32_t width)
{
    graph->width = width;
    // The margin is 8 percent of the size, rounded: a width of 640 gives 51.2, so 51.
    graph->marginX = static_cast<int32_t>(std::lround(width * kMarginFraction));
    bgrSetFontSizes(graph);
    // bgrDrawToBitmap creates a bitmap only when there is none, so one of the old size must go
    // here.
    graph->bitmap.reset();
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetHeight(BGRGraph* graph, int32_t height)
{
    graph->height = height;
    graph->marginY = static_cast<int32_t>(std::lround(height * kMarginFraction));
    bgrSetFontSizes(graph);
    graph->bitmap.reset();
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrGetOverlap(const BGRGraph* graph) { return percentOf(graph->overlap); }
int32_t bgrGetSpacing(const BGRGraph* graph) { return percentOf(graph->spacing); }
int32_t bgrGetDepth(const BGRGraph* graph) { return percentOf(graph->depth); }

int32_t bgrMarkDirty(BGRGraph* graph)
{
    graph->rebuild = 1;
    return 0;
}

int32_t bgrResetDefaultFontHeight(BGRGraph* graph)
{
    // Integer division: a height of 480 gives 24, and a height below 20 gives 0.
    return bgrSetDefaultFontHeight(graph->height / kFontHeightDivisor);
}

BGRSeries* bgrSeriesAt(const BGRGraph* graph, int32_t index)
{
    return static_cast<BGRSeries*>(bgrPtrArrayGet(&graph->series, index));
}

int32_t bgrSeriesCount(const BGRGraph* graph) { return graph->series.count; }

uint32_t bgrGraphForeColor(BGRGraph* graph)
{
    return graph->disp ? bgrDispFirstColor(graph->disp) : 0;
}

uint32_t bgrGraphBackColor(BGRGraph* graph)
{
    return graph->disp ? bgrDispSecondColor(graph->disp) : 0;
}

int32_t bgrSetNewGraphDefaults(BGRGraph* graph)
{
    return withoutDrawnMark(graph, [&] {
        graph->type = kColumnType;
        graph->baseKind = bgrBaseKindOf(kColumnType);
        // The type defaults come first so that the overlap, spacing and frame values below take
        // precedence.
        bgrSetTypeDefaults(graph);
        graph->overlap = 0.0;
        graph->spacing = 1.0;
        graph->frame = 1;
        // The default title is empty: no string table of the system holds one
        // (the number the title would be read from names another message in the
        // plug-ins' tables).
        bgrStrSetText(&graph->title, u"");
        // Assigned directly, without the sort in bgrSetSeriesSort, so series already present keep
        // their order.
        graph->seriesSort = kAscending;
        if (BGRTextPart* pie = graph->parts[kBgrPartPie]) {
            // The pie part gets attributes of its own first, so that the transparent second colour
            // does not reach the attributes the constructor handed to the other parts.
            if (BGRDisp* own = bgrMakeOwnDisp(pie, pie->disp))
                bgrDispSetSecondColor(own, kBgrTransparent);
            pie->vAlign = kBgrAlignBottom;
            pie->hAlign = kBgrAlignLeft;
        }
        bgrMarkDirty(graph);
        return 0;
    });
}
