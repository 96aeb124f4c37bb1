#pragma once
// The legend: one entry per series (per category of a pie) in layout box
// 1, each a label from the legend's display expression evaluated in the
// hidden report and a sample of how its series or slice is drawn, over a
// box in the legend's background colour.  Placements 1 and 2 list the
// entries upright beside the plot, 3 and 4 side by side above or below it.

#include <cstdint>

class BGRGraph;

// Queues the legend's elements: 0; 1 for placement 0; 2 for a pie without
// categories; 3 for other graphs with fewer than 2 series; -1 when an
// entry's text cannot be had.
int32_t bgrBuildLegend(BGRGraph* graph);
