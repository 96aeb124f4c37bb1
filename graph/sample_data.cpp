/*
 * Replaces a graph's contents with fixed demonstration data. Both setters run fill, which empties
 * the graph, adds the series with five points each and records which sample was used. The values
 * are made to match the axes' data types at that moment, so after a type change
 * bgrRefreshSampleData can use the recorded state to build the same sample anew.
 */
#include "graph/sample_data.h"

#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "platform/resources/load_string.h"

namespace {

constexpr int32_t kSeries = 3;
constexpr int32_t kCategories = 5;
constexpr double kValues[kSeries][kCategories] = {
    {250, 150, 200, 130, 100},
    {500, 450, 300, 200, 175},
    {689, 721, 823, 893, 949},
};
constexpr double kNumericCategories[kSeries][kCategories] = {
    {10, 20, 30, 40, 50},
    {10, 45, 30, 62, 17},
    {82, 52, 12, 61, 32},
};
constexpr const WCHAR* kNamedSeries[kSeries] = {u"Unix", u"Mac", u"Windows"};
constexpr UINT kNumberedSeriesBase = 3608;
constexpr int32_t kNameUnits = 64;
constexpr int32_t kSampleYearBase = 1994;
constexpr int32_t kSampleHourBase = 6;

// Year 1994 + r, month i, day 1, hour r + i + 6 by the data type.
ShDateTime sampleDateTime(int32_t r, int32_t i, int32_t type)
{
    // Series 2, item 3 gives 1 March 1996 at 11:00. The largest pair, 3 and 5, gives month 5 and
    // hour 14, so the fields stay in range.
    ShDateTime v{};
    dtSet(&v, kSampleYearBase + r, i, 1, r + i + kSampleHourBase, 0, 0, 0);
    // A date loses its hour and a time its year; a type that is neither keeps both.
    if (type == kBgrTypeDate)
        v.hour = DT_NO_TIME;
    else if (type == kBgrTypeTime)
        v.year = DT_NO_DATE;
    return v;
}

BGRValue* categoryValue(BGRGraph* graph, int32_t s, int32_t i)
{
    // Scatter graphs take a separate row of categories for each series. Other kinds use row 1
    // throughout, so their series share the same categories.
    const int32_t r = graph->baseKind == kBgrScatterKind ? s : 1;
    const int32_t type = graph->axes[kBgrCategoryAxis]->dataType;
    BGRTextPart* part = graph->parts[kBgrPartCategoryValues];
    if (type == kBgrTypeNumber)
        return bgrNew<BGRNumberValue>(graph, part, kNumericCategories[r - 1][i - 1]);
    if (bgrIsDateTimeType(type))
        return bgrNew<BGRDateTimeValue>(graph, part, sampleDateTime(r, i, type));
    const WCHAR letter[] = {static_cast<WCHAR>(u'A' + i - 1), 0};
    return bgrNew<BGRTextValue>(graph, part, letter);
}

BGRValue* sampleValue(BGRGraph* graph, int32_t s, int32_t i)
{
    const int32_t type = graph->axes[kBgrValuesAxis]->dataType;
    BGRTextPart* part = graph->parts[kBgrPartValuesValues];
    if (bgrIsDateTimeType(type))
        return bgrNew<BGRDateTimeValue>(graph, part, sampleDateTime(s, i, type));
    // Whatever is not a date or time type gets a number here, whereas categories fall back to the
    // letters A to E.
    return bgrNew<BGRNumberValue>(graph, part, kValues[s - 1][i - 1]);
}

int32_t fill(BGRGraph* graph, int32_t count, bool named, int32_t state)
{
    if (bgrSeriesCount(graph) > 0 || bgrCatCount(graph->categories) > 0) {
        // Queued elements can refer to points and their attributes, so the context is emptied
        // before the series are removed.
        if (graph->drawContext)
            bgrClearDrawContext(graph->drawContext);
        // Counting down removes the last series each time, so the numbers still to be visited do
        // not shift.
        for (int32_t s = bgrSeriesCount(graph); s >= 1; --s)
            bgrRemoveSeries(graph, s);
        bgrCatClear(graph->categories);
        bgrMarkDirty(graph);
    }
    for (int32_t s = 1; s <= count; ++s) {
        WCHAR name[kNameUnits] = {};
        const WCHAR* text = kNamedSeries[s - 1];
        if (!named) {
            // The three names have consecutive string numbers, 3608 to 3610.
            LoadStringW(bgrStyleInstance(), kNumberedSeriesBase + s - 1, name, kNameUnits);
            text = name;
        }
        const int32_t index = bgrAddSeriesByName(graph, text, 0);
        if (index < 0)
            return index;
        BGRSeries* series = bgrSeriesAt(graph, index);
        for (int32_t i = 1; i <= kCategories; ++i) {
            BGRValue* category = categoryValue(graph, s, i);
            BGRValue* value = sampleValue(graph, s, i);
            // A point is added only when both values could be made. They remain owned here and are
            // deleted either way; deleting a null does nothing.
            if (category && value)
                bgrSeriesInsertPointValues(series, 0, category, value);
            delete category;
            delete value;
        }
    }
    // Set last, so a series that could not be added returns with the earlier state still in place.
    graph->sample = state;
    return 0;
}

}  // namespace

int32_t bgrSetNamedSampleData(BGRGraph* graph)
{
    // A pie gets just the first series, "Unix", with its values 250 to 100.
    return fill(graph, graph->baseKind == kBgrPieKind ? 1 : kSeries, true, kBgrNamedSample);
}

int32_t bgrSetNumberedSampleData(BGRGraph* graph, int32_t three)
{
    return fill(
        graph, three ? kSeries : 1, false, three ? kBgrThreeSeriesSample : kBgrOneSeriesSample);
}

int32_t bgrRefreshSampleData(BGRGraph* graph)
{
    switch (graph->sample) {
    case kBgrNamedSample:
        return bgrSetNamedSampleData(graph);
    case kBgrOneSeriesSample:
        return bgrSetNumberedSampleData(graph, 0);
    case kBgrThreeSeriesSample:
        return bgrSetNumberedSampleData(graph, 1);
    // Any other state, including the 0 of real data, leaves the graph untouched.
    default:
        return 1;
    }
}
