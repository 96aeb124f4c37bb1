/*
 * Offers a graph's settings, data and queries as flat functions on a BGRGraph pointer. Many are
 * thin: they look up an axis, series or point by number, change or read it, and mark the graph so
 * that the next paint rebuilds its drawing. Helpers carry the repeated work for axis fields, axis
 * style slots, colours and data types. A lookup that finds nothing becomes an error code, zero or
 * null. One file-wide pointer remembers the graph created last.
 */
#include "graph/graph_interface.h"

#include <algorithm>

#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph_color.h"
#include "graph/graph_layout.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "graph/sample_data.h"
#include "graph/series.h"
#include "graph/title_elements.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr uint32_t kDefaultShade = 0x7F7F7F;
constexpr int32_t kLegendBelow = 4;
constexpr int32_t kFormattedUnits = 128;
// What a data point's value and text getters answer.
constexpr int32_t kWhichCategory = 0;
constexpr int32_t kWhichValue = 1;
constexpr int32_t kWhichSeries = 2;

// Set by bgrCreateForGob and cleared when that graph is destroyed through bgrDestroy. It does not
// own the graph.
BGRGraph* g_currentGraph = nullptr;

// Marks the graph and stores an axis attribute: 0; -1 without axis.
template <class T, class V>
int32_t setAxisField(BGRGraph* graph, int32_t axis, T BGRAxis::*field, V value)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    // The value is converted to the field's own type, which may be narrower than the argument.
    a->*field = static_cast<T>(value);
    bgrMarkDirty(graph);
    return 0;
}

template <class T>
T getAxisField(const BGRGraph* graph, int32_t axis, T BGRAxis::*field)
{
    const BGRAxis* a = bgrGetAxis(graph, axis);
    // A missing axis reads as zero, which the caller cannot tell from a stored zero.
    return a ? a->*field : T{};
}

int32_t setAxisStyle(BGRGraph* graph, int32_t axis, int32_t slot, int32_t value)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    // The slot must be below kBgrAxisStyles; the callers here pass the kBgrStyle constants.
    a->style[slot] = value;
    bgrMarkDirty(graph);
    return 0;
}

int32_t getAxisStyle(const BGRGraph* graph, int32_t axis, int32_t slot)
{
    const BGRAxis* a = bgrGetAxis(graph, axis);
    return a ? a->style[slot] : 0;
}

// A graph colour setter through the display attributes of the graph's own.
template <class Set>
int32_t setGraphColour(BGRGraph* graph, Set set)
{
    if (!graph->disp)
        return -1;
    // The change goes into the attributes returned here, not into those found in graph->disp
    // before the call.
    BGRDisp* own = bgrMakeOwnDisp(graph, graph->disp);
    if (!own)
        return -1;
    const int32_t result = set(own);
    bgrMarkDirty(graph);
    return result;
}

// Answers -1 when the types are locked, -2 without the axis, 1 when the type is already set, and
// otherwise what bgrAxisSetDataType returns. The lock is tested first, so a locked graph gives -1
// even for an unknown axis.
int32_t setDataType(BGRGraph* graph, int32_t axis, int32_t type)
{
    if (!graph->dataTypesChangeable)
        return -1;
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -2;
    // Setting the same type again leaves the graph unmarked, so its bitmap stays usable.
    if (a->dataType == type)
        return 1;
    bgrMarkDirty(graph);
    return bgrAxisSetDataType(a, type);
}

int32_t getDataType(const BGRGraph* graph, int32_t axis, int32_t* out)
{
    const BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    *out = a->dataType;
    return 0;
}

// The series of a number, after marking the graph; null outside the list.
BGRSeries* changedSeries(BGRGraph* graph, int32_t series)
{
    BGRSeries* s = bgrSeriesAt(graph, series);
    if (s)
        bgrMarkDirty(graph);
    return s;
}

// The fallback covers both a null value and one that has no number, such as text. Callers that
// pass the point's number thereby get its position instead.
double numberOr(const BGRValue* value, double otherwise)
{
    double n = 0;
    return value && value->number(&n) == 0 ? n : otherwise;
}

