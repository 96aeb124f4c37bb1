#pragma once
// The builders of 3D bar, column, area and line graphs: every series in its own
// depth row behind the front plane (the first series in front), bars as
// boxes, areas as pieces with sides in depth, lines as ribbons between
// their points, whose shapes the
// projector turns by the graph's elevation and rotation.

#include <cstdint>

class BGRGraph;

// The thickness of one of n depth rows in a total depth d, and the step
// from one row to the next.
double bgrDepthRow(const BGRGraph* graph, double d, int32_t n);
int32_t bgrDepthStep(const BGRGraph* graph, double row);

// 0; -1 without category positions; -2 without series.
int32_t bgrBuildColumns3D(BGRGraph* graph);
int32_t bgrBuildBars3D(BGRGraph* graph);
int32_t bgrBuildArea3D(BGRGraph* graph);
// The series whose overlay flag is `overlay`: 0; 1 without category
// positions.
int32_t bgrBuildLines3D(BGRGraph* graph, int32_t overlay);
// The overlay series of a 3D bar graph as ribbons climbing the category
// slots: 0; 1 without category positions.
int32_t bgrBuildBarOverlayLines3D(BGRGraph* graph);
