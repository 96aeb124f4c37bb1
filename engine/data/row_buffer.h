#pragma once
// The row buffers of a report: the primary buffer (the rows shown), the
// delete buffer (rows deleted since the last reset of the update status) and
// the filter buffer (rows the filter hides).  A buffer is a growable array of
// row-record pointers in the memory context of the report that owns it; rows
// move between buffers by pointer only.  Rows are indexes from 0 here.

#include <cstdint>

#include "engine/base/row_record.h"

struct RFReportRecord;
struct RFTableRecord;
struct RFValueCell;

// Buffer numbers.
inline constexpr int32_t RF_BUFFER_PRIMARY = 0;
inline constexpr int32_t RF_BUFFER_DELETE = 1;
inline constexpr int32_t RF_BUFFER_FILTER = 2;

// The status codes of a row, as RowStatus answers and SetRowStatus takes them.
enum RFRowStatus : int32_t {
    RF_STATUS_NOT_MODIFIED = 0,
    RF_STATUS_DATA_MODIFIED = 1,
    RF_STATUS_NEW = 2,
    RF_STATUS_NEW_MODIFIED = 3,
};

class RFDataBuffer {
public:
    RFDataBuffer(RFTableRecord* table, RFReportRecord* report, bool primary);
    virtual ~RFDataBuffer();
    RFDataBuffer(const RFDataBuffer&) = delete;
    RFDataBuffer& operator=(const RFDataBuffer&) = delete;

    // Forgets the rows (the primary buffer frees its array).
    virtual void Release();
    // First allocation of the array, all slots null.
    virtual void Allocate();

    // Appends a row pointer; answers its index.  One slot stays free.
    int32_t Push(RFRowRecord* row)
    {
        if (!rows_ || count_ + 1 >= capacity_)
            return PushGrowing(row);
        rows_[count_] = row;
        return count_++;
    }
    // Adds max(capacity / 10, 100) zeroed slots.
    void GrowStep();
    // Adds exactly n zeroed slots.
    void Grow(int32_t n);
    // Moves the rows after `index` down by one and lowers the count; the
    // row itself is not freed.
    void RemoveAt(int32_t index);
    // Moves the rows from `index` up by one slot (the caller has raised the
    // count); the primary buffer moves their y positions by `yDelta`.
    void OpenGap(int32_t index, int32_t yDelta);
    // Puts `row` at `row1` (from 1), the rows there moving up; answers the
    // index.
    int32_t InsertAt(int32_t row1, RFRowRecord* row, int32_t yDelta);
    // Hands the array over: count, capacity and array become 0.
    void Detach();
    // Takes over an array handed over before (the buffer's own array, which
    // the caller keeps, is not freed).
    void Attach(RFRowRecord** rows, int32_t count, int32_t capacity)
    {
        rows_ = rows;
        count_ = count;
        capacity_ = capacity;
    }
    // Swaps the row array and count with the caller's, for code that
    // evaluates over other rows for a moment and then swaps them back.
    void ExchangeRows(RFRowRecord**& rows, int32_t& count)
    {
        RFRowRecord** r = rows_;
        int32_t n = count_;
        rows_ = rows;
        count_ = count;
        rows = r;
        count = n;
    }
    virtual void CopyState(const RFDataBuffer* other);
    // Frees the row block at `index`, leaving the slot as it is.
    void FreeRowBlock(int32_t index);

    // Makes the row record at `index` (not counted).
    RFRowRecord* NewRowRecord(int32_t index);
    // Stores a value pointer, making the row when `row` is the next one.
    void SetItemAt(int32_t row, int32_t column, void* value);
    void* GetItem(int32_t row, int32_t column) const;
    void* GetItemOrOriginal(int32_t row, int32_t column, bool original) const;
    // Stores without bookkeeping.
    void PutItem(int32_t row, int32_t column, void* value);
    // Changes an item with the status bookkeeping: the first change after a
    // reset keeps the delivered value as the original.
    void SetItem(int32_t row, int32_t column, void* value);
    void DropOriginal(int32_t row, int32_t column);
    void FreeOriginals(int32_t row);
    void FreeItem(int32_t row, int32_t column);

