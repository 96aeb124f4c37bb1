#include "engine/data/change_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "runtime/layout/value_layouts.h"
#include "runtime/memory/mem_context.h"

namespace {

// Tags of a value pair.
constexpr uint8_t kCurrent = 0;
constexpr uint8_t kCurrentNull = 1;
constexpr uint8_t kOriginal = 2;
constexpr uint8_t kOriginalNull = 3;
constexpr uint8_t kNoOriginal = 4;
// What a row written by the current update carries instead of values.
constexpr uint8_t kMarker = 5;

bool isBlob(uint8_t type) { return type == RF_TYPE_BLOB || type == RF_TYPE_BLOBCELL; }

// Counts the bytes the same appends make in a data blob.
struct ByteCount {
    uint64_t bytes = 0;
    void addByte(uint8_t) { bytes += 1; }
    void addBool(BOOL) { bytes += 1; }
    void addShort(uint16_t) { bytes += 2; }
    void addLong(uint32_t) { bytes += 4; }
    void addFloat(float) { bytes += 4; }
    void addDouble(double) { bytes += 8; }
    void addString(const WCHAR* text) { bytes += RF_MI_DATA_BLOB::StringBytes(text); }
    void addDecimal(const ShDecimal&) { bytes += kStoredDecimal.storedSize; }
    void addDateTime(const ShDateTime&) { bytes += kStoredDateTime.storedSize; }
};

template <typename Out>
void writeValue(Out* blob, uint8_t type, const void* value)
{
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        blob->addString(static_cast<const WCHAR*>(value));
        break;
    case RF_TYPE_NUMBER:
        blob->addDouble(*static_cast<const double*>(value));
        break;
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        blob->addDateTime(*static_cast<const ShDateTime*>(value));
        break;
    case RF_TYPE_NONE:
        blob->addBool(*static_cast<const uint8_t*>(value) != 0);
        break;
    case RF_TYPE_DECIMAL:
        blob->addDecimal(*static_cast<const ShDecimal*>(value));
        break;
    case RF_TYPE_REAL:
        blob->addFloat(*static_cast<const float*>(value));
        break;
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        blob->addLong(*static_cast<const uint32_t*>(value));
        break;
    default:
        break;
    }
}

// A value of the column's type in the memory, or false when the bytes fall
// short or do not hold one.
bool readValue(RF_MI_DATA_BLOB_ITER* iter, uint8_t type, MemContext* memory, void** out)
{
    *out = nullptr;
    auto keep = [memory, out](const auto& value) { *out = rfItemBlock(memory, value); };
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP: {
        WCHAR* text = nullptr;
        if (FAILED(iter->GetString(memory, nullptr, &text)))
            return false;
        *out = text;
        return true;
    }
    case RF_TYPE_NUMBER: {
        double v = 0;
        if (FAILED(iter->GetDouble(&v)))
            return false;
        keep(v);
        return true;
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        ShDateTime v{};
        if (FAILED(iter->GetDateTime(&v)))
            return false;
        keep(v);
        return true;
    }
    case RF_TYPE_NONE: {
        uint8_t v = 0;
        if (FAILED(iter->GetByte(&v)))
            return false;
        keep(v);
        return true;
    }
    case RF_TYPE_DECIMAL: {
        ShDecimal v{};
        if (FAILED(iter->GetDecimal(&v)))
            return false;
        keep(v);
        return true;
    }
    case RF_TYPE_REAL: {
        float v = 0;
        if (FAILED(iter->GetFloat(&v)))
            return false;
        keep(v);
        return true;
    }
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG: {
        uint32_t v = 0;
        if (FAILED(iter->GetULong(&v)))
            return false;
        keep(v);
        return true;
    }
    default:
        return true;
    }
}

// The bytes a value of the column's type takes: -1 for a string (counted),
// 0 for a type that carries none.
int32_t valueBytes(uint8_t type)
{
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        return -1;
    case RF_TYPE_NUMBER:
        return 8;
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        return static_cast<int32_t>(kStoredDateTime.storedSize);
    case RF_TYPE_NONE:
        return 1;
    case RF_TYPE_DECIMAL:
        return static_cast<int32_t>(kStoredDecimal.storedSize);
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        return 4;
    default:
        return 0;
    }
}

// Passes over records in bytes with the reader's checks, without its calls
// and without keeping anything.
class RecordCheck {
public:
    RecordCheck(const uint8_t* bytes, uint32_t left) : at_(bytes), end_(bytes + left) { }

