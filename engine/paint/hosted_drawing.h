#pragma once
// The drawing of what other subsystems host inside a control: graphs, OLE
// objects, ink pictures, OLE database blobs and nested reports.  The painter
// computes the rectangle and hands the drawing over; each subsystem fills
// its own slot when it lands, and until then such controls draw their
// borders and nothing inside.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFPaintContext;

// The drawing of a control's cell of `row` by the control layer.
using RFHostedCellDraw = void (*)(
    RFReportRecord* report, RFPaintContext* context, int32_t row, RFObjectRecord* control);

struct RFHostedDrawing {
    // A graph control for `row` at the rectangle: through the graph's cached
    // bitmap on the screen, directly (measuring on `measure`) while printing
    // and in metafile output (`direct`).  A nested child's graph resets its
    // data first (`nested`).
    void (*graph)(RFReportRecord* report, RFObjectRecord* control, int32_t row, const RECT& rect,
        HDC dc, HDC measure, bool direct, bool nested) = nullptr;
    // An OLE control's object for `row` at the rectangle.
    void (*ole)(RFReportRecord* report, RFObjectRecord* control, int32_t row, const RECT& rect,
        HDC dc) = nullptr;
    // The ink picture or OLE blob cell of `row` (nothing for a row outside
    // the buffer).
    RFHostedCellDraw inkCell = nullptr;
    RFHostedCellDraw blobCell = nullptr;
    // Paints the nested child of a report control for the parent row into
    // `area` and answers the area the child took; false when there is no
    // child to paint.
    bool (*nested)(RFReportRecord* report, RFObjectRecord* control, int32_t row, const RECT& area,
        RFPaintContext* context, RECT* childArea) = nullptr;
};

// The slots, which the subsystems fill one by one at start-up.
RFHostedDrawing& rfHostedDrawing();
