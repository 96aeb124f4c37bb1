#pragma once
// rfApplyWebContext: replays the context text a page posted on the report
// of a window, every action checked before the first one is applied.
//
// The context is parsed (web_context.h) and checked against the page the
// server made (served_page.h): a context of another generation number or
// another first row is stale and refused, so the changes its first group
// lists (which the report already holds when the numbers agree) are never
// replayed from posted text.  Every item's column must be a column of the
// report (1 to the column count), every value well formed for its
// column's type, every current row and column and every page row on the
// served page, every row a key finds and every posted row id one of a row
// it showed.  Then each of the browser's actions is given its row before
// any is applied, keys looked up in the rows as the page showed them and
// the rows the actions insert and delete followed by their place: a key
// that matches no row, a row off the page or one an earlier action
// deleted refuses the whole context, and nothing changes.  Only then are
// the actions applied, in order; a store the report itself refuses at
// that point stops the replay there.  Only a replay that succeeded moves
// the first row on the page and the focus.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/handles.h"

struct RFServedPage;

// Results of the replay (and of the web action that runs it).
inline constexpr int32_t RF_WEB_BAD_CONTEXT = -5;    // no context, a bad item, row or value
inline constexpr int32_t RF_WEB_NO_ROW = -6;         // a key that matches no row
inline constexpr int32_t RF_WEB_STALE_CONTEXT = -7;  // not the page the server made

// What a replay hands back to the web action.
struct RFWebReplayOutputs {
    int32_t actionRow = -1;  // "ROW" (from 0), -1 without one
    std::optional<std::u16string> sortText;
    int32_t resourceNumber = 0;
    int32_t resourceCount = 0;
    bool xsl = false;
};

// 0 when the context was applied, else one of the results above (or a row
// operation's negative result) with the report as it was.  Without a
// served page, the page the report's state describes is taken.
int32_t rfApplyWebContext(
    HWND window, std::u16string_view text, const RFServedPage* served, RFWebReplayOutputs* outputs);
