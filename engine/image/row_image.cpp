/*
 * Builds the layout of a table's kept rows on demand, because a row's shape depends on the table's
 * column count and types. The shape is taken either from a live table record or from its stored
 * bytes, and both ways end in makeRows, so the same columns give the same layout. The result is an
 * array block that refers to row blocks, which refer to item blocks. Once read, the rows still
 * lack trailers, layout entries and row ids, which rfHeldRowsFromImage supplies.
 */
#include "engine/image/row_image.h"

#include <string>

#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/layout_entries.h"
#include "runtime/layout/value_layouts.h"
#include "runtime/values/date_time.h"

namespace {

using K = StoredKind;

// Where the table record's stored bytes say how its rows are shaped.
constexpr uint32_t kRowCountAt = 200;
// These offsets must agree with the table record's stored layout, because rowsOfStored reads the
// raw bytes without going through it.
constexpr uint32_t kColumnSlotsAt = 234;
constexpr uint32_t kTableHead = 304;
constexpr uint32_t kColumnEntry = 68;
constexpr uint32_t kComputeAt = 24;  // within a column entry
constexpr uint32_t kTypeAt = 62;

// An item's date-time takes 12 bytes: the 11 of its value and one unused.
const StoredField kDateTimeItemFields[] = {{0, 11, K::DateTime, 1, 0, sizeof(ShDateTime), nullptr}};
const StoredLayout kDateTimeItem = {
    "date-time item", 12, sizeof(ShDateTime), kDateTimeItemFields, 1};
// A real is stored as its 32-bit pattern.
const StoredField kRealItemFields[] = {{0, 4, K::Int, 1, 0, 4, nullptr}};
const StoredLayout kRealItem = {"real item", 4, sizeof(float), kRealItemFields, 1};

// The reference of row word n to its item, by the column's type.
StoredField itemField(uint32_t n, uint8_t type, bool computed)
{
    // Word 3 lies at stored byte 12, and at native byte 24 where pointers take 8 bytes.
    const uint32_t at = 4 * n;
    const auto native = static_cast<uint32_t>(sizeof(void*) * n);
    const StoredLayout* value = nullptr;
    // A computed column is not looked up by its type, so its values are not stored as items of
    // that type.
    switch (computed ? 0 : type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        return {at, STORED_REF_WIDTH, K::Text, 1, native, sizeof(void*), nullptr};
    case RF_TYPE_NUMBER:
        value = &kStoredDouble;
        break;
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        value = &kDateTimeItem;
        break;
    case RF_TYPE_DECIMAL:
        value = &kStoredDecimal;
        break;
    case RF_TYPE_REAL:
        value = &kRealItem;
        break;
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        value = &kStoredLong;
        break;
    default:
        // The word still takes its four bytes, so the words after it stay at 4 * n.
        return storedZero(at, 4);
    }
    return {at, STORED_REF_WIDTH, K::Block, 1, native, sizeof(void*), value};
}

// The row array of count rows of slots words; columnOf(n, &type, &computed)
// tells column n.
template <typename ColumnOf>
const StoredLayout* makeRows(
    int32_t count, int32_t slots, ColumnOf columnOf, StoredLayoutArena& arena)
{
    StoredField* words = nullptr;
    StoredLayout& row = arena.layout("kept row", static_cast<uint32_t>(slots), &words);
    row.storedSize = 4 * static_cast<uint32_t>(slots);
    // The same arguments go to rfRowBlockInit after reading, so the block has the size that call
    // expects.
    row.nativeSize = static_cast<uint32_t>(rfRowBlockSize(slots, 1));
    words[0] = storedZero(0, 4);  // the trailer, set up again on reading
    // Word 0 belongs to the trailer, so columns count from 1 and a table with one slot has rows
    // without items.
    for (int32_t n = 1; n < slots; ++n) {
        uint8_t type = 0;
        bool computed = false;
        columnOf(n, &type, &computed);
        words[n] = itemField(static_cast<uint32_t>(n), type, computed);
    }
    StoredField* entries = nullptr;
    StoredLayout& rows = arena.layout("kept rows", 1, &entries);
    rows.storedSize = 4 * static_cast<uint32_t>(count);
    rows.nativeSize = static_cast<uint32_t>(sizeof(void*)) * static_cast<uint32_t>(count);
    // A single field repeated count times describes the whole array: five rows take 20 stored
    // bytes.
    entries[0] = {
        0, STORED_REF_WIDTH, K::Block, static_cast<uint32_t>(count), 0, sizeof(void*), &row};
    return &rows;
}

const StoredLayout* rowsOfNative(const void* holder, StoredLayoutArena& arena)
{
    const auto* table = static_cast<const RFTableRecord*>(holder);
    // A table without kept rows, or with a count outside the limit, gets no layout.
    if (table->heldRowCount <= 0 || table->heldRowCount > RF_IMAGE_MAX_ROWS ||
        table->columnSlots < 1)
        return nullptr;
    const auto columnOf = [table](int32_t n, uint8_t* type, bool* computed) {
        *type = table->columns[n].type;
        *computed = table->columns[n].compute != nullptr;
    };
    return makeRows(table->heldRowCount, table->columnSlots, columnOf, arena);
}

const StoredLayout* rowsOfStored(const uint8_t* holder, uint32_t size, StoredOrder order,
    StoredLayoutArena& arena, std::string* why)
{
    // Both numbers come straight from the image, so they are range-checked before they size an
    // allocation or an offset.
    const auto count = static_cast<int32_t>(storedNumber(holder + kRowCountAt, 4, order));
    const auto slots = static_cast<int16_t>(storedNumber(holder + kColumnSlotsAt, 2, order));
    if (count <= 0 || count > RF_IMAGE_MAX_ROWS) {
        *why = "table record: a row array for " + std::to_string(count) + " rows";
        return nullptr;
    }
    // Three slots need 304 + 3 * 68 = 508 bytes. Testing slots < 1 first keeps a negative count
    // out of the unsigned product.
    if (slots < 1 || size < kTableHead + kColumnEntry * static_cast<uint32_t>(slots)) {
        *why = "table record: kept rows without their columns";
        return nullptr;
    }
    const auto columnOf = [holder, order](int32_t n, uint8_t* type, bool* computed) {
        // The entry of column 2 starts at 304 + 2 * 68 = 440, so its compute word is at 464 and
        // its type byte at 502.
        const uint8_t* entry = holder + kTableHead + kColumnEntry * static_cast<uint32_t>(n);
        *type = entry[kTypeAt];
        *computed = storedNumber(entry + kComputeAt, 4, order) != 0;
    };
    return makeRows(count, slots, columnOf, arena);
}

const StoredMaker kHeldRowsMaker = {rowsOfNative, rowsOfStored};

}  // namespace

