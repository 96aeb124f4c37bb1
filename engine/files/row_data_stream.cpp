#include "engine/files/row_data_stream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/typed_values.h"
#include "engine/files/storage_wrappers.h"
#include "engine/files/stream_staging.h"
#include "platform/nls/code_pages.h"
#include "runtime/layout/stored_layout.h"
#include "runtime/layout/value_layouts.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr char kSignature[3] = {'D', 'A', 'T'};
constexpr char kVersion[3] = {'1', '1', '0'};
// The first version whose decimals have the current layout.
constexpr int32_t kCurrentDecimals = 105;
// Column descriptors: the current form's name field holds 261 characters
// and the terminator; files up to version 80 (but 61 and 71) have the short
// form.
constexpr uint32_t kDescriptorSize = 530;
constexpr uint32_t kShortDescriptorSize = 88;
constexpr uint32_t kAnsiDescriptorSize = 268;
constexpr uint32_t kShortAnsiDescriptorSize = 47;
constexpr uint32_t kDescriptorNameChars = 261;
// The descriptor of column 0, the row-status column.
constexpr uint32_t kStatusColumnValue = 26;
// Item lengths: null, and in the original-value streams no original and a
// null original.
constexpr int32_t kNull = -1;
constexpr int32_t kNoOriginal = -1;
constexpr int32_t kNullOriginal = -2;
constexpr uint32_t kDateTimeBytes = 12;
constexpr uint32_t kTimestampBytes = 64;
constexpr int32_t kLoadedRowSet = 1;

// Decimals and date-times are stored as their records' bytes in
// little-endian order (the date-time's last, padding byte left out), so a
// little-endian host copies them as they are.
bool nativeRecords(StoredOrder order)
{
    return order == StoredOrder::Little && storedHostOrder() == StoredOrder::Little;
}

bool isLongDescriptor(int32_t version) { return version > 80 || version == 61 || version == 71; }

uint32_t descriptorSize(RFTextForm form, int32_t version)
{
    if (form == RFTextForm::Ansi)
        return isLongDescriptor(version) ? kAnsiDescriptorSize : kShortAnsiDescriptorSize;
    return isLongDescriptor(version) ? kDescriptorSize : kShortDescriptorSize;
}

RFDataBuffer* bufferOf(RFReportRecord* report, int32_t number, bool make)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table)
        return nullptr;
    if (make && number == RF_BUFFER_DELETE && !table->deleteBuffer)
        table->deleteBuffer = tblNewDeleteBuffer(table, report);
    if (make && number == RF_BUFFER_FILTER && !table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, report);
    if (make && number == RF_BUFFER_PRIMARY && !table->primary)
        table->primary = tblNewPrimaryBuffer(table, report);
    return tblBufferByNumber(table, number);
}

// ---------------------------------------------------------------- reading

// How the items of a column are read, chosen once for the stream: a value
// of a fixed size whose stored bytes are its record's (a little-endian
// stream on a little-endian host) is read with its length in one step and
// copied into its block; any other goes through the value's decoder.
struct ColumnReading {
    uint8_t type = 0;
    uint32_t stored = 0;  // the value's bytes in the stream, 0 when decoded
    uint32_t native = 0;  // the bytes of its block
    uint32_t copied = 0;  // the bytes copied; the rest of the block is zeroed
};

