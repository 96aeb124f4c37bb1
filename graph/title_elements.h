#pragma once
// The graph title and the axis titles as text elements, the background,
// the outline of each selectable layout box, and the hit tests that answer
// which element lies under a point.

#include <cstdint>

#include "graph/draw_context.h"
#include "graph/graph_value.h"

class BGRGraph;
class BGRSeries;

// Element codes.
enum BGRElementCode : int32_t {
    kBgrCodeTitle = 4,
    kBgrCodeSeriesTitle = 5,
    kBgrCodeCategoryTitle = 6,
    kBgrCodeValuesTitle = 7,
    kBgrCodeLegend = 8,
    kBgrCodeSeriesAxis = 9,
    kBgrCodeCategoryAxis = 10,
    kBgrCodeValuesAxis = 11,
    kBgrCodeInvertNothing = 12,
};

inline constexpr int32_t kBgrOutlinePoints = 5;

// A text drawn flat at a position inside a layout box; it hits inside the
// box.
class BGRTextElement : public BGRElement {
public:
    // Takes the value.
    BGRTextElement(BGRPlace place, BGRDrawContext* context, BGRDispObject* owner, int32_t code,
        BGRValue* value, POINT position, RECT box);
    ~BGRTextElement() override;
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return code; }

    BGRValue* value;
    POINT position;
    RECT box;
};

// The base of the elements that draw data: the series and 1-based point.
class BGRDataElement : public BGRElement {
public:
    BGRDataElement(BGRPlace place, BGRDrawContext* context, BGRDispObject* owner, int32_t code,
        BGRSeries* series, int32_t point)
        : BGRElement(place, context, owner, code, 0, 0, 0), series(series), point(point)
    {
    }

    BGRSeries* series;
    int32_t point;
};

// The title element (code 4) in box 0: 0; -1 without display value.
int32_t bgrMakeTitleElement(BGRGraph* graph);
// The horizontal and vertical axis titles (codes 6 and 7, exchanged for
// bars) in boxes 3 and 4: 0 (also without work for a pie); -1.
int32_t bgrMakeHorzAxisTitle(BGRGraph* graph);
int32_t bgrMakeVertAxisTitle(BGRGraph* graph);
// Fills (0, 0, W, H) with the back colour, framed with the colour when the
// graph has a frame; 0.
int32_t bgrFillBackground(BGRGraph* graph, HDC dc);
// The five points of a box's outline offset by (dx, dy): 0; -1.
int32_t bgrElementOutline(
    BGRGraph* graph, int32_t box, int32_t dx, int32_t dy, POINT out[kBgrOutlinePoints]);
// Inverts the outline of an element code (4 to 11; 12 does nothing): 0; -1.
int32_t bgrInvertElement(BGRGraph* graph, HDC dc, int32_t dx, int32_t dy, int32_t code);
// The axis whose label band holds the point: 0, the code written only on a
// hit.
int32_t bgrHitTestAxes(BGRGraph* graph, int32_t x, int32_t y, int32_t* code);
// The element under the point with its series and point numbers (0 when
// not a data element): 0 on a hit; the axes' answer otherwise.
int32_t bgrHitTestGraph(
    BGRGraph* graph, POINT point, int32_t* code, int32_t* series, int32_t* pointNumber);
int32_t bgrHitTestCode(BGRGraph* graph, POINT point, int32_t* code);
