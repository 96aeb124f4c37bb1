// The actions of button controls (their codes in button_actions.h), with
// the host events before and after them, and the report's current button.

#include "engine/window/button_actions.h"

#include <cstring>

#include "engine/base/host_events.h"
#include "engine/base/messages.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/window_messages.h"
#include "engine/controls/button_gob.h"
#include "engine/data/table_rows.h"
#include "engine/database/requests.h"
#include "engine/database/update.h"
#include "engine/expr/cell_eval.h"
#include "engine/layout/output_state_of.h"
#include "engine/model/report_object.h"
#include "engine/window/error_dialog.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "engine/window/window_utilities.h"
#include "platform/window/paint.h"

namespace {

constexpr uint32_t kMsgNoUpdate = 14087;
// Handed to ScrollToRow for the last page in place of the real row count.
constexpr int32_t kLastRow = 99999999;

// Event arguments travel as integers, so a text goes as its address and must stay allocated until
// the event returns.
intptr_t text(const WCHAR* value) { return reinterpret_cast<intptr_t>(value); }

// Each switch off needs its switch on, on every path, or the window stays unpainted.
void setRedraw(HWND window, bool on) { SendMessageW(window, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

bool canUpdate(HWND window) { return SendMessageW(window, RF_MSG_UPDATE_CAPABILITY, 0, 0) > 0; }

}  // namespace

// Without an output state the call stores nothing, and no button is current.
void RFReportflowCtrl::SetCurrentButton(RFObjectRecord* button, int32_t row)
{
    if (RFOutputState* output = rfOutputStateOf(record_)) {
        output->button = button;
        output->buttonRow = row;
    }
}

RFObjectRecord* RFReportflowCtrl::CurrentButton() const
{
    return record_->output ? record_->output->button : nullptr;
}

// The row counts from 0 and means something only together with a button, so -1 is the answer when
// none is current, whatever row was stored.
int32_t RFReportflowCtrl::CurrentButtonRow() const
{
    return record_->output && record_->output->button ? record_->output->buttonRow : -1;
}

void RFReportflowCtrl::SetButtonPushed(bool pushed)
{
    if (pushed)
        record_->stateC |= RF_C_BUTTON_PRESSED;
    else
        record_->stateC &= ~RF_C_BUTTON_PRESSED;
}

bool RFReportflowCtrl::ButtonPushed() const { return record_->stateC & RF_C_BUTTON_PRESSED; }

// Evaluates the button's action code, raises the clicking event, performs the action and raises
// the clicked event with its result. Events and targets count rows from 1 while the record counts
// from 0: row 4 is reported as 5, and no row (-1) as 0.
int32_t RFReportflowCtrl::RunButtonAction(RFObjectRecord* object)
{
    RFReportRecord* r = record_;
    // The cast checks nothing, so the caller must pass an object that really is a button.
    auto* button = reinterpret_cast<RFButtonRecord*>(object);
    if (!button || !button->action)
        return 0;
    // The row belongs to the current button, not to `object`, so SetCurrentButton must have been
    // called for this button before.
    const int32_t row = CurrentButtonRow();
    r->evaluationRow = row >= 0 ? row : 0;
    const int32_t action = rfCellEvalLong(r, button->action);
    const bool events = !(button->buttonFlags & RF_BUTTON_SUPPRESSEVENTS);
    WCHAR* name = rfGetObjectName(r, object, 0);
    // A local copy, because the events and the action may end with the window destroyed; the later
    // tests ask about this handle without reading a member.
    HWND window = window_;
    // Once the window is gone the record is not touched for its context, and the name is not freed
    // here.
    auto freeName = [&] {
        if (name && IsWindow(window))
            memFree(r->context, name);
        name = nullptr;
    };
    // A nonzero answer from the host cancels the click: the action does not run and no clicked
    // event follows.
    if (events && rfWindowEvent(r, RF_EVENT_BUTTON_CLICKING, {row + 1, text(name)})) {
        freeName();
        return 0;
    }
    const bool inDetail = object->band == r->detail;
    // A detail button acts on its own row, any other on the focus row. Clicked in row 4 of the
    // detail the target is 5; in another band with the focus on row 2 it is 3.
    const int32_t target = inDetail && row >= 0 ? row + 1 : r->focus.row + 1;
    const int32_t d = PerformButtonAction(action, target);
    if (events && IsWindow(window))
        rfWindowEvent(r, RF_EVENT_BUTTON_CLICKED, {row + 1, d, text(name)});
    freeName();
    return d;
}

// Sends each action code to its handler and hands back the handler's number. Only the row actions
// use `target`, which counts from 1; the query actions and unknown codes answer 0.
int32_t RFReportflowCtrl::PerformButtonAction(int32_t action, int32_t target)
{
    switch (action) {
    case RF_ACTION_RETRIEVE:
    case RF_ACTION_RETRIEVE_TOO:
        // Rows never come from a retrieve here: it answers -1, and nothing
        // is committed after a failed retrieve.
        return -1;
    case RF_ACTION_CANCEL:
        return CancelButtonAction();
    case RF_ACTION_NEXT_PAGE:
        return static_cast<int32_t>(SendMessageW(window_, RF_MSG_NEXT_PAGE, 0, 0));
    case RF_ACTION_PREVIOUS_PAGE:
        return static_cast<int32_t>(SendMessageW(window_, RF_MSG_PREVIOUS_PAGE, 0, 0));
    case RF_ACTION_FIRST_PAGE:
        return viewService_ ? viewService_->ScrollToRow(1) : 0;
    case RF_ACTION_LAST_PAGE:
        return viewService_ ? viewService_->ScrollToRow(kLastRow) : 0;
    case RF_ACTION_SORT:
    case RF_ACTION_FILTER:
        return SortFilterButtonAction(action == RF_ACTION_SORT);
    case RF_ACTION_DELETE_ROW:
    case RF_ACTION_APPEND_ROW:
    case RF_ACTION_INSERT_ROW:
        return RowButtonAction(action, target);
    case RF_ACTION_UPDATE:
        return UpdateButtonAction();
    case RF_ACTION_SAVE_ROWS_AS:
    case RF_ACTION_PRINT:
    case RF_ACTION_PREVIEW:
    case RF_ACTION_PREVIEW_RULERS:
        return OutputButtonAction(action);
    case RF_ACTION_QUERY_MODE:
    case RF_ACTION_QUERY_SORT:
    case RF_ACTION_QUERY_CLEAR:
        QueryButtonAction(action);
        return 0;
    default:
        return 0;
    }
}

int32_t RFReportflowCtrl::CancelButtonAction()
{
    // The host's transaction ends its open retrieve and rolls back; 1 when
    // the driver rolled back, -1 when it reported an error.
    RFReportRecord* r = record_;
    DBITransaction* block = r->table ? r->table->transaction : nullptr;
    // With no rows or no transaction there is nothing to cancel: 0, and no rollback is sent.
    if (rfRowCount(r) <= 0 || !block)
        return 0;
    // The hook is optional and runs ahead of the rollback, so the retrieve is released before its
    // transaction is rolled back.
    if (rfWindowHooks().releaseTransaction)
        rfWindowHooks().releaseTransaction(r);
    dbiRollback(block);
    return block->error == 0 ? 1 : -1;
}

int32_t RFReportflowCtrl::SortFilterButtonAction(bool sort)
{
    // A negative answer to setting the criteria stops here, before any row is sorted or filtered,
    // and the button reports 0.
    if (SendMessageW(window_, sort ? RF_MSG_SET_SORT : RF_MSG_SET_FILTER, 0, 0) < 0)
        return 0;
    setRedraw(window_, false);
    const auto d =
        static_cast<int32_t>(SendMessageW(window_, sort ? RF_MSG_SORT : RF_MSG_FILTER, 0, 0));
    setRedraw(window_, true);
    // Painting was off while the rows moved, so the whole report is marked for repainting once it
    // is on again.
    rfInvalidateReport(record_, nullptr, TRUE);
    return d;
}

int32_t RFReportflowCtrl::RowButtonAction(int32_t action, int32_t target)
{
    // -2 tells a report that cannot be updated apart from a failed action.
    if (!canUpdate(window_))
        return -2;
    if (action == RF_ACTION_DELETE_ROW)
        return static_cast<int32_t>(SendMessageW(window_, RF_MSG_DELETE_ROW, 0, target));
    // 11 appends a row, 12 inserts one before the target row.
    setRedraw(window_, false);
    const auto d = static_cast<int32_t>(
        SendMessageW(window_, RF_MSG_INSERT_ROW, 0, action == RF_ACTION_APPEND_ROW ? 0 : target));
    // A positive answer is used as the new row's number. Scrolling there and going to the first
    // column happen while painting is still off, so the user sees one change.
    if (d > 0 && viewService_) {
        viewService_->ScrollToRow(d);
        SendMessageW(window_, RF_MSG_FIRST_COLUMN, 0, 0);
    }
    setRedraw(window_, true);
    rfInvalidateReport(record_, nullptr, TRUE);
    return d;
}

// Answers 1 when the update was committed, 0 in query mode or without an update table, -2 when
// updating is not possible or there is no transaction, and -1 on a failure.
int32_t RFReportflowCtrl::UpdateButtonAction()
{
    RFReportRecord* r = record_;
    if (r->stateA & RF_A_QUERYMODE)
        return 0;
    WCHAR* table = rfWindowHooks().describe
        ? rfWindowHooks().describe(r, u"reportflow.table.updatetable")
        : nullptr;
    // A missing hook, a null answer and "?" all count as no update table. The comparison reads the
    // text, so it must come before the text is freed.
    const bool none = !table || std::u16string_view(table) == u"?";
    if (table)
        memFree(r->context, table);
    if (none) {
        rfShowErrorDialog(r, rfMessage(kMsgNoUpdate).c_str());
        return 0;
    }
    DBITransaction* block = r->table ? r->table->transaction : nullptr;
    if (!canUpdate(window_) || !block)
        return -2;
    // One update run on the host's transaction, which the button then
    // commits, or rolls back when the run or the commit failed.
    if (SendMessageW(window_, RF_MSG_ACCEPT_TEXT, 0, 0) < 0)
        return -1;
    // The commit reports through the block's error field. A failed commit falls through to the
    // same rollback as a failed run.
    if (tblUpdate(r, false, true) == 0) {
        dbiCommit(block);
        if (block->error == 0)
            return 1;
    }
    dbiRollback(block);
    return -1;
}

int32_t RFReportflowCtrl::OutputButtonAction(int32_t action)
{
    RFReportRecord* r = record_;
    switch (action) {
    case RF_ACTION_SAVE_ROWS_AS: {
        // The edit in progress is accepted first, so that the saved rows include it; a refusal
        // gives 0 and saves nothing.
        if (SendMessageW(window_, RF_MSG_ACCEPT_TEXT, 0, 0) < 0)
            return 0;
        const auto d = static_cast<int32_t>(SendMessageW(window_, RF_MSG_SAVE_AS, 0, 0));
        // Only -1 brings up the dialog; any other answer goes back to the button as it is.
        if (d == -1)
            rfShowErrorDialog(r, u"Save Rows As failed.");
        return d;
    }
    case RF_ACTION_PRINT:
        // A report without a print service answers -1.
        return report_->PrintService() ? report_->PrintService()->Print(0, nullptr, 0) : -1;
    case RF_ACTION_PREVIEW:
        ModifyKeepingSyntaxModified((r->stateA & RF_A_PRINT_PREVIEW)
                ? u"reportflow.print.preview=no"
                : u"reportflow.print.preview=yes");
        return 0;
    default:
        // The rulers are switched only while the preview is on; outside it the action changes
        // nothing.
        if (r->stateA & RF_A_PRINT_PREVIEW)
            ModifyKeepingSyntaxModified((r->stateA & RF_A_PREVIEW_RULERS)
                    ? u"reportflow.print.preview.rulers=no"
                    : u"reportflow.print.preview.rulers=yes");
        return 0;
    }
}

// Turns a query action into property changes chosen from the present state. Leaving query mode is
// a single change and returns before painting is switched off; the other cases may make two
// changes and hide the step between them.
void RFReportflowCtrl::QueryButtonAction(int32_t action)
{
    RFReportRecord* r = record_;
    if (action == RF_ACTION_QUERY_MODE && (r->stateA & RF_A_QUERYMODE)) {
        ModifyKeepingSyntaxModified(u"reportflow.querymode=no");
        return;
    }
    setRedraw(window_, false);
    if (action == RF_ACTION_QUERY_MODE) {
        ModifyKeepingSyntaxModified(u"reportflow.querymode=yes");
    } else if (action == RF_ACTION_QUERY_SORT && !(r->stateA & RF_A_QUERYMODE)) {
        // Query mode must be on before its sort line is asked for, so the order of these two
        // changes matters.
        ModifyKeepingSyntaxModified(u"reportflow.querymode=yes");
        ModifyKeepingSyntaxModified(u"reportflow.querysort=yes");
    } else if (action == RF_ACTION_QUERY_SORT) {
        ModifyKeepingSyntaxModified((r->stateB & RF_B_QUERYSORT) ? u"reportflow.querysort=no"
                                                                 : u"reportflow.querysort=yes");
    } else {
        // The sort line is closed first and the criteria are cleared after it.
        ModifyKeepingSyntaxModified(u"reportflow.querysort=no");
        ModifyKeepingSyntaxModified(u"reportflow.queryclear=yes");
    }
    setRedraw(window_, true);
}
