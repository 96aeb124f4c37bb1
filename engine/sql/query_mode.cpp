/*
 * Switches a report between its data rows and the criteria rows of query mode, both shown through
 * the one primary buffer. Whichever set is not on show waits in the query state's set-aside rows,
 * and rfToggleQueryMode swaps the two; the first entry also makes the state and its rows. Sorting
 * and clearing work on the criteria rows in the primary buffer, so they go through the toggle
 * first when data is on show. When a report's table is replaced, rfQueryTableLeave brings the data
 * rows back and drops the criteria rows, and rfQueryTableCarry later moves the cells to the new
 * table and makes the rows again from them.
 */
#include "engine/sql/query_mode.h"

#include <cstring>
#include <string>

#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/report_window_link.h"
#include "engine/base/table_record.h"
#include "engine/data/dot_rows.h"
#include "engine/data/row_buffer.h"
#include "engine/database/transaction.h"
#include "engine/model/report_object.h"
#include "engine/sql/query_state.h"
#include "engine/sql/query_window_hooks.h"
#include "engine/sql/sql_scanner.h"
#include "platform/base/wide_string.h"
#include "platform/window/window.h"
#include "runtime/strings/context_strings.h"

namespace {

bool inQueryMode(const RFReportRecord* report) { return (report->stateA & RF_A_QUERYMODE) != 0; }
bool querySort(const RFReportRecord* report) { return (report->stateB & RF_B_QUERYSORT) != 0; }

// Counts the sort row in, unlike the row numbers the criterion checks hand out.
int32_t criteriaRows(const RFReportRecord* report)
{
    return querySort(report) ? RF_QUERY_ROWS_SORTED : RF_QUERY_ROWS;
}

bool startsWithNoCase(const WCHAR* text, const WCHAR* prefix)
{
    return crt::_wcsnicmp(text, prefix, crt::wcslen(prefix)) == 0;
}

// The first occurrence of `word` (letters, any case) anywhere in the text.
const WCHAR* findNoCase(const WCHAR* text, const WCHAR* word)
{
    // A plain text search: it also finds the word inside longer words, quotes and comments.
    const size_t n = crt::wcslen(word);
    for (const WCHAR* p = text; *p; ++p)
        if (crt::_wcsnicmp(p, word, n) == 0)
            return p;
    return nullptr;
}

// Whether the keyword stands in the text outside quotes and comments.
bool hasKeyword(const WCHAR* keyword, const WCHAR* text)
{
    // The scanner needs a transaction block to work with; a zeroed local one keeps the report's
    // own transaction out of it.
    DBITransaction scratch{};
    int32_t found = 0;
    int32_t position = 0;
    int32_t length = 0;
    sqlFindKeyword(&scratch, keyword, text, &found, &position, &length);
    return found != 0;
}

// A select that query mode can add criteria to: no union and no nested
// select.
bool selectAllowsCriteria(const WCHAR* select)
{
    // This form is tested just for UNION with a blank on each side; the nested select test below
    // doesn't apply to it.
    if (startsWithNoCase(select, u"VXSELECT(")) {
        const WCHAR* p = findNoCase(select, u" UNION ");
        return p == nullptr;
    }
    if (hasKeyword(u"union", select))
        return false;
    // The search for a second select starts 6 characters on, past the first one, which would
    // otherwise be found again. "select a from t where b in (select c from u)" is turned down, as
    // is text without any select.
    const WCHAR* first = findNoCase(select, u"select");
    return first && !hasKeyword(u"select", first + 6);
}

// Appends `count` empty criteria rows to the primary buffer.
bool appendCriteriaRows(RFReportRecord* report, int32_t count)
{
    RFTableRecord* table = report->table;
    // Growing can stop short, so success needs both the zero result and the full count. On failure
    // some rows may have been added, and the caller deals with them.
    const int32_t target = table->primary->Count() + count;
    return rfDotGrowForRow(report, target, RF_BUFFER_PRIMARY, table->columnSlots - 1) == 0 &&
        table->primary->Count() == target;
}

void freePrimaryRows(RFReportRecord* report)
{
    RFDataBuffer* primary = report->table->primary;
    RFRowRecord** rows = primary->Rows();
    // Rows and count are read before the detach, and the buffer lets go of the rows before they
    // are freed, so it doesn't point at freed memory.
    const int32_t count = primary->Count();
    primary->Detach();
    rfDotFreeRows(report, &rows, count);
}

std::u16string sortText(uint32_t id) { return rfMessage(id); }

// Query sort switched on in query mode: a sort row before the first
// criteria row, and every column's cells one row down.
void addSortRow(RFReportRecord* report, RFQueryState* state)
{
    RFTableRecord* table = report->table;
    RFDataBuffer* primary = table->primary;
    if (!appendCriteriaRows(report, 1))
        return;
    primary->InsertAt(1, primary->Row(primary->Count() - 1), 0);
    const std::u16string notSorted = sortText(RF_MSG_NOT_SORTED);
    for (int32_t c = 1; c < table->columnSlots; ++c) {
        // The row on show gets its own copy of the text; the sort cell receives the same text as a
        // value entry further down.
        primary->PutItem(0, c, osStrDup(report->context, notSorted.c_str(), nullptr));
        RFQueryColumn* column = rfQueryColumnMake(report, state, c);
        if (!column)
            continue;
        // The shift overwrites this last slot, so its cell has to be freed first.
        rfQueryCellFree(report, column->cells[RF_QUERY_ROWS_SORTED - 1]);
        // Runs from the end down, so that each pointer is moved before its slot is overwritten.
        for (int32_t i = RF_QUERY_ROWS_SORTED - 1; i > 0; --i)
            column->cells[i] = column->cells[i - 1];
        // The old pointer of slot 0 now also stands in slot 1, so the sort row needs a new cell of
        // its own.
        column->cells[0] = rfQueryCellMake(report);
        rfQueryCellAdd(report, column->cells[0], RF_QUERY_VALUE, notSorted.c_str(), 0);
    }
}

// Query sort switched off: the sort row goes, and the cells move up.
void removeSortRow(RFReportRecord* report, RFQueryState* state)
{
    RFDataBuffer* primary = report->table->primary;
    if (RFRowRecord* row = primary->Row(0)) {
        primary->RemoveAt(0);
        rfDotFreeRow(report, row);
    }
    for (int32_t c = 1; c < state->columnSlots; ++c) {
        RFQueryColumn* column = state->columns[c];
        if (!column)
            continue;
        // The sort cell is freed before the shift writes over its slot; this time the cells move
        // in ascending order, each into the slot just vacated.
        rfQueryCellFree(report, column->cells[0]);
        for (int32_t i = 1; i < RF_QUERY_ROWS_SORTED; ++i)
            column->cells[i - 1] = column->cells[i];
        // Its pointer has moved one slot up; left here as well, the same cell would be held twice
        // and freed twice.
        column->cells[RF_QUERY_ROWS_SORTED - 1] = nullptr;
    }
}

bool nestedPlaceholder(const RFReportRecord* report) { return (report->stateB & RF_B_NESTED) != 0; }

// The criteria rows of a state made from its cells: each row shows the
// typed entries of its cells, each followed by a blank.  They become the
// state's set-aside rows; the primary buffer keeps its rows.
void rebuildRows(RFReportRecord* report, RFQueryState* state)
{
    // Borrows the primary buffer as a workplace: the data rows are detached and remembered, the
    // criteria rows are built in their place, and the data rows are attached again at the end.
    RFDataBuffer* primary = report->table->primary;
    RFRowRecord** dataRows = primary->Rows();
    const int32_t dataCount = primary->Count();
    const int32_t dataCapacity = primary->Capacity();
    primary->Detach();
    appendCriteriaRows(report, criteriaRows(report));
    for (int32_t c = 1; c < state->columnSlots; ++c) {
        const RFQueryColumn* column = state->columns[c];
        for (int32_t k = 0; column && k < primary->Count() && k < RF_QUERY_ROWS_SORTED; ++k) {
            const RFQueryCell* cell = column->cells[k];
            std::u16string text;
            // Implied operators are left out, so the cell reads as it was typed: "5", stored as an
            // implied "=" and "5", shows as "5 ".
            for (int16_t i = 0; cell && i < cell->count; ++i)
                if (!cell->entries[i].implied)
                    text += std::u16string(cell->entries[i].text) + u" ";
            if (!text.empty())
                primary->PutItem(k, c, osStrDup(report->context, text.c_str(), nullptr));
        }
    }
    // The state takes over the array of new rows, and the attach after it points the buffer back
    // at the data rows, so the two don't share rows.
    state->setAside = RFQueryRows{primary->Count(), primary->Capacity(), 0, 0, primary->Rows()};
    primary->Attach(dataRows, dataCount, dataCapacity);
}

}  // namespace

