/*
 * Turns points of the plot box into device coordinates by multiplying row vectors with 4x4
 * matrices. bgrBuildProjection makes one projector per drawing context and rebuilds it from the
 * graph on each call; build has to run before project. The work is split over two matrices because
 * the perspective division falls between them: the first centres, flips, scales and rotates, the
 * second flips y back and returns to the plot's centre.
 */
#include "graph/projector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graph/graph.h"
#include "graph/graph_layout.h"

namespace {

// Degrees to radians as the projection has always turned them (3.141592 /
// 180, not at full precision).
constexpr double kRadiansPerDegree = 0.01745328888888889;
constexpr double kMostScale = 0.8;
constexpr double kFitGrowth = 1.3;
constexpr double kPerspectiveStep = 0.04;
constexpr double kHalf = 0.5;
constexpr int32_t kN = kBgrMatrixSize;

void identity(BGRMatrix m)
{
    std::memset(m, 0, sizeof(BGRMatrix));
    for (int32_t i = 0; i < kN; ++i)
        m[i][i] = 1;
}

// m = x * m (x on the left).
void leftMultiply(const BGRMatrix x, BGRMatrix m)
{
    bgrMatrixProduct(&x[0][0], &m[0][0], &m[0][0], kN, kN, kN);
}

double fit(double angle, double twiceDepth, double length)
{
    const double m = std::max(std::fabs(std::sin(angle) * twiceDepth + std::cos(angle) * length),
        std::fabs(std::sin(angle) * twiceDepth - std::cos(angle) * length));
    return m > length ? length / m * kFitGrowth : 1.0;
}

int32_t rounded(double v) { return static_cast<int32_t>(v + kHalf); }

}  // namespace

// a and b must not exceed 4: the loops stop there, while the copy takes a * b values from a
// scratch of 16.
void bgrMatrixProduct(
    const double* x, const double* y, double* result, int32_t a, int32_t b, int32_t c)
{
    double scratch[kN * kN] = {};
    for (int32_t i = 0; i < a && i < kN; ++i)
        for (int32_t j = 0; j < b && j < kN; ++j)
            for (int32_t k = 0; k < c; ++k)
                scratch[i * b + j] += x[i * c + k] * y[k * b + j];
    std::memcpy(result, scratch, sizeof(double) * static_cast<size_t>(a) * b);
}

int32_t bgrProjectionDepth(const BGRGraph* graph)
{
    return static_cast<int32_t>(graph->boxes.w[kBgrBoxHorzLabels] * graph->depth + kHalf);
}

int32_t BGRProjector::build(const BGRGraph* graph)
{
    const BGRBoxTable& b = graph->boxes;
    boxWidth = b.w[kBgrBoxPlotRegion];
    boxHeight = b.h[kBgrBoxPlotRegion];
    const double d = bgrProjectionDepth(graph);
    twiceDepth = 2 * d;
    halfDepth = d * kHalf;
    centreX = graph->plotCentreX;
    centreY = graph->plotCentreY;
    const double a = -graph->elevation * kRadiansPerDegree;
    const double r = graph->rotation * kRadiansPerDegree;
    s = kMostScale;
    // Elevation is fitted against the height and rotation against the width; the smallest scale
    // wins. Pies keep 0.8.
    if (graph->notPie())
        s = std::min({kMostScale, fit(a, twiceDepth, boxHeight), fit(r, twiceDepth, boxWidth)});
    // A setting of 25 gives a factor of 1, and so does a setting of 0.
    perspective = graph->perspective * kPerspectiveStep;
    if (perspective == 0)
        perspective = 1;

    BGRMatrix rx;
    identity(rx);
    rx[1][1] = std::cos(a);
    rx[1][2] = std::sin(a);
    rx[2][1] = -std::sin(a);
    rx[2][2] = std::cos(a);
    BGRMatrix ry;
    identity(ry);
    ry[0][0] = std::cos(r);
    ry[0][2] = std::sin(r);
    ry[2][0] = -std::sin(r);
    ry[2][2] = std::cos(r);
    BGRMatrix scaling;
    identity(scaling);
    scaling[0][0] = scaling[1][1] = scaling[2][2] = s;
    BGRMatrix flip;
    identity(flip);
    flip[1][1] = -1;
    BGRMatrix toCentre;
    // Points are row vectors, so translations sit in the bottom row.
    identity(toCentre);
    toCentre[3][0] = -centreX;
    toCentre[3][1] = -centreY;
    toCentre[3][2] = -halfDepth;
    BGRMatrix back;
    identity(back);
    back[3][0] = centreX;
    back[3][1] = centreY;

    // Each matrix multiplied in on the left acts earlier on a point. The resulting order is
    // centre, flip, scale, turn by elevation, turn by rotation; changing the order of these calls
    // changes the picture.
    bgrMatrixProduct(&rx[0][0], &ry[0][0], &matrix[0][0], kN, kN, kN);
    leftMultiply(scaling, matrix);
    leftMultiply(flip, matrix);
    leftMultiply(toCentre, matrix);
    bgrMatrixProduct(&flip[0][0], &back[0][0], &output[0][0], kN, kN, kN);
    return 0;
}

BGRProjected BGRProjector::project(int32_t x, int32_t y, int32_t z) const
{
    const double in[kN] = {
        static_cast<double>(x), static_cast<double>(y), static_cast<double>(z), 1};
    double turned[kN] = {};
    bgrMatrixProduct(in, &matrix[0][0], turned, 1, kN, kN);
    // The divisor grows with depth. With a depth of 100 and perspective 1, a turned z of -50 gives
    // 1, 0 gives 1.5 and 50 gives 2. Nearer points are held at 1, and a flat box skips the
    // division by zero.
    double q = twiceDepth > 0 ? (turned[2] + halfDepth) / twiceDepth * perspective * 2 + 1 : 1;
    q = std::max(q, 1.0);
    // Only x and y are divided. z keeps its depth for ordering, and the fourth value stays 1 so
    // that the move back to the centre applies in full.
    turned[0] /= q;
    turned[1] /= q;
    double out[kN] = {};
    bgrMatrixProduct(turned, &output[0][0], out, 1, kN, kN);
    return {rounded(out[0]), rounded(out[1]), rounded(out[2])};
}

int32_t bgrBuildProjection(BGRGraph* graph)
{
    BGRDrawContext* context = graph->drawContext;
    if (!context->projector) {
        context->projector = bgrNew<BGRProjector>(context);
        if (!context->projector)
            return -1;
    }
    return context->projector->build(graph);
}
