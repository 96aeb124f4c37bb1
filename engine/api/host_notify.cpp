// Event delivery to the host, the event table's mask bits, and the port
// that turns the engine's events into argument words.

#include "engine/api/host_notify.h"

#include <new>

#include "engine/api/interface_state.h"
#include "engine/base/host_events.h"
#include "engine/base/report_record.h"
#include "engine/base/report_window_link.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

// The style bit of a child report whose events go to the window its
// "rfprop" property names, with control id 10.
constexpr uint32_t kEventsToProperty = 0x80000000u;
constexpr int kPropertyControlId = 10;

// An event's enable bit: mask 1 or 2 and the bit; mask 0 for events that
// are always sent.
struct EventBit {
    // Goes into the high word of WM_COMMAND's wParam in rfNotifyEvent, so a code must fit in 16
    // bits.
    int32_t code;
    uint8_t mask;
    uint8_t bit;
};

// A code that is not listed counts as enabled. With eventMask1 = 5 (bits 0 and 2), the mask 1
// events 768 and 769 are on and the other mask 1 events are off.
constexpr EventBit kEventBits[] = {
    {256, 1, 21},
    {512, 1, 19},
    {768, 1, 0},
    {769, 1, 2},
    {1024, 2, 24},
    {1025, 2, 25},
    {1280, 1, 15},
    {1281, 1, 16},
    {1282, 1, 6},
    {1536, 1, 29},
    {1792, 1, 20},
    {2048, 2, 31},
    {2050, 2, 22},
    {2304, 2, 27},
    {2305, 1, 31},
    {2306, 2, 26},
    {2307, 2, 28},
    {2308, 1, 7},
    {2309, 1, 17},
    {2310, 2, 30},
    {2311, 1, 12},
    {2313, 1, 14},
    {2316, 1, 30},
    {2317, 1, 22},
    {2318, 2, 23},
    {2319, 2, 29},
    {2320, 1, 3},
    {2323, 1, 8},
    {2324, 1, 9},
    {2325, 1, 11},
    {2326, 1, 18},
    {2327, 1, 24},
    {2328, 1, 23},
    {2329, 1, 10},
    {2338, 1, 13},
    {3072, 2, 21},
    {3073, 2, 20},
    {3074, 2, 19},
    {3075, 2, 18},
    {3076, 2, 17},
    {3077, 2, 16},
    {3078, 2, 15},
};

// The window that receives the report's WM_COMMAND and the control id, or
// null when the events go to the callback.
HWND targetWindow(const RFInterfaceState* state, int* controlId)
{
    const RFReportRecord* r = state->record;
    HWND window = r->window;
    if (!window || !IsWindow(window) || (r->reportFlags & RF_REPORT_WINDOWLESS))
        return nullptr;
    // Null here, when the property is not set, sends the event to the callback just as a missing
    // parent does. *controlId is written only past the window check, so callers start it at 0.
    if (r->reportFlags & kEventsToProperty) {
        *controlId = kPropertyControlId;
        return static_cast<HWND>(GetPropW(window, u"rfprop"));
    }
    *controlId = GetDlgCtrlID(window);
    return GetParent(window);
}

void freePending(RFInterfaceState* state, WCHAR* pending)
{
    if (pending)
        memFree(state->record->context, pending);
}

// The word borrows the string's buffer. The string must stay alive and unchanged until
// rfNotifyEvent returns.
intptr_t textArg(const std::u16string& text) { return reinterpret_cast<intptr_t>(text.c_str()); }

// The engine's events in the argument words of the event table.
class EventPort : public RFHostEvents {
public:
    explicit EventPort(RFInterfaceState* state) : state_(state) { }

    // Needs no check for a receiver: rfNotifyEvent itself answers 0 without one, the same answer
    // as for a disabled event.
    int32_t Send(int32_t event, int32_t first, int32_t second) override
    {
        if (!rfEventEnabled(state_, event))
            return 0;
        state_->eventArgs[0] = first;
        state_->eventArgs[1] = second;
        return rfNotifyEvent(state_, event);
    }

