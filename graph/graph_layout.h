#pragma once
// The layout of a graph: its rectangle divided into the title, legend,
// plot region, the titles and label bands of the three axes and the plot
// area, font sizes and tic lengths that follow the graph's size, titles and
// labels that shrink their fonts to fit, and the bar and column geometry
// the element builders use.

#include <cstdint>

#include "graph/graph.h"
#include "platform/base/handles.h"

class BGRAxis;

// The boxes.
enum BGRBox : int32_t {
    kBgrBoxTitle = 0,
    kBgrBoxLegend = 1,
    kBgrBoxPlotRegion = 2,
    kBgrBoxHorzTitle = 3,
    kBgrBoxVertTitle = 4,
    kBgrBoxSeriesTitle = 5,
    kBgrBoxHorzLabels = 6,
    kBgrBoxVertLabels = 7,
    kBgrBoxSeriesLabels = 8,
    kBgrBoxPlot = 9,
};

// No room for the plot.
inline constexpr int32_t kBgrNoRoom = 1001;

void bgrClearBoxes(BGRBoxTable* boxes);
void bgrSetBox(
    BGRBoxTable* boxes, int32_t box, int32_t x, int32_t y, int32_t width, int32_t height);
void bgrSetBoxX(BGRBoxTable* boxes, int32_t box, int32_t x);
void bgrSetBoxY(BGRBoxTable* boxes, int32_t box, int32_t y);

// The margins: 8 percent of the width and of the height, rounded.
void bgrSetMargins(BGRGraph* graph);
// Font heights and tic lengths from the size; 0.
int32_t bgrSetFontSizes(BGRGraph* graph);
// The values axis for bars, else the category axis; and the other one.
BGRAxis* bgrHorizontalAxis(const BGRGraph* graph);
BGRAxis* bgrVerticalAxis(const BGRGraph* graph);
// The tic allowance: major tic length × 3 / 2.
int32_t bgrTicAllowance(const BGRAxis* axis);
// The boxes on the DC: 0; 1001 without room for the plot; -1 when the
// title cannot be read or the legend placement is not 0 to 4.
int32_t bgrLayout(BGRGraph* graph, HDC dc);
// The front half of a build: margins, axis ranges, font sizes, the hidden
// report with the graph's values, and the layout on a memory DC.  The
// layout's answer, or the hidden report's failure.
int32_t bgrPrepareLayout(BGRGraph* graph);
int32_t bgrMeasureAxisTitle(BGRAxis* axis, HDC dc, int32_t* width, int32_t* height);
int32_t bgrMeasurePieLabels(BGRGraph* graph, HDC dc, int32_t* width, int32_t* height);
// The widest and tallest legend entry (series names, categories for a
// pie) through the legend's display field: 0; -1 without hidden report.
int32_t bgrMeasureLegend(BGRGraph* graph, HDC dc, int32_t* width, int32_t* height);

// Bar and column geometry over a length.
double bgrBarWidth(const BGRGraph* graph, double length);
double bgrBarGroupWidth(const BGRGraph* graph, double length);
double bgrBarGroupGap(const BGRGraph* graph, double length);
double bgrBarPitch(const BGRGraph* graph, double length);
double bgrSeriesDepth(const BGRGraph* graph, double length);
int32_t bgrWithSpacing(const BGRGraph* graph, double x);
int32_t bgrSolidDepthOffset(const BGRGraph* graph, double* out);
int32_t bgrDepthPixels(const BGRGraph* graph);
int32_t bgrDepthPixelsInner(const BGRGraph* graph);
