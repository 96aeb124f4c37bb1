/*
 * Holds the rows of a table in up to three buffers (primary, delete and filter), each an array of
 * pointers to row blocks. Loading goes through SetItemAt, which makes missing rows and stores
 * without tracking; edits go through SetItem, which keeps the first value as the original and sets
 * the flags in the row's trailer that the status methods read and reset. Arrays, rows and buffer
 * objects live in report memory contexts, and dropping an array does not free the rows in it.
 * Parameters called row1 count from 1, other row indexes from 0.
 */
#include "engine/data/row_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/layout_entries.h"
#include "engine/data/row_positions.h"
#include "engine/data/row_set_lists.h"
#include "engine/expr/row_reading.h"
#include "runtime/memory/mem_context.h"

namespace {

MemContext* memoryOf(RFReportRecord* report) { return report ? report->context : nullptr; }

// Rows placed side by side in one line of the detail area share a y
// position; label reports lay out their label columns that way.
int32_t rowsPerLine(RFReportRecord* report)
{
    // The result is at least 1, so NewRowRecord can divide by it.
    if (report && report->processing == RF_PROCESSING_LABEL && report->labelColumns > 1)
        return report->labelColumns;
    return 1;
}

}  // namespace

RFDataBuffer::RFDataBuffer(RFTableRecord* table, RFReportRecord* report, bool primary)
    : table_(table), report_(report), primary_(primary ? 1 : 0)
{
    // The buffer keeps its own copy of the selector, so a later change in the table has to be
    // passed on, as tblClearItemHook does.
    if (primary && table)
        hookSelector_ = table->hookSelector;
}

RFDataBuffer::~RFDataBuffer()
{
    // Only the pointer array goes back; the row blocks and their values have to be freed
    // separately.
    if (rows_)
        memFree(memoryOf(report_), rows_);
}