// 1 means allowed, 0 not allowed and -5 no report behind the window. The window is looked at just
// when no report is given. As -5 is also nonzero, callers compare with 1.
int32_t rfQueryModeAllowed(HWND window, RFReportRecord* report)
{
    if (!report) {
        report = rfFromWindow(window);
        // Compares 4 bytes, the three letters and the terminating zero.
        if (!report || std::memcmp(report->signature, "vrf", 4) != 0)
            return -5;
    }
    RFTableRecord* table = report->table;
    if (!table || !table->primary || nestedPlaceholder(report) || table->sharePrimary ||
        (table->flags & RF_TABLE_SINGLE_INSTANCE))
        return 0;
    if (report->processing >= 4 && report->processing <= 7)
        return 0;
    if (!table->statement)
        return 0;
    return selectAllowsCriteria(table->statement) ? 1 : 0;
}

int32_t rfToggleQueryMode(RFReportRecord* report, int32_t redisplayFlag)
{
    if (!report || rfQueryModeAllowed(nullptr, report) != 1)
        return 0;
    const bool entering = !inQueryMode(report);
    // These two states bar entering but not leaving.
    if (entering && (report->processing == 2 || report->processing == 3))
        return 0;
    RFTableRecord* table = report->table;
    RFDataBuffer* primary = table->primary;
    // Remembers the rows on show before the buffer is given others; further down they become the
    // set-aside rows.
    const RFQueryRows shown{primary->Count(), primary->Capacity(), 0, 0, primary->Rows()};

    // Marks the report as between the two modes while its rows are exchanged; it is cleared before
    // the redisplay and also when entering fails.
    report->stateA |= RF_A_QUERY_SWITCHING;
    RFDropChildService* dropChild = report->object ? report->object->DropChildService() : nullptr;
    if (entering && dropChild)
        dropChild->ShareTransaction(nullptr);
    // Flipped before the rows are exchanged; the failure path below clears the bit again by hand.
    report->stateA ^= RF_A_QUERYMODE;
    RFQueryState* state = rfQueryStateOf(table);
    const bool hadState = state != nullptr;
    if (state) {
        const RFQueryRows& aside = state->setAside;
        primary->Attach(aside.rows, aside.count, aside.capacity);
    } else if (entering) {
        // Detached first, so that the criteria rows start from an empty buffer and the data rows,
        // held in `shown`, are neither extended nor freed on failure.
        primary->Detach();
        state = rfQueryStateCreate(report, table);
        table->queryState = state;
        if (!state || !appendCriteriaRows(report, RF_QUERY_ROWS)) {
            // Out of memory: the report stays as it was.
            freePrimaryRows(report);
            primary->Attach(shown.rows, shown.count, shown.capacity);
            if (state)
                rfFreeQueryState(report, state, state->columnSlots);
            table->queryState = nullptr;
            report->stateA &= ~(RF_A_QUERYMODE | RF_A_QUERY_SWITCHING);
            return 0;
        }
        if (querySort(report))
            addSortRow(report, state);
    }
    // The windows are made on the first switch into query mode and stay
    // until the report window goes.
    if (entering && (!hadState || !report->queryEdit) && !nestedPlaceholder(report))
        rfQueryMakeWindows(report);
    // Has to follow the attach above, which reads the old set-aside rows from this same field.
    // Without a state there were no rows to exchange.
    if (state)
        state->setAside = shown;
    report->stateA &= ~RF_A_QUERY_SWITCHING;
    if (!redisplayFlag || nestedPlaceholder(report))
        return 1;
    // Leaving, a current column edited through a query window takes its
    // own field again.
    RFEditService* edit = report->object ? report->object->EditService() : nullptr;
    if (!entering && edit)
        edit->QueryModeLeft();
    // The second argument is true just when query mode is left with query sort on.
    rfQueryRedisplay(report, !entering && querySort(report));
    return 1;
}

