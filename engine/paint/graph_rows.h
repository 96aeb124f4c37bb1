#pragma once
// Graph data from report rows: builds the engine graph of a graph control
// from the control's attributes and the rows of its range (all rows, the
// rows shown, or the group of the current row at a level), with one series
// per series value and one data point per category (rows gathered or
// sorted by category when the value aggregates "for graph"), and keeps it
// in the control's cache.  The engine is reached through rfGraphEngine().

#include <cstdint>

#include "platform/base/handles.h"

class BGRGraph;
struct RFObjectRecord;
struct RFReportRecord;
struct RFValueCell;

// The graph of a graph control for the row being painted (`row` from 0,
// below 0 the report's evaluation row), sized `width` by `height` pixels
// for the device context, through the control's object (RFGraphGob::
// BuildGraph, defined with it here): from the cache when its range is all
// rows and the rows did not change, else built.  Null for another control
// or one without object, when the engine is not installed or cannot make a
// graph.  The report's evaluation row is as before on return.
BGRGraph* rfBuildGraphData(RFReportRecord* report, RFObjectRecord* control, int32_t row,
    int32_t width, int32_t height, HDC dc);

// The engine's numbers of the report's codes: graph type, line style, tic
// type.
int32_t rfGraphEngineType(int32_t reportType);
int32_t rfGraphLineStyle(int32_t style);
int32_t rfGraphTicType(int32_t type);
// The height of a text part's font in pixels for the device (negative: a
// character height from points) from its "font.height" cell.
int32_t rfGraphFontHeight(RFReportRecord* report, HDC dc, RFValueCell* height);
