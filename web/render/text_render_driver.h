#pragma once
// RFTextRenderDriver: the one walk over a report that every text output
// makes.  It binds a renderer to a report for one pass and calls the
// renderer in this order: beginReport, getRowRange, beginDocument; the
// background band (when the renderer renders it) and every header band at
// the first row; then per row the group headers that open there, the
// detail region and the group trailers that close there (with the
// page-break marker after a group that starts a new page, outside web
// generation); at the last row the summary (only when the range reached the
// last row), the footer and the foreground; endDocument.  The report's
// evaluation row follows the row being written and is given back at the
// end, and the regions are destroyed, also when the engine's error trap
// unwinds through the pass.

#include <cstdint>

#include "runtime/strings/str_buf.h"

class RFTextRenderer;
struct RFReportRecord;

class RFTextRenderDriver {
public:
    RFTextRenderDriver(RFTextRenderer* renderer, RFReportRecord* report)
        : renderer_(renderer), report_(report)
    {
    }

    // One pass; `closing` is the once flag of the summary and footer
    // bands.  `out` is handed to endDocument only.
    void run(ShStrBuf* out, int32_t closing);

private:
    RFTextRenderer* renderer_;
    RFReportRecord* report_;
};
