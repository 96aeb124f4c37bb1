#pragma once
// RFNestedReportPainter: the nested-report handle the painter uses when it
// visits a report control.  Paint swaps the parent row's rows into the
// child, gives each band of the child its place and clip region inside the
// control's rectangle in the parent's window (the header bands from the
// top, the rows below them as the child's layout placed them, the summary
// after the last row, the footer after that), and lets the child paint
// itself through its own paint entry on a copy of the parent's paint
// context; the child's regions are freed and its rows swapped out again.
// The same drawing serves the window, print preview and printing: all three
// paint the parent through its painter.

#include <cstdint>

#include "engine/nested/nested_report.h"
#include "platform/gdi/gdi.h"

struct RFPaintContext;

class RFNestedReportPainter : public RFNestedReport {
public:
    RFNestedReportPainter() : RFNestedReport(true) { }

    // Paints the row's child inside `area` (window pixels); `drawn` gets
    // the area it took.  False when there is no child or it lies outside
    // the parent's clip.
    bool Paint(RFReportRecord* parent, RFObjectRecord* control, int32_t row, const RECT& area,
        RFPaintContext* context, RECT* drawn);
};

// The painter's drawing slot for report controls.
bool rfPaintNestedReport(RFReportRecord* parent, RFObjectRecord* control, int32_t row,
    const RECT& area, RFPaintContext* context, RECT* drawn);
