#pragma once
// The graph engine's function interface: plain functions with the graph
// first and a 32-bit result (a double where a value is read) through which
// the graph control, the painter, the web renderers and the host's calls
// make a graph, set it up, give it series and data points and destroy it.
// Results: 0 done, 1 unchanged or clamped, negative codes for errors;
// series and data points count from 1.  Every setter marks the graph for
// rebuild unless it says otherwise; none draws.

#include <cstdint>

#include "graph/axis.h"
#include "graph/graph.h"

struct MemContext;

// Life cycle.  A graph for a graph control in a fresh sub-pool of the
// context, made the current one, with the defaults of a new graph (2D
// columns, black on white with a grey shade, legend below, framed); null
// when the sub-pool or the object cannot be made (a failed object also
// clears the current graph).
BGRGraph* bgrCreateForGob(
    void* owner, MemContext* context, HWND window, int32_t width, int32_t height);
// The graph most recently created.
BGRGraph* bgrGetCurrentGraph();
// Frees the graph with its sub-pool: 0; -1 for a null graph.
int32_t bgrDestroy(BGRGraph* graph);
// Drops the pending elements and the cached drawing (marking the graph); 0.
int32_t bgrReleaseDrawing(BGRGraph* graph);

// The type: 0; 1 when it is the current one; -1 outside 0 to 16.
int32_t bgrSetGraphType(BGRGraph* graph, int32_t type);
int32_t bgrGetGraphType(const BGRGraph* graph);
int32_t bgrGet3D(const BGRGraph* graph);
int32_t bgrSetSolid(BGRGraph* graph, int32_t flag);
int32_t bgrGetSolid(const BGRGraph* graph);
int32_t bgrGetStacked(const BGRGraph* graph);
int32_t bgrGetFrame(const BGRGraph* graph);

// Colours: 0 changed, 1 unchanged, -1 without display attributes; the
// getters answer the resolved colour (0 without attributes).
int32_t bgrSetColor(BGRGraph* graph, uint32_t colour);
int32_t bgrSetBackColor(BGRGraph* graph, uint32_t colour);
int32_t bgrSetShadeColor(BGRGraph* graph, uint32_t colour);
uint32_t bgrGetColor(BGRGraph* graph);
uint32_t bgrGetBackColor(BGRGraph* graph);
uint32_t bgrGetShadeColor(BGRGraph* graph);
// The fill pattern of the graph and its three colours: 0; 1 unchanged; -1
// without display attributes.
int32_t bgrSetFillPattern(BGRGraph* graph, int32_t pattern);
int32_t bgrGetFillPattern(const BGRGraph* graph);

// Bar overlap in percent (bar and column kinds only, else -1).
int32_t bgrSetOverlapPercent(BGRGraph* graph, int16_t percent);
int32_t bgrGetElevation(const BGRGraph* graph);
int32_t bgrGetRotation(const BGRGraph* graph);
int32_t bgrGetPerspective(const BGRGraph* graph);
int32_t bgrGetPieDiameter(const BGRGraph* graph);

// The legend placement (0 none, 1 and 2 beside, 3 and 4 above or below).
int32_t bgrSetLegend(BGRGraph* graph, int32_t placement);
int32_t bgrGetLegend(const BGRGraph* graph);
int32_t bgrSetTitle(BGRGraph* graph, const WCHAR* text);
// The title text (empty when none).
const WCHAR* bgrGetTitle(BGRGraph* graph);
int32_t bgrGetPlotNullData(const BGRGraph* graph);
int32_t bgrSetCategorySort(BGRGraph* graph, int32_t order);
int32_t bgrGetCategorySort(const BGRGraph* graph);
int32_t bgrGetSeriesSort(const BGRGraph* graph, int32_t* out);

