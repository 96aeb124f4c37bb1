#pragma once
// The elements of 3D graphs, whose points are world coordinates (x and y
// in the plot's pixels, z the depth behind its front plane) projected by
// the graph's projector at every paint: the 3D bar (a box of six faces
// over eight shared corners), the ribbon between two points of a 3D line
// and the 3D line (drop lines and the invisible lines that make the
// points of a 3D line clickable).  Their shapes are ordered by layer like
// every other, the layers of the faces making far faces paint first.

#include <array>
#include <cstdint>
#include <vector>

#include "graph/plot_elements.h"
#include "graph/projector.h"

// Element kind codes.
inline constexpr int32_t kBgrBar3DKind = 9;
inline constexpr int32_t kBgrPieSlice3DKind = 11;
inline constexpr int32_t kBgrLine3DKind = 12;
inline constexpr int32_t kBgrLeader3DKind = 15;
inline constexpr int32_t kBgrRibbon3DKind = 17;
inline constexpr int32_t kBgrArea3DKind = 18;

// One corner of a solid: where it lies and where it was last projected; a
// fixed corner is a device point already and stays where it is.
struct BGRCorner {
    int32_t x;
    int32_t y;
    int32_t z;
    BGRProjected at;
    bool fixed = false;
};

// A face or line through corners of its element, projected before it is
// ordered and drawn; a polygon hits inside (winding rule), a line within
// two pixels.
class BGRShape3D : public BGRShape {
public:
    BGRShape3D(BGRPlace place, BGRPlotElement* element, std::vector<BGRCorner*> corners,
        int32_t selector, int32_t layer, bool filled);
    void prepare() override;
    void draw(HDC reference, HDC target, BGRDCState* state) override;
    int32_t kind() const override;
    bool hitTest(POINT point) const override;

    std::vector<BGRCorner*> corners;
    std::vector<POINT> projected;
    int32_t selector;  // colour selector, or the line's pen style word
    bool filled;
    RECT bounds{};
};

class BGRBar3DElement : public BGRPlotElement {
public:
    // The box from (x, y) on its bottom edge up by `height`, right by
    // `width` and back by `depth` from z.
    BGRBar3DElement(BGRPlace place, BGRDispObject* owner, int32_t x, int32_t y, int32_t z,
        int32_t width, int32_t height, int32_t depth, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrBar3DKind; }

    int32_t x;
    int32_t y;
    int32_t z;
    int32_t width;
    int32_t height;
    int32_t depth;
    // P1 to P8: the front corners (x0 y0, x0 y1, x1 y1, x1 y0), then the
    // back ones in the same order.
    std::array<BGRCorner, 8> corners{};
};

class BGRRibbon3DElement : public BGRPlotElement {
public:
    BGRRibbon3DElement(BGRPlace place, BGRDispObject* owner, POINT from, POINT to, int32_t z,
        int32_t thickness, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrRibbon3DKind; }

    POINT from;
    POINT to;
    int32_t z;
    int32_t thickness;
    std::array<BGRCorner, 4> corners{};
};

// A piece of a 3D area: its outline (closed) as the front face at depth z
// and a side face back to z + thickness along each edge of the outline,
// the sides one layer behind the front.
class BGRArea3DElement : public BGRPlotElement {
public:
    BGRArea3DElement(BGRPlace place, BGRDispObject* owner, std::vector<POINT> outline, int32_t z,
        int32_t thickness, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrArea3DKind; }

    std::vector<POINT> outline;
    int32_t z;
    int32_t thickness;
    std::vector<BGRCorner> corners;  // the outline at z, then at z + thickness
};

// The colour selector of the side face along an edge of a 3D area: the
// background colour for an edge running right to left, the shade colour
// for one that climbs while the first edge falls or falls while the first
// does not, else the colour.
int32_t bgrAreaSideSelector(POINT from, POINT to, POINT firstFrom, POINT firstTo);

// A slice of a 3D pie: its top face at depth z (the front plane), its
// rim down to z + thickness in strips of two triangles (about one per five
// pixels of arc) and its two cut sides; the rim and the sides in the
// shade colour.
class BGRPieSlice3DElement : public BGRPlotElement {
public:
    BGRPieSlice3DElement(BGRPlace place, BGRDispObject* owner, int32_t cx, int32_t cy, int32_t z,
        int32_t thickness, int32_t radius, double startAngle, double endAngle, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrPieSlice3DKind; }

    int32_t cx;
    int32_t cy;
    int32_t z;
    int32_t thickness;
    int32_t radius;
    double startAngle;
    double endAngle;
    // The centres (front, back), then the rim's front and back points from
    // the start angle to the end angle.
    std::vector<BGRCorner> corners;
    int32_t segments = 0;
    int32_t triangles = 0;
};

class BGRLine3DElement : public BGRPlotElement {
public:
    BGRLine3DElement(BGRPlace place, BGRDispObject* owner, BGRCorner from, BGRCorner to,
        uint32_t style, int32_t layer);
    void buildShapes(bool drawNow) override;
    int32_t kind() const override { return kBgrLine3DKind; }

    std::array<BGRCorner, 2> corners;
    uint32_t style;
};

// A leader whose start is a device point and whose end is projected (the
// leaders of 3D pie labels).
class BGRLeader3DElement : public BGRLine3DElement {
public:
    BGRLeader3DElement(
        BGRPlace place, BGRDispObject* owner, POINT start, BGRCorner end, int32_t layer);
    int32_t kind() const override { return kBgrLeader3DKind; }
};
