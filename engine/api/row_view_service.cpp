/*
 * Supplies the callbacks through which row operations reach the view, the edit field and the host.
 * Each one takes the report record and finds the service it needs there at call time, so a report
 * lacking that service gets a default answer or skips the step. rfFillRowViewSlots puts them into
 * the port.
 */
#include "engine/api/row_view_service.h"

#include "engine/api/host_notify.h"
#include "engine/api/interface_state.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/focus_cell.h"
#include "engine/data/row_positions.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/sql/query_mode.h"
#include "engine/window/item_redraw.h"
#include "platform/window/paint.h"

namespace {

bool focusChanging(RFReportRecord* report, int32_t oldRow, int32_t newRow)
{
    RFInterfaceState* state = rfInterfaceState(report);
    // Without interface state there is no host to ask, so the row change is allowed; otherwise the
    // host's answer decides.
    return !state || rfNotifyRowChanging(state, oldRow, newRow);
}

void focusChanged(RFReportRecord* report)
{
    if (RFInterfaceState* state = rfInterfaceState(report))
        rfNotifyRowFocus(state);
}

RFEditService* editService(RFReportRecord* report)
{
    return report->object ? report->object->EditService() : nullptr;
}

// The edit field's pending text goes into the current item.
int32_t acceptText(RFReportRecord* report)
{
    RFEditService* edit = editService(report);
    // With no edit service there is no pending text to refuse, so the answer is 1.
    return edit ? edit->AcceptText() : 1;
}

// The column of a focus-list entry (the column controls in tab order).
int32_t columnOfEntry(RFReportRecord* report, int32_t entry)
{
    const RFTableRecord* table = report->table;
    if (!table || !table->tabOrder || entry < 0 || entry >= table->tabEntries)
        return 0;
    // Entries count from 0 but are stored from index 1: with tabEntries 3, entry 0 reads
    // tabOrder[1] and entry 2 reads tabOrder[3]. An entry that is not a column control gives 0.
    RFObjectRecord* control = table->tabOrder[entry + 1];
    return control && control->type == RF_GOB_COLUMN ? rfColumnRecord(control)->id : 0;
}

void placeEdit(RFReportRecord* report, int32_t row, int32_t entry, int32_t /*oldRow*/)
{
    // A column already in focus is kept, and the entry is consulted only when there is none. With
    // row 4, entry 2 and focus column 0, the column comes from tabOrder[3]; a negative row or
    // entry clears it to 0.
    int32_t column = report->focus.column;
    if (row < 0 || entry < 0)
        column = 0;
    else if (column == 0)
        column = columnOfEntry(report, entry);
    // The focus cell is set before ShowEdit, which is given no position of its own.
    rfSetFocusCell(report, row, column, 0);
    if (RFEditService* edit = editService(report))
        edit->ShowEdit();
}

void shareConnection(RFReportRecord* report)
{
    if (RFDropChildService* dropChild =
            report->object ? report->object->DropChildService() : nullptr)
        dropChild->ShareTransaction(nullptr);
}

void visibleRows(RFReportRecord* report)
{
    rfComputeVisibleRows(report);
    if (RFViewService* view = report->object ? report->object->ViewService() : nullptr)
        view->LayoutScrollBars(0);
}

void scrollToTop(RFReportRecord* report)
{
    report->vScrollPosition = 0;
    rfComputeVisibleRows(report);
}

bool leaveQueryMode(RFReportRecord* report)
{
    // The flag is tested first because the call is a toggle: outside query mode it would switch
    // the mode on. True means the mode was on and the toggle returned 1.
    return (report->stateA & RF_A_QUERYMODE) && rfToggleQueryMode(report, 0) == 1;
}

void enterQueryMode(RFReportRecord* report)
{
    if (!(report->stateA & RF_A_QUERYMODE))
        rfToggleQueryMode(report, 0);
}

void redraw(RFReportRecord* report, int32_t) { rfRepaintReport(report, TRUE); }

}  // namespace

void rfFillRowViewSlots(RFReportPort& port)
{
    port.focusChanging = focusChanging;
    port.focusChanged = focusChanged;
    port.acceptText = acceptText;
    port.placeEdit = placeEdit;
    port.shareConnection = shareConnection;
    port.layout = rfRelayoutReport;
    port.visibleRows = visibleRows;
    port.scrollToTop = scrollToTop;
    port.leaveQueryMode = leaveQueryMode;
    port.enterQueryMode = enterQueryMode;
    port.redraw = redraw;
    port.redrawItem = rfRedrawChangedItem;
}
