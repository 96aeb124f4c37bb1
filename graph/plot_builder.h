#pragma once
// The choice of the one builder that places a graph's data, by its base
// kind and its 3D and stacked flags, and the overlay lines drawn after it.

#include <cstdint>

class BGRGraph;

// Runs the builder of the graph's kind, then the overlays: the builder's
// answer.
int32_t bgrBuildPlot(BGRGraph* graph);
// The overlay series of bar, column and area graphs as lines: 0; 1 for
// line, pie and scatter graphs, which have none.
int32_t bgrBuildOverlays(BGRGraph* graph);
// Whether the graph's axes are placed before its data (2D line and
// scatter graphs) rather than after.
bool bgrAxesBeforeData(const BGRGraph* graph);