// Carries no size or fields of its own; the maker supplies the real layout for each table.
const StoredLayout kRFHeldRowsLayout = {.name = "kept rows",
    .storedSize = 0,
    .nativeSize = 0,
    .fields = nullptr,
    .fieldCount = 0,
    .maker = &kHeldRowsMaker};

// Counts the row array, each row present and each item present. Two rows of three slots with one
// item missing give 1 + 2 + 3 = 6. The report reader subtracts this from the blocks read to limit
// the object count.
uint32_t rfHeldRowBlocks(const RFTableRecord* table)
{
    if (!table->heldRows)
        return 0;
    uint32_t blocks = 1;
    for (int32_t i = 0; i < table->heldRowCount; ++i) {
        RFRowRecord* row = table->heldRows[i];
        for (int32_t n = 1; row && n < table->columnSlots; ++n)
            blocks += row->item(n) ? 1 : 0;
        blocks += row ? 1 : 0;
    }
    return blocks;
}

void rfHeldRowsFromImage(RFTableRecord* table)
{
    for (int32_t i = 0; table->heldRows && i < table->heldRowCount; ++i) {
        RFRowRecord* row = table->heldRows[i];
        if (!row)
            continue;
        RFLayoutEntry* entry = tblNewLayoutEntry(table);
        // The trailer was stored as zero, so this must run before the row's trailer is used below.
        rfRowBlockInit(row, table->columnSlots, 1, entry);
        if (entry)
            tblSetLayoutEntryRow(entry, row);
        // Ids are given afresh in array order, continuing the table's counter: from 0 the rows get
        // 1, 2, 3. Empty slots use up no id.
        row->trailer->rowId = ++table->rowCounter;
    }
}
