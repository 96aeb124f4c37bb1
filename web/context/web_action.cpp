/*
 * Carries out one action that a page posted for a report. The posted context is replayed first,
 * which also yields the row or sort text the action needs; then the host is told and may cancel;
 * only then does the action run. Paging actions just move the first row in the report's state,
 * while the others change rows, query settings or the database. A failed replay ends the call
 * before the host hears of it, so this order must stay.
 */
#include "web/context/web_action.h"

#include <algorithm>
#include <string>

#include "engine/api/api_guard.h"
#include "engine/api/current_cell.h"
#include "engine/api/handle_functions.h"
#include "engine/api/host_notify.h"
#include "engine/api/interface_state.h"
#include "engine/api/report_requests.h"
#include "engine/api/row_functions.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_reset.h"
#include "engine/database/requests.h"
#include "engine/database/update.h"
#include "engine/model/report_object.h"
#include "runtime/memory/mem_context.h"
#include "web/context/served_page.h"
#include "web/context/web_action_names.h"
#include "web/context/web_context_replay.h"
#include "web/context/web_sort_text.h"

namespace {

constexpr int32_t kAppend = 0;
// The event that tells the host which action a page posted (its name is
// the event's first argument); an answer of 1 cancels the action.
constexpr int32_t kWebActionEvent = 3072;
constexpr int32_t kHostCancels = 1;

bool hasColumns(const RFReportRecord* r) { return r->table && r->table->columnSlots > 1; }
bool inQueryMode(const RFReportRecord* r) { return (r->stateA & RF_A_QUERYMODE) != 0; }

void modify(RFReportRecord* r, const WCHAR* statement)
{
    // A returned text is an error message: it is freed and dropped, so the caller carries on as if
    // the statement had worked.
    if (WCHAR* error = rfModify(r->object, statement))
        memFree(r->context, error);
}

std::u16string describe(RFReportRecord* r, const WCHAR* request)
{
    WCHAR* text = Get_Describe(r, request);
    std::u16string answer = text ? text : u"";
    if (text)
        memFree(r->context, text);
    return answer;
}

// The transaction the report's table section works in; null for none.
DBITransaction* transactionOf(RFReportRecord* r)
{
    return r->table ? r->table->transaction : nullptr;
}

void commitWithRows(RFReportRecord* r)
{
    if (DBITransaction* t = transactionOf(r); t && tblBufferRowCount(r, RF_BUFFER_PRIMARY) > 0)
        dbiCommit(t);
}

int32_t update(HWND window, RFReportRecord* r)
{
    if (!hasColumns(r))
        return RF_WEB_NO_COLUMNS;
    // In query mode nothing is written and the answer is 0, not RF_WEB_UPDATED.
    if (inQueryMode(r))
        return 0;
    // An answer of "?" for the update table gives the same result as a report without columns.
    if (describe(r, u"reportflow.table.updatetable") == u"?")
        return RF_WEB_NO_COLUMNS;
    r->object->AcceptEditText();
    RFApiGuard guard(window, true);
    const int32_t result = guard.Run([](RFReportRecord* t) { return tblUpdate(t, false, false); });
    DBITransaction* t = transactionOf(r);
    // A negative result undoes the transaction and goes back to the caller unchanged; anything
    // else is committed before the rows are read again.
    if (result < 0) {
        if (t)
            dbiRollback(t);
        return result;
    }
    if (t)
        dbiCommit(t);
    // The rows as the database now holds them, on the same page.
    const int32_t first = rfWebFirstRow(r);
    rfRetrieve(window);
    commitWithRows(r);
    // The first row was read before the retrieve and is put back here, so the page stays put
    // whatever the retrieve did to the state.
    rfSetWebFirstRow(r, first);
    return RF_WEB_UPDATED;
}

int32_t sort(HWND window, RFReportRecord* r, const std::optional<std::u16string>& posted)
{
    const std::optional<std::u16string> text =
        posted ? rfWebSortText(r->table, *posted) : std::nullopt;
    // Without posted text, or when it can't be turned into a sort or the sort is refused, the rows
    // keep their order and the answer is 0.
    if (!text || rfSetSort(window, text->c_str()) < 0)
        return 0;
    // Redraw stays off until the groups are recalculated for the new order; the result returned is
    // that of the sort itself.
    rfSetNoRedraw(window, 1);
    const int32_t result = rfSort(window);
    rfRecalcGroups(window);
    rfSetNoRedraw(window, 0);
    return result;
}

}  // namespace

