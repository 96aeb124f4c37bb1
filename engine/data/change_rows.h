#pragma once
// Change rows: the rows of one buffer with their status, row id, row id of
// origin, change count and row set, and each column's current and original
// value, written into a typed data blob and read back.  Reading comes in
// two steps: every record of a section is checked first, so that bytes that
// end early or hold a wrong value change nothing; then the records are read
// again, straight into the report's rows.

#include <cstdint>

class shmi_DataBlob;
class shmi_DataIter;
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
int32_t rfWriteChangeRows(RFReportRecord* report, int32_t buffer, shmi_DataBlob* blob);

// Where the records of one section lie, once checked.
struct RFChangeSection {
    int32_t buffer;
    int32_t count;
    uint32_t start;  // the iterator's position of the first record
    bool markers;    // whether it holds rows written by the current update
};

// Checks `count` records for buffer 0, 1 or 2 of the report's columns from
// the iterator's position, over the bytes themselves and keeping nothing;
// false when they fall short or a tag is none the format has.  Checked, the
// section says where its records lie and the iterator stands after them.
bool rfCheckChangeRows(RFReportRecord* report, int32_t buffer, int32_t count, shmi_DataIter* iter,
    RFChangeSection* section);
// Applies a checked section, reading its records again from the same bytes:
// each record finds the row of its buffer with its row id in its row set
// or, when none stands for it or `appendAll` is set, becomes a new row at
// the end of its buffer; row sets are translated through `map` (`mapCount`
// entries).  The values are read into the rows.
void rfApplyChangeRows(RFReportRecord* report, const RFChangeSection& section, shmi_DataIter* iter,
    const int32_t* map, int32_t mapCount, bool appendAll);