bool roundToUnitFits(const BGRAxis* axis, int32_t unit)
{
    // Zero means no unit and fits each data type.
    if (unit == 0)
        return true;
    switch (axis->dataType) {
    case kBgrTypeString:
        return unit == kBgrUnitString;
    case kBgrTypeNumber:
        return unit == kBgrUnitNumber;
    // The range tests depend on the unit constants being ordered from years down to microseconds.
    // A date stops at days and a time starts at hours, so hours on a date axis are refused while
    // days are accepted.
    case kBgrTypeDateTime:
        return unit >= kBgrUnitYears && unit <= kBgrUnitMicroseconds;
    case kBgrTypeDate:
        return unit >= kBgrUnitYears && unit <= kBgrUnitDays;
    case kBgrTypeTime:
        return unit >= kBgrUnitHours && unit <= kBgrUnitMicroseconds;
    default:
        return false;
    }
}

}  // namespace

BGRGraph* bgrCreateForGob(
    void* owner, MemContext* context, HWND window, int32_t width, int32_t height)
{
    if (!context)
        return nullptr;
    BGRGraph* graph = bgrNewGraph(context);
    if (!graph) {
        // A failed creation leaves no current graph, whereas a null context returns earlier and
        // keeps the previous one.
        g_currentGraph = nullptr;
        return nullptr;
    }
    graph->owner = owner;
    graph->window = window;
    graph->width = width;
    graph->height = height;
    bgrResetDefaultFontHeight(graph);
    bgrSetMargins(graph);
    bgrDispSetFirstColor(graph->disp, kBgrBlack);
    bgrDispSetSecondColor(graph->disp, kBgrWhite);
    bgrDispSetThirdColor(graph->disp, kDefaultShade);
    graph->legendPlacement = kLegendBelow;
    bgrSetNewGraphDefaults(graph);
    bgrFillEmptyPartExpressions(graph);
    // These come after bgrSetNewGraphDefaults, so they win over whatever it stored in the same
    // fields.
    graph->plotNullData = 0;
    graph->sample = kBgrRealData;
    graph->dataTypesChangeable = 1;
    graph->rebuild = 1;
    g_currentGraph = graph;
    return graph;
}

BGRGraph* bgrGetCurrentGraph() { return g_currentGraph; }

int32_t bgrDestroy(BGRGraph* graph)
{
    if (!graph)
        return -1;
    // Cleared before the graph goes away, so that bgrGetCurrentGraph does not hand out a dead
    // pointer.
    if (g_currentGraph == graph)
        g_currentGraph = nullptr;
    bgrDestroyGraph(graph);
    return 0;
}

