/*
 * Prints a report's events, or just its database errors, and sets the action code configured for
 * each event. Install points a per-thread pointer at the printer and registers printEvent with the
 * record; Deliver feeds events sent by a window into the same function, so both paths print and
 * answer alike. A printer must stay alive from Install until Remove, because printEvent reaches it
 * through that raw pointer.
 */
#include "host/command/event_printer.h"

#include <string>

#include "engine/api/handle_functions.h"
#include "platform/base/utf.h"

std::string utf8Of(const WCHAR* t) { return t ? utf16ToUtf8(std::u16string(t)) : std::string(); }

namespace {

// What the events print: per event, which argument words are texts (t)
// and which numbers (n).
const std::map<int32_t, const char*> kEventWords = {
    {256, "nttn"},
    {512, "ntt"},
    {769, "n"},
    {1025, "nnn"},
    {1536, "nttnn"},
    {1792, "ntn"},
    {2048, "n"},
    {2050, "nn"},
    {2322, "n"},
    {2326, "nn"},
    {2319, "nntnn"},
    {2323, "n"},
    {2324, "nn"},
    {2325, "n"},
    {3073, "nn"},
    {3074, "nn"},
    {3075, "nn"},
    {3076, "nn"},
    {3077, "nn"},
    {3078, "nn"},
};

// printEvent finds its printer here and not through its arguments, so an event raised on another
// thread does not see it.
thread_local EventPrinter* g_eventHost = nullptr;

// The database-error event: its code, then its message text.
constexpr int32_t kDatabaseError = 1536;
// The answer to it that says the host showed the error.
constexpr int32_t kErrorShown = 1;

intptr_t printEvent(HWND window, uint32_t, uintptr_t command, HWND, void*)
{
    EventPrinter* host = g_eventHost;
    // The event is the high word of the command: 0x06000005 gives 1536, the database error.
    const int32_t event = static_cast<int32_t>((command >> 16) & 0xFFFF);
    intptr_t* words = host ? rfGetEventArgs(window, host->record) : nullptr;
    if (host && host->err && words) {
        std::ostream& err = *host->err;
        err << "event " << event;
        auto found = kEventWords.find(event);
        // An event that is not in the table prints its number alone.
        const std::string kinds = found == kEventWords.end() ? "" : found->second;
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == 't')
                err << "\t" << utf8Of(reinterpret_cast<const WCHAR*>(words[i]));
            else
                err << "\t" << words[i];
        }
        err << "\n";
    } else if (host && host->errors && words && event == kDatabaseError) {
        *host->errors << "reportflow: database error " << words[0] << ": "
                      << utf8Of(reinterpret_cast<const WCHAR*>(words[1])) << "\n";
    }
    if (host) {
        // A configured answer wins over the default one for a database error.
        auto answer = host->answers.find(event);
        if (answer != host->answers.end())
            rfSetActionCode(window, answer->second, host->record);
        else if (event == kDatabaseError && words)
            rfSetActionCode(window, kErrorShown, host->record);  // printed above
    }
    return 0;
}

}  // namespace

void EventPrinter::Install()
{
    g_eventHost = this;
    rfSetEventCallback(record, printEvent);
}

void EventPrinter::Deliver(HWND reportWindow, uintptr_t command)
{
    printEvent(reportWindow, 0, command, reportWindow, nullptr);
}

void EventPrinter::Remove()
{
    // A printer installed later on this thread keeps its place.
    if (g_eventHost == this)
        g_eventHost = nullptr;
    rfSetEventCallback(record, nullptr);
}
