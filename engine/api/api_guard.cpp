// The frame of the control interface's operations.

#include "engine/api/api_guard.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/sql/query_mode.h"
#include "platform/window/window.h"

namespace {

// The state of the report the operation works on: the owner of the rows a
// sharing report shows, when asked.
RFInterfaceState* resolve(RFReportRecord* record, bool useSharedOwner)
{
    RFInterfaceState* state = rfInterfaceState(record);
    if (state && useSharedOwner && record->table && record->table->sharePrimary)
        state = rfInterfaceState(record->table->sharePrimary);
    return state;
}

}  // namespace

RFApiGuard::RFApiGuard(RFInterfaceState* state)
    : state_(state), target_(state ? state->record : nullptr), watch_(target_, true)
{
}

RFApiGuard::RFApiGuard(RFReportRecord* record, bool useSharedOwner)
    : RFApiGuard(resolve(record, useSharedOwner))
{
}

RFApiGuard::RFApiGuard(HWND window, bool useSharedOwner)
    : RFApiGuard(resolve(rfReportRecordOfWindow(window), useSharedOwner))
{
}

bool RFApiGuard::LeaveQueryMode()
{
    return (target_->stateA & RF_A_QUERYMODE) && rfToggleQueryMode(target_, 0) == 1;
}

void RFApiGuard::EnterQueryMode()
{
    if (watch_.Alive() && !(target_->stateA & RF_A_QUERYMODE))
        rfToggleQueryMode(target_, 0);
}

RFReportRecord* rfReportRecordOfWindow(HWND window)
{
    // GetWindowLongPtrW answers 0 for a handle that is no window.
    auto* record = reinterpret_cast<RFReportRecord*>(GetWindowLongPtrW(window, 0));
    return record && rfInterfaceState(record) ? record : nullptr;
}