// Drops the drawing elements and the bitmap but leaves the data and settings; the mark makes the
// next paint build both again.
int32_t bgrReleaseDrawing(BGRGraph* graph)
{
    if (graph->drawContext)
        bgrClearDrawContext(graph->drawContext);
    graph->bitmap.reset();
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetGraphType(BGRGraph* graph, int32_t type) { return bgrApplyGraphType(graph, type, 0); }
int32_t bgrGetGraphType(const BGRGraph* graph) { return graph->type; }
int32_t bgrGet3D(const BGRGraph* graph) { return graph->threeD; }
int32_t bgrSetSolid(BGRGraph* graph, int32_t flag) { return bgrSetSolid3D(graph, flag); }
int32_t bgrGetSolid(const BGRGraph* graph) { return graph->solid3D; }
int32_t bgrGetStacked(const BGRGraph* graph) { return graph->stacked; }
int32_t bgrGetFrame(const BGRGraph* graph) { return graph->frame; }

int32_t bgrSetColor(BGRGraph* graph, uint32_t colour)
{
    const int32_t result =
        setGraphColour(graph, [&](BGRDisp* d) { return bgrDispSetFirstColor(d, colour); });
    // The sample data is refreshed only after the new colour was accepted. bgrSetBackColor does
    // the same, but bgrSetShadeColor and bgrSetFillPattern do not.
    if (result >= 0)
        bgrRefreshSampleData(graph);
    return result;
}

int32_t bgrSetBackColor(BGRGraph* graph, uint32_t colour)
{
    const int32_t result =
        setGraphColour(graph, [&](BGRDisp* d) { return bgrDispSetSecondColor(d, colour); });
    if (result >= 0)
        bgrRefreshSampleData(graph);
    return result;
}

int32_t bgrSetShadeColor(BGRGraph* graph, uint32_t colour)
{
    return setGraphColour(graph, [&](BGRDisp* d) { return bgrDispSetThirdColor(d, colour); });
}

uint32_t bgrGetColor(BGRGraph* graph) { return graph->disp ? bgrDispFirstColor(graph->disp) : 0; }
uint32_t bgrGetBackColor(BGRGraph* graph)
{
    return graph->disp ? bgrDispSecondColor(graph->disp) : 0;
}
uint32_t bgrGetShadeColor(BGRGraph* graph)
{
    return graph->disp ? bgrDispThirdColor(graph->disp) : 0;
}

int32_t bgrSetFillPattern(BGRGraph* graph, int32_t pattern)
{
    return setGraphColour(graph, [&](BGRDisp* d) { return bgrDispSetPattern(d, pattern); });
}

int32_t bgrGetFillPattern(const BGRGraph* graph) { return graph->disp ? graph->disp->pattern : 0; }

int32_t bgrSetOverlapPercent(BGRGraph* graph, int16_t percent)
{
    return bgrSetOverlap(graph, percent);
}
int32_t bgrGetElevation(const BGRGraph* graph) { return graph->elevation; }
int32_t bgrGetRotation(const BGRGraph* graph) { return graph->rotation; }
int32_t bgrGetPerspective(const BGRGraph* graph) { return graph->perspective; }
// The diameter is the graph's general plot size, returned without checking that the graph is a
// pie.
int32_t bgrGetPieDiameter(const BGRGraph* graph) { return graph->plotSize; }

int32_t bgrSetLegend(BGRGraph* graph, int32_t placement)
{
    return bgrSetLegendPlacement(graph, placement);
}
int32_t bgrGetLegend(const BGRGraph* graph) { return graph->legendPlacement; }

int32_t bgrSetTitle(BGRGraph* graph, const WCHAR* text)
{
    const int32_t result = bgrSetTitleText(graph, text);
    // The cached drawing shows the old title: the next paint draws anew.
    bgrMarkDirty(graph);
    return result;
}
const WCHAR* bgrGetTitle(BGRGraph* graph) { return bgrStrGetText(&graph->title); }
int32_t bgrGetPlotNullData(const BGRGraph* graph) { return graph->plotNullData; }

int32_t bgrSetCategorySort(BGRGraph* graph, int32_t order)
{
    if (!graph->categories)
        return -1;
    bgrCatSetSort(graph->categories, order);
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrGetCategorySort(const BGRGraph* graph)
{
    return graph->categories ? bgrCatGetSort(graph->categories) : 0;
}

int32_t bgrGetSeriesSort(const BGRGraph* graph, int32_t* out)
{
    *out = graph->seriesSort;
    return 0;
}

int32_t bgrSetSeriesDataType(BGRGraph* graph, int32_t type)
{
    return setDataType(graph, kBgrSeriesAxis, type);
}
int32_t bgrSetCategoryDataType(BGRGraph* graph, int32_t type)
{
    return setDataType(graph, kBgrCategoryAxis, type);
}
int32_t bgrSetValuesDataType(BGRGraph* graph, int32_t type)
{
    return setDataType(graph, kBgrValuesAxis, type);
}
int32_t bgrGetSeriesDataType(const BGRGraph* graph, int32_t* out)
{
    return getDataType(graph, kBgrSeriesAxis, out);
}
int32_t bgrGetCategoryDataType(const BGRGraph* graph, int32_t* out)
{
    return getDataType(graph, kBgrCategoryAxis, out);
}
int32_t bgrGetValuesDataType(const BGRGraph* graph, int32_t* out)
{
    return getDataType(graph, kBgrValuesAxis, out);
}

// Answers 1 when the axis has the type afterwards, 0 when the type does not suit the graph, and -1
// without graph or axis. Unlike the setters above it does not consult dataTypesChangeable, so it
// also works on a graph whose types are locked.
int32_t bgrChangeAxisDataType(BGRGraph* graph, int32_t axis, int32_t type)
{
    if (!graph)
        return -1;
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    // The series axis is not changed here: asking for text succeeds because series are named by
    // text, and anything else is refused.
    if (axis == kBgrSeriesAxis)
        return type == kBgrTypeString ? 1 : 0;
    const bool pieOrStacked = graph->baseKind == kBgrPieKind || graph->stacked;
    // A scatter graph places its points by x, so its category axis cannot be text.
    if (axis == kBgrCategoryAxis && type == kBgrTypeString && graph->baseKind == kBgrScatterKind)
        return 0;
    // Text cannot be plotted as a value, and pie or stacked graphs need numbers because their
    // values are added up. A date type is therefore refused on a stacked graph but passes this
    // test on an unstacked bar graph.
    if (axis == kBgrValuesAxis &&
        (type == kBgrTypeString || (pieOrStacked && type != kBgrTypeNumber)))
        return 0;
    if (type != a->dataType) {
        bgrMarkDirty(graph);
        if (bgrAxisSetDataType(a, type) < 0)
            return 0;
    }
    return 1;
}

int32_t bgrSetDataTypesSettable(BGRGraph* graph, int32_t flag)
{
    return bgrSetDataTypesChangeable(graph, flag);
}

int32_t bgrSetDiscardTextReport(BGRGraph* graph)
{
    graph->ownsTextReport = 1;
    return 0;
}

int32_t bgrSetSampleData(BGRGraph* graph, int32_t three)
{
    bgrMarkDirty(graph);
    return bgrSetNumberedSampleData(graph, three);
}

int32_t bgrSetSampleSet(BGRGraph* graph)
{
    bgrMarkDirty(graph);
    return bgrSetNamedSampleData(graph);
}

int32_t bgrSetUserValue(BGRGraph* graph, int32_t value)
{
    // Stored without a mark, so setting it does not cause a rebuild.
    graph->userValue = value;
    return 0;
}
int32_t bgrGetUserValue(const BGRGraph* graph) { return graph->userValue; }

int32_t bgrClearData(BGRGraph* graph, int32_t what) { return bgrClearGraphData(graph, what); }

int32_t bgrSetAxisAutoScale(BGRGraph* graph, int32_t axis, int32_t flag)
{
    return setAxisField(graph, axis, &BGRAxis::autoscale, flag);
}
int32_t bgrGetAxisAutoScale(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::autoscale);
}
// Drop lines, frame, grid lines, tics, lines and scale settings all live in one style array per
// axis. Each setter and getter pair differs from the next only in its slot constant, and both
// halves of a pair must name the same slot.
int32_t bgrSetAxisDropLines(BGRGraph* graph, int32_t axis, int32_t style)
{
    return setAxisStyle(graph, axis, kBgrStyleDropLines, style);
}
int32_t bgrGetAxisDropLines(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleDropLines);
}
int32_t bgrSetAxisFrame(BGRGraph* graph, int32_t axis, int32_t style)
{
    return setAxisStyle(graph, axis, kBgrStyleFrame, style);
}
int32_t bgrGetAxisFrame(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleFrame);
}

