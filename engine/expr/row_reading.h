#pragma once
// How the evaluators read the rows of a table, which the row layer
// (engine/data) owns: the rows of its primary buffer and the item hooks
// around a read.  The row layer fills the table when it is registered
// (tblRegisterRowReading); until then a table has no rows and its hooks
// pass the item through.

#include <cstdint>

struct RFRowRecord;
struct RFTableRecord;

struct RFRowReading {
    // The rows of the table's primary buffer and their number (null and 0
    // without the buffer).
    RFRowRecord* const* (*primaryRows)(const RFTableRecord* table, int32_t* count);
    // A row's item read through the table's fetch hook, and the release of
    // a value read so.
    void* (*fetchItem)(RFRowRecord* row, int32_t column);
    int (*releaseItem)(RFTableRecord* table, void* value);
};

void rfSetRowReading(const RFRowReading& reading);
const RFRowReading& rfRowReading();
