#pragma once
// The layout entries of rows.  Every entry comes from here: entries are cut
// from chunks in the memory context of the report that owns the rows, in
// the order they are asked for, so that the entries of rows made one after
// another lie together.  Before each entry its chunk keeps the row whose
// entry of slot 0 it is (null for an entry of a sharing report's slot and
// for a free one), so that a pass over the rows in the order they were made
// can take the next entry of the chunk, once checked to be the row's,
// without reading the row's block.  A freed entry goes back to its table's
// pool and is handed out again; when the last one is freed the chunks go
// back to the memory context.

#include <cstddef>
#include <cstring>

#include "engine/base/row_record.h"

struct RFTableRecord;

// A zeroed layout entry for a row of `table` (from the pool of the table
// whose rows it shows, in its report's memory context), or null when memory
// runs out or the table has no report.
RFLayoutEntry* tblNewLayoutEntry(RFTableRecord* table);
// Gives an entry (or null) back to the pool of the rows' owner.
void tblFreeLayoutEntry(RFTableRecord* table, RFLayoutEntry* entry);

// Bytes of an entry with the row word before it.
inline constexpr size_t kLayoutEntryRecord = sizeof(RFRowRecord*) + sizeof(RFLayoutEntry);

// Records that `entry` is the entry of slot 0 of `row` (null: of no row).
inline void tblSetLayoutEntryRow(RFLayoutEntry* entry, RFRowRecord* row)
{
    std::memcpy(reinterpret_cast<char*>(entry) - sizeof row, &row, sizeof row);
}

// The row whose entry of slot 0 `entry` is, or null.
inline RFRowRecord* tblLayoutEntryRow(const RFLayoutEntry* entry)
{
    RFRowRecord* row = nullptr;
    std::memcpy(&row, reinterpret_cast<const char*>(entry) - sizeof row, sizeof row);
    return row;
}

// The entry cut after `entry` in its chunk.  At the end of a chunk it is
// the chunk's end, whose row is null: ask tblLayoutEntryRow before using it.
inline RFLayoutEntry* tblNextLayoutEntry(RFLayoutEntry* entry)
{
    return reinterpret_cast<RFLayoutEntry*>(reinterpret_cast<char*>(entry) + kLayoutEntryRecord);
}