class StreamReader {
public:
    StreamReader(RFStream* stream, RFReportRecord* report, RFTextForm form)
        : in_(stream, false), report_(report), form_(form)
    {
        STATSTG stat{};
        if (!stream || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
            ok_ = false;
        else
            left_ = stat.cbSize.QuadPart;
    }

    bool ok() const { return ok_ && in_.ok(); }
    int32_t version() const { return version_; }
    StoredOrder order() const { return order_; }
    bool typedList() const { return typedList_; }
    uint64_t left() const { return left_; }

    bool bytes(void* target, uint64_t n)
    {
        if (!ok_ || n > left_) {
            ok_ = false;
            return false;
        }
        left_ -= n;
        ok_ = in_.read(target, static_cast<uint32_t>(n));
        return ok_;
    }
    bool skip(uint64_t n)
    {
        uint8_t scratch[512];
        while (n > 0 && ok_) {
            const uint64_t step = std::min<uint64_t>(n, sizeof scratch);
            bytes(scratch, step);
            n -= step;
        }
        return ok_;
    }
    // The next n bytes where they lie in the staging buffer, not consumed;
    // null when the stream holds fewer or n is more than the buffer holds
    // (the reader stays as it was), or when they cannot be read (the reader
    // failed).
    const uint8_t* peek(uint32_t n)
    {
        if (!ok_ || n > left_ || n > RF_STAGING_SIZE)
            return nullptr;
        const uint8_t* at = in_.peek(n);
        if (!at)
            ok_ = false;
        return at;
    }
    // Consumes n bytes that peek() delivered.
    void consume(uint32_t n)
    {
        in_.consume(n);
        left_ -= n;
    }
    // The next n bytes (a small value's) where they lie in the staging
    // buffer; null, and the reader failed, when the stream does not hold
    // them.
    const uint8_t* span(uint32_t n)
    {
        const uint8_t* at = ok_ && n <= left_ ? in_.view(n) : nullptr;
        if (!at)
            ok_ = false;
        else
            left_ -= n;
        return at;
    }
    uint32_t u32()
    {
        const uint8_t* b = span(4);
        return b ? static_cast<uint32_t>(storedNumber(b, 4, order_)) : 0;
    }
    uint16_t u16()
    {
        const uint8_t* b = span(2);
        return b ? static_cast<uint16_t>(storedNumber(b, 2, order_)) : 0;
    }

    // The header; false when it is no row-data header.
    bool header(uint32_t& columns)
    {
        uint8_t head[RF_ROW_DATA_HEADER_SIZE];
        if (!bytes(head, sizeof head) || std::memcmp(head, kSignature, 3) != 0)
            return ok_ = false;
        version_ = rfrHeaderVersion(head);
        order_ = head[6] ? StoredOrder::Big : StoredOrder::Little;
        typedList_ = head[7] != 0;
        columns = static_cast<uint32_t>(storedNumber(head + 8, 4, order_));
        return true;
    }

    // A value of a column's type from `length` bytes, in a new block of the
    // report's memory; null for a type that keeps no value here (its bytes
    // are skipped).  False when the bytes do not make a value.
    bool value(uint8_t type, int32_t length, void** out);
    // How this stream's items of a column of `type` are read.
    ColumnReading reading(uint8_t type) const;
    // An item of a column: its length, then its value as value() makes it
    // (null for a null item).  False when the bytes do not make one.
    bool item(const ColumnReading& column, void** out);

private:
    void* block(size_t size) { return memAlloc(report_->context, size, nullptr); }
    bool text(int32_t length, bool terminated, void** out);
    // The bytes of a value of a fixed size; null for any other length.
    const uint8_t* fixed(int32_t length, uint32_t size)
    {
        return static_cast<uint32_t>(length) == size ? span(size) : nullptr;
    }

    RFStagedStream in_;
    RFReportRecord* report_;
    RFTextForm form_;
    bool ok_ = true;
    uint64_t left_ = 0;
    int32_t version_ = 0;
    StoredOrder order_ = StoredOrder::Little;
    bool typedList_ = false;
};

bool StreamReader::text(int32_t length, bool terminated, void** out)
{
    if (form_ == RFTextForm::Ansi) {
        std::vector<char> narrow(static_cast<size_t>(length) + 1, 0);
        if (!bytes(narrow.data(), static_cast<uint64_t>(length)))
            return false;
        const int chars = static_cast<int>(strnlen(narrow.data(), narrow.size()));
        auto* wide = static_cast<WCHAR*>(block(sizeof(WCHAR) * (static_cast<size_t>(chars) + 1)));
        if (!wide)
            return false;
        const int made =
            chars ? MultiByteToWideChar(CP_ACP, 0, narrow.data(), chars, wide, chars) : 0;
        wide[made > 0 ? made : 0] = 0;
        *out = wide;
        return true;
    }
    if (length % 2 != 0 || (terminated && length < 2))
        return ok_ = false;
    const size_t units = static_cast<size_t>(length) / 2;
    auto* wide = static_cast<WCHAR*>(block(sizeof(WCHAR) * (units + 1)));
    if (!wide || !bytes(wide, static_cast<uint64_t>(length)))
        return false;
    if (order_ != storedHostOrder())
        for (size_t i = 0; i < units; ++i)
            wide[i] = static_cast<WCHAR>(
                (static_cast<uint16_t>(wide[i]) >> 8 | static_cast<uint16_t>(wide[i]) << 8));
    if (terminated && wide[units - 1] != 0)
        return ok_ = false;  // a string item carries its terminator
    wide[units] = 0;
    *out = wide;
    return true;
}

bool StreamReader::value(uint8_t type, int32_t length, void** out)
{
    *out = nullptr;
    if (length < 0 || static_cast<uint64_t>(length) > left_)
        return ok_ = false;
    const uint8_t* raw = nullptr;
    switch (type) {
    case RF_TYPE_CHAR:
        return text(length, true, out);
    case RF_TYPE_TIMESTAMP:
        return text(length, false, out);
    case RF_TYPE_NUMBER: {
        auto* v = static_cast<double*>(block(sizeof(double)));
        if (!v || !(raw = fixed(length, 8)))
            return ok_ = false;
        *v = std::bit_cast<double>(storedNumber(raw, 8, order_));
        *out = v;
        return true;
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        auto* v = static_cast<ShDateTime*>(block(sizeof(ShDateTime)));
        if (!v || !(raw = fixed(length, kDateTimeBytes)))
            return ok_ = false;
        if (nativeRecords(order_)) {
            std::memcpy(v, raw, STORED_DATETIME_WIDTH);
            reinterpret_cast<uint8_t*>(v)[STORED_DATETIME_WIDTH] = 0;
        } else if (!storedRead(
                       kStoredDateTime, raw, STORED_DATETIME_WIDTH, order_, v, nullptr, nullptr)) {
            return ok_ = false;
        }
        *out = v;
        return true;
    }
    case RF_TYPE_DECIMAL: {
        auto* v = static_cast<ShDecimal*>(block(sizeof(ShDecimal)));
        if (!v || !(raw = fixed(length, sizeof(ShDecimal))))
            return ok_ = false;
        if (version_ >= kCurrentDecimals && nativeRecords(order_)) {
            std::memcpy(v, raw, sizeof(ShDecimal));
        } else if (version_ >= kCurrentDecimals) {
            if (!storedRead(kStoredDecimal, raw, STORED_DECIMAL_WIDTH, order_, v, nullptr, nullptr))
                return ok_ = false;
        } else {
            // The older layout: flags, scale, five magnitude words.
            ShLegacyDecimal old{};
            old.flags = static_cast<uint16_t>(storedNumber(raw, 2, order_));
            old.scale = static_cast<int16_t>(storedNumber(raw + 2, 2, order_));
            for (int i = 0; i < 5; ++i)
                old.magnitude[i] = static_cast<uint16_t>(storedNumber(raw + 4 + 2 * i, 2, order_));
            WCHAR digits[SHDEC_TEXT_SIZE + 8] = {};
            if (old.scale < 0 || old.scale > 28 || !shLegacyDecToAscii(digits, &old))
                return ok_ = false;
            shAsciiToDec(v, digits);
        }
        *out = v;
        return true;
    }
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG: {
        auto* v = static_cast<uint32_t*>(block(sizeof(uint32_t)));
        if (!v || !(raw = fixed(length, 4)))
            return ok_ = false;
        *v = static_cast<uint32_t>(storedNumber(raw, 4, order_));
        *out = v;
        return true;
    }
    default:
        // Blob data and types without a stored value: the bytes are passed
        // over (blob cells come with the OLE and ink layer).
        return skip(static_cast<uint64_t>(length));
    }
}

ColumnReading StreamReader::reading(uint8_t type) const
{
    if (!nativeRecords(order_))
        return {type};
    switch (type) {
    case RF_TYPE_NUMBER:
        return {type, sizeof(double), sizeof(double), sizeof(double)};
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        return {type, kDateTimeBytes, sizeof(ShDateTime), STORED_DATETIME_WIDTH};
    case RF_TYPE_DECIMAL:
        if (version_ < kCurrentDecimals)
            return {type};
        return {type, sizeof(ShDecimal), sizeof(ShDecimal), sizeof(ShDecimal)};
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        return {type, 4, 4, 4};
    default:
        return {type};
    }
}

bool StreamReader::item(const ColumnReading& column, void** out)
{
    *out = nullptr;
    if (column.stored) {
        // The length and the value where they lie in the staging buffer; a
        // stream ending within them is left to the general path, which
        // tells a null item from a damaged one.
        if (const uint8_t* at = peek(4 + column.stored)) {
            const auto length = static_cast<int32_t>(storedNumber(at, 4, order_));
            if (length == kNull) {
                consume(4);
                return true;
            }
            if (length != static_cast<int32_t>(column.stored))
                return ok_ = false;
            auto* v = static_cast<uint8_t*>(block(column.native));
            if (!v)
                return ok_ = false;
            std::memcpy(v, at + 4, column.copied);
            std::memset(v + column.copied, 0, column.native - column.copied);
            consume(4 + column.stored);
            *out = v;
            return true;
        }
        if (!ok_)
            return false;
    }
    const auto length = static_cast<int32_t>(u32());
    if (!ok_)
        return false;
    return length == kNull || value(column.type, length, out);
}

struct RowHeader {
    uint16_t status = 0;
    int32_t rowId = 0;
    int32_t originId = 0;
    int32_t changes = 0;
    int32_t rowSet = 0;
};

// Column descriptors: the type, length value and scale of every column from
// 1 on must be the report's.
bool readDescriptors(StreamReader& in, RFTableRecord* table, RFTextForm form)
{
    const uint32_t size = descriptorSize(form, in.version());
    // The fields after the name: value, type code, further byte.
    const uint32_t tail = size - 6;
    std::vector<uint8_t> descriptor(size);
    for (int32_t c = 0; c < table->columnSlots; ++c) {
        if (!in.bytes(descriptor.data(), size))
            return false;
        if (c == 0)
            continue;
        const RFColumnDef& def = table->columns[c];
        const auto value = static_cast<int32_t>(storedNumber(&descriptor[tail], 4, in.order()));
        if (value != def.length || descriptor[tail + 4] != def.type ||
            descriptor[tail + 5] != def.scale)
            return false;
    }
    return true;
}

// The table's typed value list after the rows: a count, then per entry its
// type code, a marker and the value as an item of that type.  It replaces
// the table's list when it reads whole.
bool readTypedList(StreamReader& in, RFReportRecord* report)
{
    const uint16_t count = in.u16();
    if (!in.ok())
        return false;
    // Every entry takes at least its type, marker and length.
    constexpr uint64_t kEntryBytes = 7;
    if (count > in.left() / kEntryBytes)
        return false;
    RFTypedValueList* list = tblNewTypedValues(report->context, count);
    if (!list)
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        RFTypedValue& entry = list->values[i];
        in.bytes(&entry.type, 1);
        in.u16();
        if (!in.ok() || !in.item(in.reading(entry.type), &entry.value)) {
            tblFreeTypedValues(report->context, list);
            return false;
        }
    }
    tblFreeTypedValues(report->context, report->table->typedValues);
    report->table->typedValues = list;
    return true;
}

