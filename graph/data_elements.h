#pragma once
// The elements the builders place for the data: a bar or column (a box
// with, for solid objects, a slanted top and side face), a pie slice, a
// filled area piece and a polyline.  Each records the hit class and
// subclass a click reports (1 the series, 2 a data point), the series'
// 1-based number and the point's (-1 for a whole series), and draws with
// the attributes of the data point or series it stands for.

#include <cstdint>
#include <vector>

#include "graph/plot_elements.h"

class BGRDisp;

// Element kind codes.
inline constexpr int32_t kBgrBarElementKind = 2;
inline constexpr int32_t kBgrPieSliceKind = 3;
inline constexpr int32_t kBgrAreaElementKind = 5;
inline constexpr int32_t kBgrPolylineKind = 19;

// Hit classes and the pie labels' subclass.
inline constexpr int32_t kBgrHitSeries = 1;
inline constexpr int32_t kBgrHitPoint = 2;
inline constexpr int32_t kBgrHitPieLabel = 12;
// The point number of an element that stands for its whole series.
inline constexpr int32_t kBgrWholeSeries = -1;

// Colour selectors of filled shapes.
inline constexpr int32_t kBgrFaceColour = 0;
inline constexpr int32_t kBgrBackColour = 1;
inline constexpr int32_t kBgrShadeColour = 2;

// Who an element stands for and how a click on it answers.
struct BGRDataHit {
    int32_t hitClass;
    int32_t subclass;
    int32_t series;
    int32_t point;
};

// Gives a plot element its hit record and the attributes it draws with.
void bgrSetDataHit(BGRPlotElement* element, const BGRDataHit& hit, BGRDisp* disp);

class BGRBarElement : public BGRPlotElement {
public:
    // A box at (x, y) top-left; `column` picks the layers of the solid
    // faces (columns: top face above the side face).
    BGRBarElement(BGRPlace place, BGRDispObject* owner, int32_t x, int32_t y, int32_t width,
        int32_t height, int32_t depth, bool solid, bool column, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrBarElementKind; }

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t depth;
    bool solid;
    bool column;
};

class BGRPieSliceElement : public BGRPlotElement {
public:
    BGRPieSliceElement(BGRPlace place, BGRDispObject* owner, int32_t cx, int32_t cy, int32_t radius,
        double endAngle, double startAngle, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrPieSliceKind; }

    int32_t cx;
    int32_t cy;
    int32_t radius;
    double endAngle;
    double startAngle;
};

class BGRAreaElement : public BGRPlotElement {
public:
    BGRAreaElement(BGRPlace place, BGRDispObject* owner, std::vector<POINT> points,
        int32_t selector, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrAreaElementKind; }

    std::vector<POINT> points;
    int32_t selector;
};

class BGRPolylineElement : public BGRPlotElement {
public:
    BGRPolylineElement(BGRPlace place, BGRDispObject* owner, std::vector<POINT> points,
        uint32_t style, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrPolylineKind; }

    std::vector<POINT> points;
    uint32_t style;
};

// The outline of a slice of radius r about (cx, cy) from angle a0 to a1:
// about one point per five pixels of arc, the centre and the start point
// again; empty when the arc is too short for one step.
std::vector<POINT> bgrSliceOutline(int32_t cx, int32_t cy, int32_t r, double a0, double a1);
// The point at angle a on the circle of radius r about (cx, cy): angle
// 1.570796 lies straight above, angles grow clockwise on the screen.
POINT bgrCirclePoint(int32_t cx, int32_t cy, double r, double a);
