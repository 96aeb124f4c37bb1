#pragma once
// The bounds a user sets on an axis: numbers on numeric axes, date-time
// values on date, time and date-time axes, either given as values or read
// from texts.  The number setters and the text range mark the graph for
// rebuild; the date-time setters do not.

#include <cstdint>

#include "runtime/values/date_time.h"

class BGRGraph;

// Numeric axes only (else 1): -1 unless the minimum stays below the
// maximum; 0.
int32_t bgrSetAxisMinimum(BGRGraph* graph, int32_t axis, double minimum);
int32_t bgrSetAxisMaximum(BGRGraph* graph, int32_t axis, double maximum);
int32_t bgrSetAxisRange(BGRGraph* graph, int32_t axis, double minimum, double maximum);
// The first bound: -2 when the value cannot be set, -3 when a last bound
// exists and is not after it; 0.
int32_t bgrSetAxisMinDateTime(BGRGraph* graph, int32_t axis, const ShDateTime& value);
// The last bound: -1 without a first one; -3 when the value cannot be set;
// -4 when it is not after the first; 0.
int32_t bgrSetAxisMaxDateTime(BGRGraph* graph, int32_t axis, const ShDateTime& value);
// Both: -1 when the minimum cannot be set, -6 or -2 when the maximum cannot
// be made or set, -3 when it is not after the minimum; 0.
int32_t bgrSetAxisDateTimeRange(
    BGRGraph* graph, int32_t axis, const ShDateTime& minimum, const ShDateTime& maximum);
// The bound's date-time into `out`: 0; -1 when the axis has none.
int32_t bgrGetAxisMinDateTime(const BGRGraph* graph, int32_t axis, ShDateTime* out);
int32_t bgrGetAxisMaxDateTime(const BGRGraph* graph, int32_t axis, ShDateTime* out);
// Both bounds from texts: string axes -1; numbers -10 or -11 when a value
// cannot be made, date-times -8 or -9; -1 when the minimum text does not
// read, -2 the maximum text, -3 when the maximum is not after the minimum;
// 0.
int32_t bgrSetAxisRangeText(
    BGRGraph* graph, int32_t axis, const WCHAR* minimum, const WCHAR* maximum);
