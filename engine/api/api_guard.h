#pragma once
// RFApiGuard: the frame of every control-interface operation on one
// report.  It turns a report window or record into the record the
// operation works on (the owner of shared rows when the operation changes
// items or row status), watches the report for the time of the operation,
// and runs the operation's body under the report's trap: a body that
// raises RFReportGone (the host destroyed the report during an event) or
// runs out of memory answers RF_CTL_BAD_ROW, and nothing of a destroyed
// report is read afterwards.

#include <cstdint>
#include <new>

#include "engine/api/control_results.h"
#include "engine/api/interface_state.h"
#include "engine/base/report_record.h"
#include "platform/base/handles.h"

class RFApiGuard {
public:
    // Enter: by record, or by the report window (whose first window word
    // holds the record).  The target is null when the handle is no window,
    // the word is 0, or the record is no report the control interface
    // serves (also one destroyed since).
    RFApiGuard(RFReportRecord* record, bool useSharedOwner)
        : RFApiGuard(Resolve(rfInterfaceState(record), useSharedOwner))
    {
    }
    // A host's loop of calls on one window comes here: inline.
    RFApiGuard(HWND window, bool useSharedOwner)
        : RFApiGuard(Resolve(rfInterfaceStateOfWindow(window), useSharedOwner))
    {
    }
    RFApiGuard(const RFApiGuard&) = delete;
    RFApiGuard& operator=(const RFApiGuard&) = delete;

    RFReportRecord* Target() const { return watch_.Alive() ? target_ : nullptr; }
    RFInterfaceState* State() const { return watch_.Alive() ? state_ : nullptr; }

    // Runs `body(record)` under the trap, with query mode left for the time
    // of the body (the body works on the data rows): RF_CTL_UNUSABLE without
    // a target, RF_CTL_BAD_ROW when the trap caught an error, else the
    // body's answer.
    template <typename Body>
    int32_t Run(Body body)
    {
        if (!target_)
            return RF_CTL_UNUSABLE;
        const bool queryMode = (target_->stateA & RF_A_QUERYMODE) && LeaveQueryMode();
        int32_t result = RunInPlace(body);
        if (queryMode)
            EnterQueryMode();
        return result;
    }
    // As Run, in whatever mode the report is.
    template <typename Body>
    int32_t RunInPlace(Body body)
    {
        if (!target_)
            return RF_CTL_UNUSABLE;
        try {
            const NestedRow nested = SyncNestedRow();
            const int32_t result = body(target_);
            EndNestedRow(nested);
            return result;
        } catch (const RFReportGone&) {
            return RF_CTL_BAD_ROW;
        } catch (const std::bad_alloc&) {
            return RF_CTL_BAD_ROW;
        }
    }

private:
    explicit RFApiGuard(RFInterfaceState* state)
        : state_(state), target_(state ? state->record : nullptr), watch_(target_, true)
    {
    }
    // The state of the report the operation works on: the owner of the
    // rows a sharing report shows, when asked.
    static RFInterfaceState* Resolve(RFInterfaceState* state, bool useSharedOwner)
    {
        return useSharedOwner && state ? SharedOwner(state) : state;
    }
    static RFInterfaceState* SharedOwner(RFInterfaceState* state);
    // A nested child is served for its parent's row 0: that row's rows are
    // swapped into the child for the time of the body (unless the child is
    // active already), and when the body changed them the row keeps them
    // and the top report is laid out again.
    struct NestedRow {
        bool opened = false;
        int64_t changes = 0;
    };
    NestedRow SyncNestedRow();
    void EndNestedRow(const NestedRow& row);
    // Whether the report, in query mode, left it.
    bool LeaveQueryMode();
    // Enters query mode again, unless the report died meanwhile.
    void EnterQueryMode();

    RFInterfaceState* state_;
    RFReportRecord* target_;
    RFReportWatch watch_;
};

// The report record of a window (its first window word), or null when the
// handle is no window, the word is 0, or it names no report the control
// interface serves.
RFReportRecord* rfReportRecordOfWindow(HWND window);
