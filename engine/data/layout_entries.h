#pragma once
// The layout entries of rows.  Every entry comes from here: entries are cut
// from chunks in the memory context of the report that owns the rows, in
// the order they are asked for, so that the entries of rows made one after
// another lie together.  Before each entry its chunk keeps the row and the
// slot whose entry it is (null for a free one), so that a pass over the rows
// in the order they were made can take the next entry of the chunk, once
// checked to be the row's, without reading the row's block.  A freed entry
// goes back to its table's pool and is handed out again; when the last one
// is freed the chunks go back to the memory context.

#include <cstddef>
#include <cstdint>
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

// The slots whose entries name their row: the slot is kept in the low bits
// of the row's address (row blocks are aligned to 8 bytes).
inline constexpr int16_t kNamedLayoutSlots = 8;

// The row word of the entry of slot `slot` of `row`: 0 for no row, a slot
// beyond the named ones or an address that leaves no room for the slot.
inline uintptr_t tblLayoutEntryWord(const RFRowRecord* row, int16_t slot)
{
    const auto address = reinterpret_cast<uintptr_t>(row);
    if (!row || slot < 0 || slot >= kNamedLayoutSlots || (address & 7) != 0)
        return 0;
    return address | static_cast<uintptr_t>(slot);
}

// Records that `entry` is the entry of slot `slot` of `row` (null: of no
// row).
inline void tblSetLayoutEntryRow(RFLayoutEntry* entry, RFRowRecord* row, int16_t slot = 0)
{
    const uintptr_t word = tblLayoutEntryWord(row, slot);
    std::memcpy(reinterpret_cast<char*>(entry) - sizeof word, &word, sizeof word);
}

// Whether `entry` is recorded as the entry of slot `slot` of `row`.
inline bool tblLayoutEntryIsOf(const RFLayoutEntry* entry, const RFRowRecord* row, int16_t slot)
{
    uintptr_t word = 0;
    std::memcpy(&word, reinterpret_cast<const char*>(entry) - sizeof word, sizeof word);
    const uintptr_t expected = tblLayoutEntryWord(row, slot);
    return expected != 0 && word == expected;
}

// The row whose entry `entry` is, or null.
inline RFRowRecord* tblLayoutEntryRow(const RFLayoutEntry* entry)
{
    uintptr_t word = 0;
    std::memcpy(&word, reinterpret_cast<const char*>(entry) - sizeof word, sizeof word);
    return reinterpret_cast<RFRowRecord*>(word & ~uintptr_t{7});
}

// The entry cut after `entry` in its chunk.  At the end of a chunk it is
// the chunk's end, whose row is null: ask tblLayoutEntryRow before using it.
inline RFLayoutEntry* tblNextLayoutEntry(RFLayoutEntry* entry)
{
    return reinterpret_cast<RFLayoutEntry*>(reinterpret_cast<char*>(entry) + kLayoutEntryRecord);
}