    // Whether `count` records of the table's columns follow.
    bool records(const RFTableRecord* table, int32_t count)
    {
        for (int32_t n = 0; n < count; ++n) {
            uint8_t status = 0;
            uint8_t marker = 0;
            // The status (its high byte first), the row id, the row id of
            // origin, the change count and the row set.
            if (!byte(&status) || !skip(17))
                return false;
            if (status & (RF_ROW_WRITTEN >> 8)) {
                if (!byte(&marker) || marker != kMarker)
                    return false;
                continue;
            }
            for (int32_t c = 1; c < table->columnSlots; ++c)
                if (!pair(table->columns[c].type))
                    return false;
        }
        return true;
    }
    uint32_t Used(const uint8_t* bytes) const { return static_cast<uint32_t>(at_ - bytes); }

private:
    bool skip(uint64_t n)
    {
        if (static_cast<uint64_t>(end_ - at_) < n)
            return false;
        at_ += n;
        return true;
    }
    bool byte(uint8_t* out)
    {
        if (at_ == end_)
            return false;
        *out = *at_++;
        return true;
    }
    bool value(uint8_t type)
    {
        const int32_t size = valueBytes(type);
        if (size >= 0)
            return skip(static_cast<uint64_t>(size));
        uint32_t string = 0;
        return SUCCEEDED(RF_MI_DATA_BLOB_ITER::StringSize(
                   at_, static_cast<uint32_t>(end_ - at_), &string)) &&
            skip(string);
    }
    // A column's current value and original.
    bool pair(uint8_t type)
    {
        uint8_t tag = 0;
        if (!byte(&tag))
            return false;
        if (isBlob(type)) {
            // A count n, then for present data n + 1 bytes; as the iterator's
            // Advance, the data stops short of the end of the bytes.
            if (tag > kCurrentNull || static_cast<uint64_t>(end_ - at_) < 4)
                return false;
            const auto n = static_cast<int32_t>(static_cast<uint32_t>(at_[0]) << 24 |
                static_cast<uint32_t>(at_[1]) << 16 | static_cast<uint32_t>(at_[2]) << 8 | at_[3]);
            at_ += 4;
            return tag == kCurrentNull ||
                (n >= 0 && static_cast<uint64_t>(n) + 1 < static_cast<uint64_t>(end_ - at_) &&
                    skip(static_cast<uint64_t>(n) + 1));
        }
        if ((tag != kCurrent && tag != kCurrentNull) || (tag == kCurrent && !value(type)) ||
            !byte(&tag) || tag < kOriginal || tag > kNoOriginal)
            return false;
        return tag != kOriginal || value(type);
    }

    const uint8_t* at_;
    const uint8_t* end_;
};

int64_t keyOf(int32_t rowId, int32_t rowSet)
{
    return static_cast<int64_t>(static_cast<uint32_t>(rowId)) |
        static_cast<int64_t>(static_cast<uint32_t>(rowSet)) << 32;
}

void** originalsOf(RFReportRecord* owner, RFTableRecord* table, RFRowRecord* row)
{
    RFRowTrailer* t = row->trailer;
    if (!t->originals) {
        auto** words = static_cast<void**>(memAlloc(
            owner->context, sizeof(void*) * static_cast<size_t>(table->columnSlots), nullptr));
        if (!words)
            return nullptr;
        for (int32_t c = 0; c < table->columnSlots; ++c)
            words[c] = RF_NO_ORIGINAL;
        t->originals = words;
    }
    return t->originals;
}

}  // namespace

