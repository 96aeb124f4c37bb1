#pragma once
// The data of a graph: series added and removed by name, their 1-based data
// points (set, inserted, removed, made null, given as typed data checked
// against the axes' data types), the clearing of data, and the sums and
// extremes that scaling and the hidden report use.

#include <cstdint>

#include "graph/graph_value.h"

class BGRGraph;
class BGRSeries;
class BGRDataPoint;

// What bgrClearGraphData clears.
inline constexpr int32_t kBgrClearAll = 0;
inline constexpr int32_t kBgrClearSeries = 1;
inline constexpr int32_t kBgrClearCategories = 2;
inline constexpr int32_t kBgrClearPoints = 3;

// One typed datum of the report's graph control or the data import.
struct BGRDatum {
    int32_t type;  // 1 string, 2 number, 3 date-time, 4 date, 5 time
    bool null;
    double number;
    const WCHAR* text;
    ShDateTime dateTime;
};

// The 1-based index of the series of that name (without the overlay
// prefix), or of a new one inserted at the position (0 or past the end
// appends; by name when the series are sorted); -1 for a negative position
// or when no series can be made.
int32_t bgrAddSeriesByName(BGRGraph* graph, const WCHAR* name, int32_t position);
// Gives every series the default colours, symbol and line style of its
// number (after series moved); 0.
int32_t bgrRecolorSeries(BGRGraph* graph);
// Removes and destroys the series (the others take the colours of their
// new numbers); 0; -1 when there is none.
int32_t bgrRemoveSeries(BGRGraph* graph, int32_t index);
// 1 when the name starts with the overlay prefix (without regard to case).
bool bgrIsOverlayName(const WCHAR* name);
// 1 when the series' name equals the name without its overlay prefix
// (names of 129 characters or more compare as empty); 0 without name.
int32_t bgrSeriesSameName(const BGRSeries* series, const WCHAR* name);
// Line style and symbol for the graph's kind, then the overlay flag again.
int32_t bgrSeriesInitSymbol(BGRSeries* series, int32_t index);

// The point at a 1-based index, or null.
BGRDataPoint* bgrSeriesPoint(const BGRSeries* series, int32_t index);
// Point operations: the point's index, -1 on error (see each).
int32_t bgrSeriesSetPoint(BGRSeries* series, int32_t index, const WCHAR* category, double number);
int32_t bgrSeriesSetXYPoint(BGRSeries* series, int32_t index, double x, double y);
int32_t bgrSeriesSetPointValues(
    BGRSeries* series, int32_t index, const BGRValue* category, const BGRValue* value);
int32_t bgrSeriesInsertPoint(
    BGRSeries* series, int32_t index, const WCHAR* category, double number);
int32_t bgrSeriesInsertXYPoint(BGRSeries* series, int32_t index, double x, double y);
int32_t bgrSeriesInsertPointValues(
    BGRSeries* series, int32_t index, const BGRValue* category, const BGRValue* value);
// Typed data, kind 1 (a value) or 2 (category or x, then value): the index;
// -1 for a negative index, -2 for another kind, -3 or -4 when the first or
// second datum makes no value, -5 when the axes' data types refuse it.
int32_t bgrSeriesSetPointData(BGRSeries* series, int32_t index, const BGRDatum* data, int32_t kind);
int32_t bgrSeriesInsertPointData(
    BGRSeries* series, int32_t index, const BGRDatum* data, int32_t kind);
// A value of the datum bound to the part: 0; -2 without datum, -4 for a null
// one, -5 for an unknown type, -6 out of memory.
int32_t bgrValueFromDatum(BGRPlace place, BGRTextPart* part, const BGRDatum* datum, BGRValue** out);
int32_t bgrSeriesInsertEmptyPoint(BGRSeries* series, int32_t index);
int32_t bgrSeriesRemovePoint(BGRSeries* series, int32_t index);
int32_t bgrSeriesSetPointNull(BGRSeries* series, int32_t index);
void bgrSeriesClearPoints(BGRSeries* series);
void bgrSeriesSwapPoints(BGRSeries* series, int32_t i, int32_t j);

// 1 when the axes take values of these data types, else 0.  A type other
// than the axis's is taken only when the graph holds no data yet and its
// data types may change: then the axis adopts it.
int32_t bgrCheckPointTypes(BGRGraph* graph, int32_t categoryType, int32_t valueType);
int32_t bgrCheckAxisType(BGRGraph* graph, int32_t axis, int32_t type);
// 0; -1 for `what` outside 0 to 3.
int32_t bgrClearGraphData(BGRGraph* graph, int32_t what);

// Sums over the points whose value is a number (others are skipped).
double bgrSeriesSum(const BGRSeries* series);
double bgrSeriesNegativeSum(const BGRSeries* series);
double bgrSeriesPositiveSum(const BGRSeries* series);
// The value of the point as a number; 0 without point, value or number.
double bgrSeriesPointNumber(const BGRSeries* series, int32_t index);
// The sum of all series' values at a point.
double bgrCategorySum(const BGRGraph* graph, int32_t index);
double bgrGraphSum(const BGRGraph* graph);
// Extremes by the values' own comparison; null when there is none.
const BGRValue* bgrSeriesMinValue(const BGRSeries* series);
const BGRValue* bgrSeriesMaxValue(const BGRSeries* series);
const BGRValue* bgrSeriesMinNonNegValue(const BGRSeries* series);
const BGRValue* bgrGraphMinValue(const BGRGraph* graph);
const BGRValue* bgrGraphMaxValue(const BGRGraph* graph);
const BGRValue* bgrGraphMinNonNegValue(const BGRGraph* graph);
const BGRValue* bgrGraphMinX(const BGRGraph* graph);
const BGRValue* bgrGraphMaxX(const BGRGraph* graph);
const BGRValue* bgrGraphMinNonNegX(const BGRGraph* graph);
// The most negative and most positive per-category stacked sums.
double bgrStackedMinimum(const BGRGraph* graph);
double bgrStackedMaximum(const BGRGraph* graph);