void rfQuerySortToggle(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || (table->flags & RF_TABLE_SINGLE_INSTANCE))
        return;
    // Flipped first because the code below, rfToggleQueryMode included, reads the new setting;
    // each refused switch flips it back.
    report->stateB ^= RF_B_QUERYSORT;
    RFQueryState* state = rfQueryStateOf(table);
    if (!state) {
        // Entering makes the criteria rows, with the sort row when it is on.
        if (rfToggleQueryMode(report, 1) != 1)
            report->stateB ^= RF_B_QUERYSORT;
        return;
    }
    // The sort row is put into or taken out of the primary buffer, so the criteria rows must be
    // there first. With a state at hand the toggle merely swaps rows and adds no sort row itself.
    if (!inQueryMode(report) && rfToggleQueryMode(report, 1) != 1) {
        report->stateB ^= RF_B_QUERYSORT;
        return;
    }
    if (querySort(report))
        addSortRow(report, state);
    else
        removeSortRow(report, state);
    rfQueryRedisplay(report, false);
}

void rfQueryClear(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    RFQueryState* state = rfQueryStateOf(table);
    if (!state)
        return;
    // Counted before the sort bit is cleared, so that the extra cell of the sort row is freed too.
    const int32_t rows = criteriaRows(report);
    report->stateB &= ~RF_B_QUERYSORT;
    for (int32_t c = 1; c < state->columnSlots; ++c) {
        rfQueryColumnFree(report, state->columns[c], rows);
        state->columns[c] = nullptr;
    }
    const bool switched = !inQueryMode(report) && rfToggleQueryMode(report, 0) == 1;
    // What follows frees whatever the primary buffer holds; outside query mode that would be the
    // data rows.
    if (!inQueryMode(report))
        return;
    // Only the criteria rows go: the delete and filter buffers hold data
    // rows.
    freePrimaryRows(report);
    // The sort bit is off by now, so plain criteria rows without a sort row are the full set.
    appendCriteriaRows(report, RF_QUERY_ROWS);
    // If data was on show before, the toggle back puts the fresh criteria rows aside.
    if (switched)
        rfToggleQueryMode(report, 0);
}

