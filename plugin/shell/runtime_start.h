#pragma once
// Application-window mode: the run time "vxvm110" loaded from the plug-in's
// own directory, its start and stop routines, and the mapping of its start result.

#include <cstdint>

struct VXNPInstance;

// Loads the run time, makes the instance's context object and looks up the
// routines; false (with the plug-in's message shown) when the run time or
// a routine is missing.
bool npLoadRuntime(VXNPInstance* instance);

// The plug-in's code for a start result: 0 → 0, -4 → -9010, -3 → -9009,
// -2 → -9004, -1 → -9001, anything else (positive values too) → -9011.
int32_t npMapStartResult(int32_t result);