    // Status (rows and columns from 1).
    int32_t RowStatus(int32_t row1) const;
    int32_t SetRowStatus(int32_t row1, int32_t status);
    int32_t ItemStatus(int32_t row1, int32_t column) const;
    int32_t SetItemStatus(int32_t row1, int32_t column, int32_t status);

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    RFReportRecord* Report() const { return report_; }
    RFTableRecord* Table() const { return table_; }
    RFRowRecord** Rows() const { return rows_; }
    RFRowRecord* Row(int32_t index) const
    {
        return index >= 0 && index < count_ ? rows_[index] : nullptr;
    }
    bool IsPrimary() const { return primary_ != 0; }
    bool HasRow(int32_t row1) const { return row1 >= 1 && row1 <= count_; }
    void LowerCount() { --count_; }
    // Forgets the rows from `count` on (their slots become null); the array
    // stays for the rows to come.
    void Truncate(int32_t count);
    void ClearSlot(int32_t index) { rows_[index] = nullptr; }
    int16_t HookSelector() const { return hookSelector_; }
    void ClearHook() { hookSelector_ = 0; }

protected:
    void AllocateSlots(int32_t slots);

    RFTableRecord* table_;
    RFReportRecord* report_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int16_t hookSelector_ = 0;
    int32_t primary_;
    RFRowRecord** rows_ = nullptr;

private:
    int32_t PushGrowing(RFRowRecord* row);
    void NewOriginals(RFRowRecord* row);
    bool IsKeyColumn(int32_t column) const;
};

class RFDeleteBuffer : public RFDataBuffer {
public:
    RFDeleteBuffer(RFTableRecord* table, RFReportRecord* report);
    void Release() override;
    void Allocate() override;
};

class RFFilterBuffer : public RFDataBuffer {
public:
    RFFilterBuffer(RFTableRecord* table, RFReportRecord* report);
    void Release() override;
    void Allocate() override;
    void CopyState(const RFDataBuffer* other) override;
    // Frees the array of a buffer that holds no rows (the expression stays).
    void FreeEmpty();

    RFValueCell* expression = nullptr;  // the compiled filter, null when none
    int32_t pending = 0;                // set and not yet applied
};

// Buffers are made in the memory context of their report, so that they go
// with it however the report ends; null when memory runs out.
RFDataBuffer* tblNewPrimaryBuffer(RFTableRecord* table, RFReportRecord* report);
RFDeleteBuffer* tblNewDeleteBuffer(RFTableRecord* table, RFReportRecord* report);
RFFilterBuffer* tblNewFilterBuffer(RFTableRecord* table, RFReportRecord* report);
// Makes each of the three buffers that is missing (a buffer in place keeps
// its rows and its state).
void tblEnsureBuffers(RFTableRecord* table, RFReportRecord* report);
// Frees a buffer made by one of the above (null is ignored).
void tblDeleteBuffer(RFDataBuffer* buffer);

// The buffer of a number (0 primary, 1 delete, 2 filter), or null.
RFDataBuffer* tblBufferByNumber(RFTableRecord* table, int32_t number);
// The buffer whose row array is `rows`, or null.
RFDataBuffer* tblBufferOfArray(RFTableRecord* table, RFRowRecord** rows);
// SetItemAt on the report's primary buffer.
void tblSetItemPointer(RFReportRecord* report, int32_t row, int32_t column, void* value);
// NewRowRecord on the buffer of the report's table whose row array is
// `rows`: the new record in slot `index` (not counted), or null when no
// buffer has that array, the slot lies outside it or memory runs out.
RFRowRecord* tblNewRowRecord(RFReportRecord* report, RFRowRecord** rows, int32_t index);

// Fills the table through which the evaluators read the rows
// (engine/expr/row_reading.h).
void tblRegisterRowReading();

// Item hooks: pass-through when the table's hook selector is not 0.
int tblItemStoreHook(RFRowRecord* row, int32_t column, void* value);
void* tblItemFetchHook(RFRowRecord* row, int32_t column);
int tblItemReleaseHook(RFTableRecord* table, void* value);
void tblFreeItemValue(RFTableRecord* table, void* value);
// Switches the item hook off (on the primary report's table when shared).
void tblClearItemHook(RFTableRecord* table);

// Gives every row of an array one more item word, for the new column
// `column` (the old word count): each row is copied into a block one word
// longer whose new item is null; kept originals gain a word that keeps no
// original.  False, with the rows unchanged, when memory runs out.
bool rfRowsAddColumn(RFReportRecord* report, RFRowRecord** rows, int32_t count, int32_t column);

// Frees a row's layout entries, its layout table when it lies outside the
// block, and its kept originals (the originals words become 0).
void tblFreeRowBlocks(RFTableRecord* table, RFRowRecord* row);
// Copies the values of a source row into a target row (the source read
// through its fetch hook); raises the target's change counter.
void tblCopyRowValues(RFReportRecord* target, RFRowRecord** targetRows, int32_t row,
    RFReportRecord* source, RFRowRecord** sourceRows, int32_t sourceRow);
