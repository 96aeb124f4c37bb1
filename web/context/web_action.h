#pragma once
// rfWebAction: performs the action a generated page posted ("NAME_action")
// after replaying its context ("NAME_context", web_context_replay.h) on the
// report of a window: paging (the first row on the page in the report's
// "htmlgen" state), appending, inserting and deleting rows, query mode,
// sorting, retrieving and updating the database through the report's
// transaction.  The action runs only when the replay succeeded; a failing
// replay leaves the report as it was.
//
// Before the action runs, the host hears event 3072 with the action's name
// as its first argument; an answer of 1 cancels it (-4), the context
// having been replayed.
//
// Results: 0 for paging and the like, the row operation's result for the
// row actions, 1 for an update that was written, -2 for a row action on a
// report without columns (an update also without an update table), -5
// (RF_WEB_BAD_CONTEXT) for a bad window, a context that is refused, a
// "ROW" off the page, a name that is no action and the names that are only
// context keywords, and the replay's other results.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFServedPage;

inline constexpr int32_t RF_WEB_NO_COLUMNS = -2;
inline constexpr int32_t RF_WEB_CANCELLED = -4;  // the host answered event 3072 with 1
inline constexpr int32_t RF_WEB_UPDATED = 1;

// The served page is the server's record of the page it made (null: the
// page the report's state describes).
int32_t rfWebActionOnPage(
    HWND window, const WCHAR* action, const WCHAR* context, const RFServedPage* served);
// The entry of the function interface: the action on the page the
// report's state describes.
VX_EXPORT int32_t rfWebAction(HWND window, const WCHAR* action, const WCHAR* context);
