// The actions of button controls (1 to 20), with the host events before
// and after them, and the report's current button.

#include <cstring>

#include "engine/base/messages.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/button_gob.h"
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

constexpr int32_t kEventClicking = 2355;
constexpr int32_t kEventClicked = 2356;
constexpr uint32_t kMsgNoUpdate = 14087;
constexpr UINT kMsgDeleteRow = 1307;
constexpr UINT kMsgSetSort = 1309;
constexpr UINT kMsgSort = 1308;
constexpr UINT kMsgSetFilter = 1311;
constexpr UINT kMsgFilter = 1310;
constexpr UINT kMsgUpdateCapability = 1357;
constexpr int32_t kLastRow = 99999999;

intptr_t text(const WCHAR* value) { return reinterpret_cast<intptr_t>(value); }

void setRedraw(HWND window, bool on) { SendMessageW(window, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

bool canUpdate(HWND window) { return SendMessageW(window, kMsgUpdateCapability, 0, 0) > 0; }

}  // namespace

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

int32_t RFReportflowCtrl::RunButtonAction(RFObjectRecord* object)
{
    RFReportRecord* r = record_;
    auto* button = reinterpret_cast<RFButtonRecord*>(object);
    if (!button || !button->action)
        return 0;
    const int32_t row = CurrentButtonRow();
    r->evaluationRow = row >= 0 ? row : 0;
    const int32_t action = rfCellEvalLong(r, button->action);
    const bool events = !(button->buttonFlags & RF_BUTTON_SUPPRESSEVENTS);
    WCHAR* name = rfGetObjectName(r, object, 0);
    HWND window = window_;
    auto freeName = [&] {
        if (name && IsWindow(window))
            memFree(r->context, name);
        name = nullptr;
    };
    if (events && rfWindowEvent(r, kEventClicking, {row + 1, text(name)})) {
        freeName();
        return 0;
    }
    const bool inDetail = object->band == r->detail;
    const int32_t target = inDetail && row >= 0 ? row + 1 : rfWindowCurrentRow(r) + 1;
    const int32_t d = PerformButtonAction(action, target);
    if (events && IsWindow(window))
        rfWindowEvent(r, kEventClicked, {row + 1, d, text(name)});
    freeName();
    return d;
}

int32_t RFReportflowCtrl::PerformButtonAction(int32_t action, int32_t target)
{
    switch (action) {
    case 1:
    case 2:
        // Rows never come from a retrieve here: it answers -1, and nothing
        // is committed after a failed retrieve.
        return -1;
    case 3:
        return CancelButtonAction();
    case 4:
        return static_cast<int32_t>(SendMessageW(window_, RF_MSG_NEXT_PAGE, 0, 0));
    case 5:
        return static_cast<int32_t>(SendMessageW(window_, RF_MSG_PREVIOUS_PAGE, 0, 0));
    case 6:
        return viewService_ ? viewService_->ScrollToRow(1) : 0;
    case 7:
        return viewService_ ? viewService_->ScrollToRow(kLastRow) : 0;
    case 8:
    case 9:
        return SortFilterButtonAction(action == 8);
    case 10:
    case 11:
    case 12:
        return RowButtonAction(action, target);
    case 13:
        return UpdateButtonAction();
    case 14:
    case 15:
    case 16:
    case 17:
        return OutputButtonAction(action);
    case 18:
    case 19:
    case 20:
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
    if (rfRowCount(r) <= 0 || !block)
        return 0;
    if (rfWindowHooks().releaseTransaction)
        rfWindowHooks().releaseTransaction(r);
    dbiRollback(block);
    return block->error == 0 ? 1 : -1;
}

int32_t RFReportflowCtrl::SortFilterButtonAction(bool sort)
{
    if (SendMessageW(window_, sort ? kMsgSetSort : kMsgSetFilter, 0, 0) < 0)
        return 0;
    setRedraw(window_, false);
    const auto d = static_cast<int32_t>(SendMessageW(window_, sort ? kMsgSort : kMsgFilter, 0, 0));
    setRedraw(window_, true);
    InvalidateRect(window_, nullptr, TRUE);
    return d;
}

int32_t RFReportflowCtrl::RowButtonAction(int32_t action, int32_t target)
{
    if (!canUpdate(window_))
        return -2;
    if (action == 10)
        return static_cast<int32_t>(SendMessageW(window_, kMsgDeleteRow, 0, target));
    // 11 appends a row, 12 inserts one before the target row.
    setRedraw(window_, false);
    const auto d = static_cast<int32_t>(
        SendMessageW(window_, RF_MSG_INSERT_ROW, 0, action == 11 ? 0 : target));
    if (d > 0 && viewService_) {
        viewService_->ScrollToRow(d);
        SendMessageW(window_, RF_MSG_FIRST_COLUMN, 0, 0);
    }
    setRedraw(window_, true);
    InvalidateRect(window_, nullptr, TRUE);
    return d;
}

int32_t RFReportflowCtrl::UpdateButtonAction()
{
    RFReportRecord* r = record_;
    if (r->stateA & RF_A_QUERYMODE)
        return 0;
    WCHAR* table = rfWindowHooks().describe
        ? rfWindowHooks().describe(r, u"reportflow.table.updatetable")
        : nullptr;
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
    case 14: {
        if (SendMessageW(window_, RF_MSG_ACCEPT_TEXT, 0, 0) < 0)
            return 0;
        const auto d = static_cast<int32_t>(SendMessageW(window_, RF_MSG_SAVE_AS, 0, 0));
        if (d == -1)
            rfShowErrorDialog(r, u"Save Rows As failed.");
        return d;
    }
    case 15:
        return report_->PrintReport(0, nullptr, 0);
    case 16:
        ModifyKeepingSyntaxModified((r->stateA & RF_A_PRINT_PREVIEW)
                ? u"reportflow.print.preview=no"
                : u"reportflow.print.preview=yes");
        return 0;
    default:
        if (r->stateA & RF_A_PRINT_PREVIEW)
            ModifyKeepingSyntaxModified((r->stateA & RF_A_PREVIEW_RULERS)
                    ? u"reportflow.print.preview.rulers=no"
                    : u"reportflow.print.preview.rulers=yes");
        return 0;
    }
}

void RFReportflowCtrl::QueryButtonAction(int32_t action)
{
    RFReportRecord* r = record_;
    if (action == 18 && (r->stateA & RF_A_QUERYMODE)) {
        ModifyKeepingSyntaxModified(u"reportflow.querymode=no");
        return;
    }
    setRedraw(window_, false);
    if (action == 18) {
        ModifyKeepingSyntaxModified(u"reportflow.querymode=yes");
    } else if (action == 19 && !(r->stateA & RF_A_QUERYMODE)) {
        ModifyKeepingSyntaxModified(u"reportflow.querymode=yes");
        ModifyKeepingSyntaxModified(u"reportflow.querysort=yes");
    } else if (action == 19) {
        ModifyKeepingSyntaxModified((r->stateB & RF_B_QUERYSORT) ? u"reportflow.querysort=no"
                                                                 : u"reportflow.querysort=yes");
    } else {
        ModifyKeepingSyntaxModified(u"reportflow.querysort=no");
        ModifyKeepingSyntaxModified(u"reportflow.queryclear=yes");
    }
    setRedraw(window_, true);
}