    // Tests for a receiver before filling the words, so the caller can tell RF_EVENT_NOT_WANTED
    // from a host that answered 0.
    int32_t SendItem(int32_t event, const RFItemEventArgs& args) override
    {
        if (!rfEventEnabled(state_, event) || !rfEventDeliverable(state_))
            return RF_EVENT_NOT_WANTED;
        intptr_t* w = state_->eventArgs;
        w[0] = args.row;
        w[1] = reinterpret_cast<intptr_t>(args.columnName);
        w[2] = reinterpret_cast<intptr_t>(args.text);
        if (event == RF_EVENT_ITEM_CHANGED)
            w[3] = args.column;
        return rfNotifyEvent(state_, event);
    }

    int32_t SendDatabase(int32_t event, RFDatabaseEventArgs& args) override
    {
        if (!rfEventEnabled(state_, event) || !rfEventDeliverable(state_))
            return RF_EVENT_NOT_WANTED;
        intptr_t* w = state_->eventArgs;
        switch (event) {
        case RF_EVENT_RETRIEVE_ROW:
            w[0] = args.first;
            break;
        case RF_EVENT_UPDATE_END:
            w[0] = args.first;
            w[1] = args.second;
            w[2] = args.third;
            break;
        case RF_EVENT_DB_ERROR:
            w[0] = args.first;
            w[1] = textArg(args.message);
            w[2] = textArg(args.sql);
            w[3] = args.buffer;
            w[4] = args.row;
            break;
        case RF_EVENT_CROSSTAB_PROGRESS:
            w[0] = textArg(args.message);
            break;
        case RF_EVENT_SQL_PREVIEW:
            w[0] = args.first;
            w[1] = args.second;
            w[2] = textArg(args.sql);
            w[3] = args.buffer;
            w[4] = args.row;
            break;
        // Other events go out without argument words of their own.
        default:
            break;
        }
        return rfNotifyEvent(state_, event);
    }

private:
    RFInterfaceState* state_;
};

}  // namespace

bool rfEventEnabled(const RFInterfaceState* state, int32_t code)
{
    for (const EventBit& e : kEventBits) {
        if (e.code == code) {
            const uint32_t mask = e.mask == 1 ? state->eventMask1 : state->eventMask2;
            return (mask >> e.bit) & 1u;
        }
    }
    return true;
}

bool rfEventDeliverable(const RFInterfaceState* state)
{
    int id = 0;
    return state->callback || targetWindow(state, &id);
}

// Delivers one event synchronously; the caller has filled eventArgs beforehand. The handler's
// answer is what it leaves in actionCode, not its return value: 0 when it sets none or nobody
// receives the event, -1 when the report did not survive the handler. A target window takes
// precedence over the callback.
int32_t rfNotifyEvent(RFInterfaceState* state, int32_t code)
{
    RFReportRecord* record = state->record;
    WCHAR* pending = state->pendingText;
    // Detached before the handler runs, so a nested event cannot free this text while the outer
    // handler may still use it, and a text set meanwhile stays for a later event.
    state->pendingText = nullptr;
    int controlId = 0;
    HWND target = targetWindow(state, &controlId);
    if (!target && !state->callback) {
        freePending(state, pending);
        return 0;
    }
    state->actionCode = 0;
    // Control id in the low word, event code in the high word: id 10 with code 768 (0x0300) gives
    // 0x0300000A.
    const uintptr_t command = MAKELONG(static_cast<WORD>(controlId), static_cast<WORD>(code));
    {
        // The handler may destroy the report, so the watch has to exist before the call; record
        // and state are read again only after the check succeeds.
        RFReportWatch watch(record, false);
        if (target)
            SendMessageW(target, WM_COMMAND, command, reinterpret_cast<LPARAM>(record->window));
        else
            state->callback(record->window, WM_COMMAND, command, record->window, state->hostObject);
        // The report's memory is gone with it: nothing of it is read.
        if (rfCheckReportOrJump(watch, code) != 1)
            return -1;
    }
    // Saved before the reset. Clearing the words keeps pointers from this event out of a later one
    // that fills fewer words.
    const int32_t answer = state->actionCode;
    state->actionCode = 0;
    for (intptr_t& word : state->eventArgs)
        word = 0;
    freePending(state, pending);
    return answer;
}

