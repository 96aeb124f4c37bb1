#pragma once
// The builders of pie graphs: every series one ring of slices, the first
// innermost, each slice a wedge from its (exploded) centre clockwise from
// the top, in the default colour of its point's number unless the point
// has a colour of its own; slice labels with leader lines for a single
// series, ring labels for several, their texts evaluated per slice by the
// pie label part.

#include <cstdint>

class BGRGraph;

// The radius that leaves room for the most exploded slice around a pie of
// base radius r0 (1 when r0 is not positive): 0.
int32_t bgrPieRadius(const BGRGraph* graph, int32_t r0, double* radius);
// 0; 1 without series.
int32_t bgrBuildPie(BGRGraph* graph);
// The 3D pie: rings of equal area, each a depth row, slices as solids
// with their labels on the rim; 0.
int32_t bgrBuildPie3D(BGRGraph* graph);
