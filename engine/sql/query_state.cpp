/*
 * Builds, fills and frees the criteria store of a table section: a state holds column records, a
 * column holds cells, and a cell owns a growable array of entries with their texts. Column records
 * are made on demand, so a null slot means no criteria. Each free function releases the children
 * before its own block, because the pointers to them live in that block. Everything is allocated
 * and released through the report's memory context, so both must be given the same report.
 */
#include "engine/sql/query_state.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/data/dot_rows.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

constexpr int16_t kCellGrowth = 25;

// The zero fill matters to the callers: pointers start null and counts at 0, which is how unused
// columns and cells are later recognised and skipped.
template <typename T>
T* zeroed(RFReportRecord* report, size_t count = 1)
{
    void* block = memAlloc(report->context, sizeof(T) * count, nullptr);
    if (block)
        std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

}  // namespace

RFQueryState* rfQueryStateCreate(RFReportRecord* report, RFTableRecord* table)
{
    if (!report || !table)
        return nullptr;
    auto* state = zeroed<RFQueryState>(report);
    if (!state)
        return nullptr;
    // Slot 0 stays unused, as columns are numbered from 1; the minimum of one keeps the array from
    // having zero bytes.
    state->columnSlots = table->columnSlots > 0 ? table->columnSlots : 1;
    state->columns = zeroed<RFQueryColumn*>(report, static_cast<size_t>(state->columnSlots));
    if (!state->columns) {
        memFree(report->context, state);
        return nullptr;
    }
    return state;
}

// With 6 slots the valid columns are 1 to 5; other numbers give null.
RFQueryColumn* rfQueryColumnOf(const RFQueryState* state, int32_t column)
{
    if (!state || column < 1 || column >= state->columnSlots)
        return nullptr;
    return state->columns[column];
}

RFQueryColumn* rfQueryColumnMake(RFReportRecord* report, RFQueryState* state, int32_t column)
{
    if (!state || column < 1 || column >= state->columnSlots)
        return nullptr;
    if (!state->columns[column])
        state->columns[column] = zeroed<RFQueryColumn>(report);
    return state->columns[column];
}

RFQueryCell* rfQueryCellMake(RFReportRecord* report)
{
    auto* cell = zeroed<RFQueryCell>(report);
    if (!cell)
        return nullptr;
    cell->entries = zeroed<RFQueryEntry>(report, kCellGrowth);
    if (!cell->entries) {
        memFree(report->context, cell);
        return nullptr;
    }
    cell->capacity = kCellGrowth;
    return cell;
}

// The entries array and its capacity stay, so the cell can be filled again without a new
// allocation.
void rfQueryCellClear(RFReportRecord* report, RFQueryCell* cell)
{
    if (!cell)
        return;
    for (int16_t i = 0; i < cell->count; ++i) {
        memFree(report->context, cell->entries[i].text);
        cell->entries[i].text = nullptr;
    }
    cell->count = 0;
}

void rfQueryCellFree(RFReportRecord* report, RFQueryCell* cell)
{
    if (!cell)
        return;
    rfQueryCellClear(report, cell);
    memFree(report->context, cell->entries);
    memFree(report->context, cell);
}

bool rfQueryCellAdd(
    RFReportRecord* report, RFQueryCell* cell, int16_t kind, const WCHAR* text, int16_t implied)
{
    if (!cell)
        return false;
    if (cell->count >= cell->capacity) {
        // The capacity grows 25, 50, 75 up to 32750; one more step would pass the int16_t limit of
        // 32767, so the entry is refused.
        if (cell->capacity > INT16_MAX - kCellGrowth)
            return false;
        const int16_t capacity = static_cast<int16_t>(cell->capacity + kCellGrowth);
        auto* grown = static_cast<RFQueryEntry*>(
            memRealloc(report->context, cell->entries, sizeof(RFQueryEntry) * capacity, nullptr));
        if (!grown)
            return false;
        std::memset(grown + cell->capacity, 0, sizeof(RFQueryEntry) * kCellGrowth);
        cell->entries = grown;
        cell->capacity = capacity;
    }
    // Copied before the count rises, so a failure adds no half-made entry. A null text is stored
    // as an empty one, since the writers build strings straight from the entry texts.
    WCHAR* copy = osStrDup(report->context, text ? text : u"", nullptr);
    if (!copy)
        return false;
    cell->entries[cell->count++] = RFQueryEntry{kind, copy, implied};
    return true;
}

void rfQueryColumnFree(RFReportRecord* report, RFQueryColumn* column, int32_t rows)
{
    if (!column)
        return;
    for (int32_t i = 0; i < rows && i < RF_QUERY_ROWS_SORTED; ++i)
        rfQueryCellFree(report, column->cells[i]);
    memFree(report->context, column);
}

void rfFreeQueryState(RFReportRecord* report, RFQueryState* state, int32_t columns)
{
    if (!report || !state)
        return;
    if (columns > state->columnSlots || columns < 0)
        columns = state->columnSlots;
    for (int32_t c = 1; c < columns; ++c)
        rfQueryColumnFree(report, state->columns[c], RF_QUERY_ROWS_SORTED);
    memFree(report->context, state->columns);
    // Must come before the state is freed: the row array's pointer is passed by its address inside
    // the state.
    rfDotFreeRows(report, &state->setAside.rows, state->setAside.count);
    memFree(report->context, state);
}

// Ownership goes with the pointer: the old slot is nulled so that freeing `from` does not free the
// moved cells too. An occupied target is kept, so the first column moved to a number wins.
void rfQueryStateMoveColumn(
    RFQueryState* from, RFQueryState* to, int32_t oldColumn, int32_t newColumn)
{
    if (!from || !to || oldColumn < 1 || oldColumn >= from->columnSlots || newColumn < 1 ||
        newColumn >= to->columnSlots || to->columns[newColumn])
        return;
    to->columns[newColumn] = from->columns[oldColumn];
    from->columns[oldColumn] = nullptr;
}
