#pragma once
// The filled polygons and polylines the data elements are drawn as, with
// the hit tests a click on them takes: near a segment (two pixels either
// side), inside a polygon (winding rule).  A hidden shape draws nothing
// but still answers hit tests.  A polyline's pen width is kept in inches
// on printers and metafiles by scaling it from the screen's resolution to
// the target's.

#include <cstdint>
#include <vector>

#include "graph/draw_context.h"

class BGRDisp;
class BGRPlotElement;

// How near a click must come to a line, in pixels.
inline constexpr int32_t kBgrHitSlack = 2;

// Whether the point lies within two pixels of the segment from a to b.
bool bgrSegmentHit(POINT point, POINT a, POINT b);
// Whether the point lies inside the polygon by the winding rule (the
// outline need not repeat its first point).
bool bgrPolygonHit(POINT point, const POINT* points, int32_t count);
// The rectangle holding the points, edges included.
RECT bgrPointsBounds(const POINT* points, int32_t count);
// The pen style word with its width scaled from the screen's vertical
// resolution to the target's (styles 5, 88 and 99 stay as they are).
uint32_t bgrScaleLineStyle(uint32_t style, int32_t targetDpi, int32_t screenDpi);

class BGRPolyShape : public BGRShape {
public:
    // The shape of the element in its layer, drawn with the display block
    // (null: the element's) in the colour the selector picks.
    BGRPolyShape(BGRPlace place, BGRPlotElement* element, std::vector<POINT> points,
        int32_t selector, int32_t layer);

    std::vector<POINT> points;
    int32_t selector;
    RECT bounds;
};

class BGRPolygonShape : public BGRPolyShape {
public:
    using BGRPolyShape::BGRPolyShape;
    void draw(HDC reference, HDC target, BGRDCState* state) override;
    // Polygons that follow in the list with the same attributes and colour
    // (the bars of one series) are filled and outlined by one call.
    BGRListNode* drawFrom(
        BGRListNode* entry, HDC reference, HDC target, BGRDCState* state) override;
    int32_t kind() const override;
    bool hitTest(POINT point) const override;
};

// A polyline; its selector is the pen style word.
class BGRPolylineShape : public BGRPolyShape {
public:
    using BGRPolyShape::BGRPolyShape;
    void draw(HDC reference, HDC target, BGRDCState* state) override;
    int32_t kind() const override;
    bool hitTest(POINT point) const override;
};