// Axis data types 1 to 5: -1 while the data types are not settable, -2
// without axis, 1 unchanged, else the axis's change.
int32_t bgrSetSeriesDataType(BGRGraph* graph, int32_t type);
int32_t bgrSetCategoryDataType(BGRGraph* graph, int32_t type);
int32_t bgrSetValuesDataType(BGRGraph* graph, int32_t type);
// The type through `out`: 0; -1 without axis.
int32_t bgrGetSeriesDataType(const BGRGraph* graph, int32_t* out);
int32_t bgrGetCategoryDataType(const BGRGraph* graph, int32_t* out);
int32_t bgrGetValuesDataType(const BGRGraph* graph, int32_t* out);
// The data type of axis 0 to 2 whatever the settable flag: -1 for a null
// graph; the series axis changes nothing (1 for type 1, else 0); refused
// types answer 0 with nothing changed; otherwise the data the type no
// longer fits is emptied and the type set; 1.
int32_t bgrChangeAxisDataType(BGRGraph* graph, int32_t axis, int32_t type);
int32_t bgrSetDataTypesSettable(BGRGraph* graph, int32_t flag);
int32_t bgrSetDiscardTextReport(BGRGraph* graph);

// Sample data: the numbered sample (three series with the flag, else one),
// and the named sample set; 0 or a negative result of adding a series.
int32_t bgrSetSampleData(BGRGraph* graph, int32_t three);
int32_t bgrSetSampleSet(BGRGraph* graph);
int32_t bgrSetUserValue(BGRGraph* graph, int32_t value);
int32_t bgrGetUserValue(const BGRGraph* graph);
// Clears data (0 series and categories, 1 series, 2 points and categories,
// 3 points) and drops the pending elements: 0; -1 for another value.
int32_t bgrClearData(BGRGraph* graph, int32_t what);

