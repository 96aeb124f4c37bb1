#pragma once
// Data sharing between reports: one report (the primary) owns the rows and
// their memory; the others (secondaries) point at the primary's row arrays
// and keep only their own placement of each row, in a layout slot of their
// own (slot 0 is the primary's).  Every operation that makes or moves rows
// hands the new buffer states to the secondaries.

#include <cstdint>
#include <vector>

class RFDataBuffer;
struct RFReportRecord;
struct RFTableRecord;

// The report whose rows `report` shows and whose memory holds them: its
// primary when it shares them, else itself (null for null).
RFReportRecord* tblRowOwner(RFReportRecord* report);
// Whether two tables have the same number of columns and the same type
// column by column (datetime and date count as equal).
bool tblColumnsMatch(const RFTableRecord* a, const RFTableRecord* b);
// Shares the primary's rows with `secondary`: 0, or -5 when the columns do
// not match or the two are one report.  A sharing the secondary had with
// another report ends first, and its own rows are thrown away.
int32_t tblShareData(RFReportRecord* primary, RFReportRecord* secondary);
// Ends the sharing a report takes part in: as a primary with all its
// secondaries, as a secondary with its primary.  A secondary keeps no rows.
void tblShareDataOff(RFReportRecord* report);
// Ends the sharing of `other` (the primary itself: of every secondary);
// with `freeEntries` its layout entries are freed.
void tblUnshare(RFReportRecord* primary, RFReportRecord* other, bool freeEntries);

// The primary's share list, the secondaries in slot order.  Appending makes
// the list on first use (false when memory runs out); the walk moves the
// list's own position, and a null answer ends it.
bool tblShareListAdd(RFReportRecord* primary, RFReportRecord* secondary);
void tblShareListFree(RFReportRecord* primary);
RFReportRecord* tblShareListFirst(RFReportRecord* primary);
RFReportRecord* tblShareListNext(RFReportRecord* primary);
// Takes the report at the walk's position out of the list.
void tblShareListRemoveCurrent(RFReportRecord* primary);
// The number of secondaries, 0 when none.
int32_t tblShareCount(RFReportRecord* primary);
// The secondaries of a primary, in slot order, read without moving the
// list's position.
std::vector<RFReportRecord*> tblShareList(RFReportRecord* primary);

// A report shows the rows of `primary`; cleared, it shares nothing (no
// primary, slot 0).
void tblSetPrimaryReport(RFReportRecord* secondary, RFReportRecord* primary);
void tblClearPrimaryReport(RFReportRecord* secondary);
// Enters `secondary` in the primary's share list: it takes the primary's
// item hook and the next slot.  False when memory runs out.
bool tblShareAddReport(RFReportRecord* primary, RFReportRecord* secondary);
// Every row of one of the primary's buffers gets one more layout slot, with
// a zeroed entry; the caller keeps the primary's dense memory on, so that
// the rows' new layout tables lie one after another.
void tblShareAddSlot(RFReportRecord* primary, RFDataBuffer* buffer);
// Takes slot `slot` out of every row of one of the primary's buffers; the
// slots after it move down.  The entry's group breaks are freed, and with
// `freeEntries` the entry itself.
void tblShareRemoveSlot(
    RFReportRecord* primary, RFDataBuffer* buffer, int16_t slot, bool freeEntries);

// The secondary's three buffers show the arrays of `from` (made when
// missing); its own filter keeps its expression.
void tblCopyBufferStates(RFReportRecord* secondary, RFTableRecord* from);
// The secondary takes the shared buffers and is laid out again: no current
// cell, aggregates and groups recomputed, the edit field on the first row
// (unless `keepEdit`; with `focus` only when there are rows), the view at
// the top and drawn again.
void tblTakeSharedBuffers(
    RFReportRecord* secondary, RFTableRecord* from, bool focus, bool keepEdit);

// A row was made at `index` of buffer `buffer` of a primary: the
// secondaries take the buffer's state and a placement of the row.
void tblShareNewRow(RFReportRecord* primary, int32_t index, int32_t buffer);
// A buffer of `report` got a new row at `index`: when other reports share
// the rows, they take it.
void tblShareRowAdded(RFReportRecord* report, int32_t index, int32_t buffer);
// Hands the primary's three buffer states to every secondary.
void tblShareBuffers(RFReportRecord* primary);
// Every secondary takes the shared buffers again and is laid out; with
// `focus` the edit field goes to its first row.
void tblNotifySharers(RFReportRecord* primary, bool focus);
// Every secondary takes its pending edit text into its item: 1, or 0 as
// soon as one refuses it.
int32_t tblShareAcceptText(RFReportRecord* primary);
