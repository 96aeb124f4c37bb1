#pragma once
// Events to the host.  Every event of a report the control interface
// serves goes through rfNotifyEvent: as WM_COMMAND to the report window's
// parent (or to the window its "rfprop" property names) when the report has
// a window, else to the callback the host installed.  The host reads the
// event's argument words from the report's event block during the event
// and answers through its action code.  A host may destroy the report
// during an event: the sender's operation then unwinds to its trap
// (RFReportGone) or, without one, gets -1.

#include <cstdint>

#include "engine/base/host_events.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

class RFHostEvents;
struct RFInterfaceState;
struct RFReportRecord;

// Whether the report's masks let the event through (events without a mask
// bit always pass).
bool rfEventEnabled(const RFInterfaceState* state, int32_t code);
// Whether an event of the report reaches anyone (a target window or a
// callback).
bool rfEventDeliverable(const RFInterfaceState* state);

// Delivers one event whose arguments the sender put into the block:
// answers the host's action code, 0 when nobody receives it, -1 when the
// report died and no operation traps for it (with one, RFReportGone is
// thrown).  The block and the pending text are cleared after the event.
int32_t rfNotifyEvent(RFInterfaceState* state, int32_t code);

// Event 2050 (rows from 0): true when the move may go ahead.
bool rfNotifyRowChanging(RFInterfaceState* state, int32_t oldRow, int32_t newRow);
// Event 2048 for the current row, unless it is already being handled.
void rfNotifyRowFocus(RFInterfaceState* state);

// The receiver that turns the engine's events (tree, item, database) into
// rfNotifyEvent with their argument words; made in the report's memory.
RFHostEvents* rfNewEventPort(RFInterfaceState* state);

// The callback a hidden print proxy installs: its events reach the host
// callback of the report its "OwnerReportflowOfPrintProxy" property names,
// and that report's action code comes back to the proxy.
VX_EXPORT intptr_t rfPrintProxyEventForward(
    HWND window, uint32_t message, uintptr_t command, HWND from, void* host);
