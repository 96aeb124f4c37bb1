#pragma once
// What every data builder reads of a graph: the plot area and the category
// axis' length, the leading overlay series, a data point's number, pixel,
// attributes, line style and symbol, the origin line of the values axis,
// and the lines and markers the builders place for points.

#include <cstdint>

#include "graph/data_elements.h"

class BGRAxis;
class BGRDataPoint;
class BGRGraph;
class BGRSeries;
class BGRSymbolBitmap;
class BGRValue;

// The first layer of the bars, columns, areas and 3D rows; the layer step
// between bars.
inline constexpr int32_t kBgrFirstDataLayer = 75000;
// Rounding by adding a half before truncation.
inline constexpr double kBgrHalf = 0.5;

// Layout box 9 and the width of box 6.
struct BGRPlotTerms {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t axisLength;
    int32_t right() const { return left + width; }
    int32_t bottom() const { return top + height; }
};
BGRPlotTerms bgrPlotTerms(const BGRGraph* graph);

// The number of series from the first on that are overlay series.
int32_t bgrCountLeadingOverlays(const BGRGraph* graph);
// Whether the point exists, is not null and has a value.
bool bgrPointDrawn(const BGRDataPoint* point);
// The point's value as a number, or `otherwise` when it is none.
double bgrPointNumber(const BGRDataPoint* point, double otherwise);
// The pixel of a value between the values axis' ends a (minimum) and b.
int32_t bgrValuePixel(const BGRAxis* axis, const BGRValue* value, int32_t a, int32_t b);
// The pixel of the origin between a (minimum) and b; outside the range
// the end nearer to 0: b when the maximum is below 0, else a.
int32_t bgrOriginBetween(const BGRAxis* axis, int32_t a, int32_t b);
// The attributes the point draws with (its own, else its series').
BGRDisp* bgrPointDrawDisp(BGRDataPoint* point);
// The point's line style word: 88 resolved to its series'.
uint32_t bgrPointLineStyle(const BGRDataPoint* point);
// The point's symbol (88: its series'), or null for none.
const BGRSymbolBitmap* bgrPointSymbolBitmap(const BGRDataPoint* point);
// Whether a style word draws no line (style 5).
bool bgrNoLine(uint32_t style);
// The markers' side: (graph width + graph height) / 100.
int32_t bgrMarkerSide(const BGRGraph* graph);

// A line of the data from one point to another in a style, hit near it,
// in the layer; null when it cannot be made.
BGRLineElement* bgrPlaceDataLine(BGRDispObject* owner, BGRDisp* disp, POINT from, POINT to,
    uint32_t style, const BGRDataHit& hit, int32_t layer);
// The point's marker centred at (x, y) when it has a symbol; null when
// none is placed.
BGRMarkerElement* bgrPlacePointMarker(BGRGraph* graph, BGRDataPoint* point, int32_t x, int32_t y,
    const BGRDataHit& hit, int32_t layer);

// The colour with each of red, green and blue halved, the top byte kept.
uint32_t bgrShadeColor(uint32_t colour);
