#pragma once
// The seventeen engine graph types: each a base kind (area, bar, column,
// line, pie, scatter) with the 3D, solid and stacked flags, and the 3D view,
// legend and series styles a type change resets.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

class BGRGraph;

// Base kinds.
inline constexpr int32_t kBgrAreaKind = 0;
inline constexpr int32_t kBgrBarKind = 1;
inline constexpr int32_t kBgrColumnKind = 6;
inline constexpr int32_t kBgrLineKind = 11;
inline constexpr int32_t kBgrScatterKind = 13;
inline constexpr int32_t kBgrLastType = 16;
// The code of an invalid type.
inline constexpr int32_t kBgrInvalidType = 88;

// Applies the type (0 to 16): 0; 1 when it is set already; -1 for another
// code (nothing changes).  With `namedSample` the named sample data fill
// the graph, else any sample data are refreshed.
int32_t bgrApplyGraphType(BGRGraph* graph, int32_t type, int32_t namedSample);
// The 3D view, legend, flags and axes of the graph's type: 0; -1 for a type
// above 16.
int32_t bgrSetTypeDefaults(BGRGraph* graph);
// Applies the type whose name matches exactly: 0; -1 when none does.
int32_t bgrGraphTypeByName(BGRGraph* graph, const WCHAR* name, int32_t namedSample);
// The code, or 88 outside 0 to 16.
int32_t bgrCheckGraphType(int32_t code);
// The type's name, or null outside 0 to 16.
const WCHAR* bgrGraphTypeName(int32_t type);
// Empties the dialog's combo box and adds the type names in the order the
// graph dialog lists them: 2D kinds, 3D kinds, stacked and solid ones; 0.
int32_t bgrFillGraphTypeList(HWND dialog, int control);
// Whether a type is drawn in 3D (2, 7, 14, 15 and 16).
bool bgrTypeIs3D(int32_t type);
// The base kind of a type 0 to 16.
int32_t bgrBaseKindOf(int32_t type);
// The report's graph type code (1 to 17) of an engine type.
int32_t bgrReportGraphType(int32_t type);
// Stores the plot-null-data flag and marks the graph; 1.
int32_t bgrSetPlotNullData(BGRGraph* graph, int32_t flag);
// Adapts an axis to the graph's type: a category axis of a scatter graph
// takes numbers, one of another graph holding numbers for a scatter keeps
// them; 0.
int32_t bgrAdjustAxesToType(BGRGraph* graph);