// Axis settings, addressed by axis number 0 (series), 1 (category) or 2
// (values); another number answers -1 (getters 0).
int32_t bgrSetAxisAutoScale(BGRGraph* graph, int32_t axis, int32_t flag);
int32_t bgrGetAxisAutoScale(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisDropLines(BGRGraph* graph, int32_t axis, int32_t style);
int32_t bgrGetAxisDropLines(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisFrame(BGRGraph* graph, int32_t axis, int32_t style);
int32_t bgrGetAxisFrame(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisLabel(BGRGraph* graph, int32_t axis, const WCHAR* text);
const WCHAR* bgrGetAxisLabel(BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisDisplayEveryNLabels(BGRGraph* graph, int32_t axis, int16_t count);
int32_t bgrGetAxisDisplayEveryNLabels(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisMajorDivisions(BGRGraph* graph, int32_t axis, int16_t count);
int32_t bgrGetAxisMajorDivisions(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisMinorDivisions(BGRGraph* graph, int32_t axis, int16_t count);
int32_t bgrGetAxisMinorDivisions(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisMajorGridLine(BGRGraph* graph, int32_t axis, int32_t style);
int32_t bgrGetAxisMajorGridLine(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisMinorGridLine(BGRGraph* graph, int32_t axis, int32_t style);
int32_t bgrGetAxisMinorGridLine(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisMajorTic(BGRGraph* graph, int32_t axis, int32_t type);
int32_t bgrGetAxisMajorTic(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisMinorTic(BGRGraph* graph, int32_t axis, int32_t type);
int32_t bgrGetAxisMinorTic(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisOriginLine(BGRGraph* graph, int32_t axis, int32_t style);
int32_t bgrGetAxisOriginLine(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisPrimaryLine(BGRGraph* graph, int32_t axis, int32_t style);
int32_t bgrGetAxisPrimaryLine(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisSecondaryLine(BGRGraph* graph, int32_t axis, int32_t style);
int32_t bgrGetAxisSecondaryLine(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisRoundTo(BGRGraph* graph, int32_t axis, double value);
double bgrGetAxisRoundTo(const BGRGraph* graph, int32_t axis);
// 0 always taken; string axes take 9, numeric 8, date-time 1 to 7, date 1
// to 3, time 4 to 7; other codes -1.  Does not mark the graph.
int32_t bgrSetAxisRoundToUnit(BGRGraph* graph, int32_t axis, int32_t unit);
int32_t bgrGetAxisRoundToUnit(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisScaleType(BGRGraph* graph, int32_t axis, int32_t type);
int32_t bgrGetAxisScaleType(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisScaleValue(BGRGraph* graph, int32_t axis, int32_t value);
int32_t bgrGetAxisScaleValue(const BGRGraph* graph, int32_t axis);
int32_t bgrSetAxisShadeBackEdge(BGRGraph* graph, int32_t axis, int32_t flag);
int32_t bgrGetAxisShadeBackEdge(const BGRGraph* graph, int32_t axis);
double bgrGetAxisMinimum(const BGRGraph* graph, int32_t axis);
double bgrGetAxisMaximum(const BGRGraph* graph, int32_t axis);
// The whole axis through the settings record.
int32_t bgrSetAxisSettings(BGRGraph* graph, int32_t axis, const BGRAxisSettings* settings);
int32_t bgrGetAxisSettings(BGRGraph* graph, int32_t axis, BGRAxisSettings* settings);
// A bound as text into the buffer (cleared first); null for string axes.
WCHAR* bgrGetAxisMinText(BGRGraph* graph, int32_t axis, WCHAR* buffer, int32_t size);
WCHAR* bgrGetAxisMaxText(BGRGraph* graph, int32_t axis, WCHAR* buffer, int32_t size);

// Series and data points.  The number of the series of that name (added
// when absent); -1 for a negative position.
int32_t bgrAddSeries(BGRGraph* graph, const WCHAR* name, int32_t position);
// The first series of that name, else -1.
int32_t bgrFindSeries(BGRGraph* graph, const WCHAR* name);
int32_t bgrDeleteSeries(BGRGraph* graph, int32_t series);
BGRSeries* bgrGetSeries(const BGRGraph* graph, int32_t series);
int32_t bgrGetSeriesCount(const BGRGraph* graph);
// The larger of the category count and the longest series.
int32_t bgrGetPointCountMax(const BGRGraph* graph);
// Inserts before / sets at `point` (0 appends) a value in the category of
// that text: the point number, -1 on error; the setter answers 0.
int32_t bgrInsertDataPoint(
    BGRGraph* graph, int32_t series, int32_t point, double value, const WCHAR* category);
int32_t bgrSetDataPoint(
    BGRGraph* graph, int32_t series, int32_t point, double value, const WCHAR* category);
// Scatter points of numbers (type 2); type 3 answers -3, others -2.
int32_t bgrInsertDataPointXY(
    BGRGraph* graph, int32_t series, int32_t point, double x, double y, int32_t type);
int32_t bgrSetDataPointXY(
    BGRGraph* graph, int32_t series, int32_t point, double x, double y, int32_t type);
// 0, also beyond the last point; -1 for a bad series or a point below 1.
int32_t bgrSetDataPointNull(BGRGraph* graph, int32_t series, int32_t point);
int32_t bgrDeleteDataPoint(BGRGraph* graph, int32_t series, int32_t point);
// which 0: the category (x) as a number, 1: the value, 2: the series
// number; the point number for what is no number, 0.0 when missing.
double bgrGetDataPointValue(const BGRGraph* graph, int32_t series, int32_t point, int32_t which);
// which 0: the category's text, 1: the value's text, 2: the series name;
// null when missing.  Formatted texts live in a shared buffer.
const WCHAR* bgrGetDataPointText(BGRGraph* graph, int32_t series, int32_t point, int32_t which);
double bgrGetSeriesTotal(const BGRGraph* graph, int32_t series);
double bgrGetMaxValue(const BGRGraph* graph);
double bgrGetMinValue(const BGRGraph* graph);
double bgrHasSeries(const BGRGraph* graph);
// A point's own colour and shade colour, else 0; in a pie a point drawn in
// its series' colour answers the default colour of its number, and half of
// it as shade.
uint32_t bgrGetDataPointColor(BGRGraph* graph, int32_t series, int32_t point);
uint32_t bgrGetDataPointShadeColor(BGRGraph* graph, int32_t series, int32_t point);

// Hit tests: the part code (and the series and point numbers of a data or
// legend element) under the point, else the axis area's: 0.
int32_t bgrHitTest(BGRGraph* graph, POINT point, int32_t* part, int32_t* series, int32_t* number);
int32_t bgrHitTestPart(BGRGraph* graph, POINT point, int32_t* part);
// Inverts the outline of a part (codes 4 to 11; 12 does nothing) in the
// window's DC as selection feedback: 0; -1 for other codes.
int32_t bgrInvertArea(BGRGraph* graph, HWND window, int32_t dx, int32_t dy, int32_t part);

// The hidden text report's window handed to a host window that keeps it
// from then on: 0; -1 when it cannot be built.  The column of a text
// part's display field in it.
int32_t bgrTakeTextReport(BGRGraph* graph, HWND parent, HWND* out, int32_t kind);
int32_t bgrGetTextReportColumn(const BGRGraph* graph, int32_t part);
