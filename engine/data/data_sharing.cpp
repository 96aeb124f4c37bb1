/*
 * Lets several reports show one set of rows without copying them. The primary keeps the rows, and
 * each row's trailer holds a table of layout entries: slot 0 for the primary and one further slot
 * for each secondary, whose number stands in that secondary's layoutSlot. Starting a share enters
 * the secondary in the primary's list, appends a slot to the rows of the three buffers, then
 * copies the buffer states and lays the secondary out. Ending one runs the other way and renumbers
 * the remaining secondaries, so list order, layoutSlot and the positions in the rows' tables must
 * stay in step. The list has a single walk position, which is why loops that call into other
 * reports use the copy from tblShareList.
 */
#include "engine/data/data_sharing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/base/group_break_record.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/focus_cell.h"
#include "engine/data/layout_entries.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/row_reset.h"
#include "engine/expr/grouping_calls.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"

namespace {

ShList* peersOf(const RFTableRecord* table) { return static_cast<ShList*>(table->sharePeers); }

ShList* peersOf(RFReportRecord* primary)
{
    return primary && primary->table ? peersOf(primary->table) : nullptr;
}

bool sameType(uint8_t a, uint8_t b)
{
    // A datetime column can share with a date column in either direction; a time column matches
    // only another time column.
    auto dateLike = [](uint8_t t) { return t == RF_TYPE_DATETIME || t == RF_TYPE_DATE; };
    return a == b || (dateLike(a) && dateLike(b));
}

// Gives a row one more layout slot: in the table of the row's block while it
// has room, else in a table of its own, which the entries' pointers move to
// (the entries stay where they are).  False when memory runs out.
bool addRowSlot(RFReportRecord* owner, RFRowRecord* row)
{
    RFRowTrailer* t = row->trailer;
    // Once a row has moved to a separate table, ownLayouts is 0 and this branch is closed to it,
    // so each later slot allocates a new table of exactly slots + 1 pointers. With slots and
    // blockSlots both 2, the new table has 3 pointers: two copied and the new entry at index 2.
    if (t->ownLayouts && t->slots < t->blockSlots) {
        // The block's own table has room.
        RFLayoutEntry* entry = tblNewLayoutEntry(owner->table);
        if (!entry)
            return false;
        t->layouts[t->slots] = entry;
        tblSetLayoutEntryRow(entry, row, t->slots);
        ++t->slots;
        return true;
    }
    const size_t bytes = sizeof(RFLayoutEntry*) * static_cast<size_t>(t->slots + 1);
    auto** layouts = static_cast<RFLayoutEntry**>(memAlloc(owner->context, bytes, nullptr));
    RFLayoutEntry* entry = layouts ? tblNewLayoutEntry(owner->table) : nullptr;
    // Both allocations come before any change to the trailer, so a failure leaves the row with its
    // old table and slot count.
    if (!entry) {
        if (layouts)
            memFree(owner->context, layouts);
        return false;
    }
    std::memcpy(layouts, t->layouts, sizeof(RFLayoutEntry*) * static_cast<size_t>(t->slots));
    layouts[t->slots] = entry;
    tblSetLayoutEntryRow(entry, row, t->slots);
    // A table inside the row's block is not an allocation of its own and must not be passed to
    // memFree; only an earlier separate table is released.
    if (!t->ownLayouts)
        memFree(owner->context, t->layouts);
    t->layouts = layouts;
    t->ownLayouts = 0;
    ++t->slots;
    return true;
}

// Takes slot `slot` out of a row's layout table; the slots after it move
// down.
void removeRowSlot(RFReportRecord* owner, RFRowRecord* row, int16_t slot, bool freeEntry)
{
    RFRowTrailer* t = row->trailer;
    // Slot 0 is the primary's placement and is never taken out here. A row with too few slots is
    // left alone.
    if (!t->layouts || slot < 1 || slot >= t->slots)
        return;
    RFLayoutEntry* entry = t->layouts[slot];
    if (entry) {
        rfGroupingCalls().freeGroupBreak(
            owner->context, static_cast<RFGroupBreakRecord*>(entry->groupBreak));
        if (freeEntry)
            tblFreeLayoutEntry(owner->table, entry);
        else
            tblSetLayoutEntryRow(entry, nullptr);  // no longer the entry of any row
    }
    // Entries record their row and slot, so each one that moves has to be told its new number.
    // Taking slot 1 out of 4 moves 2 to 1 and 3 to 2, clears index 3 and leaves slots at 3.
    for (int16_t s = slot; s + 1 < t->slots; ++s) {
        t->layouts[s] = t->layouts[s + 1];
        if (t->layouts[s])
            tblSetLayoutEntryRow(t->layouts[s], row, s);
    }
    t->layouts[t->slots - 1] = nullptr;
    --t->slots;
}

// Places a row in a secondary's slot: below the previous row of the
// primary buffer, at 0 in the other buffers.
void place(RFReportRecord* secondary, RFDataBuffer* buffer, int32_t index)
{
    const int16_t slot = secondary->table->layoutSlot;
    RFRowRecord* row = buffer->Row(index);
    // A row can lack this slot or its entry when memory ran out while it was being added, so both
    // are checked before the entry is used.
    if (!row || slot >= row->trailer->slots || !row->trailer->layouts[slot])
        return;
    RFLayoutEntry* entry = row->trailer->layouts[slot];
    entry->height = rfDetailHeightPixels(secondary);
    entry->y = 0;
    // Only the primary buffer stacks its rows. If the row above has y 40 and height 20, this one
    // gets y 60; without a usable entry above, y stays 0. Rows below are not moved, so callers
    // place rows from the top down.
    RFRowRecord* previous = buffer->IsPrimary() ? buffer->Row(index - 1) : nullptr;
    if (previous && slot < previous->trailer->slots && previous->trailer->layouts[slot]) {
        const RFLayoutEntry* p = previous->trailer->layouts[slot];
        entry->y = p->y + p->height;
    }
}

}  // namespace