int32_t bgrSetAxisLabel(BGRGraph* graph, int32_t axis, const WCHAR* text)
{
    return bgrSetAxisLabelText(graph, axis, text);
}

const WCHAR* bgrGetAxisLabel(BGRGraph* graph, int32_t axis)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    // Null means that the axis or its label object is missing.
    return a && a->label ? bgrStrGetText(&a->label->text) : nullptr;
}

int32_t bgrSetAxisDisplayEveryNLabels(BGRGraph* graph, int32_t axis, int16_t count)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a)
        return -1;
    a->displayEvery = count;
    return 0;
}
int32_t bgrGetAxisDisplayEveryNLabels(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::displayEvery);
}
int32_t bgrSetAxisMajorDivisions(BGRGraph* graph, int32_t axis, int16_t count)
{
    return setAxisField(graph, axis, &BGRAxis::majorDivisions, count);
}
int32_t bgrGetAxisMajorDivisions(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::majorDivisions);
}
int32_t bgrSetAxisMinorDivisions(BGRGraph* graph, int32_t axis, int16_t count)
{
    return setAxisField(graph, axis, &BGRAxis::minorDivisions, count);
}
int32_t bgrGetAxisMinorDivisions(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::minorDivisions);
}
int32_t bgrSetAxisMajorGridLine(BGRGraph* graph, int32_t axis, int32_t style)
{
    return setAxisStyle(graph, axis, kBgrStyleMajorGrid, style);
}
int32_t bgrGetAxisMajorGridLine(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleMajorGrid);
}
int32_t bgrSetAxisMinorGridLine(BGRGraph* graph, int32_t axis, int32_t style)
{
    return setAxisStyle(graph, axis, kBgrStyleMinorGrid, style);
}
int32_t bgrGetAxisMinorGridLine(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleMinorGrid);
}
int32_t bgrSetAxisMajorTic(BGRGraph* graph, int32_t axis, int32_t type)
{
    return setAxisStyle(graph, axis, kBgrStyleMajorTic, type);
}
int32_t bgrGetAxisMajorTic(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleMajorTic);
}
int32_t bgrSetAxisMinorTic(BGRGraph* graph, int32_t axis, int32_t type)
{
    return setAxisStyle(graph, axis, kBgrStyleMinorTic, type);
}
int32_t bgrGetAxisMinorTic(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleMinorTic);
}
int32_t bgrSetAxisOriginLine(BGRGraph* graph, int32_t axis, int32_t style)
{
    return setAxisStyle(graph, axis, kBgrStyleOriginLine, style);
}
int32_t bgrGetAxisOriginLine(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleOriginLine);
}
int32_t bgrSetAxisPrimaryLine(BGRGraph* graph, int32_t axis, int32_t style)
{
    return setAxisStyle(graph, axis, kBgrStylePrimaryLine, style);
}
int32_t bgrGetAxisPrimaryLine(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStylePrimaryLine);
}
int32_t bgrSetAxisSecondaryLine(BGRGraph* graph, int32_t axis, int32_t style)
{
    return setAxisStyle(graph, axis, kBgrStyleSecondaryLine, style);
}
int32_t bgrGetAxisSecondaryLine(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleSecondaryLine);
}
int32_t bgrSetAxisRoundTo(BGRGraph* graph, int32_t axis, double value)
{
    return setAxisField(graph, axis, &BGRAxis::roundTo, value);
}
double bgrGetAxisRoundTo(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::roundTo);
}

