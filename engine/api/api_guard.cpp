// The frame of the control interface's operations.

#include "engine/api/api_guard.h"

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/report_layout.h"
#include "engine/nested/nested_report.h"
#include "engine/sql/query_mode.h"

// A table with sharePrimary set shows the rows of that other report, so the operation moves to
// that report's state. When it has none, the null leaves the guard without a target and Run
// answers RF_CTL_UNUSABLE.
RFInterfaceState* RFApiGuard::SharedOwner(RFInterfaceState* state)
{
    const RFReportRecord* record = state->record;
    return record->table && record->table->sharePrimary
        ? rfInterfaceState(record->table->sharePrimary)
        : state;
}

bool RFApiGuard::LeaveQueryMode() { return rfToggleQueryMode(target_, 0) == 1; }

// The call is a toggle, so it must be skipped when the body has already put the report back in
// query mode: a second toggle would leave it again.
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

namespace {

// What changes when a call changes a child's rows: the report's change
// count, its rows and each row's own change counter.
int64_t rowsState(const RFReportRecord* report)
{
    const RFDataBuffer* rows = report->table ? report->table->primary : nullptr;
    int64_t state = report->dataChanges;
    if (!rows)
        return state;
    // Each step multiplies by 31, so the position of a counter matters too. With dataChanges 2 and
    // one row whose counter is 4: 2 * 31 + 1 = 63, then 63 * 31 + 4 = 1957.
    state = state * 31 + rows->Count();
    for (int32_t i = 0; i < rows->Count(); ++i)
        if (const RFRowRecord* row = rows->Row(i); row && row->trailer)
            state = state * 31 + row->trailer->changes;
    return state;
}

}  // namespace

RFApiGuard::NestedRow RFApiGuard::SyncNestedRow()
{
    NestedRow row;
    RFNestedLink* link = rfNestedLinkOf(target_);
    if (!(target_->stateB & RF_B_NESTED) || !link || !link->parent || link->activations > 0)
        return row;
    row.opened = rfNestedActivate(link->parent, link->control, 0) == target_;
    // Taken after the activation, which swaps the parent's rows in; taken earlier it would
    // describe other rows.
    row.changes = rowsState(target_);
    return row;
}

void RFApiGuard::EndNestedRow(const NestedRow& row)
{
    if (!row.opened || !watch_.Alive())
        return;
    const bool changed = rowsState(target_) != row.changes;
    // The rows are stored while they are still in the child, before the deactivation takes them
    // out.
    if (changed)
        rfNestedStoreData(target_);
    rfNestedDeactivate(target_);
    if (changed)
        rfRelayoutReport(rfNestedRoot(target_));
}
