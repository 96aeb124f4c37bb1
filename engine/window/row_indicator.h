#pragma once
// The row focus indicator of a report window: what the painter draws at the
// current row (a focus rectangle around it, or a bitmap at its top left
// with magenta transparent), the built-in arrow, and the area to draw again
// when the current row moves.

#include <cstdint>

#include "platform/base/handles.h"

struct RFReportRecord;

// Indicator kinds.
inline constexpr int32_t RF_INDICATOR_NONE = 0;
inline constexpr int32_t RF_INDICATOR_FOCUS_RECT = 1;
inline constexpr int32_t RF_INDICATOR_ARROW = 2;
inline constexpr int32_t RF_INDICATOR_PICTURE = 3;

// The painter draws `kind` from now on; `bitmap` (kinds 2 and 3, null when
// there is none) stays the caller's.
void rfShowRowIndicator(RFReportRecord* report, int32_t kind, HBITMAP bitmap);
// A new bitmap of the built-in arrow on magenta; the caller deletes it.
// Null when it cannot be made.
HBITMAP rfBuiltInRowIndicator();
// Whether the painter draws an indicator at the current row.
bool rfRowIndicatorShown(const RFReportRecord* report);
// Invalidates the indicator's area at a row (from 0) when it is visible:
// the four one-pixel edges of the focus rectangle, else the bitmap's
// rectangle.  Nothing without an indicator or while redraw is off.
void rfRedrawRowIndicator(RFReportRecord* report, int32_t row);