int32_t bgrSetAxisRoundToUnit(BGRGraph* graph, int32_t axis, int32_t unit)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    // The unit is checked against the data type the axis has now, so set the data type first. A
    // unit that does not fit leaves the old one in place.
    if (!a || !roundToUnitFits(a, unit))
        return -1;
    a->roundToUnit = unit;
    return 0;
}
int32_t bgrGetAxisRoundToUnit(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::roundToUnit);
}
int32_t bgrSetAxisScaleType(BGRGraph* graph, int32_t axis, int32_t type)
{
    return setAxisStyle(graph, axis, kBgrStyleScaleType, type);
}
int32_t bgrGetAxisScaleType(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleScaleType);
}
int32_t bgrSetAxisScaleValue(BGRGraph* graph, int32_t axis, int32_t value)
{
    return setAxisStyle(graph, axis, kBgrStyleScaleValue, value);
}
int32_t bgrGetAxisScaleValue(const BGRGraph* graph, int32_t axis)
{
    return getAxisStyle(graph, axis, kBgrStyleScaleValue);
}
int32_t bgrSetAxisShadeBackEdge(BGRGraph* graph, int32_t axis, int32_t flag)
{
    return setAxisField(graph, axis, &BGRAxis::shadeBackEdge, flag);
}
int32_t bgrGetAxisShadeBackEdge(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::shadeBackEdge);
}
double bgrGetAxisMinimum(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::minimum);
}
double bgrGetAxisMaximum(const BGRGraph* graph, int32_t axis)
{
    return getAxisField(graph, axis, &BGRAxis::maximum);
}