RFReportRecord* tblRowOwner(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    return table && table->sharePrimary ? table->sharePrimary : report;
}

bool tblColumnsMatch(const RFTableRecord* a, const RFTableRecord* b)
{
    if (!a || !b || a->columnSlots != b->columnSlots)
        return false;
    // Columns are numbered from 1, so with columnSlots 4 the columns 1 to 3 are compared and index
    // 0 is skipped.
    for (int32_t c = 1; c < a->columnSlots; ++c)
        if (!sameType(a->columns[c].type, b->columns[c].type))
            return false;
    return true;
}

bool tblShareListAdd(RFReportRecord* primary, RFReportRecord* secondary)
{
    RFTableRecord* table = primary->table;
    ShList* peers = peersOf(table);
    if (!peers) {
        peers = shListCreate(primary->context, nullptr);
        if (!peers)
            return false;
        table->sharePeers = peers;
    }
    return shListAppend(peers, secondary) != 0;
}

void tblShareListFree(RFReportRecord* primary)
{
    if (ShList* peers = peersOf(primary)) {
        shListFree(peers);
        // A non-null sharePeers is what marks a report as a primary for tblUnshare,
        // tblShareDataOff and tblShareRowAdded, so it must not outlive the list.
        primary->table->sharePeers = nullptr;
    }
}

RFReportRecord* tblShareListFirst(RFReportRecord* primary)
{
    ShList* peers = peersOf(primary);
    return peers ? static_cast<RFReportRecord*>(shListFirst(peers)) : nullptr;
}

RFReportRecord* tblShareListNext(RFReportRecord* primary)
{
    ShList* peers = peersOf(primary);
    return peers ? static_cast<RFReportRecord*>(shListNext(peers)) : nullptr;
}

void tblShareListRemoveCurrent(RFReportRecord* primary)
{
    if (ShList* peers = peersOf(primary))
        shListRemoveCurrent(peers);
}

int32_t tblShareCount(RFReportRecord* primary)
{
    ShList* peers = peersOf(primary);
    return peers ? static_cast<int32_t>(shListCount(peers)) : 0;
}

