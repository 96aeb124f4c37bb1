// The mouse pointer over the report window: the resize shapes while a drag
// runs, the row-resize shape over a row border, sizing handles of controls
// that can be moved or resized, else the pointer attributes.

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/report_object.h"
#include "engine/window/hit_test.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_service.h"
#include "platform/display/system_metrics.h"
#include "platform/window/cursor.h"

namespace {

HCURSOR system(LPCWSTR name) { return LoadCursorW(nullptr, name); }

HCURSOR ofKind(int16_t kind)
{
    switch (kind) {
    case RF_DRAG_TOP:
    case RF_DRAG_BOTTOM:
    case RF_DRAG_ROW_HEIGHT:
        return system(IDC_SIZENS);
    case RF_DRAG_TOP_LEFT:
    case RF_DRAG_BOTTOM_RIGHT:
        return system(IDC_SIZENWSE);
    case RF_DRAG_TOP_RIGHT:
    case RF_DRAG_BOTTOM_LEFT:
        return system(IDC_SIZENESW);
    case RF_DRAG_LEFT:
    case RF_DRAG_RIGHT:
        return system(IDC_SIZEWE);
    case RF_DRAG_MOVE:
        return system(IDC_SIZEALL);
    case RF_DRAG_GUIDE_LEFT:
    case RF_DRAG_GUIDE_LEFT + 1:
        return system(IDC_SIZEWE);
    case RF_DRAG_GUIDE_BOTTOM - 1:
    case RF_DRAG_GUIDE_BOTTOM:
        return system(IDC_SIZENS);
    default:
        return nullptr;
    }
}

// The handle of a resizable control's rectangle that the point lies on:
// corners within the frame-size boxes, else the edge; 0 inside.
int16_t handleAt(const RECT& rect, int32_t x, int32_t y)
{
    const int32_t cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
    const bool nearTop = y < rect.top + cy, nearBottom = y >= rect.bottom - cy;
    const bool nearLeft = x < rect.left + cx, nearRight = x >= rect.right - cx;
    if (x < rect.left)
        return nearTop ? 2 : nearBottom ? 7 : 4;
    if (x >= rect.right)
        return nearTop ? 3 : nearBottom ? 8 : 5;
    if (y < rect.top)
        return nearLeft ? 2 : nearRight ? 3 : 1;
    if (y >= rect.bottom)
        return nearLeft ? 7 : nearRight ? 8 : 6;
    return 0;
}

}  // namespace

HCURSOR RFReportflowCtrl::SetPointerShape(int32_t x, int32_t y)
{
    RFReportRecord* r = record_;
    HCURSOR cursor = nullptr;
    RFGridFacet* grid = report_->GridService();
    if (input_.captured) {
        if (grid && grid->HeaderDragging())
            cursor = grid->HitTestHeader(x, y);
        else
            cursor = input_.splitDrag ? view_.splitCursor : ofKind(input_.dragKind);
    } else {
        input_.dragKind = 0;
        input_.sizedObject = nullptr;
        // A grid's column headers: the resize shape over a header edge.
        if (grid)
            cursor = grid->HitTestHeader(x, y);
        if (!cursor && viewService_ && viewService_->SplitBarHitTest(x, y))
            cursor = view_.splitCursor;
        // Print preview: a margin guide on the rulers, or the sheet around
        // the margins; inside them the report's own pointers.
        if (!cursor && (r->stateA & RF_A_PRINT_PREVIEW)) {
            RFPrintService* print = report_->PrintService();
            cursor = print ? print->GuideCursorAt(x, y) : nullptr;
            if (r->print && rfIsGuideDrag(r->print->guide))
                input_.dragKind = r->print->guide;
        }
        RFObjectRecord* object = nullptr;
        int32_t row = -1;
        RFBandRecord* band = nullptr;
        const int32_t hit = cursor ? 0 : rfHitTest(r, x, y, &object, &row, &band, nullptr);
        if (hit < 0) {
            input_.dragKind = RF_DRAG_ROW_HEIGHT;
            cursor = ofKind(RF_DRAG_ROW_HEIGHT);
        } else if (hit > 0 && (object->flags & (RF_GOB_RESIZEABLE | RF_GOB_MOVEABLE))) {
            const int32_t top = band ? band->area.top : 0;
            const RECT rect = rfGetBandObjectRect(r, object, top, row, 0);
            const int16_t handle = (object->flags & RF_GOB_RESIZEABLE) ? handleAt(rect, x, y) : 0;
            input_.dragKind = handle ? handle : (object->flags & RF_GOB_MOVEABLE) ? 9 : 0;
            if (input_.dragKind)
                input_.sizedObject = object;
            cursor = ofKind(input_.dragKind);
        }
        if (!cursor && hit > 0 && object->pointer)
            cursor = rfCellEvalPointer(r, object->pointer);
    }
    if (!cursor && r->pointer)
        cursor = rfCellEvalPointer(r, r->pointer);
    if (!cursor)
        cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(window_, GCLP_HCURSOR));
    SetCursor(cursor);
    return cursor;
}
