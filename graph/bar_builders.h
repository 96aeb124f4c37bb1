#pragma once
// The builders of 2D bar and column graphs: one box per data point, side by
// side per category (shifted by the overlap) or piled per category
// (stacked), with the slanted faces of solid objects.  Series are placed
// from the last to the first; overlay series are left to the overlay
// lines.

#include <cstdint>

class BGRGraph;

// 0; -1 without category positions; -2 without series.
int32_t bgrBuildColumns(BGRGraph* graph);
int32_t bgrBuildBars(BGRGraph* graph);
// 0; -1 without category positions.
int32_t bgrBuildColumnsStacked(BGRGraph* graph);
int32_t bgrBuildBarsStacked(BGRGraph* graph);
