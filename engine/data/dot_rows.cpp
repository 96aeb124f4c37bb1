// Dot-notation row operations for a host.

#include "engine/data/dot_rows.h"

#include <algorithm>

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_break_record.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/item_access.h"
#include "engine/data/row_append.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/grouping_calls.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr uint32_t kRowsChanged = 0x400000;
// The smallest step by which the delete buffer grows: 3 missing rows reserve 101 slots, 250
// missing rows reserve 250.
constexpr int32_t kDeleteGrowth = 101;

// The buffer of the number, made when a delete or filter buffer is missing.
RFDataBuffer* bufferFor(RFReportRecord* report, int32_t number)
{
    RFTableRecord* table = report->table;
    // Only the delete and filter buffers are made on demand; for the primary the answer is
    // whatever the table already has.
    if (number == RF_BUFFER_DELETE && !table->deleteBuffer)
        table->deleteBuffer = tblNewDeleteBuffer(table, report);
    if (number == RF_BUFFER_FILTER && !table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, report);
    return tblBufferByNumber(table, number);
}

// Layout entries: their break records (the entries of other reports
// themselves go with tblFreeRowBlocks; the group results belong to the
// reports' tables of them).
void freeLayoutContents(RFReportRecord* report, RFRowRecord* row)
{
    RFRowTrailer* t = row->trailer;
    if (!t->layouts)
        return;
    for (int16_t s = 0; s < t->slots; ++s) {
        RFLayoutEntry* entry = t->layouts[s];
        if (!entry)
            continue;
        MemContext* memory = report->context;
        rfGroupingCalls().freeGroupBreak(
            memory, static_cast<RFGroupBreakRecord*>(entry->groupBreak));
        // Cleared because the entry itself still exists until tblFreeRowBlocks, and must not point
        // at a freed record.
        entry->groupBreak = nullptr;
    }
}

}  // namespace

int32_t rfDotGrowForRow(RFReportRecord* report, int32_t row, int32_t buffer, int32_t columns)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || buffer < RF_BUFFER_PRIMARY || buffer > RF_BUFFER_FILTER)
        return RF_DOT_BAD_BUFFER;
    RFDataBuffer* b = bufferFor(report, buffer);
    if (!b)
        return RF_DOT_BAD_BUFFER;
    // Row numbers start at 1, so row 8 with 5 rows present leaves 3 to make. A row that exists
    // already, or a number of 0 or less, makes none.
    const int32_t missing = row - b->Count();
    if (missing <= 0)
        return 0;
    // Slot 0 is no column, so 5 column slots mean 4 columns. An assignment that gives fewer needs
    // initial values in the rest, which tblAppendImportRow supplies. The loop ends at the first
    // failure and the answer is still 0, so the buffer's count tells how many rows there are.
    if (buffer == RF_BUFFER_PRIMARY && columns != table->columnSlots - 1) {
        for (int32_t i = 0; i < missing; ++i) {
            if (tblAppendImportRow(report, RF_BUFFER_PRIMARY) < 0)
                break;
        }
        return 0;
    }
    if (!b->Rows())
        b->Allocate();
    if (buffer == RF_BUFFER_DELETE)
        b->Grow(std::max(missing, kDeleteGrowth));
    uint16_t status = RF_ROW_NEW;
    if (buffer == RF_BUFFER_DELETE)
        status |= RF_ROW_DELETED;
    for (int32_t i = 0; i < missing; ++i) {
        RFRowRecord* made = b->NewRowRecord(b->Count());
        if (!made)
            break;
        made->trailer->status = status;
        // Push is judged by the count: if it did not rise, the row was not taken and further
        // attempts are given up.
        const int32_t before = b->Count();
        b->Push(made);
        if (b->Count() == before)
            break;
    }
    if (buffer == RF_BUFFER_FILTER)
        table->flags |= kRowsChanged;
    return 0;
}

void rfDotFreeRow(RFReportRecord* report, RFRowRecord* row)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !row)
        return;
    // For a secondary the rows lie in the primary's memory context, so the originals and the row
    // block have to be returned there.
    MemContext* memory = tblRowOwner(report)->context;
    // The break records are reached through the layout entries, so they go before
    // tblFreeRowBlocks. The row block goes last, because the trailer and the item pointers are
    // read from it until then.
    freeLayoutContents(report, row);
    tblFreeRowBlocks(table, row);
    memFree(memory, row->trailer->originals);
    row->trailer->originals = nullptr;
    for (int32_t c = 1; c < table->columnSlots; ++c) {
        void* item = row->item(c);
        if (!item)
            continue;
        // With a hook selector set, the items are released by the table's hook and must not be
        // freed as plain values.
        if (table->hookSelector != 0)
            tblItemReleaseHook(table, item);
        else
            tblFreeItemValue(table, item);
        row->setItem(c, nullptr);
    }
    memFree(memory, row);
}

void rfDotFreeRows(RFReportRecord* report, RFRowRecord*** rows, int32_t count)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !rows || !*rows)
        return;
    // Null rows in the array are skipped by rfDotFreeRow. The array itself is freed even when
    // count is 0.
    for (int32_t i = 0; i < count; ++i) {
        rfDotFreeRow(report, (*rows)[i]);
        (*rows)[i] = nullptr;
    }
    memFree(tblRowOwner(report)->context, *rows);
    *rows = nullptr;
}

int32_t rfDotItemType(
    RFReportRecord* report, RFObjectRecord* control, int32_t column, int32_t* type)
{
    // A column control overrides the column argument; any other control, or none, leaves it in
    // force.
    if (control && control->type == RF_GOB_COLUMN)
        column = rfColumnRecord(control)->id;
    if (type)
        *type = tblGetItemType(report, column);
    return 0;
}
