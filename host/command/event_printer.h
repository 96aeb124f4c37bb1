#pragma once
// The host of the verbs that run a report's events: every event is printed
// on a stream ("event CODE" and its argument words, texts and numbers as
// the event has them) and answered with the code the command line gave for
// it; the database error event, when events are not printed, is reported on
// the error stream and answered as shown.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "platform/base/handles.h"

// A text of the engine as UTF-8 (empty for null).
std::string utf8Of(const WCHAR* text);

struct RFReportRecord;

struct EventPrinter {
    RFReportRecord* record = nullptr;
    std::ostream* err = nullptr;     // every event is printed here (--events)
    std::ostream* errors = nullptr;  // the database errors are, without --events
    std::map<int32_t, int32_t> answers;

    // Becomes the report's event receiver (one printer at a time), and
    // stops being it.
    void Install();
    void Remove();
    // An event that a report window sends its parent (WM_COMMAND with the
    // event in the high word): printed and answered by the installed
    // printer.
    static void Deliver(HWND reportWindow, uintptr_t command);
};
