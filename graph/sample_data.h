#pragma once
// Built-in sample data that show a graph's type, colours, axes and labels
// without real data: three series ("Unix", "Mac", "Windows", or the
// numbered "Series 1" to "Series 3") over the categories "A" to "E", made
// by the current axis data types.

#include <cstdint>

class BGRGraph;

// Sample states beside real data (0).
inline constexpr int32_t kBgrNamedSample = 1;
inline constexpr int32_t kBgrOneSeriesSample = 2;
inline constexpr int32_t kBgrThreeSeriesSample = 3;

// The named sample (one series for a pie): 0, or the negative result of
// adding a series.
int32_t bgrSetNamedSampleData(BGRGraph* graph);
// The numbered sample with three series, or one: 0, or a negative result.
int32_t bgrSetNumberedSampleData(BGRGraph* graph, int32_t three);
// Runs the sample the state names again; 1 for real data.
int32_t bgrRefreshSampleData(BGRGraph* graph);