namespace {

// Writes (or, into a ByteCount, measures) the records of a buffer's rows
// whose status is not 0; answers how many.  Only the writing marks the rows.
template <typename Out>
int32_t writeRows(RFReportRecord* report, int32_t buffer, Out* blob)
{
    constexpr bool writing = std::is_same_v<Out, RF_MI_DATA_BLOB>;
    RFTableRecord* table = report && report->table ? report->table : nullptr;
    RFDataBuffer* rows = table ? tblBufferByNumber(table, buffer) : nullptr;
    int32_t written = 0;
    for (int32_t r = 0; rows && r < rows->Count(); ++r) {
        RFRowRecord* row = rows->Row(r);
        RFRowTrailer* t = row->trailer;
        if (t->status == 0)
            continue;
        ++written;
        if (writing && t->originId == 0)
            t->originId = t->rowId;
        blob->addShort(t->status);
        blob->addLong(static_cast<uint32_t>(t->rowId));
        blob->addLong(static_cast<uint32_t>(t->originId));
        blob->addLong(static_cast<uint32_t>(t->changes));
        blob->addLong(static_cast<uint32_t>(t->rowSet));
        if (t->status & RF_ROW_WRITTEN) {
            blob->addByte(kMarker);
            if (writing && buffer != RF_BUFFER_DELETE)
                t->status &= static_cast<uint16_t>(~RF_ROW_WRITTEN);
            continue;
        }
        for (int32_t c = 1; c < table->columnSlots; ++c) {
            const uint8_t type = table->columns[c].type;
            const void* current = row->item(c);
            if (isBlob(type)) {
                // The cells of blob columns live in the OLE layer; a row
                // carries none of their data here.
                blob->addByte(kCurrentNull);
                blob->addLong(static_cast<uint32_t>(-1));
                continue;
            }
            blob->addByte(current ? kCurrent : kCurrentNull);
            if (current)
                writeValue(blob, type, current);
            void* original = t->originals ? t->originals[c] : RF_NO_ORIGINAL;
            if (original == RF_NO_ORIGINAL) {
                blob->addByte(kNoOriginal);
            } else {
                blob->addByte(original ? kOriginal : kOriginalNull);
                if (original)
                    writeValue(blob, type, original);
            }
        }
    }
    return written;
}

}  // namespace

RFChangeRowsSize rfChangeRowsSize(RFReportRecord* report, int32_t buffer)
{
    ByteCount count;
    const int32_t rows = writeRows(report, buffer, &count);
    return {rows, count.bytes};
}

int32_t rfWriteChangeRows(RFReportRecord* report, int32_t buffer, RF_MI_DATA_BLOB* blob)
{
    return writeRows(report, buffer, blob);
}

namespace {

// A record's fixed part.
struct ChangeRecord {
    int16_t status = 0;
    int32_t rowId = 0;
    int32_t originId = 0;
    int32_t changes = 0;
    int32_t rowSet = 0;
};

// Where a row a record stands for lies.
struct FoundRow {
    int32_t buffer = -1;  // -1: none found
    int32_t index = -1;
};

// Where the records of a section go once they are checked: the section's
// buffer, each buffer's rows by row id and row set, and the rows that
// records of the current update take out of the other buffers.
struct Target {
    RFReportRecord* report;
    RFReportRecord* owner;
    RFTableRecord* table;
    int32_t buffer;
    RFDataBuffer* rows;
    const int32_t* map;
    int32_t mapCount;
    bool appendAll;
    // Made when a buffer is first searched.
    std::array<std::optional<std::unordered_map<int64_t, int32_t>>, 3> byId{};
    // The indexes of rows moved out of each buffer; they leave it at the
    // end of the section, so that the indexes above stay true until then.
    std::array<std::vector<int32_t>, 3> moved{};