bool rfQueryTableLeave(RFReportRecord* report)
{
    RFQueryState* state = rfQueryStateOf(report->table);
    if (!state)
        return false;
    const bool was = inQueryMode(report);
    // Comes before the freeing: in query mode the set-aside rows are the data rows, and the toggle
    // makes them the criteria rows.
    if (was)
        rfToggleQueryMode(report, 0);
    rfDotFreeRows(report, &state->setAside.rows, state->setAside.count);
    // Reset so that the freed rows can't be attached or freed again. The cells stay in the state
    // for rfQueryTableCarry, and the result tells whether query mode was on.
    state->setAside = RFQueryRows{};
    return was;
}

void rfQueryTableCarry(RFReportRecord* report, RFTableRecord* previous, const int32_t* successor)
{
    RFTableRecord* table = report->table;
    RFQueryState* old = static_cast<RFQueryState*>(previous->queryState);
    // The old state is taken away from the previous table, since it is freed here and must not be
    // reached through that table again.
    previous->queryState = nullptr;
    if (!old)
        return;
    RFQueryState* state = rfQueryStateCreate(report, table);
    if (state) {
        // `successor` is indexed by the old column number and holds the new one: successor[3] = 5
        // moves the cells of column 3 to column 5. An entry of 0 or less drops that column's
        // criteria.
        for (int32_t o = 1; o < previous->columnSlots && o < old->columnSlots; ++o)
            if (successor[o] > 0)
                rfQueryStateMoveColumn(old, state, o, successor[o]);
        rebuildRows(report, state);
    }
    // Frees the old state with the columns that were not moved. If no new state could be made, the
    // criteria are all lost and the table is left with a null state.
    rfFreeQueryState(report, old, old->columnSlots);
    table->queryState = state;
}