void applyHeader(RFRowRecord* row, const RowHeader& header, bool rowHeaders)
{
    RFRowTrailer* t = row->trailer;
    // Rows without headers keep the ids the table gave them.
    if (rowHeaders) {
        t->status = header.status;
        t->rowId = header.rowId;
        t->originId = header.originId;
        t->changes = header.changes;
    } else {
        t->status = 0;
        t->changes = 0;
    }
    t->rowSet = kLoadedRowSet;
}

// Puts one item read into the buffer; the row is made with its first item
// (null or not), and later items of a buffer without an item hook go
// straight into its words.  False when the row cannot be made.
inline bool rfrStoreItem(RFDataBuffer* buffer, bool direct, int32_t index, int32_t column,
    void* value, RFRowRecord*& row)
{
    if (row && direct) {
        row->setItem(column, value);
        return true;
    }
    buffer->SetItemAt(index, column, value);
    return (row = buffer->Row(index)) != nullptr;
}

int16_t readRows(StreamReader& in, RFReportRecord* report, RFDataBuffer* buffer, int32_t number,
    RFTextForm form, bool rowHeaders)
{
    RFTableRecord* table = report->table;
    uint32_t columns = 0;
    if (!in.header(columns) || columns != static_cast<uint32_t>(table->columnSlots))
        return RF_FILE_ELEMENT;
    if (number == RF_BUFFER_PRIMARY && !readDescriptors(in, table, form))
        return RF_FILE_ELEMENT;
    const uint32_t rows = in.u32();
    // Every item takes at least its length word.
    if (!in.ok() || rows > in.left() / (4 * static_cast<uint64_t>(columns)))
        return RF_FILE_ELEMENT;
    const int32_t base = buffer->Count();
    if (static_cast<uint64_t>(base) + rows > static_cast<uint64_t>(INT32_MAX / 2))
        return RF_FILE_ELEMENT;
    // The row array grows once, to the rows the stream holds and a free slot.
    const int64_t missing = int64_t{base} + rows + 1 - buffer->Capacity();
    if (missing > 0)
        buffer->Grow(static_cast<int32_t>(missing));
    std::vector<ColumnReading> readings(columns);
    for (uint32_t c = 1; c < columns; ++c)
        readings[c] = in.reading(table->columns[c].type);
    // Without an item hook, the items after the first go straight into the
    // row's words.
    const bool direct = buffer->HookSelector() == 0;
    for (uint32_t r = 0; r < rows; ++r) {
        const int32_t index = base + static_cast<int32_t>(r);
        RowHeader header;
        if (rowHeaders) {
            const uint8_t* at = in.span(RF_ROW_HEADER_SIZE);
            if (!at)
                return RF_FILE_ELEMENT;
            header.status = static_cast<uint16_t>(storedNumber(at, 2, in.order()));
            header.rowId = static_cast<int32_t>(storedNumber(at + 2, 4, in.order()));
            header.originId = static_cast<int32_t>(storedNumber(at + 6, 4, in.order()));
            header.changes = static_cast<int32_t>(storedNumber(at + 10, 4, in.order()));
            header.rowSet = static_cast<int32_t>(storedNumber(at + 14, 4, in.order()));
        }
        if (static_cast<int32_t>(in.u32()) != kNull || !in.ok())
            return RF_FILE_ELEMENT;
        // The row is made with its first item, null or not.
        RFRowRecord* row = nullptr;
        for (uint32_t c = 1; c < columns; ++c) {
            void* value = nullptr;
            if (!in.item(readings[c], &value))
                return RF_FILE_ELEMENT;
            if (!rfrStoreItem(buffer, direct, index, static_cast<int32_t>(c), value, row))
                return RF_FILE_ELEMENT;
        }
        if (row) {
            applyHeader(row, header, rowHeaders);
            // Rows made later get ids past the ones read (the last id
            // there is keeps room for the next).
            if (rowHeaders && header.rowId > table->rowCounter && header.rowId < INT32_MAX)
                table->rowCounter = header.rowId;
        }
    }
    if (number == RF_BUFFER_PRIMARY && in.typedList() && !readTypedList(in, report))
        return RF_FILE_ELEMENT;
    return in.ok() ? RF_FILE_OK : RF_FILE_ELEMENT;
}

