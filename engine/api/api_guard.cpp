// The frame of the control interface's operations.

#include "engine/api/api_guard.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/sql/query_mode.h"

RFInterfaceState* RFApiGuard::SharedOwner(RFInterfaceState* state)
{
    const RFReportRecord* record = state->record;
    return record->table && record->table->sharePrimary
        ? rfInterfaceState(record->table->sharePrimary)
        : state;
}

bool RFApiGuard::LeaveQueryMode() { return rfToggleQueryMode(target_, 0) == 1; }

void RFApiGuard::EnterQueryMode()
{
    if (watch_.Alive() && !(target_->stateA & RF_A_QUERYMODE))
        rfToggleQueryMode(target_, 0);
}

RFReportRecord* rfReportRecordOfWindow(HWND window)
{
    RFInterfaceState* state = rfInterfaceStateOfWindow(window);
    return state ? state->record : nullptr;
}
