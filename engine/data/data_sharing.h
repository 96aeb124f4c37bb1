#pragma once
// Data sharing between reports: one report (the primary) owns the rows and
// their memory; the others (secondaries) point at the primary's row arrays
// and keep only their own placement of each row, in a layout slot of their
// own (slot 0 is the primary's).  Every operation that makes or moves rows
// hands the new buffer states to the secondaries.

#include <cstdint>
#include <vector>

struct RFReportRecord;
struct RFTableRecord;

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
// The secondaries of a primary, in slot order.
std::vector<RFReportRecord*> tblShareList(RFReportRecord* primary);
// A row was made at `index` of buffer `buffer` of a primary: the
// secondaries take the buffer's state and a placement of the row.
void tblShareNewRow(RFReportRecord* primary, int32_t index, int32_t buffer);
// Hands the primary's three buffer states to every secondary.
void tblShareBuffers(RFReportRecord* primary);
// Every secondary takes the shared buffers again and is laid out; with
// `focus` the edit field goes to its first row.
void tblNotifySharers(RFReportRecord* primary, bool focus);
