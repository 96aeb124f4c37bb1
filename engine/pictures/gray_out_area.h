#pragma once
// A disabled control's picture drawn greyed: the area of the device context
// is read back through a 16-colour (or two-colour) rendition whose colours
// become greys.

#include "platform/base/handles.h"

struct MemContext;
struct RFReportRecord;

// Redraws (left, top) to (right, bottom) of the DC in greys between 90 and
// 240 by the colours' brightness.
void osGrayOutArea(
    MemContext* context, RFReportRecord* report, HDC dc, int left, int top, int right, int bottom);