    int32_t rowSetOf(const ChangeRecord& record) const
    {
        return record.rowSet >= 0 && record.rowSet < mapCount ? map[record.rowSet] : 0;
    }
    std::unordered_map<int64_t, int32_t>& index(int32_t number)
    {
        auto& rowsById = byId[static_cast<size_t>(number)];
        if (!rowsById) {
            rowsById.emplace();
            RFDataBuffer* b = tblBufferByNumber(table, number);
            rowsById->reserve(static_cast<size_t>(b ? b->Count() : 0));
            for (int32_t r = 0; b && r < b->Count(); ++r) {
                const RFRowTrailer* t = b->Row(r)->trailer;
                rowsById->emplace(keyOf(t->rowId, t->rowSet), r);
            }
        }
        return *rowsById;
    }
    // Gives the row the record's status and ids.
    void take(RFRowRecord* row, const ChangeRecord& record, int32_t rowSet)
    {
        RFRowTrailer* t = row->trailer;
        t->status = static_cast<uint16_t>(record.status);
        t->rowId = record.rowId;
        t->originId = record.originId;
        t->changes = record.changes;
        t->rowSet = rowSet;
        if (record.rowId > table->rowCounter)
            table->rowCounter = record.rowId;
    }
    void append(RFRowRecord* row)
    {
        const int32_t at = rows->Push(row);
        if (rows == table->primary && table->sharePeers)
            tblShareNewRow(report, at, RF_BUFFER_PRIMARY);
    }
    // The rows moved out of a buffer leave it, in one pass.
    void leave()
    {
        bool primaryLeft = false;
        for (int32_t number = RF_BUFFER_PRIMARY; number <= RF_BUFFER_FILTER; ++number) {
            std::vector<int32_t>& gone = moved[static_cast<size_t>(number)];
            RFDataBuffer* b = tblBufferByNumber(table, number);
            if (gone.empty() || !b)
                continue;
            std::sort(gone.begin(), gone.end());
            RFRowRecord** slots = b->Rows();
            int32_t kept = 0;
            size_t next = 0;
            for (int32_t r = 0; r < b->Count(); ++r) {
                if (next < gone.size() && gone[next] == r)
                    ++next;
                else
                    slots[kept++] = slots[r];
            }
            b->Truncate(kept);
            primaryLeft = primaryLeft || number == RF_BUFFER_PRIMARY;
        }
        if (primaryLeft && table->sharePeers)
            tblShareBuffers(report);
    }
    // Stores a column's value and original in the row.
    void store(RFRowRecord* row, int32_t column, void* current, uint8_t originalTag, void* original)
    {
        if (void* old = row->item(column))
            tblFreeItemValue(table, old);
        row->setItem(column, current);
        RFRowTrailer* t = row->trailer;
        if (originalTag == kNoOriginal && !t->originals)
            return;
        void** originals = originalsOf(owner, table, row);
        if (!originals) {
            if (original)
                tblFreeItemValue(table, original);
            return;
        }
        if (originals[column] != RF_NO_ORIGINAL && originals[column])
            tblFreeItemValue(table, originals[column]);
        originals[column] = originalTag == kNoOriginal ? RF_NO_ORIGINAL : original;
    }
};

// The row a record stands for: the row with its row id in its row set, in
// the section's buffer or, for a row written by the current update, in the
// primary, delete and filter buffers in that order.  None when every record
// is appended.
FoundRow rfFindChangeRow(Target* target, int32_t rowId, int32_t rowSet, bool anyBuffer)
{
    if (target->appendAll)
        return {};
    const int64_t key = keyOf(rowId, rowSet);
    const int32_t first = anyBuffer ? RF_BUFFER_PRIMARY : target->buffer;
    const int32_t last = anyBuffer ? RF_BUFFER_FILTER : target->buffer;
    for (int32_t number = first; number <= last; ++number) {
        const auto& rowsById = target->index(number);
        auto found = rowsById.find(key);
        if (found != rowsById.end())
            return {number, found->second};
    }
    return {};
}

// The row a record with values goes into, found or appended, with its ids
// and status set; null when no row can be made.
RFRowRecord* rowFor(Target* target, const ChangeRecord& record)
{
    const int32_t rowSet = target->rowSetOf(record);
    const FoundRow found = rfFindChangeRow(target, record.rowId, rowSet, false);
    RFRowRecord* row = found.buffer >= 0 ? target->rows->Row(found.index) : nullptr;
    if (!row) {
        row = target->rows->NewRowRecord(target->rows->Count());
        if (!row)
            return nullptr;
        target->append(row);
    }
    target->take(row, record, rowSet);
    return row;
}

// A record of a row written by the current update: the row it stands for
// takes its status and ids and moves to the section's buffer.  Such a
// record carries no values, so one that finds no row makes none.
void markRow(Target* target, const ChangeRecord& record)
{
    const int32_t rowSet = target->rowSetOf(record);
    const FoundRow found = rfFindChangeRow(target, record.rowId, rowSet, true);
    if (found.buffer < 0)
        return;
    RFDataBuffer* from = tblBufferByNumber(target->table, found.buffer);
    RFRowRecord* row = from->Row(found.index);
    if (found.buffer != target->buffer) {
        target->moved[static_cast<size_t>(found.buffer)].push_back(found.index);
        target->index(found.buffer).erase(keyOf(record.rowId, rowSet));
        target->append(row);
    }
    target->take(row, record, rowSet);
}

// Reads `count` checked records of the report's columns, each into its row
// as it is read.  False when a read fails, which after the check means that
// memory ran out.
bool readRecords(RFTableRecord* table, int32_t count, RF_MI_DATA_BLOB_ITER* iter, Target* target,
    MemContext* memory, bool* markers)
{
    for (int32_t n = 0; n < count; ++n) {
        ChangeRecord record;
        if (FAILED(iter->GetShort(&record.status)) || FAILED(iter->GetLong(&record.rowId)) ||
            FAILED(iter->GetLong(&record.originId)) || FAILED(iter->GetLong(&record.changes)) ||
            FAILED(iter->GetLong(&record.rowSet)))
            return false;
        if (static_cast<uint16_t>(record.status) & RF_ROW_WRITTEN) {
            // The marker byte, already checked.
            uint8_t marker = 0;
            if (FAILED(iter->GetByte(&marker)))
                return false;
            *markers = true;
            markRow(target, record);
            continue;
        }
        RFRowRecord* row = rowFor(target, record);
        if (!row)
            return false;
        for (int32_t c = 1; c < table->columnSlots; ++c) {
            const uint8_t type = table->columns[c].type;
            uint8_t tag = 0;
            if (FAILED(iter->GetByte(&tag)))
                return false;
            if (isBlob(type)) {
                // The blob's data (count n, then n + 1 bytes) is passed over.
                int32_t length = 0;
                if (FAILED(iter->GetLong(&length)))
                    return false;
                if (tag == kCurrent && (FAILED(iter->Advance(length)) || FAILED(iter->Advance(1))))
                    return false;
                continue;
            }
            void* current = nullptr;
            void* original = nullptr;
            uint8_t originalTag = kNoOriginal;
            if ((tag == kCurrent && !readValue(iter, type, memory, &current)) ||
                FAILED(iter->GetByte(&originalTag)) ||
                (originalTag == kOriginal && !readValue(iter, type, memory, &original))) {
                // A value read before the failure is nobody's.
                if (current)
                    tblFreeItemValue(table, current);
                return false;
            }
            target->store(row, c, current, originalTag, original);
        }
    }
    return true;
}

}  // namespace

