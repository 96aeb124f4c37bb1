#pragma once
// What the control interface keeps for each report it serves: the event
// block that the host reads and answers (arguments, pending text, action
// code, masks, callback), the cached find-row
// expression, the row indicator and the few switches the handle-based
// functions set.  The state lives in the report's memory context; the
// control interface knows a report exactly while it has a state, so a
// handle or record of a destroyed report is refused instead of read.

#include <atomic>
#include <cstdint>

#include "engine/base/focus_state.h"
#include "engine/base/report_watch.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/window/window_words.h"

class RFHostEvents;
struct RFReportRecord;
struct RFValueCell;

// The callback a host installs for the report's events: (report window,
// message 0x111, command word, report window, host object); its answer is
// not read (the host answers through the action code).
using RFEventCallback = intptr_t (*)(
    HWND window, uint32_t message, uintptr_t command, HWND from, void* host);

inline constexpr int32_t RF_EVENT_ARG_WORDS = 6;

struct RFInterfaceState {
    RFReportRecord* record;
    RFHostEvents* port;  // the receiver installed on the report object
    // The event being sent: argument words 1 to 6 (texts as pointers), the
    // text made for it, and the host's answer.
    intptr_t eventArgs[RF_EVENT_ARG_WORDS];
    WCHAR* pendingText;
    int32_t actionCode;
    uint32_t eventMask1;
    uint32_t eventMask2;
    RFEventCallback callback;
    void* hostObject;
    int16_t noRedraw;
    // The find-row expression kept with its text.
    WCHAR* findText;
    RFValueCell* findExpression;
    // The row indicator: kind (0 none, 1 focus rectangle, 2 the built-in
    // picture, else a picture of its own), anchor control (-1 none) and
    // the picture's name and bitmap (deleted with the state).
    int32_t indicatorKind;
    int32_t indicatorAnchor;
    WCHAR* indicatorPicture;
    HBITMAP indicatorBitmap;  // the arrow or the picture; null for none
    // The word the picture loaders receive.
    int32_t pictureOption;
    // The SQL syntax with its room in characters (terminator included).
    WCHAR* sqlSyntax;
    int32_t sqlSyntaxRoom;
};

// The state of a report the control interface serves; null for any other
// pointer, a destroyed report's included.
RFInterfaceState* rfInterfaceState(const RFReportRecord* record);
// The current cell of a report the control interface serves: the row (from
// 0, RF_NO_ROW for none or another report) and the column (from 1, 0 for
// none).
int32_t rfCurrentRowOf(RFReportRecord* record);
int32_t rfCurrentColumnOf(RFReportRecord* record);
// What rfInterfaceStateOfWindow keeps: a thread's last answer for a window,
// good while no report was made known or forgotten (the count of such
// changes) and no window word changed or window left since.
namespace rf_interface_detail {
struct LastWindow {
    HWND window = nullptr;
    uint64_t words = 0;
    uint64_t changes = 0;
    RFInterfaceState* state = nullptr;
};
inline thread_local LastWindow lastWindow;
extern std::atomic<uint64_t> stateChanges;
RFInterfaceState* lookUpWindow(HWND window);
}  // namespace rf_interface_detail

// The state of the report in a window's first word; null when the handle
// is no window or the word names no report the control interface serves.
// A host's loop of calls on one window looks the window up once.
inline RFInterfaceState* rfInterfaceStateOfWindow(HWND window)
{
    using namespace rf_interface_detail;
    if (window && lastWindow.window == window &&
        lastWindow.words == vx::window::wordsGeneration() &&
        lastWindow.changes == stateChanges.load(std::memory_order_acquire))
        return lastWindow.state;
    return lookUpWindow(window);
}
// Makes a ready report known to the control interface: its state is made
// once (both event masks all ones, no current cell) and its event port
// installed as the report object's event receiver.  Null when the record
// is no report or memory runs out.
RFInterfaceState* rfControlAttach(RFReportRecord* record);

// Installs the release step that forgets a destroyed report.
void rfRegisterInterfaceState();