int32_t bgrSetAxisSettings(BGRGraph* graph, int32_t axis, const BGRAxisSettings* settings)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a || !settings)
        return -1;
    // Marked before the settings are applied, so the graph is rebuilt even when bgrAxisSetSettings
    // refuses them.
    bgrMarkDirty(graph);
    return bgrAxisSetSettings(a, settings);
}

int32_t bgrGetAxisSettings(BGRGraph* graph, int32_t axis, BGRAxisSettings* settings)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    return a && settings ? bgrAxisGetSettings(a, settings) : -1;
}

WCHAR* bgrGetAxisMinText(BGRGraph* graph, int32_t axis, WCHAR* buffer, int32_t size)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    // The text goes into the caller's buffer, so the minimum and maximum can be held side by side,
    // unlike the shared buffer of bgrGetDataPointText.
    return a ? bgrAxisMinText(a, buffer, size) : nullptr;
}

WCHAR* bgrGetAxisMaxText(BGRGraph* graph, int32_t axis, WCHAR* buffer, int32_t size)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    return a ? bgrAxisMaxText(a, buffer, size) : nullptr;
}

int32_t bgrAddSeries(BGRGraph* graph, const WCHAR* name, int32_t position)
{
    if (position < 0)
        return -1;
    // A known name returns its existing number, and the position is then ignored: with series "A"
    // and "B", adding "B" at 1 returns 2. Nothing changes in that case, so the graph is not
    // marked. The import relies on this to collect its records by series name.
    const int32_t found = bgrFindSeries(graph, name);
    if (found > 0)
        return found;
    bgrMarkDirty(graph);
    return bgrAddSeriesByName(graph, name, position);
}

int32_t bgrFindSeries(BGRGraph* graph, const WCHAR* name)
{
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        if (bgrSeriesSameName(bgrSeriesAt(graph, s), name) == 1)
            return s;
    return -1;
}

int32_t bgrDeleteSeries(BGRGraph* graph, int32_t series)
{
    // The lookup both checks the number and marks the graph, before the removal makes the number
    // invalid.
    if (!changedSeries(graph, series))
        return -1;
    return bgrRemoveSeries(graph, series);
}

BGRSeries* bgrGetSeries(const BGRGraph* graph, int32_t series)
{
    return bgrSeriesAt(graph, series);
}
int32_t bgrGetSeriesCount(const BGRGraph* graph) { return bgrSeriesCount(graph); }

int32_t bgrGetPointCountMax(const BGRGraph* graph)
{
    // Categories count as well, so the result can exceed the length of each series: 5 categories
    // with series of 3 and 4 points give 5.
    int32_t most = graph->categories ? bgrCatCount(graph->categories) : 0;
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        most = std::max(most, bgrSeriesAt(graph, s)->points.count);
    return most;
}

int32_t bgrInsertDataPoint(
    BGRGraph* graph, int32_t series, int32_t point, double value, const WCHAR* category)
{
    BGRSeries* s = changedSeries(graph, series);
    if (!s || point < 0)
        return -1;
    // Passes on the result of the insertion itself, whereas bgrSetDataPoint reduces its result to
    // 0 or -1.
    return bgrSeriesInsertPoint(s, point, category, value);
}

int32_t bgrSetDataPoint(
    BGRGraph* graph, int32_t series, int32_t point, double value, const WCHAR* category)
{
    BGRSeries* s = changedSeries(graph, series);
    if (!s || point < 0)
        return -1;
    return bgrSeriesSetPoint(s, point, category, value) < 0 ? -1 : 0;
}

namespace {

constexpr int32_t kXYNumbers = 2;
constexpr int32_t kXYDates = 3;

// Type 2 gives 0 and is accepted, type 3 gives -3 and anything else -2, so a caller can tell
// unsupported dates from an unknown type.
int32_t checkXYType(int32_t type)
{
    if (type == kXYDates)
        return -3;
    return type == kXYNumbers ? 0 : -2;
}

}  // namespace

int32_t bgrInsertDataPointXY(
    BGRGraph* graph, int32_t series, int32_t point, double x, double y, int32_t type)
{
    // The type is tested before the series is looked up, so a refused type leaves the graph
    // unmarked.
    if (const int32_t refused = checkXYType(type))
        return refused;
    BGRSeries* s = changedSeries(graph, series);
    if (!s || point < 0)
        return -1;
    return bgrSeriesInsertXYPoint(s, point, x, y);
}