// Rows count from 0 in the engine and from 1 for the host, so an old row of -1 is sent as 0. The
// change may go ahead only on answer 0; a disabled event or no receiver also permits it, while -1
// for a destroyed report refuses it.
bool rfNotifyRowChanging(RFInterfaceState* state, int32_t oldRow, int32_t newRow)
{
    if (!rfEventEnabled(state, RF_EVENT_ROW_CHANGING))
        return true;
    state->eventArgs[0] = oldRow + 1;
    state->eventArgs[1] = newRow + 1;
    return rfNotifyEvent(state, RF_EVENT_ROW_CHANGING) == 0;
}

// rowFocusRunning keeps a handler that moves the focus from raising this event again inside
// itself.
void rfNotifyRowFocus(RFInterfaceState* state)
{
    if (!rfEventEnabled(state, RF_EVENT_ROW_FOCUS) || state->record->focus.rowFocusRunning)
        return;
    const RFTableRecord* table = state->record->table;
    // Row 0 tells the host there is no current row, when the table or primary buffer is missing or
    // empty; otherwise focus row 4 is sent as 5.
    state->eventArgs[0] =
        table && table->primary && table->primary->Rows() ? state->record->focus.row + 1 : 0;
    state->record->focus.rowFocusRunning = true;
    RFReportRecord* record = state->record;
    RFReportWatch watch(record, false);
    try {
        rfNotifyEvent(state, RF_EVENT_ROW_FOCUS);
    } catch (...) {
        // The flag must be cleared on an exception too, or the event would stay blocked for this
        // report. A destroyed report is not touched.
        if (watch.Alive())
            state->record->focus.rowFocusRunning = false;
        throw;
    }
    if (watch.Alive())
        state->record->focus.rowFocusRunning = false;
}

// The port lives in the report's memory context, so it must not be released with delete. It keeps
// a bare pointer to the state, which has to outlive it.
RFHostEvents* rfNewEventPort(RFInterfaceState* state)
{
    void* block = memAlloc(state->record->context, sizeof(EventPort), nullptr);
    return block ? new (block) EventPort(state) : nullptr;
}

// Has the shape of an event callback: it hands a print proxy's event to the owner report's
// callback, with the owner's window and host object. The owner's event masks are not consulted.
// Answers 0 when either report or the owner's callback is missing.
intptr_t rfPrintProxyEventForward(
    HWND window, uint32_t message, uintptr_t command, HWND from, void* host)
{
    (void)host;
    RFInterfaceState* proxy = rfInterfaceState(rfFromWindow(window));
    if (!proxy)
        return 0;
    // The property holds the owner's record pointer itself, not a window handle.
    RFInterfaceState* owner = rfInterfaceState(
        static_cast<RFReportRecord*>(GetPropW(window, u"OwnerReportflowOfPrintProxy")));
    if (!owner || !owner->callback)
        return 0;
    // The owner's host looks for arguments in the owner's state, so the words are copied there
    // before the call.
    for (int i = 0; i < RF_EVENT_ARG_WORDS; ++i)
        owner->eventArgs[i] = proxy->eventArgs[i];
    RFReportRecord* ownerRecord = owner->record;
    RFReportWatch ownerWatch(ownerRecord, false);
    RFReportWatch proxyWatch(proxy->record, false);
    const intptr_t result =
        owner->callback(ownerRecord->window, message, command, from, owner->hostObject);
    // The callback may destroy either report, so both are checked before their states are touched.
    // Copying the action code back lets the rfNotifyEvent running for the proxy return the owner's
    // answer.
    if (rfCheckReport(ownerWatch) && rfCheckReport(proxyWatch))
        proxy->actionCode = owner->actionCode;
    return result;
}
