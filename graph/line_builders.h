#pragma once
// The builders of 2D area, line and scatter graphs and the overlay lines of
// bar, column and area graphs: filled pieces between neighbouring points
// down to the baseline (with invisible lines from the baseline to each
// point that clicks report as the point), polylines that break at null
// points or change of style, marker symbols, connecting lines and drop
// lines.

#include <cstdint>

class BGRGraph;

// 0; -1 without category positions.
int32_t bgrBuildArea(BGRGraph* graph);
// The series whose overlay flag is `overlay`: 0; 1 without category
// positions.
int32_t bgrBuildLines(BGRGraph* graph, int32_t overlay);
// The overlay series of a bar graph, climbing the category slots: 0; 1
// without category positions.
int32_t bgrBuildBarOverlayLines(BGRGraph* graph);
// 0.
int32_t bgrBuildScatter(BGRGraph* graph);