int32_t bgrSetDataPointXY(
    BGRGraph* graph, int32_t series, int32_t point, double x, double y, int32_t type)
{
    if (const int32_t refused = checkXYType(type))
        return refused;
    BGRSeries* s = changedSeries(graph, series);
    if (!s || point < 0)
        return -1;
    return bgrSeriesSetXYPoint(s, point, x, y) < 0 ? -1 : 0;
}

int32_t bgrSetDataPointNull(BGRGraph* graph, int32_t series, int32_t point)
{
    BGRSeries* s = changedSeries(graph, series);
    if (!s || point < 1)
        return -1;
    // A point past the end has no value to clear, so the call succeeds without creating one.
    if (point <= s->points.count)
        bgrSeriesSetPointNull(s, point);
    return 0;
}

int32_t bgrDeleteDataPoint(BGRGraph* graph, int32_t series, int32_t point)
{
    BGRSeries* s = changedSeries(graph, series);
    // Here a point past the end is an error, in contrast to bgrSetDataPointNull.
    if (!s || point < 1 || point > s->points.count)
        return -1;
    return bgrSeriesRemovePoint(s, point) < 0 ? -1 : 0;
}

double bgrGetDataPointValue(const BGRGraph* graph, int32_t series, int32_t point, int32_t which)
{
    const BGRSeries* s = bgrSeriesAt(graph, series);
    if (!s)
        return 0.0;
    // Answered before the point is looked up, so the point number does not matter as long as the
    // series exists.
    if (which == kWhichSeries)
        return series;
    const BGRDataPoint* p = bgrSeriesPoint(s, point);
    if (!p)
        return 0.0;
    if (which == kWhichCategory) {
        const BGRValue* x = p->x;
        // A point without its own x takes the category of the same number. Scatter graphs are
        // excluded because their x belongs to the point and not to the table.
        if (!x && graph->categories && graph->baseKind != kBgrScatterKind) {
            BGRValue* category = nullptr;
            bgrCatGet(graph->categories, point, &category);
            x = category;
        }
        // A text category has no number, so the point's position stands in for it: the third point
        // of such a graph answers 3.0.
        return numberOr(x, point);
    }
    return which == kWhichValue ? numberOr(p->y, point) : 0.0;
}

const WCHAR* bgrGetDataPointText(BGRGraph* graph, int32_t series, int32_t point, int32_t which)
{
    // One buffer serves all calls, so a formatted result holds only until the next one is
    // formatted. Copy it before asking again, and do not call this from several threads at once.
    static WCHAR formatted[kFormattedUnits];
    BGRSeries* s = bgrSeriesAt(graph, series);
    if (!s)
        return nullptr;
    if (which == kWhichSeries)
        return bgrStrGetText(&s->name);
    const BGRValue* value = nullptr;
    if (which == kWhichCategory) {
        BGRValue* category = nullptr;
        // Categories come from the table alone; a point's own x is not consulted, as it is in
        // bgrGetDataPointValue.
        if (!graph->categories || bgrCatGet(graph->categories, point, &category) != 0)
            return nullptr;
        // Text is returned straight from the stored value, so it is not limited to
        // kFormattedUnits, but it is good only as long as the category itself.
        if (category->kind() == kBgrValueText)
            return bgrStrGetText(&static_cast<BGRTextValue*>(category)->text);
        value = category;
    } else if (which == kWhichValue) {
        const BGRDataPoint* p = bgrSeriesPoint(s, point);
        value = p ? p->y : nullptr;
    }
    // An unknown selector leaves the value null and so ends here with null as well.
    return value ? value->format(formatted, kFormattedUnits) : nullptr;
}

double bgrGetSeriesTotal(const BGRGraph* graph, int32_t series)
{
    const BGRSeries* s = bgrSeriesAt(graph, series);
    if (!s)
        return 0.0;
    double total = 0;
    for (int32_t p = 1; p <= s->points.count; ++p) {
        const BGRDataPoint* point = bgrSeriesPoint(s, p);
        // The test for y is needed because numberOr would answer a missing value with the point's
        // number, and a point without a value must add nothing.
        if (point && point->y)
            total += numberOr(point->y, p);
    }
    return total;
}

