#pragma once
// The axes of a 2D graph as drawing elements, queued once per build after
// the data: each axis's line and secondary line, the origin line, major
// and minor tics, major and minor grid lines and its value or category
// labels.  The category axis of bar graphs stands upright and the values
// run along the bottom; every other kind with axes has it the other way.
// An axis whose primary line is 5 (none) queues nothing.

#include <cstdint>

class BGRAxis;
class BGRGraph;

// Tic types.
inline constexpr int32_t kBgrTicNone = 0;
inline constexpr int32_t kBgrTicInside = 1;
inline constexpr int32_t kBgrTicOutside = 2;
inline constexpr int32_t kBgrTicStraddle = 3;

// The start and end of a tic of length `length` at position p, with the
// labels on side s (+1 or -1) of the axis line.
struct BGRTicExtent {
    int32_t start;
    int32_t end;
};
BGRTicExtent bgrTicExtent(int32_t type, int32_t p, int32_t side, int32_t length);

// Queues the axes of a graph with axes (not pies, not 3D graphs): 0; -1
// when the graph has none to draw this way.
int32_t bgrQueueAxes(BGRGraph* graph);
