/*
 * Connects the report window to the control interface through two sets of callbacks. One set is
 * installed as the window's hooks and covers attaching a report, preparing it without a window,
 * Modify and Describe, private messages and library loading. The other goes into a report port and
 * covers host events and moves of the current cell. Event, move and message calls first look up
 * the interface state of the report and give up with false or 0 when there is none. Moves run in a
 * fixed order, because the edit field and the host can each refuse before the focus changes.
 */
#include "engine/api/window_interface.h"

#include <algorithm>

#include "engine/api/api_guard.h"
#include "engine/api/child_reports.h"
#include "engine/api/current_cell.h"
#include "engine/api/data_source.h"
#include "engine/api/guarded_operations.h"
#include "engine/api/host_notify.h"
#include "engine/api/interface_state.h"
#include "engine/api/item_operations.h"
#include "engine/api/report_libraries.h"
#include "engine/api/report_requests.h"
#include "engine/base/column_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/window_messages.h"
#include "engine/controls/graph_cache.h"
#include "engine/data/focus_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/model/host_row_values.h"
#include "engine/model/report_object.h"
#include "engine/print/print_dialog.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/window_hooks.h"
#include "runtime/memory/mem_context.h"

namespace {

void attach(RFReportRecord* report) { rfControlAttach(report); }

// A window that is not made leaves the report prepared without one, once.
void prepareWindowless(RFReportRecord* report)
{
    // A report that has its object leaves the preparation to it; otherwise the setup carries only
    // the record.
    if (report->object) {
        report->object->PrepareWindowless();
        return;
    }
    RFWindowlessSetup setup{report, nullptr};
    rfPrepareWindowless(&setup);
}

bool enabled(RFReportRecord* report, int32_t code)
{
    const RFInterfaceState* state = rfInterfaceState(report);
    return state && rfEventEnabled(state, code);
}

// The arguments travel in the state, since rfNotifyEvent gets only the state and the code; they
// must be copied before the call.
int32_t notify(RFReportRecord* report, int32_t code, const intptr_t* args, int32_t count)
{
    RFInterfaceState* state = rfInterfaceState(report);
    if (!state)
        return 0;
    // The clamp limits the copy to RF_EVENT_ARG_WORDS words: a count of -1 copies nothing and
    // surplus words are dropped. Words from n on keep what an earlier event left there.
    const int32_t n = std::clamp(count, 0, RF_EVENT_ARG_WORDS);
    std::copy(args, args + n, state->eventArgs);
    return rfNotifyEvent(state, code);
}

bool moveTo(RFReportRecord* report, int32_t row, int32_t column)
{
    RFInterfaceState* state = rfInterfaceState(report);
    if (!state)
        return false;
    // Read before any step that could move the focus, so the comparisons and rfCtlSetCurrentRow
    // below all see the row the move started from.
    const int32_t oldRow = report->focus.row;
    // The field's pending text goes into its item first: a refused text
    // keeps the focus there.
    RFEditService* edit = report->object ? report->object->EditService() : nullptr;
    // Only a result of 1 lets the move go on. Without an edit service there is no pending text and
    // the step is skipped.
    if (edit && edit->AcceptText() != 1) {
        edit->Reposition();
        return false;
    }
    if (row != oldRow && !rfNotifyRowChanging(state, oldRow, row)) {
        // A refused row keeps the current item, loaded again.
        if (edit)
            edit->ShowEdit();
        return false;
    }
    // Column 0 keeps the current column. The new column is set on the old row, and the row change
    // is left to rfCtlSetCurrentRow: a move from row 4, column 2 to row 7, column 3 passes through
    // row 4, column 3.
    if (column != 0)
        rfSetFocusCell(report, oldRow, column, report->focus.nup);
    if (row != oldRow)
        rfCtlSetCurrentRow(state, row, oldRow, true);
    if (edit)
        edit->ShowEdit();
    return true;
}

WCHAR* modify(RFReportRecord* report, const WCHAR* text) { return rfModify(report->object, text); }

WCHAR* describe(RFReportRecord* report, const WCHAR* text) { return Get_Describe(report, text); }

// True means the message was handled and *result is set; false leaves *result untouched. Without
// an interface state no message is handled, not even those that need only the report.
bool message(RFReportRecord* report, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    RFInterfaceState* state = rfInterfaceState(report);
    if (!state)
        return false;
    // Just the low 32 bits of lParam, used as a row, a tab order value or a border by different
    // cases. Cases that get a pointer cast lParam itself, as this copy would cut a 64-bit address.
    const auto row = static_cast<int32_t>(lParam);
    switch (msg) {
    case RF_MSG_RELOAD_EDIT:
        // The current item's text goes back into the edit field.
        if (RFEditService* edit = report->object ? report->object->EditService() : nullptr)
            edit->ReloadEdit();
        *result = 0;
        return true;
    // Answers a number from 1, with 0 for no current row: focus row 4 with nup 2 gives 4 + 2 + 1 =
    // 7. A nested report, an empty one or a negative focus row gives 0.
    case RF_MSG_CURRENT_ROW:
        *result =
            rfRowCount(report) > 0 && !(report->stateB & RF_B_NESTED) && report->focus.row >= 0
            ? report->focus.row + report->focus.nup + 1
            : 0;
        return true;
    case RF_MSG_CURRENT_COLUMN:
        *result = rfCtlGetCurrentColumn(state);
        return true;
    case RF_MSG_DELETED_COUNT:
        *result = rfCtlDeletedCount(report);
        return true;
    case RF_MSG_MODIFIED_COUNT:
        *result = rfCtlModifiedCount(report);
        return true;
    case RF_MSG_SET_TAB_ORDER:
        *result = rfCtlSetTabOrder(state, static_cast<int32_t>(wParam), row, nullptr);
        return true;
    // The type test must come before rfColumnRecord, which merely reinterprets the record; another
    // kind of control has no column id there.
    case RF_MSG_CLICKED_COLUMN: {
        // The column of the object under the pointer at the last click.
        RFObjectRecord* o = report->control ? report->control->Input().pointerObject : nullptr;
        *result = o && o->type == RF_GOB_COLUMN ? rfColumnRecord(o)->id : 0;
        return true;
    }
    case RF_MSG_CLICKED_ROW:
        *result = report->control ? std::max(report->control->Input().pointerRow, 0) : 0;
        return true;
    // The cast keeps the low 16 bits with their sign, so a result of -1 reaches the sender as -1.
    case RF_MSG_SELECT_ROW:
        *result = static_cast<int16_t>(rfCtlSelectRow(report, row, wParam != 0));
        return true;
    case RF_MSG_NEXT_SELECTED_ROW:
        *result = rfCtlNextSelectedRowInBuffer(report, row, 0);
        return true;
    case RF_MSG_IS_ROW_SELECTED:
        *result = rfCtlIsRowSelected(report, row);
        return true;
    case RF_MSG_COLUMN_BORDER:
        *result = static_cast<int16_t>(rfCtlGetColumnBorder(report, static_cast<int32_t>(wParam)));
        return true;
    case RF_MSG_EDIT_LIMIT:
        *result = rfCtlCurrentColumnEditLimit(report);
        return true;
    case RF_MSG_NESTED_WINDOW:
        *result = reinterpret_cast<LRESULT>(
            rfCtlNestedReportWindow(report, reinterpret_cast<const WCHAR*>(lParam)));
        return true;
    case RF_MSG_GRAPH_OF_OBJECT:
        // The graph last built for the graph control of that name.
        *result = reinterpret_cast<LRESULT>(
            rfGraphOfObject(report, reinterpret_cast<const WCHAR*>(lParam)));
        return true;
    case RF_MSG_DROP_DOWN_REQUEST:
        *result = rfDropDownRequest(report, reinterpret_cast<const WCHAR*>(lParam));
        return true;
    // Only bit 0 of wParam counts: 3 is passed on as 1.
    case RF_MSG_PRINT_DIALOG:
        // The Print dialog, then the print on OK.
        *result = rfPrintAfterDialog(report, report->window, static_cast<int32_t>(wParam & 1),
            reinterpret_cast<HDC>(lParam));
        return true;
    case RF_MSG_SELECT_TEXT:
        // The select statement, a text the caller frees.
        *result = SqlSelectTextGuarded(report, reinterpret_cast<WCHAR**>(lParam));
        return true;
    case RF_MSG_GUARDED_NOTHING_1340:
    case RF_MSG_GUARDED_NOTHING_1341:
        *result = StubGuarded(report);
        return true;
    case RF_MSG_SET_ROW_VALUES: {
        // The host's table of values replaces the rows of the report that
        // owns them.
        const auto* values = reinterpret_cast<const RFHostRowValues*>(lParam);
        *result = static_cast<int16_t>(RFApiGuard(report, true).Run([values](RFReportRecord* r) {
            return r->object ? r->object->SetDataFromHost(values) : RF_CTL_UNUSABLE;
        }));
        return true;
    }
    case RF_MSG_SET_COLUMN_BORDER:
        *result =
            static_cast<int16_t>(rfCtlSetColumnBorder(report, static_cast<int32_t>(wParam), row));
        return true;
    case RF_MSG_SET_ROW_INDICATOR:
        *result = static_cast<int16_t>(rfCtlSetRowIndicator(
            state, static_cast<int32_t>(wParam), -1, reinterpret_cast<const WCHAR*>(lParam)));
        return true;
    default:
        return false;
    }
}

// The list holds one entry and lives on the stack, so it is valid only during the call.
RFReportRecord* loadLibrary(const WCHAR* library, const WCHAR* object, bool trusted)
{
    const WCHAR* list[] = {library};
    return rfLoadLibrary(list, 1, object, nullptr, trusted ? RF_COMPILE_TRUSTED : 0);
}

}  // namespace

// The hooks are given by position. attach and prepareWindowless share a signature, as do modify
// and describe, so swapping either pair would still compile.
void rfRegisterWindowInterface()
{
    rfSetWindowHooks(RFWindowHooks{attach, prepareWindowless, modify, describe, message,
        loadLibrary, rfCtlReleaseTransaction});
}

// Sets three slots and leaves the rest of the port as the caller had it.
void rfFillWindowEventSlots(RFReportPort& port)
{
    port.eventOn = enabled;
    port.notify = notify;
    port.moveTo = moveTo;
}