std::vector<RFReportRecord*> tblShareList(RFReportRecord* primary)
{
    std::vector<RFReportRecord*> list;
    ShList* peers = peersOf(primary);
    if (!peers)
        return list;
    // The position is put back after the copy, so a caller in the middle of its own First/Next
    // walk, or about to remove the current report, is not disturbed.
    ShListNode* position = shListGetPosition(peers);
    for (RFReportRecord* p = tblShareListFirst(primary); p; p = tblShareListNext(primary))
        list.push_back(p);
    shListSetPosition(peers, position);
    return list;
}

void tblSetPrimaryReport(RFReportRecord* secondary, RFReportRecord* primary)
{
    secondary->table->sharePrimary = primary;
}

void tblClearPrimaryReport(RFReportRecord* secondary)
{
    // Only the secondary's own fields are reset. Its list entry and its slot in the rows must be
    // removed first, since layoutSlot is the only record of which slot that was.
    secondary->table->sharePrimary = nullptr;
    secondary->table->layoutSlot = 0;
}

bool tblShareAddReport(RFReportRecord* primary, RFReportRecord* secondary)
{
    // The append is the step that can fail, so it comes first and a failure uses up no slot
    // number.
    if (!tblShareListAdd(primary, secondary))
        return false;
    RFTableRecord* table = primary->table;
    // Slot 0 stays reserved for the primary: from a count of 0 the first secondary gets slot 1 and
    // the second gets slot 2.
    if (table->layoutSlots < 1)
        table->layoutSlots = 1;
    secondary->table->hookSelector = table->hookSelector;
    tblSetPrimaryReport(secondary, primary);
    secondary->table->layoutSlot = table->layoutSlots++;
    return true;
}

void tblShareAddSlot(RFReportRecord* primary, RFDataBuffer* buffer)
{
    // The walk reads little but the rows' trailers, whose blocks are
    // fetched ahead.
    constexpr int32_t kAhead = 8;
    RFRowRecord* const* rows = buffer ? buffer->Rows() : nullptr;
    const int32_t count = rows ? buffer->Count() : 0;
    // The trailer lies behind the row's item pointers, one per column slot and at least one. The
    // offset serves only the prefetch below; the row itself is reached through its trailer
    // pointer.
    const size_t trailer =
        sizeof(void*) * static_cast<size_t>(std::max<int16_t>(primary->table->columnSlots, 1));
    for (int32_t r = 0; r < count; ++r) {
        if (r + kAhead < count && rows[r + kAhead]) {
            const auto* block = reinterpret_cast<const char*>(rows[r + kAhead]);
            __builtin_prefetch(block);
            __builtin_prefetch(block + trailer + offsetof(RFRowTrailer, slots), 1);
        }
        if (rows[r])
            addRowSlot(primary, rows[r]);
    }
}

void tblShareRemoveSlot(
    RFReportRecord* primary, RFDataBuffer* buffer, int16_t slot, bool freeEntries)
{
    // From the last row back: entries freed in this order are handed out
    // again in row order, so that a later share's entries lie in the order
    // of its rows.
    for (int32_t r = buffer ? buffer->Count() - 1 : -1; r >= 0; --r)
        if (RFRowRecord* row = buffer->Row(r))
            removeRowSlot(primary, row, slot, freeEntries);
}

void tblCopyBufferStates(RFReportRecord* secondary, RFTableRecord* from)
{
    RFTableRecord* table = secondary->table;
    if (!table->primary)
        table->primary = tblNewPrimaryBuffer(table, secondary);
    if (!table->deleteBuffer)
        table->deleteBuffer = tblNewDeleteBuffer(table, secondary);
    if (!table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, secondary);
    RFDataBuffer* mine[] = {table->primary, table->deleteBuffer, table->filterBuffer};
    RFDataBuffer* theirs[] = {from->primary, from->deleteBuffer, from->filterBuffer};
    for (int i = 0; i < 3; ++i) {
        if (!mine[i])
            continue;
        // The qualified call runs the base class's copy even on the filter buffer, which keeps its
        // own expression that way. Where the source has no such buffer, the secondary lets go of
        // the arrays it showed before.
        if (theirs[i])
            mine[i]->RFDataBuffer::CopyState(theirs[i]);
        else
            mine[i]->Detach();
    }
}