bool rfCheckChangeRows(RFReportRecord* report, int32_t buffer, int32_t count,
    RF_MI_DATA_BLOB_ITER* iter, RFChangeSection* section)
{
    RFTableRecord* table = report && report->table ? report->table : nullptr;
    if (!table || count < 0 || buffer < RF_BUFFER_PRIMARY || buffer > RF_BUFFER_FILTER)
        return false;
    // A record takes at least 18 bytes: a count larger than the bytes left
    // can hold is refused at once.
    if (static_cast<uint32_t>(count) > (iter->GetSize() - iter->GetCurrentPosition()) / 18)
        return false;
    *section = RFChangeSection{buffer, count, iter->GetCurrentPosition()};
    const uint8_t* bytes = iter->GetBlockPointer();
    const uint32_t left = iter->GetSize() - iter->GetCurrentPosition();
    RecordCheck check(bytes, left);
    if (!check.records(table, count))
        return false;
    // The iterator goes after the section; it moves only to a position
    // before its end, so the last byte of bytes that end with the section
    // is read.
    const uint32_t used = check.Used(bytes);
    if (used == 0)
        return true;
    uint8_t last = 0;
    return used < left ? SUCCEEDED(iter->Advance(static_cast<int32_t>(used)))
                       : SUCCEEDED(iter->Advance(static_cast<int32_t>(used - 1))) &&
            SUCCEEDED(iter->GetByte(&last));
}

void rfReadChangeRows(RFReportRecord* report, const RFChangeSection& section,
    RF_MI_DATA_BLOB_ITER* iter, const int32_t* map, int32_t mapCount, bool* markers, bool appendAll)
{
    RFTableRecord* table = report->table;
    RFReportRecord* owner = tblRowOwner(report);
    if (section.buffer == RF_BUFFER_DELETE && !table->deleteBuffer)
        table->deleteBuffer = tblNewDeleteBuffer(table, owner);
    if (section.buffer == RF_BUFFER_FILTER && !table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, owner);
    RFDataBuffer* rows = tblBufferByNumber(table, section.buffer);
    if (!rows || (section.count > 0 && FAILED(iter->MoveTo(section.start))))
        return;
    Target target{report, owner, table, section.buffer, rows, map, mapCount, appendAll};
    if (!rows->Rows())
        rows->Allocate();
    if (rows->Count() + section.count >= rows->Capacity())
        rows->Grow(section.count + 1);
    // The records were checked: reading them again fails only when memory
    // runs out, which ends the section there.
    readRecords(table, section.count, iter, &target, owner->context, markers);
    target.leave();
}

void rfReadChangeRowsOld(RFReportRecord* report, const RFChangeSection& section,
    RF_MI_DATA_BLOB_ITER* iter, const int32_t* map, int32_t mapCount, bool* markers)
{
    rfReadChangeRows(report, section, iter, map, mapCount, markers, false);
}
