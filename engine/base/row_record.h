#pragma once
// RFRowRecord: one row of a report.  A row is one block in the memory
// context of the report that owns the data: one item word per column slot
// (word 0 points to the trailer that follows the words, word n to the value
// of column n or null for a null item), then the trailer with the kept
// originals, the row's placement per report that shows it, the status word,
// the row id and the change counter.

#include <cstddef>
#include <cstdint>

struct RFReportRecord;
struct RFTableRecord;

// Row status bits.
inline constexpr uint16_t RF_ROW_NEW = 0x8000;
inline constexpr uint16_t RF_ROW_MODIFIED = 0x4000;
inline constexpr uint16_t RF_ROW_DELETED = 0x2000;
inline constexpr uint16_t RF_ROW_KEY_CHANGED = 0x1000;
inline constexpr uint16_t RF_ROW_WRITTEN = 0x0800;

// Results of the status operations.
inline constexpr int32_t RF_ROW_BAD_ROW = -1;
inline constexpr int32_t RF_ROW_BAD_COLUMN = -2;
inline constexpr int32_t RF_ROW_BAD_TYPE = -4;
inline constexpr int32_t RF_ROW_BAD_VALUE = -5;

// The placement of a row in one report that shows it (32 bytes, since every
// row of every report has one).
struct RFLayoutEntry {
    int32_t y;       // top, pixels from the top of the detail area
    int32_t height;  // pixels
    int32_t pageInGroup;
    int32_t page;
    void* groupBreak;
    int32_t ownHeight;
    uint8_t flag;
};
static_assert(sizeof(RFLayoutEntry) <= 32, "a layout entry per row and report");

// The word of an originals table that keeps no original.
inline void* const RF_NO_ORIGINAL = reinterpret_cast<void*>(~uintptr_t{0});

struct RFRowTrailer {
    void** originals;         // per column slot: RF_NO_ORIGINAL or the kept value
    RFLayoutEntry** layouts;  // one entry per report that shows the row
    uint16_t status;
    int32_t rowId;
    int32_t originId;    // the row id of the row this one came from (0: the row itself)
    int32_t changes;     // raised on every item change
    int32_t rowSet;      // index into the report's row-set table
    int16_t slots;       // entries of `layouts`
    uint8_t ownLayouts;  // `layouts` lies in the row's block
    uint8_t blockSlots;  // entries the block's own layout table has room for
};

struct RFRowRecord {
    RFRowTrailer* trailer;  // word 0
    // Item words 1 .. n follow.
    void** words() { return reinterpret_cast<void**>(this); }
    void* item(int32_t n) { return words()[n]; }
    void setItem(int32_t n, void* value) { words()[n] = value; }
};

// A row block: the item words, the trailer and a layout table of `slots`
// entries, with room for at least kRowBlockSlots: the owner's entry and a
// first sharing report's, which then takes no table of its own.  The layout
// entries live apart from the blocks, in the table's pool of entries
// (tblNewLayoutEntry), so that the entries of rows made one after another
// lie together and a layout pass over the rows reads the blocks and writes
// only the entries.
inline constexpr int16_t kRowBlockSlots = 2;
size_t rfRowBlockSize(int32_t words, int16_t slots);
// Sets up the trailer of a zero-filled row block of rfRowBlockSize bytes
// with `entry` (or none) as the layout entry of slot 0; the item words are
// left as they are.
RFRowRecord* rfRowBlockInit(void* block, int32_t words, int16_t slots, RFLayoutEntry* entry);

// Bytes of a stored value of a column, 0 for a type without a copied form
// (blobs, the type without a stored form).  Strings count their length in
// characters plus the terminator.
size_t rfItemValueSize(uint8_t type, int32_t length);
// A copy of `value` of a column of `type` in the report's memory context
// (null for null or for a type without a copied form).
void* rfCopyItemValue(RFReportRecord* report, uint8_t type, int32_t length, const void* value);
