#pragma once
// Series and their data points as far as their style goes: the symbol at
// the points of line and scatter graphs, the line style, the overlay flag,
// colours and fill pattern of their own, and a pie slice's offset.  A data
// point takes its series' style unless it was given one.

#include <cstdint>

#include "graph/disp_object.h"
#include "graph/graph_string.h"
#include "graph/ptr_array.h"
#include "graph/symbols.h"

class BGRGraph;
class BGRSeries;
class BGRValue;

// Base kinds.
inline constexpr int32_t kBgrLastBarKind = 10;
inline constexpr int32_t kBgrPieKind = 12;
// The line style of a data point that takes its series'.
inline constexpr uint32_t kBgrSeriesLineStyle = 88;
inline constexpr int32_t kBgrMaxSliceOffset = 500;
inline constexpr int32_t kBgrSortDescending = 2;

class BGRDataPoint : public BGRDispObject {
public:
    // A null point without values, taking its series' symbol and line style.
    BGRDataPoint(BGRPlace place, BGRSeries* series);
    BGRDataPoint(const BGRDataPoint&) = delete;
    ~BGRDataPoint() override;
    int32_t kind() const override { return kBgrKindDataPoint; }

    BGRSeries* series;
    int32_t null = 1;
    int32_t symbolCode = kBgrSeriesSymbol;
    BGRString symbolName;
    BGRSymbolRef* symbol = nullptr;
    uint32_t lineStyle = kBgrSeriesLineStyle;
    BGRDisp* own = nullptr;  // attributes given or made here
    bool ownMade = false;
    int32_t sliceOffset = 0;
    // The category or x value and the y value, owned.
    BGRValue* x = nullptr;
    BGRValue* y = nullptr;
};

class BGRSeries : public BGRDispObject {
public:
    BGRSeries(BGRPlace place, BGRGraph* graph, const WCHAR* name);
    BGRSeries(const BGRSeries&) = delete;
    // Destroys its points.
    ~BGRSeries() override;
    int32_t kind() const override { return kBgrKindSeries; }

    BGRGraph* graph;
    BGRString name;
    BGRPtrArray points;  // BGRDataPoint, aligned with the categories
    int32_t symbolCode = kBgrNoSymbol;
    BGRString symbolName;
    BGRSymbolRef* symbol = nullptr;
    uint32_t lineStyle = kBgrPenNone;
    BGRDisp* own = nullptr;
    bool ownMade = false;
    int32_t overlay = 0;
};

// Symbol setters of a point or series: -1 for code 77 (named bitmaps go
// through the bitmap setter); 0; -2 when the bitmap cannot be had.
int32_t bgrPointSetSymbol(BGRDataPoint* point, int32_t code);
int32_t bgrPointSetSymbolBitmap(BGRDataPoint* point, const WCHAR* name);
int32_t bgrSeriesSetSymbol(BGRSeries* series, int32_t code);
int32_t bgrSeriesSetSymbolBitmap(BGRSeries* series, const WCHAR* name);
// The object's attributes of its own, made on demand as a copy of those it
// was given or shares; null when none can be made.
BGRDisp* bgrPointOwnDisp(BGRDataPoint* point);
BGRDisp* bgrSeriesOwnDisp(BGRSeries* series);
// The attributes a point or series draws with.
BGRDisp* bgrPointEffectiveDisp(BGRDataPoint* point);
BGRDisp* bgrSeriesEffectiveDisp(BGRSeries* series);
// The first colour of the series' attributes, resolved; 0 without.
uint32_t bgrSeriesFillColor(BGRSeries* series);
// The overlay flag, for bar, column and area graphs with the line style and
// symbol of the series index: 0; cleared with 1 for other graphs.
int32_t bgrSetOverlay(BGRSeries* series, int32_t flag, int32_t index);

// Orders two series by name for the sort order the context points at
// (descending for 2).
int32_t bgrCompareSeriesNames(void* order, void* a, void* b);

// Through the graph, with 1-based series and point indexes: the answers the
// graph engine's function interface gives.
int32_t bgrGetSeriesSymbol(BGRGraph* graph, int32_t s, int32_t* out);
int32_t bgrGetSeriesLineStyle(BGRGraph* graph, int32_t s, uint32_t* out);
int32_t bgrGetSeriesOverlay(BGRGraph* graph, int32_t s, int32_t* out);
int32_t bgrGetSeriesFillColor(BGRGraph* graph, int32_t s, uint32_t* out);
const WCHAR* bgrGetSeriesSymbolName(BGRGraph* graph, int32_t s);
int32_t bgrSetSeriesSymbol(BGRGraph* graph, int32_t s, int32_t code);
int32_t bgrSetSeriesSymbolBitmap(BGRGraph* graph, int32_t s, const WCHAR* name);
int32_t bgrSetSeriesLineStyle(BGRGraph* graph, int32_t s, uint32_t style);
int32_t bgrSetSeriesOverlay(BGRGraph* graph, int32_t s, int32_t flag);
int32_t bgrSetSeriesFillColor(BGRGraph* graph, int32_t s, uint32_t colour);
// Replaces the attributes a series or point draws with by the given ones
// (which it does not own), destroying those made here; 0, -1 for a bad index.
int32_t bgrSetSeriesDisp(BGRGraph* graph, int32_t s, BGRDisp* disp);
int32_t bgrSetPointDisp(BGRGraph* graph, int32_t s, int32_t p, BGRDisp* disp);
int32_t bgrGetPointSymbol(BGRGraph* graph, int32_t s, int32_t p, int32_t* out);
int32_t bgrGetPointLineStyle(BGRGraph* graph, int32_t s, int32_t p, uint32_t* out);
int32_t bgrGetPointSliceOffset(BGRGraph* graph, int32_t s, int32_t p, int32_t* out);
int32_t bgrGetPointFillColor(BGRGraph* graph, int32_t s, int32_t p, uint32_t* out);
const WCHAR* bgrGetPointSymbolName(BGRGraph* graph, int32_t s, int32_t p);
int32_t bgrSetPointSymbol(BGRGraph* graph, int32_t s, int32_t p, int32_t code);
int32_t bgrSetPointSymbolBitmap(BGRGraph* graph, int32_t s, int32_t p, const WCHAR* name);
int32_t bgrSetPointLineStyle(BGRGraph* graph, int32_t s, int32_t p, uint32_t style);
int32_t bgrSetPointSliceOffset(BGRGraph* graph, int32_t s, int32_t p, int32_t offset);
int32_t bgrSetPointFillColor(BGRGraph* graph, int32_t s, int32_t p, uint32_t colour);