// A graph without a maximum or minimum value answers 0.0, the same as a real extreme of zero.
double bgrGetMaxValue(const BGRGraph* graph) { return numberOr(bgrGraphMaxValue(graph), 0.0); }
double bgrGetMinValue(const BGRGraph* graph) { return numberOr(bgrGraphMinValue(graph), 0.0); }
double bgrHasSeries(const BGRGraph* graph) { return bgrSeriesCount(graph) > 0 ? 1.0 : 0.0; }

namespace {

// Clears the top bit of each colour byte, into which the shift in halved has moved the lowest bit
// of the byte above. Yellow 0x00FFFF shifts to 0x007FFF, and the mask makes that 0x007F7F.
constexpr uint32_t kHalfMask = 0x7F7F7F;
constexpr uint32_t kTopByte = 0xFF000000;

// Each of red, green and blue halved, the top byte kept.
uint32_t halved(uint32_t colour) { return (colour & kTopByte) | ((colour >> 1) & kHalfMask); }

// The point's own attributes, or null when it draws with its series'.
BGRDisp* ownPointDisp(BGRGraph* graph, int32_t series, int32_t point)
{
    BGRSeries* s = bgrSeriesAt(graph, series);
    BGRDataPoint* p = s ? bgrSeriesPoint(s, point) : nullptr;
    return p ? p->own : nullptr;
}

// Whether a pie slice takes the default colour of its number: its point
// draws in its series' colour.
bool slicePalette(BGRGraph* graph, int32_t series, int32_t point)
{
    BGRSeries* s = bgrSeriesAt(graph, series);
    // A missing series or point gives false, so the colour getters go on to their own answer of 0.
    if (graph->baseKind != kBgrPieKind || !s || !bgrSeriesPoint(s, point))
        return false;
    BGRDisp* own = ownPointDisp(graph, series, point);
    // Own attributes whose first colour equals the series' fill colour count as not coloured, so
    // such a slice still takes the palette colour.
    return !own || bgrDispFirstColor(own) == bgrSeriesFillColor(s);
}

}  // namespace

uint32_t bgrGetDataPointColor(BGRGraph* graph, int32_t series, int32_t point)
{
    // Slice 3 gets palette entry 3, blue, and slice 14 wraps round to entry 0, grey.
    if (slicePalette(graph, series, point))
        return bgrPaletteColor(point);
    BGRDisp* own = ownPointDisp(graph, series, point);
    // Zero means that the point has no attributes of its own; it is also the value of black, so
    // the result alone does not tell the two apart.
    return own ? bgrDispFirstColor(own) : 0;
}

uint32_t bgrGetDataPointShadeColor(BGRGraph* graph, int32_t series, int32_t point)
{
    if (slicePalette(graph, series, point))
        return halved(bgrPaletteColor(point));
    BGRDisp* own = ownPointDisp(graph, series, point);
    return own ? bgrDispThirdColor(own) : 0;
}

int32_t bgrHitTest(BGRGraph* graph, POINT point, int32_t* part, int32_t* series, int32_t* number)
{
    return bgrHitTestGraph(graph, point, part, series, number);
}

int32_t bgrHitTestPart(BGRGraph* graph, POINT point, int32_t* part)
{
    return bgrHitTestCode(graph, point, part);
}

int32_t bgrInvertArea(BGRGraph* graph, HWND window, int32_t dx, int32_t dy, int32_t part)
{
    // The DC has to stay held until the inversion is done, so the owner object lives to the end of
    // the function. For a null window GetDC gives the DC of the whole screen.
    vx::gdi::WindowDc dc(GetDC(window));
    return bgrInvertElement(graph, dc.get(), dx, dy, part);
}

int32_t bgrTakeTextReport(BGRGraph* graph, HWND parent, HWND* out, int32_t kind)
{
    return bgrAttachTextReport(graph, parent, out, kind);
}

int32_t bgrGetTextReportColumn(const BGRGraph* graph, int32_t part)
{
    return bgrGetDisplayColumn(graph, part);
}