void tblTakeSharedBuffers(RFReportRecord* secondary, RFTableRecord* from, bool focus, bool keepEdit)
{
    const RFReportPort& port = rfPortOf(secondary);
    // The states come first because every later step reads the rows through them. The focus cell
    // is dropped next, as its row number belonged to the previous contents.
    tblCopyBufferStates(secondary, from);
    rfSetFocusCell(secondary, RF_NO_ROW, 0, 0);
    rfGroupingCalls().recalcAll(secondary);
    if (secondary->groups)
        rfGroupingCalls().rebuildGroups(secondary);
    port.layout(secondary);
    port.visibleRows(secondary);
    // With keepEdit false and focus true, the edit field is placed only if there are rows, and
    // from->primary must exist; with both false it is placed even over an empty buffer.
    if (!keepEdit && (!focus || from->primary->Count() > 0))
        port.placeEdit(secondary, 0, 0, -1);
    port.scrollToTop(secondary);
    port.redraw(secondary, -1);
}

int32_t tblShareData(RFReportRecord* primary, RFReportRecord* secondary)
{
    RFTableRecord* table = primary ? primary->table : nullptr;
    RFTableRecord* other = secondary ? secondary->table : nullptr;
    if (!table || !other || primary == secondary || !tblColumnsMatch(table, other))
        return -5;
    // Sharing again with the same primary succeeds at once, so a secondary never takes a second
    // slot in the same rows.
    if (other->sharePrimary == primary)
        return 0;
    // A secondary that was itself a primary loses all its own secondaries here. This has to
    // precede the row counts and Release below, so that they deal with the report's own buffers
    // and not with another primary's arrays.
    if (other->sharePrimary || other->sharePeers)
        tblShareDataOff(secondary);
    if (tblBufferRowCount(secondary, RF_BUFFER_PRIMARY) ||
        tblBufferRowCount(secondary, RF_BUFFER_DELETE) ||
        tblBufferRowCount(secondary, RF_BUFFER_FILTER))
        tblReset(secondary);
    // The secondary's own (empty) arrays go before it shows the primary's.
    for (RFDataBuffer* b : {static_cast<RFDataBuffer*>(other->primary),
             static_cast<RFDataBuffer*>(other->deleteBuffer),
             static_cast<RFDataBuffer*>(other->filterBuffer)})
        if (b)
            b->Release();
    if (!tblShareAddReport(primary, secondary))
        return -5;
    {
        // The rows' new layout tables are made in bulk, one after another.
        const MemDenseScope dense(primary->context);
        // Each row appends at its current slot count, which has to equal the layoutSlot just
        // assigned. All three buffers are therefore extended, not only the visible one.
        tblShareAddSlot(primary, table->primary);
        tblShareAddSlot(primary, table->deleteBuffer);
        tblShareAddSlot(primary, table->filterBuffer);
    }
    tblTakeSharedBuffers(secondary, table, true, false);
    rfPortOf(secondary).shareConnection(secondary);
    return 0;
}