void RFDataBuffer::Release()
{
    if (rows_)
        memFree(memoryOf(report_), rows_);
    rows_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

void RFDataBuffer::AllocateSlots(int32_t slots)
{
    rows_ = static_cast<RFRowRecord**>(
        memAlloc(memoryOf(report_), sizeof(RFRowRecord*) * static_cast<size_t>(slots), nullptr));
    // The slots are zeroed because a null slot means no row. On failure rows_ is null and
    // capacity_ is not raised.
    if (rows_) {
        std::memset(rows_, 0, sizeof(RFRowRecord*) * static_cast<size_t>(slots));
        capacity_ = slots;
    }
}

void RFDataBuffer::Allocate() { AllocateSlots(100); }

void RFDeleteBuffer::Allocate() { AllocateSlots(10); }

void RFFilterBuffer::Allocate() { AllocateSlots(100); }

RFDeleteBuffer::RFDeleteBuffer(RFTableRecord* table, RFReportRecord* report)
    : RFDataBuffer(table, report, false)
{
}

RFFilterBuffer::RFFilterBuffer(RFTableRecord* table, RFReportRecord* report)
    : RFDataBuffer(table, report, false)
{
}

// Forgets the array without giving its memory back, unlike the base class's Release.
void RFDeleteBuffer::Release()
{
    rows_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

void RFFilterBuffer::Release()
{
    rows_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    pending = 0;
}

void RFFilterBuffer::FreeEmpty()
{
    // The base Release is named explicitly because this class's own one only forgets the array,
    // while an empty buffer's array is to be freed here.
    if (count_ == 0)
        RFDataBuffer::Release();
}

// Adds `n` slots. When memory runs out the old array and capacity stay valid, so a caller detects
// failure by an unchanged capacity, as SetItemAt does.
void RFDataBuffer::Grow(int32_t n)
{
    if (n <= 0)
        return;
    if (!rows_) {
        AllocateSlots(n);
        return;
    }
    size_t slots = static_cast<size_t>(capacity_) + static_cast<size_t>(n);
    auto* grown = static_cast<RFRowRecord**>(
        memRealloc(memoryOf(report_), rows_, sizeof(RFRowRecord*) * slots, nullptr));
    if (!grown)
        return;
    std::memset(grown + capacity_, 0, sizeof(RFRowRecord*) * static_cast<size_t>(n));
    rows_ = grown;
    capacity_ = static_cast<int32_t>(slots);
}

// Grows by a tenth but at least 100 slots: a capacity of 500 becomes 600, one of 5000 becomes
// 5500.
void RFDataBuffer::GrowStep() { Grow(std::max(capacity_ / 10, 100)); }

// Push when the array is missing or full.
int32_t RFDataBuffer::PushGrowing(RFRowRecord* row)
{
    if (!rows_)
        Allocate();
    int32_t index = count_++;
    // The count already includes the new row, so the array grows as its last slot is taken: with
    // capacity 100, pushing index 99 first extends it to 200.
    if (count_ >= capacity_)
        GrowStep();
    if (index < capacity_)
        rows_[index] = row;
    return index;
}

// Cuts the list to its first `count` rows; with 10 rows, Truncate(7) clears slots 7 to 9. The row
// blocks are not freed, so whoever still needs or must free them has to hold their addresses.
void RFDataBuffer::Truncate(int32_t count)
{
    if (count < 0 || count >= count_)
        return;
    std::memset(rows_ + count, 0, sizeof(RFRowRecord*) * static_cast<size_t>(count_ - count));
    count_ = count;
}

void RFDataBuffer::RemoveAt(int32_t index)
{
    if (index < 0 || index >= count_)
        return;
    // Closes the gap over the removed pointer: removing index 1 of 4 moves two pointers down. The
    // row block is not freed and the y positions of the later rows do not change.
    std::memmove(rows_ + index, rows_ + index + 1,
        sizeof(RFRowRecord*) * static_cast<size_t>(count_ - index - 1));
    // After the move the last pointer stands twice; clearing the old slot keeps the row from being
    // listed again.
    rows_[count_ - 1] = nullptr;
    --count_;
    // Blob cells record their row index; they are renumbered by the blob
    // layer when it lands (no blob column holds a cell before then).
}

// Expects count_ to include the additional slot already. With 4 rows and count_ 5, a gap at index
// 1 moves 3 to 4, 2 to 3 and 1 to 2. Slot `index` still holds its old pointer afterwards, so the
// caller must overwrite it.
void RFDataBuffer::OpenGap(int32_t index, int32_t yDelta)
{
    int16_t slot = table_ ? table_->layoutSlot : 0;
    // Runs from the end down, so that each pointer is moved on before its slot is overwritten.
    for (int32_t i = count_ - 2; i >= index; --i) {
        rows_[i + 1] = rows_[i];
        if (primary_ && rows_[i + 1]) {
            RFRowTrailer* t = rows_[i + 1]->trailer;
            if (t->layouts && slot < t->slots && t->layouts[slot])
                t->layouts[slot]->y += yDelta;
        }
    }
}

// The new row takes the y of the row it displaces, and the rows after it move by yDelta. As with
// OpenGap, count_ must already include the new slot. Inserting at the empty last slot finds no row
// to take a y from, and the new row keeps its own.
int32_t RFDataBuffer::InsertAt(int32_t row1, RFRowRecord* row, int32_t yDelta)
{
    int32_t index = row1 - 1;
    int16_t slot = table_ ? table_->layoutSlot : 0;
    int32_t y = 0;
    bool haveY = false;
    // The y is read before the gap is opened, because OpenGap shifts the displaced row and with it
    // the value wanted here.
    if (primary_ && index < count_ && rows_[index]) {
        RFRowTrailer* t = rows_[index]->trailer;
        if (t->layouts && slot < t->slots && t->layouts[slot]) {
            y = t->layouts[slot]->y;
            haveY = true;
        }
    }
    OpenGap(index, yDelta);
    rows_[index] = row;
    if (haveY && row) {
        RFRowTrailer* t = row->trailer;
        if (t->layouts && slot < t->slots && t->layouts[slot])
            t->layouts[slot]->y = y;
    }
    return index;
}

// Lets go of an array that another buffer holds as well, for instance after CopyState, so that the
// destructor does not free it a second time.
void RFDataBuffer::Detach()
{
    rows_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

// Shares the other buffer's array; no row is copied. Count and capacity are separate copies, so
// once one side grows or changes its count the state has to be copied again.
void RFDataBuffer::CopyState(const RFDataBuffer* other)
{
    count_ = other->count_;
    rows_ = other->rows_;
    capacity_ = other->capacity_;
}

void RFFilterBuffer::CopyState(const RFDataBuffer* other)
{
    RFDataBuffer::CopyState(other);
    // The cast is null for a buffer of another kind, and the expression held here then stays.
    if (const auto* filter = dynamic_cast<const RFFilterBuffer*>(other))
        expression = filter->expression;
}

// Checks against the capacity, not the count, so a slot past the last row can be freed too. The
// slot keeps its pointer, which the caller must clear or replace. What hangs off the row is
// released beforehand through tblFreeRowBlocks, which reads the trailer inside this block.
void RFDataBuffer::FreeRowBlock(int32_t index)
{
    if (index >= 0 && index < capacity_ && rows_[index])
        memFree(memoryOf(report_), rows_[index]);
}

RFRowRecord* RFDataBuffer::NewRowRecord(int32_t index)
{
    RFReportRecord* report = report_;
    // The report's current table decides how many column and layout slots the row gets, even if
    // the buffer was made for another table.
    if (report && report->table && report->table != table_)
        table_ = report->table;
    int32_t words = table_ ? table_->columnSlots : 1;
    if (words < 1)
        words = 1;
    int16_t slots = table_ && table_->layoutSlots > 0 ? table_->layoutSlots : 1;
    const size_t bytes = rfRowBlockSize(words, slots);
    RFLayoutEntry* entry = tblNewLayoutEntry(table_);
    void* block = entry ? memAlloc(memoryOf(report), bytes, nullptr) : nullptr;
    if (!block) {
        // The entry was taken first, so it returns to the pool if the block cannot be had; a null
        // entry is ignored there.
        tblFreeLayoutEntry(table_, entry);
        return nullptr;
    }
    std::memset(block, 0, bytes);
    RFRowRecord* row = rfRowBlockInit(block, words, slots, entry);
    // Passes over the layout entries accept an entry only if its row word names the row, so it is
    // set as soon as the address is known.
    tblSetLayoutEntryRow(entry, row);
    RFRowTrailer* trailer = row->trailer;
    entry->height = rfDetailHeightPixels(report);
    // A primary row starts at the y of the row before it, plus that row's height when it begins a
    // new line. With three label columns, rows 1 and 2 share the y of row 0, and row 3 lies one
    // height lower. With one row per line each row goes below the previous one.
    if (primary_ && index > 0 && index - 1 < capacity_ && rows_ && rows_[index - 1]) {
        int16_t slot = table_ ? table_->layoutSlot : 0;
        RFRowTrailer* previous = rows_[index - 1]->trailer;
        if (previous->layouts && slot < previous->slots && previous->layouts[slot]) {
            const RFLayoutEntry* p = previous->layouts[slot];
            // Offsets and heights can each be near the int limit: the next offset saturates.
            const int64_t y = int64_t{p->y} + (index % rowsPerLine(report) == 0 ? p->height : 0);
            entry->y = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        }
    }
    // The counter rises with each row made, so the number of a removed row is not handed out again
    // here.
    if (table_)
        trailer->rowId = ++table_->rowCounter;
    // The slot is filled but count_ is not raised: that is left to the caller, as in SetItemAt.
    if (rows_ && index >= 0 && index < capacity_)
        rows_[index] = row;
    return row;
}

// Stores a value without tracking: the status flags, change counter and originals stay as they
// are, and a value already in the item is not freed. Edits that must be tracked go through
// SetItem.
void RFDataBuffer::SetItemAt(int32_t row, int32_t column, void* value)
{
    if (row < 0)
        return;
    // Callers fill rows in order; the rows up to `row` are made as needed.
    while (row >= count_) {
        if (!rows_)
            Allocate();
        if (count_ >= capacity_) {
            int32_t before = capacity_;
            GrowStep();
            if (capacity_ == before)
                return;  // out of memory: the value is not stored
        }
        // The row is counted only once it exists, so a failure here leaves the count matching the
        // rows made.
        if (!NewRowRecord(count_))
            return;
        ++count_;
        // The reports that share the rows place the new row too.
        if (primary_)
            tblShareRowAdded(report_, count_ - 1, RF_BUFFER_PRIMARY);
    }
    RFRowRecord* r = rows_[row];
    if (!r)
        return;
    if (hookSelector_ != 0)
        tblItemStoreHook(r, column, value);
    else
        r->setItem(column, value);
}

void* RFDataBuffer::GetItem(int32_t row, int32_t column) const
{
    RFRowRecord* r = Row(row);
    if (!r)
        return nullptr;
    return hookSelector_ == 1 ? tblItemFetchHook(r, column) : r->item(column);
}

void* RFDataBuffer::GetItemOrOriginal(int32_t row, int32_t column, bool original) const
{
    RFRowRecord* r = Row(row);
    if (!r)
        return nullptr;
    // A null original is a real saved value, namely that the item was null before the change. Only
    // RF_NO_ORIGINAL means that nothing was saved. The column number is not checked against the
    // table's slots.
    if (original && r->trailer->originals && r->trailer->originals[column] != RF_NO_ORIGINAL)
        return r->trailer->originals[column];
    return GetItem(row, column);
}

// Replaces the pointer only: no row is made, the store hook is not called and the old value is not
// freed.
void RFDataBuffer::PutItem(int32_t row, int32_t column, void* value)
{
    if (RFRowRecord* r = Row(row))
        r->setItem(column, value);
}

bool RFDataBuffer::IsKeyColumn(int32_t column) const
{
    const RFColumnDef* def = rfTableColumn(table_, column);
    return def && (def->flags & RF_COL_KEY) != 0;
}

void RFDataBuffer::NewOriginals(RFRowRecord* row)
{
    int32_t words = table_ ? table_->columnSlots : 1;
    auto** originals = static_cast<void**>(
        memAlloc(memoryOf(report_), sizeof(void*) * static_cast<size_t>(words), nullptr));
    if (!originals)
        return;
    // Each slot gets the mark because zeroed memory would read as an original value of null in
    // every column.
    for (int32_t i = 0; i < words; ++i)
        originals[i] = RF_NO_ORIGINAL;
    row->trailer->originals = originals;
}

// Stores an edited value and takes over its block, which a later change or FreeItem frees, so it
// must come from the context that tblFreeItemValue uses. The first change of an item in a row that
// is not new saves the old value as the original: going from 5 to 7 to 9 keeps 5 and frees 7.
void RFDataBuffer::SetItem(int32_t row, int32_t column, void* value)
{
    RFRowRecord* r = Row(row);
    if (!r)
        return;
    RFRowTrailer* t = r->trailer;
    bool isNew = (t->status & RF_ROW_NEW) != 0;
    if (IsKeyColumn(column) && !isNew)
        t->status |= RF_ROW_KEY_CHANGED;
    if (!t->originals && !isNew)
        NewOriginals(r);
    // The old value is freed when the row is new, when an original is already saved, or when no
    // originals array could be allocated. Otherwise its block moves to the originals, which is why
    // it is not freed.
    if (isNew || !t->originals || t->originals[column] != RF_NO_ORIGINAL)
        FreeItem(row, column);
    else
        t->originals[column] = r->item(column);
    t->status |= RF_ROW_MODIFIED;
    if (hookSelector_ != 0)
        tblItemStoreHook(r, column, value);
    else
        r->setItem(column, value);
    ++t->changes;
    // The row's set counts the change too.
    if (RFRowSetList* sets = report_ ? report_->rowSets : nullptr)
        if (t->rowSet >= 0 && t->rowSet < sets->count)
            ++sets->entries[t->rowSet].changes;
}

void RFDataBuffer::DropOriginal(int32_t row, int32_t column)
{
    RFRowRecord* r = Row(row);
    if (!r || !r->trailer->originals)
        return;
    void*& original = r->trailer->originals[column];
    if (original != RF_NO_ORIGINAL) {
        // A null original has no block to free, but its slot still goes back to the mark for
        // nothing saved. The item's current value is not touched.
        if (original)
            tblFreeItemValue(table_, original);
        original = RF_NO_ORIGINAL;
    }
}

void RFDataBuffer::FreeOriginals(int32_t row)
{
    RFRowRecord* r = Row(row);
    if (!r || !r->trailer->originals)
        return;
    // Frees the array alone; values still saved in it must be dropped first, as SetRowStatus does.
    memFree(memoryOf(report_), r->trailer->originals);
    r->trailer->originals = nullptr;
}

void RFDataBuffer::FreeItem(int32_t row, int32_t column)
{
    RFRowRecord* r = Row(row);
    if (!r)
        return;
    if (void* value = r->item(column)) {
        tblFreeItemValue(table_, value);
        // Cleared so that the item does not keep pointing to the freed block if the new value is
        // never stored.
        r->setItem(column, nullptr);
    }
}

int32_t RFDataBuffer::RowStatus(int32_t row1) const
{
    if (!HasRow(row1))
        return RF_ROW_BAD_ROW;
    uint16_t status = rows_[row1 - 1]->trailer->status;
    int32_t modified = (status & RF_ROW_MODIFIED) ? 1 : 0;
    // New counts 2 and modified 1: 0 is an unchanged row, 1 a changed one, 2 a new one and 3 a new
    // row with changes.
    return (status & RF_ROW_NEW) ? 2 + modified : modified;
}

int32_t RFDataBuffer::SetRowStatus(int32_t row1, int32_t status)
{
    if (!HasRow(row1))
        return RF_ROW_BAD_ROW;
    RFRowTrailer* t = rows_[row1 - 1]->trailer;
    switch (status) {
    // Accepts the current values: the originals are freed and the items stay. The new flag is
    // kept, so a row of status 3 becomes 2, not 0.
    case RF_STATUS_NOT_MODIFIED:
        t->status &= static_cast<uint16_t>(~(RF_ROW_MODIFIED | RF_ROW_KEY_CHANGED));
        if (t->originals) {
            for (int32_t c = 1; c < (table_ ? table_->columnSlots : 0); ++c)
                DropOriginal(row1 - 1, c);
            FreeOriginals(row1 - 1);
        }
        return 0;
    // Only the row's flags change. Without saved originals ItemStatus still reports 0 for its
    // columns.
    case RF_STATUS_DATA_MODIFIED:
        t->status = static_cast<uint16_t>((t->status | RF_ROW_MODIFIED) & ~RF_ROW_NEW);
        return 0;
    case RF_STATUS_NEW:
        t->status = static_cast<uint16_t>((t->status | RF_ROW_NEW) & ~RF_ROW_KEY_CHANGED);
        return 0;
    case RF_STATUS_NEW_MODIFIED:
        t->status =
            static_cast<uint16_t>((t->status | RF_ROW_NEW | RF_ROW_MODIFIED) & ~RF_ROW_KEY_CHANGED);
        return 0;
    default:
        return RF_ROW_BAD_VALUE;
    }
}

int32_t RFDataBuffer::ItemStatus(int32_t row1, int32_t column) const
{
    if (!HasRow(row1))
        return RF_ROW_BAD_ROW;
    if (!rfTableColumn(table_, column))
        return RF_ROW_BAD_COLUMN;
    RFRowRecord* r = rows_[row1 - 1];
    uint16_t status = r->trailer->status;
    // A new row normally saves no originals in SetItem, so an item counts as modified when the row
    // is modified and the item holds a value.
    if (status & RF_ROW_NEW)
        return (status & RF_ROW_MODIFIED) && r->item(column) ? 1 : 0;
    return r->trailer->originals && r->trailer->originals[column] != RF_NO_ORIGINAL ? 1 : 0;
}

int32_t RFDataBuffer::SetItemStatus(int32_t row1, int32_t column, int32_t status)
{
    if (!HasRow(row1))
        return RF_ROW_BAD_ROW;
    const RFColumnDef* def = rfTableColumn(table_, column);
    if (!def)
        return RF_ROW_BAD_COLUMN;
    int32_t row = row1 - 1;
    RFRowRecord* r = rows_[row];
    RFRowTrailer* t = r->trailer;
    if (status == 1) {
        if (!t->originals)
            NewOriginals(r);
        // An item that already has an original is modified already, and its first value must not
        // be overwritten.
        if (!t->originals || t->originals[column] != RF_NO_ORIGINAL)
            return 0;
        // The original must be a block of its own: item and original are freed separately, and a
        // shared block would be freed twice.
        t->originals[column] = rfCopyItemValue(report_, def->type, def->length, r->item(column));
        t->status |= RF_ROW_MODIFIED;
        return 0;
    }
    if (status != 0)
        return RF_ROW_BAD_VALUE;
    DropOriginal(row, column);
    if (def->flags & RF_COL_KEY)
        t->status &= static_cast<uint16_t>(~RF_ROW_KEY_CHANGED);
    // When the last original is gone the row counts as unmodified and the array is freed. As long
    // as another column still has one, both stay.
    if (t->originals) {
        bool any = false;
        for (int32_t c = 1; c < table_->columnSlots && !any; ++c)
            any = t->originals[c] != RF_NO_ORIGINAL;
        if (!any) {
            t->status &= static_cast<uint16_t>(~RF_ROW_MODIFIED);
            FreeOriginals(row);
        }
    }
    return 0;
}

namespace {

// Constructs the buffer inside the report's memory context, so it must be destroyed through
// tblDeleteBuffer and not with delete. The result is null without a report or when memory runs
// out.
template <typename T, typename... Args>
T* newInContext(RFReportRecord* report, Args... args)
{
    void* block = report ? memAlloc(report->context, sizeof(T), nullptr) : nullptr;
    return block ? new (block) T(args...) : nullptr;
}

}  // namespace

RFDataBuffer* tblNewPrimaryBuffer(RFTableRecord* table, RFReportRecord* report)
{
    return newInContext<RFDataBuffer>(report, table, report, true);
}

RFDeleteBuffer* tblNewDeleteBuffer(RFTableRecord* table, RFReportRecord* report)
{
    return newInContext<RFDeleteBuffer>(report, table, report);
}

RFFilterBuffer* tblNewFilterBuffer(RFTableRecord* table, RFReportRecord* report)
{
    return newInContext<RFFilterBuffer>(report, table, report);
}

void tblEnsureBuffers(RFTableRecord* table, RFReportRecord* report)
{
    // Only missing buffers are made, so repeated calls keep the existing rows. A pointer can still
    // be null afterwards if memory ran out.
    if (!table->primary)
        table->primary = tblNewPrimaryBuffer(table, report);
    if (!table->deleteBuffer)
        table->deleteBuffer = tblNewDeleteBuffer(table, report);
    if (!table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, report);
}

void tblDeleteBuffer(RFDataBuffer* buffer)
{
    if (!buffer)
        return;
    // The context is read first, since the buffer cannot be asked for its report once it is
    // destroyed.
    MemContext* mc = buffer->Report()->context;
    buffer->~RFDataBuffer();
    memFree(mc, buffer);
}

RFDataBuffer* tblBufferByNumber(RFTableRecord* table, int32_t number)
{
    if (!table)
        return nullptr;
    switch (number) {
    case RF_BUFFER_PRIMARY:
        return table->primary;
    case RF_BUFFER_DELETE:
        return table->deleteBuffer;
    case RF_BUFFER_FILTER:
        return table->filterBuffer;
    default:
        return nullptr;
    }
}

RFDataBuffer* tblBufferOfArray(RFTableRecord* table, RFRowRecord** rows)
{
    // Buffers are told apart by the address of their array, so a pointer taken before the array
    // moved in a growth finds nothing. A null `rows` would match a buffer without an array, which
    // is why tblNewRowRecord tests for it first.
    for (int32_t n = RF_BUFFER_PRIMARY; n <= RF_BUFFER_FILTER; ++n) {
        RFDataBuffer* buffer = tblBufferByNumber(table, n);
        if (buffer && buffer->Rows() == rows)
            return buffer;
    }
    return nullptr;
}

void tblSetItemPointer(RFReportRecord* report, int32_t row, int32_t column, void* value)
{
    if (report && report->table && report->table->primary)
        report->table->primary->SetItemAt(row, column, value);
}

RFRowRecord* tblNewRowRecord(RFReportRecord* report, RFRowRecord** rows, int32_t index)
{
    RFDataBuffer* buffer = report && rows ? tblBufferOfArray(report->table, rows) : nullptr;
    // The slot only has to lie within the capacity; the row count does not change.
    if (!buffer || index < 0 || index >= buffer->Capacity())
        return nullptr;
    return buffer->NewRowRecord(index);
}

int tblItemStoreHook(RFRowRecord* row, int32_t column, void* value)
{
    row->setItem(column, value);
    return 1;
}

void* tblItemFetchHook(RFRowRecord* row, int32_t column) { return row->item(column); }

int tblItemReleaseHook(RFTableRecord*, void*) { return 1; }

void tblRegisterRowReading()
{
    rfSetRowReading({
        .primaryRows = [](const RFTableRecord* table, int32_t* count) -> RFRowRecord* const* {
            // The primary buffer must exist before rows are read this way, as it is not tested.
            const RFDataBuffer* primary = table->primary;
            *count = primary->Count();
            return primary->Rows();
        },
        .fetchItem = tblItemFetchHook,
        .releaseItem = tblItemReleaseHook,
    });
}

void tblFreeItemValue(RFTableRecord* table, void* value)
{
    if (!table || !value)
        return;
    // In a sharing table the values belong to the report that owns the rows, so they are freed in
    // that report's context.
    RFReportRecord* owner = table->sharePrimary ? table->sharePrimary : table->report;
    if (owner)
        memFree(owner->context, value);
}

void tblClearItemHook(RFTableRecord* table)
{
    if (!table)
        return;
    if (table->sharePrimary && table->sharePrimary->table)
        table = table->sharePrimary->table;
    // Both copies of the selector are cleared, the table's and the one the primary buffer took
    // when it was made.
    table->hookSelector = 0;
    if (table->primary)
        table->primary->ClearHook();
}

// Releases what hangs off a row: its layout entries, a layout table outside the block, and the
// saved original values. The current items and the row block itself are left to the caller.
void tblFreeRowBlocks(RFTableRecord* table, RFRowRecord* row)
{
    if (!table || !row)
        return;
    RFRowTrailer* t = row->trailer;
    MemContext* memory = table->report ? table->report->context : nullptr;
    // The entries go back to the table's pool; the layout table is freed
    // once it grew out of the block for a sharing report.
    for (int16_t s = 0; t->layouts && s < t->slots; ++s) {
        if (RFLayoutEntry* entry = t->layouts[s]) {
            tblFreeLayoutEntry(table, entry);
            t->layouts[s] = nullptr;
        }
    }
    // With ownLayouts set the table lies inside the row block and goes with it; freeing it here
    // would pass an address in the middle of a block.
    if (t->layouts && !t->ownLayouts) {
        memFree(memory, t->layouts);
        t->layouts = nullptr;
        t->slots = 0;
    }
    if (t->originals) {
        for (int32_t c = 1; c < table->columnSlots; ++c) {
            void* original = t->originals[c];
            if (original != RF_NO_ORIGINAL && original)
                tblFreeItemValue(table, original);
            t->originals[c] = nullptr;
        }
    }
}

// Copies the values by the target's column definitions, for the columns both tables have: with 5
// and 8 slots these are columns 1 to 4. The target's old pointers are overwritten without being
// freed, so its items should hold no values yet. The status flags are not copied.
void tblCopyRowValues(RFReportRecord* target, RFRowRecord** targetRows, int32_t row,
    RFReportRecord* source, RFRowRecord** sourceRows, int32_t sourceRow)
{
    RFTableRecord* table = target ? target->table : nullptr;
    RFTableRecord* sourceTable = source ? source->table : nullptr;
    if (!table || !sourceTable || !targetRows || !sourceRows)
        return;
    RFRowRecord* to = targetRows[row];
    RFRowRecord* from = sourceRows[sourceRow];
    if (!to || !from)
        return;
    int32_t columns = std::min(table->columnSlots, sourceTable->columnSlots);
    for (int32_t c = 1; c < columns; ++c) {
        const RFColumnDef& def = table->columns[c];
        void* value = sourceTable->hookSelector != 0 ? tblItemFetchHook(from, c) : from->item(c);
        void* copy = rfCopyItemValue(target, def.type, def.length, value);
        if (table->hookSelector != 0)
            tblItemStoreHook(to, c, copy);
        else
            to->setItem(c, copy);
    }
    ++to->trailer->changes;
}

// Gives each row one more item word, for column number `column`, which must equal the number of
// words the rows have now. With column 4 and 8-byte pointers the words grow from 32 to 40 bytes
// and the trailer moves up by 8. The rows get new addresses, and only `rows` is updated, so other
// pointers to them are stale after success.
bool rfRowsAddColumn(RFReportRecord* report, RFRowRecord** rows, int32_t count, int32_t column)
{
    if (!report || column < 1 || (count > 0 && !rows))
        return false;
    MemContext* mc = report->context;
    const size_t oldWords = sizeof(void*) * static_cast<size_t>(column);
    const size_t newWords = oldWords + sizeof(void*);
    // Every row is copied before any is replaced, so that running out of
    // memory leaves the rows as they were.
    std::vector<RFRowRecord*> grown(static_cast<size_t>(count > 0 ? count : 0));
    std::vector<void**> originals(grown.size());
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
        RFRowRecord* row = rows[i];
        if (!row)
            continue;
        const RFRowTrailer* t = row->trailer;
        // The block: item words, trailer, and with own layouts the layout
        // table.
        size_t rest = sizeof(RFRowTrailer);
        if (t->ownLayouts)
            rest += sizeof(RFLayoutEntry*) * static_cast<size_t>(t->blockSlots);
        auto* block = static_cast<unsigned char*>(memAlloc(mc, newWords + rest, nullptr));
        ok = block != nullptr;
        if (ok && t->originals) {
            originals[static_cast<size_t>(i)] =
                static_cast<void**>(memAlloc(mc, newWords, nullptr));
            ok = originals[static_cast<size_t>(i)] != nullptr;
        }
        if (!ok) {
            // This block is not yet listed in `grown`, so the clean-up below would miss it.
            if (block)
                memFree(mc, block);
            break;
        }
        std::memcpy(block, row, oldWords);
        std::memset(block + oldWords, 0, sizeof(void*));
        // The trailer and the layout table are copied in one piece, since the table follows the
        // trailer directly.
        std::memcpy(block + newWords, t, rest);
        grown[static_cast<size_t>(i)] = reinterpret_cast<RFRowRecord*>(block);
    }
    if (!ok) {
        for (size_t i = 0; i < grown.size(); ++i) {
            if (grown[i])
                memFree(mc, grown[i]);
            if (originals[i])
                memFree(mc, originals[i]);
        }
        return false;
    }
    // Nothing is allocated from here on, so the replacement cannot stop halfway.
    for (int32_t i = 0; i < count; ++i) {
        RFRowRecord* row = grown[static_cast<size_t>(i)];
        if (!row)
            continue;
        auto* block = reinterpret_cast<unsigned char*>(row);
        auto* trailer = reinterpret_cast<RFRowTrailer*>(block + newWords);
        // The copied word still points to the trailer in the old block, which is freed below.
        row->trailer = trailer;
        // The layout table moved with the block; the entries stay where
        // they are, the entry of slot 0 now the new block's.
        if (trailer->ownLayouts)
            trailer->layouts =
                reinterpret_cast<RFLayoutEntry**>(block + newWords + sizeof(RFRowTrailer));
        // Each entry records its row's address, so the word is rewritten for every slot; otherwise
        // tblLayoutEntryRow would return the freed block.
        for (int16_t s = 0; trailer->layouts && s < trailer->slots; ++s)
            if (trailer->layouts[s])
                tblSetLayoutEntryRow(trailer->layouts[s], row, s);
        if (void** kept = originals[static_cast<size_t>(i)]) {
            // The copied trailer still points to the old originals array, so the saved values are
            // taken from there before it is freed. The new column starts with no original.
            std::memcpy(kept, trailer->originals, oldWords);
            kept[column] = RF_NO_ORIGINAL;
            memFree(mc, trailer->originals);
            trailer->originals = kept;
        }
        memFree(mc, rows[i]);
        rows[i] = row;
    }
    return true;
}