// ---------------------------------------------------------------- writing

void putLittle32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Encodes a stream's values straight into its staging buffer, little-endian.
class StreamWriter {
public:
    explicit StreamWriter(RFStagedStream& out) : out_(out) { }

    void put(const void* data, size_t n) { out_.write(data, static_cast<uint32_t>(n)); }
    void u8(uint8_t v) { put(&v, 1); }
    void u16(uint16_t v)
    {
        const uint8_t at[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        put(at, 2);
    }
    void u32(uint32_t v)
    {
        uint8_t at[4];
        putLittle32(at, v);
        put(at, 4);
    }
    // UTF-16 little-endian units.
    void units(const WCHAR* text, size_t n)
    {
        if (storedHostOrder() == StoredOrder::Little) {
            put(text, sizeof(WCHAR) * n);
            return;
        }
        for (size_t i = 0; i < n; ++i)
            u16(static_cast<uint16_t>(text[i]));
    }

    // A value's length and bytes, or -1 for a type without a stored value.
    void item(uint8_t type, const void* value);

private:
    RFStagedStream& out_;
};

void StreamWriter::item(uint8_t type, const void* value)
{
    switch (type) {
    case RF_TYPE_CHAR: {
        const auto* text = static_cast<const WCHAR*>(value);
        const size_t chars = std::char_traits<char16_t>::length(text);
        u32(static_cast<uint32_t>(2 * (chars + 1)));
        units(text, chars + 1);
        return;
    }
    case RF_TYPE_TIMESTAMP: {
        // 64 bytes, unless the text is too long for them.
        static constexpr uint8_t kZeros[kTimestampBytes] = {};
        const auto* text = static_cast<const WCHAR*>(value);
        const size_t chars = std::char_traits<char16_t>::length(text);
        const size_t bytes = std::max<size_t>(kTimestampBytes, 2 * (chars + 1));
        u32(static_cast<uint32_t>(bytes));
        units(text, chars);
        put(kZeros, bytes - 2 * chars);
        return;
    }
    case RF_TYPE_NUMBER: {
        uint8_t record[4 + sizeof(double)];
        putLittle32(record, sizeof(double));
        const uint64_t bits = std::bit_cast<uint64_t>(*static_cast<const double*>(value));
        for (int i = 0; i < 8; ++i)
            record[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
        put(record, sizeof record);  // the length and the value in one step
        return;
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        uint8_t record[4 + kDateTimeBytes];
        putLittle32(record, kDateTimeBytes);
        if (nativeRecords(StoredOrder::Little))
            std::memcpy(record + 4, value, STORED_DATETIME_WIDTH);
        else
            storedWrite(kStoredDateTime, value, record + 4, StoredOrder::Little, nullptr);
        record[4 + STORED_DATETIME_WIDTH] = 0;
        put(record, sizeof record);  // the length and the value in one step
        return;
    }
    case RF_TYPE_DECIMAL: {
        uint8_t record[4 + STORED_DECIMAL_WIDTH];
        putLittle32(record, STORED_DECIMAL_WIDTH);
        if (nativeRecords(StoredOrder::Little))
            std::memcpy(record + 4, value, STORED_DECIMAL_WIDTH);
        else
            storedWrite(kStoredDecimal, value, record + 4, StoredOrder::Little, nullptr);
        put(record, sizeof record);  // the length and the value in one step
        return;
    }
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG: {
        uint32_t v = 0;
        std::memcpy(&v, value, sizeof v);
        uint8_t record[8];
        putLittle32(record, 4);
        putLittle32(record + 4, v);
        put(record, sizeof record);  // the length and the value in one step
        return;
    }
    default:
        // Blob cells (the OLE and ink layer's) and types without a value.
        u32(static_cast<uint32_t>(kNull));
        return;
    }
}

void putHeader(StreamWriter& out, int32_t columns, bool typedList)
{
    out.put(kSignature, 3);
    out.put(kVersion, 3);
    out.u8(0);  // little-endian
    out.u8(typedList ? 1 : 0);
    out.u32(static_cast<uint32_t>(columns));
}

// The typed value list that follows the primary rows, when the table has
// one.
const RFTypedValueList* typedListOf(const RFTableRecord* table, int32_t number)
{
    return number == RF_BUFFER_PRIMARY ? table->typedValues : nullptr;
}

// A marker of an entry that holds a value.
constexpr uint16_t kTypedValueMarker = 0xFFFF;

void putTypedList(StreamWriter& out, const RFTypedValueList& list)
{
    out.u16(list.count);
    for (uint16_t i = 0; i < list.count; ++i) {
        const RFTypedValue& entry = list.values[i];
        out.u8(entry.type);
        out.u16(entry.value ? kTypedValueMarker : 0);
        if (entry.value)
            out.item(entry.type, entry.value);
        else
            out.u32(static_cast<uint32_t>(kNull));
    }
}

void putDescriptors(StreamWriter& out, const RFTableRecord* table)
{
    for (int32_t c = 0; c < table->columnSlots; ++c) {
        uint8_t at[kDescriptorSize] = {};
        const uint32_t tail = kDescriptorSize - 6;
        if (c == 0) {
            putLittle32(at + tail, kStatusColumnValue);
            at[tail + 4] = RF_TYPE_TRAILER;
            out.put(at, kDescriptorSize);
            continue;
        }
        const RFColumnDef& def = table->columns[c];
        if (def.name) {
            const size_t chars = std::min<size_t>(
                std::char_traits<char16_t>::length(def.name), kDescriptorNameChars);
            for (size_t i = 0; i < chars; ++i) {
                at[2 * i] = static_cast<uint8_t>(def.name[i]);
                at[2 * i + 1] = static_cast<uint8_t>(def.name[i] >> 8);
            }
        }
        putLittle32(at + tail, static_cast<uint32_t>(def.length));
        at[tail + 4] = def.type;
        at[tail + 5] = def.scale;
        out.put(at, kDescriptorSize);
    }
}

// The bytes of an item's value after its length.
size_t itemSize(uint8_t type, const void* value)
{
    if (type == RF_TYPE_CHAR)
        return 2 * (std::char_traits<char16_t>::length(static_cast<const WCHAR*>(value)) + 1);
    if (type == RF_TYPE_TIMESTAMP)
        return std::max<size_t>(kTimestampBytes,
            2 * (std::char_traits<char16_t>::length(static_cast<const WCHAR*>(value)) + 1));
    return rfItemValueSize(type, 0);
}

// The bytes a row-data stream of the buffer will take.
uint64_t rowDataSize(
    const RFDataBuffer* buffer, const RFTableRecord* table, int32_t number, bool rowHeaders)
{
    const int32_t rows = buffer ? buffer->Count() : 0;
    uint64_t size = RF_ROW_DATA_HEADER_SIZE + 4 +
        (number == RF_BUFFER_PRIMARY ? uint64_t{kDescriptorSize} * table->columnSlots : 0);
    size += static_cast<uint64_t>(rows) *
        (4u * table->columnSlots + (rowHeaders ? RF_ROW_HEADER_SIZE : 0));
    // Row by row, so that each row's words are fetched once.
    const bool fetched = buffer && buffer->HookSelector() == 1;
    for (int32_t r = 0; r < rows; ++r) {
        RFRowRecord* row = buffer->Row(r);
        for (int32_t c = 1; c < table->columnSlots; ++c) {
            const void* value = fetched ? buffer->GetItem(r, c) : row->item(c);
            if (value)
                size += itemSize(table->columns[c].type, value);
        }
    }
    if (const RFTypedValueList* list = typedListOf(table, number)) {
        size += 2;
        for (uint16_t i = 0; i < list->count; ++i) {
            const RFTypedValue& entry = list->values[i];
            size += 7 + (entry.value ? itemSize(entry.type, entry.value) : 0);
        }
    }
    return size;
}

// The bytes an original-value stream of the buffer will take.
uint64_t originalDataSize(const RFDataBuffer* buffer, const RFTableRecord* table)
{
    const int32_t rows = buffer ? buffer->Count() : 0;
    uint64_t size = RF_ROW_DATA_HEADER_SIZE + 4 +
        static_cast<uint64_t>(rows) * 4u * static_cast<uint32_t>(table->columnSlots);
    for (int32_t r = 0; r < rows; ++r) {
        void** originals = buffer->Row(r)->trailer->originals;
        for (int32_t c = 1; originals && c < table->columnSlots; ++c)
            if (originals[c] != RF_NO_ORIGINAL && originals[c])
                size += itemSize(table->columns[c].type, originals[c]);
    }
    return size;
}

}  // namespace

int32_t rfrHeaderVersion(const uint8_t* header)
{
    int32_t version = 0;
    for (int i = 3; i < 7 && header[i] >= '0' && header[i] <= '9'; ++i)
        version = version * 10 + (header[i] - '0');
    return version;
}

void rfrDropRows(RFReportRecord* report, int32_t number, int32_t from)
{
    RFDataBuffer* buffer = bufferOf(report, number, false);
    if (!buffer)
        return;
    RFTableRecord* table = report->table;
    for (int32_t i = buffer->Count() - 1; i >= from && i >= 0; --i) {
        if (RFRowRecord* row = buffer->Row(i)) {
            for (int32_t c = 1; c < table->columnSlots; ++c)
                buffer->FreeItem(i, c);
            tblFreeRowBlocks(table, row);
            buffer->FreeOriginals(i);
            buffer->FreeRowBlock(i);
        }
        buffer->ClearSlot(i);
        buffer->LowerCount();
    }
}

int16_t rfrReadRowData(
    RFStream* stream, RFReportRecord* report, int32_t number, RFTextForm form, bool rowHeaders)
{
    RFDataBuffer* buffer = bufferOf(report, number, true);
    if (!stream || !buffer)
        return RF_FILE_ELEMENT;
    StreamReader in(stream, report, form);
    const int32_t before = buffer->Count();
    int16_t result;
    {
        // The rows read and their items lie together in the report's memory.
        MemDenseScope dense(report->context);
        result = readRows(in, report, buffer, number, form, rowHeaders);
    }
    if (result != RF_FILE_OK)
        rfrDropRows(report, number, before);
    return result;
}

int16_t rfrReadOriginalData(
    RFStream* stream, RFReportRecord* report, int32_t number, RFTextForm form)
{
    RFDataBuffer* buffer = bufferOf(report, number, false);
    RFTableRecord* table = report ? report->table : nullptr;
    if (!stream || !buffer || !table)
        return RF_FILE_ELEMENT;
    StreamReader in(stream, report, form);
    uint32_t columns = 0;
    if (!in.header(columns) || columns != static_cast<uint32_t>(table->columnSlots))
        return RF_FILE_ELEMENT;
    const uint32_t rows = in.u32();
    if (!in.ok() || rows > static_cast<uint32_t>(buffer->Count()))
        return RF_FILE_ELEMENT;
    // The originals read are kept aside until the stream has been read
    // whole, so that a damaged stream changes no row.
    struct Original {
        int32_t row;
        int32_t column;
        void* value;
    };
    std::vector<Original> read;
    auto discard = [&] {
        for (const Original& o : read)
            memFree(report->context, o.value);
        return RF_FILE_ELEMENT;
    };
    // A row without originals is a run of words of all ones, taken whole
    // where the staging buffer holds it.
    const uint32_t rowBytes = columns <= RF_STAGING_SIZE / 4 ? 4 * columns : 0;
    for (uint32_t r = 0; r < rows; ++r) {
        if (const uint8_t* at = rowBytes ? in.peek(rowBytes) : nullptr;
            at && std::all_of(at, at + rowBytes, [](uint8_t b) { return b == 0xFF; })) {
            in.consume(rowBytes);
            continue;
        }
        for (int32_t c = 0; c < table->columnSlots; ++c) {
            const auto length = static_cast<int32_t>(in.u32());
            if (!in.ok() || length < kNullOriginal)
                return discard();
            if (length == kNoOriginal)
                continue;
            void* value = nullptr;
            if (length >= 0 && !in.value(table->columns[c].type, length, &value))
                return discard();
            if (c == 0 || (length >= 0 && !value))
                continue;  // nothing kept for the status column or a blob
            read.push_back(Original{static_cast<int32_t>(r), c, value});
        }
    }
    const auto words = static_cast<size_t>(table->columnSlots);
    for (const Original& o : read) {
        RFRowTrailer* t = buffer->Row(o.row)->trailer;
        if (!t->originals) {
            t->originals =
                static_cast<void**>(memAlloc(report->context, sizeof(void*) * words, nullptr));
            if (!t->originals)
                return discard();
            std::fill(t->originals, t->originals + words, RF_NO_ORIGINAL);
        }
        t->originals[o.column] = o.value;
    }
    return RF_FILE_OK;
}

int16_t rfrWriteRowData(RFStream* stream, RFReportRecord* report, int32_t number, bool rowHeaders)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!stream || !table)
        return RF_FILE_ELEMENT;
    RFDataBuffer* buffer = bufferOf(report, number, false);
    const int32_t rows = buffer ? buffer->Count() : 0;
    ULARGE_INTEGER size{};
    size.QuadPart = rowDataSize(buffer, table, number, rowHeaders);
    stream->SetSize(size);  // room for the whole stream at once
    RFStagedStream out(stream, true);
    StreamWriter bytes(out);
    const RFTypedValueList* typedList = typedListOf(table, number);
    putHeader(bytes, table->columnSlots, typedList != nullptr);
    if (number == RF_BUFFER_PRIMARY)
        putDescriptors(bytes, table);
    bytes.u32(static_cast<uint32_t>(rows));
    // Items are read from the row words unless the table's fetch hook
    // delivers them.
    const bool fetched = buffer && buffer->HookSelector() == 1;
    for (int32_t r = 0; r < rows && out.ok(); ++r) {
        RFRowRecord* row = buffer->Row(r);
        RFRowTrailer* t = row->trailer;
        if (rowHeaders) {
            if (t->rowSet == 0)
                t->originId = t->rowId;
            bytes.u16(t->status);
            bytes.u32(static_cast<uint32_t>(t->rowId));
            bytes.u32(static_cast<uint32_t>(t->originId));
            bytes.u32(static_cast<uint32_t>(t->changes));
            bytes.u32(static_cast<uint32_t>(t->rowSet));
        }
        bytes.u32(static_cast<uint32_t>(kNull));
        for (int32_t c = 1; c < table->columnSlots; ++c) {
            const void* value = fetched ? buffer->GetItem(r, c) : row->item(c);
            if (value)
                bytes.item(table->columns[c].type, value);
            else
                bytes.u32(static_cast<uint32_t>(kNull));
        }
    }
    if (typedList)
        putTypedList(bytes, *typedList);
    return out.flush() ? RF_FILE_OK : RF_FILE_ELEMENT;
}