void tblUnshare(RFReportRecord* primary, RFReportRecord* other, bool freeEntries)
{
    RFTableRecord* table = primary ? primary->table : nullptr;
    if (!table || !table->sharePeers)
        return;
    if (other == primary) {
        // Each call takes the first secondary out, and the last one also frees the list, after
        // which tblShareListFirst answers null and the loop ends.
        while (RFReportRecord* first = tblShareListFirst(primary))
            tblUnshare(primary, first, freeEntries);
        return;
    }
    // The walk stops with the list's position on the report found, and tblShareListRemoveCurrent
    // relies on that; nothing may move the position in between.
    RFReportRecord* found = tblShareListFirst(primary);
    while (found && found != other)
        found = tblShareListNext(primary);
    if (!found)
        return;
    tblShareListRemoveCurrent(primary);
    RFTableRecord* mine = other->table;
    for (RFDataBuffer* b :
        {static_cast<RFDataBuffer*>(mine->primary), static_cast<RFDataBuffer*>(mine->deleteBuffer),
            static_cast<RFDataBuffer*>(mine->filterBuffer)})
        if (b)
            b->Detach();
    // The buffers go in the reverse of the order in which tblShareData extends them, in keeping
    // with the last-to-first walk over the rows. layoutSlot is read here, so tblClearPrimaryReport
    // has to wait.
    for (RFDataBuffer* b : {static_cast<RFDataBuffer*>(table->filterBuffer),
             static_cast<RFDataBuffer*>(table->deleteBuffer),
             static_cast<RFDataBuffer*>(table->primary)})
        tblShareRemoveSlot(primary, b, mine->layoutSlot, freeEntries);
    tblClearPrimaryReport(other);
    // The rows' slots have moved down, so the secondaries are renumbered in list order. When the
    // first of three leaves, slots 2 and 3 become 1 and 2 and layoutSlots becomes 3; with none
    // left it is 1.
    int16_t slot = 1;
    for (RFReportRecord* p = tblShareListFirst(primary); p; p = tblShareListNext(primary))
        p->table->layoutSlot = slot++;
    table->layoutSlots = slot;
    if (tblShareCount(primary) == 0)
        tblShareListFree(primary);
    const RFReportPort& port = rfPortOf(other);
    rfSetFocusCell(other, RF_NO_ROW, 0, 0);
    rfGroupingCalls().recalcAll(other);
    port.visibleRows(other);
    port.redraw(other, -1);
}

void tblShareDataOff(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table)
        return;
    if (table->sharePeers)
        tblUnshare(report, report, true);
    else if (table->sharePrimary)
        tblUnshare(table->sharePrimary, report, true);
}

void tblShareNewRow(RFReportRecord* primary, int32_t index, int32_t buffer)
{
    RFTableRecord* table = primary->table;
    RFDataBuffer* b = tblBufferByNumber(table, buffer);
    if (!b || !peersOf(table))
        return;
    RFRowRecord* row = b->Row(index);
    for (RFReportRecord* secondary : tblShareList(primary)) {
        // The states are copied even if the row turns out to be missing, since the count or the
        // arrays may have changed.
        tblCopyBufferStates(secondary, table);
        const int16_t slot = secondary->table->layoutSlot;
        if (!row || slot >= row->trailer->slots)
            continue;
        // A row made during a share can have the slot but no entry in it yet. The entry is taken
        // from the primary's table, which owns the row; if that fails, place() finds the null and
        // does nothing.
        if (!row->trailer->layouts[slot]) {
            row->trailer->layouts[slot] = tblNewLayoutEntry(table);
            if (row->trailer->layouts[slot])
                tblSetLayoutEntryRow(row->trailer->layouts[slot], row, slot);
        }
        place(secondary, b, index);
    }
}

void tblShareRowAdded(RFReportRecord* report, int32_t index, int32_t buffer)
{
    if (report && report->table && report->table->sharePeers)
        tblShareNewRow(report, index, buffer);
}

void tblShareBuffers(RFReportRecord* primary)
{
    for (RFReportRecord* secondary : tblShareList(primary))
        tblCopyBufferStates(secondary, primary->table);
}

void tblNotifySharers(RFReportRecord* primary, bool focus)
{
    for (RFReportRecord* secondary : tblShareList(primary)) {
        // keepEdit is true, so this call leaves the edit field alone; it is placed afterwards, in
        // a secondary that shows at least one row.
        tblTakeSharedBuffers(secondary, primary->table, focus, true);
        if (secondary->table->primary->Count() > 0)
            rfPortOf(secondary).placeEdit(secondary, 0, 0, -1);
    }
}

int32_t tblShareAcceptText(RFReportRecord* primary)
{
    // Stops at the first refusal, when the secondaries before it have already taken their text. A
    // primary without secondaries gets 1.
    for (RFReportRecord* secondary : tblShareList(primary))
        if (rfPortOf(secondary).acceptText(secondary) == 0)
            return 0;
    return 1;
}
