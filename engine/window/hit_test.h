#pragma once
// Hit tests of the report window: the band, row and control at a client
// point.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFBandRecord;

// 1 when a control was hit, -1 when none was but the point lies on a row's
// bottom border where the row may be resized, 0 otherwise.  The row counts
// from 0 (-1 none); the offset is the point's within a group band.
int32_t rfHitTest(RFReportRecord* report, int32_t x, int32_t y, RFObjectRecord** object,
    int32_t* row, RFBandRecord** band, int32_t* offset);
// The first control of a band's list whose rectangle holds the point (the
// band's top and the row given), else the first group box that holds it.
RFObjectRecord* rfHitTestObjects(RFObjectRecord* first, RFReportRecord* report, RFBandRecord* band,
    int32_t x, int32_t y, int32_t rightPane, int32_t bandTop, int32_t row);
// The row (from 0) at a client y; -1 without rows.
int32_t rfRowAtY(RFReportRecord* report, int32_t x, int32_t y);
// 1 when two rectangles overlap or touch.
int32_t rfRectsOverlap(const RECT* a, const RECT* b);
// A control's rectangle in window pixels for a row of its band (the
// band's top given): its x, y, width and height evaluated for the row, or
// the control's own geometry for controls that size themselves.
RECT rfGetBandObjectRect(
    RFReportRecord* report, RFObjectRecord* object, int32_t bandTop, int32_t row, int32_t pane);
