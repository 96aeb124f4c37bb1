#pragma once
// RFValueList: the code table of a column, pairs of a display text and a
// data text, kept in the column's entry of the table record (codeTable).
// The drop-down child service builds it from the column's values text; the
// row code, the writers and the item texts look values up in it both ways.
// Entries are found through two hash tables (by display and by data text)
// once the table is indexed, else by walking the entries; the first entry
// of a text wins.

#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct ShHashTable;
struct RFReportRecord;

struct RFValueListEntry {
    WCHAR* display;  // null until set
    WCHAR* data;
    uint8_t derived;  // made by the table itself, not written back
};

struct RFValueList {
    int16_t capacity;
    int16_t used;
    ShHashTable* byDisplay;  // null until indexed
    ShHashTable* byData;
    RFValueListEntry* entries;  // `capacity` entries, the ones past `used` null
};

// The capacity grows in steps of this many entries.
inline constexpr int16_t RF_VALUE_LIST_STEP = 51;
// The most entries a table holds.
inline constexpr int32_t RF_VALUE_LIST_MOST = 32000 - RF_VALUE_LIST_STEP;

// A new empty table in the memory context; null when memory runs out.
RFValueList* rfValueListNew(MemContext* memory);
// Stores a copy of `text` as the display text (data 0) or data text (data 1)
// of entry `index` (from 0), growing the table (a null table makes one);
// drops the index.  The table; null only when a new table cannot be made.
// An index beyond the most entries, or memory running out, leaves the
// entry as it was.
RFValueList* rfValueListSetEntry(
    MemContext* memory, RFValueList* list, int32_t index, const WCHAR* text, int32_t data);
// Builds the two hash tables over the entries, sized for one and a quarter
// times their number; false when memory runs out (lookups then walk).
bool rfValueListIndex(MemContext* memory, RFValueList* list);
// Frees the table with its texts and hash tables (null is ignored).
void rfValueListFree(MemContext* memory, RFValueList* list);

// The first entry whose data (display) text equals `text`; null for none.
const RFValueListEntry* rfValueListByData(const RFValueList* list, const WCHAR* text);
const RFValueListEntry* rfValueListByDisplay(const RFValueList* list, const WCHAR* text);

// The code table of a column (from 1) of the report's table, or null.
RFValueList* rfColumnCodeTable(RFReportRecord* report, int32_t column);

// The data value for a display text through the column's code table:
// `text` (a block of the report's memory) is taken over.  A matching entry
// whose data text is "null!" gives null with *toNull set; another match a
// copy of its data text; no match (or no table) the text itself.
WCHAR* rfCodeTableTranslate(RFReportRecord* report, WCHAR* text, int32_t column, bool* toNull);
