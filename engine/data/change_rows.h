#pragma once
// Change rows: the rows of one buffer with their status, row id, row id of
// origin, change count and row set, and each column's current and original
// value, written into a typed data blob and read back.  Reading comes in
// two steps: every record of a section is checked first, so that bytes that
// end early or hold a wrong value change nothing; then the records are read
// again, straight into the report's rows.

#include <cstdint>

#include "runtime/values/data_iter.h"

struct RFReportRecord;

// The rows of a buffer that a change blob carries (status not 0), and the
// bytes their records take.
struct RFChangeRowsSize {
    int32_t rows;
    uint64_t bytes;
};
RFChangeRowsSize rfChangeRowsSize(RFReportRecord* report, int32_t buffer);
// Writes those rows of buffer 0, 1 or 2; answers how many were written.  A
// row written by the current update goes as a marker only, and the primary
// and filter buffers lose its mark.
int32_t rfWriteChangeRows(RFReportRecord* report, int32_t buffer, RF_MI_DATA_BLOB* blob);

// Where the records of one section lie, once checked.
struct RFChangeSection {
    int32_t buffer;
    int32_t count;
    uint32_t start;  // the iterator's position of the first record
};

// Checks `count` records for buffer 0, 1 or 2 of the report's columns from
// the iterator's position, over the bytes themselves and keeping nothing;
// false when they fall short or a tag is none the format has.  Checked, the
// section says where its records lie and the iterator stands after them.
bool rfCheckChangeRows(RFReportRecord* report, int32_t buffer, int32_t count,
    RF_MI_DATA_BLOB_ITER* iter, RFChangeSection* section);
// Reads a checked section into the rows, from the same bytes again.  A
// record finds the row of its buffer with its row id in its row set or,
// when none stands for it or `appendAll` is set, becomes a new row at the
// end of its buffer, and its values are read into the row.  A record of a
// row written by the current update carries no values: it finds its row in
// any of the three buffers (primary first), which takes its status and ids
// and moves to the record's buffer; *markers is set when one is read.  Row
// sets are translated through `map` (`mapCount` entries).
void rfReadChangeRows(RFReportRecord* report, const RFChangeSection& section,
    RF_MI_DATA_BLOB_ITER* iter, const int32_t* map, int32_t mapCount, bool* markers,
    bool appendAll);
// The same for blobs of the oldest version, which always look for the row
// a record stands for.
void rfReadChangeRowsOld(RFReportRecord* report, const RFChangeSection& section,
    RF_MI_DATA_BLOB_ITER* iter, const int32_t* map, int32_t mapCount, bool* markers);
