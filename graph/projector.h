#pragma once
// The 3D projection of a graph: one 4x4 transform built from the graph's
// elevation, rotation, perspective and depth that turns the plot box about
// its centre, shrinks it to fit and divides by depth for perspective.  The
// rotations work with y pointing up; points come back in device
// coordinates with y pointing down and the depth that orders shapes.

#include <cstdint>

#include "graph/graph_object.h"

class BGRGraph;

inline constexpr int32_t kBgrMatrixSize = 4;
using BGRMatrix = double[kBgrMatrixSize][kBgrMatrixSize];

// The a-by-c matrix x times the c-by-b matrix y into the b-wide result
// (row-major), through a scratch, so that the result may be an operand.
void bgrMatrixProduct(
    const double* x, const double* y, double* result, int32_t a, int32_t b, int32_t c);

// A projected point: device x and y, and the depth.
struct BGRProjected {
    int32_t x;
    int32_t y;
    int32_t z;
};

class BGRProjector : public BGRObject {
public:
    explicit BGRProjector(BGRPlace place) : BGRObject(place) { }
    // The transform from the graph's settings and layout; 0.
    int32_t build(const BGRGraph* graph);
    BGRProjected project(int32_t x, int32_t y, int32_t z) const;
    double scale() const { return s; }

    BGRMatrix matrix = {};
    BGRMatrix output = {};
    double boxWidth = 0;
    double boxHeight = 0;
    double twiceDepth = 0;
    double perspective = 0;
    double centreX = 0;
    double centreY = 0;
    double halfDepth = 0;
    double s = 0;
};

// The graph's projector, made in its drawing context when it has none and
// built from its settings: 0; -1 when memory runs out.
int32_t bgrBuildProjection(BGRGraph* graph);
// The depth D of the 3D plot box: the category labels' width times the
// depth factor, rounded.
int32_t bgrProjectionDepth(const BGRGraph* graph);