int32_t rfWebActionOnPage(
    HWND window, const WCHAR* action, const WCHAR* context, const RFServedPage* served)
{
    RFReportRecord* r = rfReportRecordOf(window);
    if (!r || !r->object)
        return RF_WEB_BAD_CONTEXT;
    const int32_t pageSize = rfWebPageSize(r);
    const std::u16string_view name = action ? action : u"";
    const RFWebActionId id = rfWebActionId(name);

    RFWebReplayOutputs replay;
    int32_t result = 0;
    // Retrieve skips the replay, so the context's changes are not applied. With an empty action
    // name the replay is all that happens.
    if (id != RFWebActionId::Retrieve && context && *context)
        result = rfApplyWebContext(window, context, served, &replay);
    if (name.empty() || result != 0)
        return result;
    if (RFInterfaceState* state = rfInterfaceStateOfWindow(window);
        state && rfEventEnabled(state, kWebActionEvent)) {
        // This copy gives the event a terminated string and must live until the notify call
        // returns, since the argument holds only its pointer.
        const std::u16string named(name);
        state->eventArgs[0] = reinterpret_cast<intptr_t>(named.c_str());
        if (rfNotifyEvent(state, kWebActionEvent) == kHostCancels)
            return RF_WEB_CANCELLED;
    }

    // Counted after the replay and the event, so rows they added or removed are included.
    const int32_t rows = tblBufferRowCount(r, RF_BUFFER_PRIMARY);
    const int32_t pageRows = pageSize * rfWebRowsPerDetail(r);
    const int32_t first = rfWebFirstRow(r);
    switch (id) {
    case RFWebActionId::AppendRow: {
        if (!hasColumns(r))
            return RF_WEB_NO_COLUMNS;
        result = rfInsertRow(window, kAppend);
        if (result > 0) {
            rfRecalcGroups(window);
            // `rows` was counted before the insert, hence the + 1. With 20 rows and 5 to a page
            // the first row becomes 16, and the new row, 20 from 0, closes the page.
            const int32_t last = rows - pageRows + 1;
            rfSetWebFirstRow(r, last > 0 && pageSize > 0 ? last : 0);
        }
        return result;
    }
    case RFWebActionId::DeleteRow:
        if (!hasColumns(r))
            return RF_WEB_NO_COLUMNS;
        // The action's row counts from 0, the row functions from 1; they take 0 as append.
        return rfDeleteRow(window, replay.actionRow + 1);
    case RFWebActionId::InsertRow:
        if (!hasColumns(r))
            return RF_WEB_NO_COLUMNS;
        result = rfInsertRow(window, replay.actionRow + 1);
        if (result > 0)
            rfRecalcGroups(window);
        return result;
    case RFWebActionId::PageFirst:
        rfSetWebFirstRow(r, 0);
        return 0;
    case RFWebActionId::PageLast: {
        // The last page is a full one, not a multiple of the page size: 23 rows at 5 to a page
        // start at 18.
        const int32_t last = rows - pageRows;
        rfSetWebFirstRow(r, last > 0 && pageSize > 0 ? last : 0);
        return 0;
    }
    case RFWebActionId::PageNext:
        // At 23 rows and 5 to a page, 15 moves to 20, but 20 stays because 25 is past the end.
        if (first + pageRows < rows)
            rfSetWebFirstRow(r, pageSize > 0 ? first + pageRows : 0);
        return 0;
    case RFWebActionId::PagePrior: {
        // A step back stops at the top: from 3 with 5 to a page, the first row becomes 0.
        const int32_t prior = first - pageRows;
        rfSetWebFirstRow(r, prior > 0 && pageSize > 0 ? prior : 0);
        return 0;
    }
    case RFWebActionId::QueryClear:
        modify(r, u"Reportflow.QueryClear = yes ");
        return 0;
    case RFWebActionId::QueryModeOn:
        // Works as a switch: posting it again turns query mode off.
        modify(
            r, inQueryMode(r) ? u"Reportflow.QueryMode = 'no' " : u"Reportflow.QueryMode = 'yes' ");
        return 0;
    case RFWebActionId::QuerySortOn:
        // Query mode is turned on whatever it was; only the sort setting switches.
        modify(r, u"Reportflow.QueryMode = 'yes' ");
        modify(r,
            (r->stateB & RF_B_QUERYSORT) ? u"Reportflow.QuerySort = no "
                                         : u"Reportflow.QuerySort = yes ");
        return 0;
    case RFWebActionId::Retrieve: {
        // An unset first row or query mode leaves the rows as they are and answers 0.
        if (first == -1 || inQueryMode(r))
            return 0;
        result = rfRetrieve(window);
        commitWithRows(r);
        return result;
    }
    case RFWebActionId::Sort:
        return sort(window, r, replay.sortText);
    case RFWebActionId::Update:
        return update(window, r);
    default:
        // The context's own keywords are no actions, nor is an unknown name.
        return RF_WEB_BAD_CONTEXT;
    }
}

int32_t rfWebAction(HWND window, const WCHAR* action, const WCHAR* context)
{
    return rfWebActionOnPage(window, action, context, nullptr);
}