int16_t rfrWriteOriginalData(RFStream* stream, RFReportRecord* report, int32_t number)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!stream || !table)
        return RF_FILE_ELEMENT;
    RFDataBuffer* buffer = bufferOf(report, number, false);
    const int32_t rows = buffer ? buffer->Count() : 0;
    ULARGE_INTEGER size{};
    size.QuadPart = originalDataSize(buffer, table);
    stream->SetSize(size);  // room for the whole stream at once
    RFStagedStream out(stream, true);
    StreamWriter bytes(out);
    putHeader(bytes, table->columnSlots, false);
    bytes.u32(static_cast<uint32_t>(rows));
    // A row that keeps no original is a word of -1 for it and one for each
    // column: all its bytes are 0xFF, written at once.
    static_assert(kNoOriginal == -1);
    const std::vector<uint8_t> noOriginals(
        4 * static_cast<size_t>(std::max<int16_t>(table->columnSlots, 1)), 0xFF);
    for (int32_t r = 0; r < rows && out.ok(); ++r) {
        void** originals = buffer->Row(r)->trailer->originals;
        if (!originals) {
            bytes.put(noOriginals.data(), noOriginals.size());
            continue;
        }
        bytes.u32(static_cast<uint32_t>(kNoOriginal));
        for (int32_t c = 1; c < table->columnSlots; ++c) {
            void* original = originals ? originals[c] : RF_NO_ORIGINAL;
            if (original == RF_NO_ORIGINAL)
                bytes.u32(static_cast<uint32_t>(kNoOriginal));
            else if (!original)
                bytes.u32(static_cast<uint32_t>(kNullOriginal));
            else
                bytes.item(table->columns[c].type, original);
        }
    }
    return out.flush() ? RF_FILE_OK : RF_FILE_ELEMENT;
}
