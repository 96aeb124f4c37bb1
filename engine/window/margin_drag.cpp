// Dragging a margin guide on the print preview's rulers: a line drawn with
// the inverting pen follows the pointer across the view, and the print
// facet applies the margin where the button is released.

#include <algorithm>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window_ctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/paint.h"

namespace {

constexpr int16_t kGuideRight = 12;

// Draws (or, drawn again, erases) the guide line at `at`: vertical for the
// left and right guides, horizontal for the top and bottom ones.
void drawLine(HWND window, const RFOutputState* output, int16_t kind, int32_t at)
{
    const vx::gdi::WindowDc dc(GetDC(window));
    if (!dc)
        return;
    const int old = SetROP2(dc, R2_NOTXORPEN);
    const vx::gdi::Selection pen(dc, GetStockObject(BLACK_PEN));
    if (kind <= kGuideRight) {
        MoveToEx(dc, at, 0, nullptr);
        LineTo(dc, at, output->clientHeight);
    } else {
        MoveToEx(dc, 0, at, nullptr);
        LineTo(dc, output->clientWidth, at);
    }
    SetROP2(dc, old);
}

}  // namespace

void RFReportflowCtrl::MarginDragTo(int32_t x, int32_t y)
{
    const RFOutputState* output = record_->output;
    if (!output)
        return;
    const int16_t kind = input_.dragKind;
    const int32_t at = kind <= kGuideRight ? x : y;
    if (input_.guideLineDrawn)
        drawLine(window_, output, kind, input_.guideLine);
    drawLine(window_, output, kind, at);
    input_.guideLine = at;
    input_.guideLineDrawn = true;
}

void RFReportflowCtrl::MarginDragEnd(int32_t x, int32_t y)
{
    if (input_.guideLineDrawn && record_->output)
        drawLine(window_, record_->output, input_.dragKind, input_.guideLine);
    input_.guideLineDrawn = false;
    input_.dragKind = 0;
    if (RFPrintService* print = report_->PrintService())
        print->EndMarginDrag(x, y);
}
