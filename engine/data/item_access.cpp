// Typed item reads and writes.

#include "engine/data/item_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"

namespace {

// The number type's code stands apart from the run that goes from decimal to unsigned long, hence
// the separate test. The getters rely on this check: their switches treat whatever numeric type is
// left over as unsigned long.
bool isNumeric(uint8_t type)
{
    return type == RF_TYPE_NUMBER || (type >= RF_TYPE_DECIMAL && type <= RF_TYPE_ULONG);
}

// Relies on datetime, date and time having consecutive codes; items of all three are read as an
// ShDateTime.
bool isDated(uint8_t type) { return type >= RF_TYPE_DATETIME && type <= RF_TYPE_TIME; }

// The buffer, row and column of one item, checked in the order of the
// result codes: column, buffer, row.
struct Target {
    RFTableRecord* table = nullptr;
    RFColumnDef* column = nullptr;
    RFDataBuffer* buffer = nullptr;
    int32_t index = -1;  // row from 0
    int32_t status = 0;
};

// `badRow` lets a caller answer something other than RF_ITEM_BAD_ROW for a row outside the buffer.
// Callers must look at the status before they touch the buffer or the index.
Target locate(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    int32_t badRow = RF_ITEM_BAD_ROW)
{
    Target t;
    t.table = report ? report->table : nullptr;
    t.column = rfTableColumn(t.table, column);
    if (!t.column) {
        t.status = RF_ITEM_BAD_COLUMN;
        return t;
    }
    t.buffer = tblBufferByNumber(t.table, buffer);
    if (!t.buffer) {
        t.status = RF_ITEM_NO_BUFFER;
        return t;
    }
    if (!t.buffer->HasRow(row)) {
        t.status = badRow;
        return t;
    }
    // HasRow takes the row from 1 while the buffer's item calls take it from 0: row 3 becomes
    // index 2. The column stays counted from 1.
    t.index = row - 1;
    return t;
}

// Reads an item and calls the release hook after `use` has read it.
template <typename Use>
int32_t readItem(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, bool original, Use use)
{
    Target t = locate(report, buffer, row, column);
    if (t.status)
        return t.status;
    void* value = t.buffer->GetItemOrOriginal(t.index, column, original);
    int32_t result = use(t.column->type, value);
    // After this call the value may be gone, so `use` must copy out what it needs and never keep
    // the pointer. Its result is passed on unchanged, which lets one return carry lengths as well
    // as the negative result codes.
    if (t.table->hookSelector != 0)
        tblItemReleaseHook(t.table, value);
    return result;
}

void* copyOf(RFReportRecord* report, const void* value, size_t size)
{
    void* block = memAlloc(report->context, size, nullptr);
    if (block)
        std::memcpy(block, value, size);
    return block;
}

// Stores a value made by `make` (column type, null for a null value) with
// the buffer's SetItem.
template <typename Make>
int32_t writeItem(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, bool present, Make make)
{
    Target t = locate(report, buffer, row, column);
    if (t.status)
        return t.status;
    // Stays null for a null value, and `make` is then not called: a null double is accepted by a
    // string column too, because the type checks sit inside `make`.
    void* stored = nullptr;
    if (present) {
        int32_t status = make(t.column, &stored);
        // A refused value leaves the item as it was, since SetItem has not run yet.
        if (status)
            return status;
    }
    t.buffer->SetItem(t.index, column, stored);
    return 0;
}

// A double truncated toward zero to 64 bits, the low 32 bits kept; values
// beyond the 64-bit range (and NaN) give 0.
uint32_t low32(double value)
{
    // Written as a negated comparison so that NaN, for which the comparison is false, also lands
    // here. The limit is 2 to the 63rd; casting a double beyond the 64-bit range to int64_t is
    // undefined.
    if (!(std::fabs(value) < 9.2233720368547758e18))
        return 0;
    // The cast to int64_t drops the fraction and the unsigned steps wrap: -1.5 becomes -1 and then
    // 4294967295, and 4294967297.0 becomes 1.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// A number held in a column of a numeric type from its double, decimal and
// 32-bit forms.  `whole` is the value truncated toward zero when it came as
// a fraction (double, float, decimal): a long or unsigned long column takes
// it only when it fits, rather than keeping its low 32 bits.
struct Numeric {
    double number;
    ShDecimal decimal;
    float real;
    uint32_t bits;
    // False for values that came as 32-bit integers; those skip the range check and keep their bit
    // pattern.
    bool fraction = false;
    double whole = 0;
};

// Fills only the double, the truncated value and the bits. The decimal and float forms are left
// zero, so the setter must set them before storeNumeric, or a decimal or real column would get 0.
Numeric fromFraction(double value)
{
    Numeric n{};
    n.number = value;
    n.fraction = true;
    n.whole = std::trunc(value);
    n.bits = low32(value);
    return n;
}

int32_t storeNumeric(
    RFReportRecord* report, const RFColumnDef* column, const Numeric& n, void** out)
{
    switch (column->type) {
    case RF_TYPE_NUMBER:
        *out = copyOf(report, &n.number, sizeof n.number);
        return 0;
    case RF_TYPE_DECIMAL: {
        ShDecimal rounded = n.decimal;
        // The value is brought to the column's own scale here, so this holds for each numeric
        // setter, whatever form the value came in.
        shRoundDec(&rounded, &n.decimal, column->scale);
        *out = copyOf(report, &rounded, sizeof rounded);
        return 0;
    }
    case RF_TYPE_REAL:
        *out = copyOf(report, &n.real, sizeof n.real);
        return 0;
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        // The check works on the truncated value: 2147483647.9 becomes 2147483647 and fits a long
        // column, while 2147483648.0 does not. NaN fails the comparisons and is refused. An
        // integer skips the check, so a long of -1 goes into an unsigned long column as
        // 4294967295.
        if (n.fraction &&
            !(column->type == RF_TYPE_LONG ? n.whole >= -2147483648.0 && n.whole <= 2147483647.0
                                           : n.whole >= 0 && n.whole <= 4294967295.0))
            return RF_ITEM_NO_BUFFER;
        *out = copyOf(report, &n.bits, sizeof n.bits);
        return 0;
    default:
        return RF_ITEM_BAD_TYPE;
    }
}

bool hasText(uint8_t type)
{
    return (type >= RF_TYPE_CHAR && type <= RF_TYPE_TIMESTAMP) || isNumeric(type);
}

// The text of an item of a type with one: strings as they are (not copied),
// others as display text in `made` (freed by the caller).
const WCHAR* itemText(RFReportRecord* report, uint8_t type, const void* value, WCHAR** made)
{
    *made = nullptr;
    // These are stored as terminated strings, so the item itself can be returned; `made` stays
    // null to tell the caller that nothing is to be freed. Such a text must not be used after the
    // release hook has run.
    if (type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP)
        return static_cast<const WCHAR*>(value);
    *made = rfItemToText(report, value, type, nullptr);
    return *made;
}

}  // namespace

int32_t tblGetItemDecimal(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    ShDecimal* out, bool original)
{
    return readItem(report, buffer, row, column, original, [out](uint8_t type, const void* v) {
        // The type is checked before null, so a null item in a string column answers
        // RF_ITEM_BAD_TYPE and not RF_ITEM_NULL. `out` is written only on success.
        if (!isNumeric(type))
            return RF_ITEM_BAD_TYPE;
        if (!v)
            return RF_ITEM_NULL;
        switch (type) {
        case RF_TYPE_NUMBER:
            shDoubleToDec(out, static_cast<const double*>(v));
            break;
        case RF_TYPE_DECIMAL:
            *out = *static_cast<const ShDecimal*>(v);
            break;
        case RF_TYPE_REAL:
            shFloatToDec(out, static_cast<const float*>(v));
            break;
        case RF_TYPE_LONG:
            shLongToDec(out, *static_cast<const int32_t*>(v));
            break;
        default:
            shUlongToDec(out, *static_cast<const uint32_t*>(v));
            break;
        }
        return 0;
    });
}

int32_t tblGetItemDouble(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, double* out, bool original)
{
    return readItem(report, buffer, row, column, original, [out](uint8_t type, const void* v) {
        if (!isNumeric(type))
            return RF_ITEM_BAD_TYPE;
        if (!v)
            return RF_ITEM_NULL;
        switch (type) {
        case RF_TYPE_NUMBER:
            *out = *static_cast<const double*>(v);
            break;
        case RF_TYPE_DECIMAL: {
            auto* decimal = static_cast<const ShDecimal*>(v);
            // A decimal can be null by its flag although the item has a block, and there is no
            // double to give for it.
            if (decimal->flags & SHDEC_NULL)
                return RF_ITEM_NULL;
            shDecToDouble(out, decimal);
            break;
        }
        case RF_TYPE_REAL:
            *out = *static_cast<const float*>(v);
            break;
        case RF_TYPE_LONG:
            *out = *static_cast<const int32_t*>(v);
            break;
        default:
            *out = *static_cast<const uint32_t*>(v);
            break;
        }
        return 0;
    });
}

int32_t tblGetItemDateTime(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    ShDateTime* out, bool original)
{
    return readItem(report, buffer, row, column, original, [out](uint8_t type, const void* v) {
        if (!isDated(type))
            return RF_ITEM_BAD_TYPE;
        if (!v)
            return RF_ITEM_NULL;
        *out = *static_cast<const ShDateTime*>(v);
        return 0;
    });
}

int32_t tblGetItemTyped(RFReportRecord* report, int32_t buffer, int16_t kind, int32_t row,
    int32_t column, void* out, bool original)
{
    // Checked first for the sake of the row: the readers below would answer RF_ITEM_BAD_ROW, while
    // this entry answers RF_ITEM_NO_BUFFER. It also makes a bad position fail for kinds that read
    // nothing.
    Target t = locate(report, buffer, row, column, RF_ITEM_NO_BUFFER);
    if (t.status)
        return t.status;
    switch (kind) {
    case RF_VALUE_DOUBLE:
        return tblGetItemDouble(report, buffer, row, column, static_cast<double*>(out), original);
    case RF_VALUE_DATETIME:
        return tblGetItemDateTime(
            report, buffer, row, column, static_cast<ShDateTime*>(out), original);
    case RF_VALUE_DECIMAL:
        return tblGetItemDecimal(
            report, buffer, row, column, static_cast<ShDecimal*>(out), original);
    default:
        return 0;
    }
}

// Type codes are unsigned bytes, so they can't be mistaken for the negative result code.
int32_t tblGetItemType(RFReportRecord* report, int32_t column)
{
    RFColumnDef* def = rfTableColumn(report ? report->table : nullptr, column);
    return def ? def->type : RF_ITEM_BAD_COLUMN;
}

int32_t tblGetItemLength(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, bool original)
{
    return readItem(report, buffer, row, column, original, [](uint8_t type, const void* v) {
        switch (type) {
        case RF_TYPE_CHAR:
        case RF_TYPE_TIMESTAMP:
            return v ? static_cast<int32_t>(
                           std::char_traits<char16_t>::length(static_cast<const char16_t*>(v)))
                     : 0;
        // The sizes below are fixed by type and are given for a null item too; only strings look
        // at the value.
        case RF_TYPE_NUMBER:
            return 8;
        case RF_TYPE_DATETIME:
        case RF_TYPE_DATE:
        case RF_TYPE_TIME:
            return 12;
        case RF_TYPE_DECIMAL:
            return 16;
        case RF_TYPE_REAL:
        case RF_TYPE_LONG:
        case RF_TYPE_ULONG:
            return 4;
        default:
            return RF_ITEM_BAD_COLUMN;
        }
    });
}

// `isNull` gets 1 or 0 only when the item exists; on an error code it keeps what it held. No type
// is refused.
int32_t tblIsItemNull(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    bool original, int32_t* isNull)
{
    return readItem(report, buffer, row, column, original, [isNull](uint8_t, const void* v) {
        *isNull = v == nullptr;
        return 0;
    });
}

int32_t tblSetItemString(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const char16_t* value)
{
    return writeItem(
        report, buffer, row, column, value != nullptr, [&](const RFColumnDef* def, void** out) {
            bool text = def->type == RF_TYPE_CHAR || def->type == RF_TYPE_TIMESTAMP;
            // In query mode a column of any type accepts a string, since its items are then read
            // as text whatever the column's type says.
            if (!text && !(report->stateA & RF_A_QUERYMODE))
                return RF_ITEM_BAD_TYPE;
            *out = copyOf(
                report, value, (std::char_traits<char16_t>::length(value) + 1) * sizeof(char16_t));
            return 0;
        });
}

int32_t tblSetItemDecimal(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const ShDecimal* value)
{
    return writeItem(
        report, buffer, row, column, value != nullptr, [&](const RFColumnDef* def, void** out) {
            double number = 0;
            shDecToDouble(&number, value);
            // The double made here fills a number column and serves to judge the range; the
            // decimal, float and integer forms are taken from the decimal itself, so they do not
            // go through a double first.
            Numeric n = fromFraction(number);
            n.decimal = *value;
            shDecToFloat(&n.real, value);
            // The same 32 bits mean different values by sign, so the column's type picks the
            // conversion: 3000000000 fits an unsigned long but not a long.
            if (def->type == RF_TYPE_ULONG)
                shDecToUlong(&n.bits, value);
            else
                shDecToLong(reinterpret_cast<int32_t*>(&n.bits), value);
            return storeNumeric(report, def, n, out);
        });
}

int32_t tblSetItemDouble(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const double* value)
{
    return writeItem(
        report, buffer, row, column, value != nullptr, [&](const RFColumnDef* def, void** out) {
            Numeric n = fromFraction(*value);
            shDoubleToDec(&n.decimal, value);
            n.real = static_cast<float>(*value);
            return storeNumeric(report, def, n, out);
        });
}

int32_t tblSetItemFloat(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const float* value)
{
    return writeItem(
        report, buffer, row, column, value != nullptr, [&](const RFColumnDef* def, void** out) {
            // Widening a float to double is exact, so a number column gets the float's real value:
            // 0.1f arrives as about 0.1000000015.
            Numeric n = fromFraction(*value);
            shFloatToDec(&n.decimal, value);
            n.real = *value;
            return storeNumeric(report, def, n, out);
        });
}

int32_t tblSetItemLong(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const int32_t* value)
{
    return writeItem(
        report, buffer, row, column, value != nullptr, [&](const RFColumnDef* def, void** out) {
            // `fraction` stays false, so storeNumeric does not check the range. A negative value
            // keeps its bits in an unsigned long column; a real column may round, as when 16777217
            // becomes 16777216.
            Numeric n{};
            n.number = *value;
            shLongToDec(&n.decimal, *value);
            n.real = static_cast<float>(*value);
            n.bits = static_cast<uint32_t>(*value);
            return storeNumeric(report, def, n, out);
        });
}

int32_t tblSetItemUlong(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const uint32_t* value)
{
    return writeItem(
        report, buffer, row, column, value != nullptr, [&](const RFColumnDef* def, void** out) {
            Numeric n{};
            n.number = *value;
            shUlongToDec(&n.decimal, *value);
            n.real = static_cast<float>(*value);
            n.bits = *value;
            return storeNumeric(report, def, n, out);
        });
}

int32_t tblSetItemDateTime(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, const ShDateTime* value)
{
    return writeItem(
        report, buffer, row, column, value != nullptr, [&](const RFColumnDef* def, void** out) {
            if (!isDated(def->type))
                return RF_ITEM_BAD_TYPE;
            // Worked on as a copy, because the parts the column has no use for are overwritten and
            // the caller's value must stay as it is.
            ShDateTime v = *value;
            if (def->type == RF_TYPE_DATE) {
                // The marker in the hour says that there is no time; the minute and second keep
                // their old numbers.
                v.hour = DT_NO_TIME;
            } else if (def->type == RF_TYPE_TIME) {
                v.year = DT_NO_DATE;
            } else if (v.hour == DT_NO_TIME) {
                // A datetime column needs a real time, so a value that has only a date is stored
                // at midnight.
                v.hour = v.minute = v.second = 0;
                v.microseconds = 0;
            }
            *out = copyOf(report, &v, sizeof v);
            return 0;
        });
}

int32_t tblSetItemTyped(RFReportRecord* report, int32_t buffer, int16_t kind, int32_t row,
    int32_t column, const void* value)
{
    // The setters check the position again, but without this a bad one would answer 0 for a kind
    // that stores nothing.
    Target t = locate(report, buffer, row, column);
    if (t.status)
        return t.status;
    switch (kind) {
    case RF_VALUE_STRING:
        return tblSetItemString(report, buffer, row, column, static_cast<const char16_t*>(value));
    case RF_VALUE_DOUBLE:
        return tblSetItemDouble(report, buffer, row, column, static_cast<const double*>(value));
    // One setter serves all three kinds because the column's type, not the kind, decides which
    // parts are kept.
    case RF_VALUE_DATETIME:
    case RF_VALUE_DATE:
    case RF_VALUE_TIME:
        return tblSetItemDateTime(
            report, buffer, row, column, static_cast<const ShDateTime*>(value));
    case RF_VALUE_DECIMAL:
        return tblSetItemDecimal(report, buffer, row, column, static_cast<const ShDecimal*>(value));
    case RF_VALUE_FLOAT:
        return tblSetItemFloat(report, buffer, row, column, static_cast<const float*>(value));
    case RF_VALUE_LONG:
        return tblSetItemLong(report, buffer, row, column, static_cast<const int32_t*>(value));
    case RF_VALUE_ULONG:
        return tblSetItemUlong(report, buffer, row, column, static_cast<const uint32_t*>(value));
    default:
        return 0;
    }
}

int32_t tblSetItemNull(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column)
{
    Target t = locate(report, buffer, row, column);
    if (t.status)
        return t.status;
    uint8_t type = t.column->type;
    // writeItem checks no type for a null, so this test is what refuses a column type without a
    // setter.
    if (type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP || isNumeric(type) || isDated(type)) {
        t.buffer->SetItem(t.index, column, nullptr);
        return 0;
    }
    return RF_ITEM_BAD_TYPE;
}

int32_t tblGetItemValue(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    WCHAR** destination, bool original, int32_t length, int32_t* lengthOut, MemContext* allocate)
{
    // `length` picks the mode: above 0 the caller's buffer is filled and `allocate` is ignored;
    // otherwise a memory context is required. Wrong combinations are refused before the item is
    // read.
    if (!destination || (length <= 0 && !allocate) || (length > 0 && !*destination))
        return RF_ITEM_NO_BUFFER;
    const bool allocating = length <= 0;
    return readItem(report, buffer, row, column, original, [&](uint8_t type, void* value) {
        if (!hasText(type))
            return RF_ITEM_BAD_TYPE;
        if (!value) {
            if (allocating)
                *destination = nullptr;
            else
                **destination = 0;
            return RF_ITEM_NULL;
        }
        WCHAR* made = nullptr;
        const WCHAR* text = itemText(report, type, value, &made);
        size_t size = text ? std::char_traits<char16_t>::length(text) : 0;
        if (allocating) {
            *destination =
                static_cast<WCHAR*>(memAlloc(allocate, (size + 1) * sizeof(WCHAR), nullptr));
            if (*destination) {
                std::memcpy(*destination, text, size * sizeof(WCHAR));
                (*destination)[size] = 0;
            }
            if (lengthOut)
                *lengthOut = static_cast<int32_t>(size);
        } else {
            // `length` leaves out the terminator: with 3, the text 12345 is cut to 123 and the
            // zero goes to index 3, so the buffer needs 4 units.
            size = std::min(size, static_cast<size_t>(length));
            std::memcpy(*destination, text, size * sizeof(WCHAR));
            (*destination)[size] = 0;
        }
        if (made)
            memFree(report->context, made);
        return 0;
    });
}

int32_t tblGetItemTextLength(
    RFReportRecord* report, int32_t buffer, int32_t row, int32_t column, bool original)
{
    // Here a bad column, buffer and row all answer RF_ITEM_NO_BUFFER, which takes this separate
    // look because readItem keeps them apart.
    Target t = locate(report, buffer, row, column, RF_ITEM_NO_BUFFER);
    if (t.status)
        return RF_ITEM_NO_BUFFER;
    return readItem(report, buffer, row, column, original, [&](uint8_t type, void* value) {
        // Null is tested before the type, the other way round from tblGetItemValue: a null item of
        // a type without text answers RF_ITEM_NULL.
        if (!value)
            return RF_ITEM_NULL;
        if (!hasText(type))
            return RF_ITEM_BAD_TYPE;
        WCHAR* made = nullptr;
        const WCHAR* text = itemText(report, type, value, &made);
        int32_t size = text ? static_cast<int32_t>(std::char_traits<char16_t>::length(text)) : 0;
        if (made)
            memFree(report->context, made);
        return size;
    });
}

int32_t tblSetItemConverted(RFReportRecord* report, int32_t row, int32_t column, void* value)
{
    RFColumnDef* def = rfTableColumn(report ? report->table : nullptr, column);
    if (!def) {
        if (value)
            memFree(report->context, value);
        return RF_ITEM_BAD_COLUMN;
    }
    RFReportRecord* target = (report->stateA & RF_A_QUERYMODE) ? report : tblRowOwner(report);
    uint8_t type = def->type;
    // Timestamps are held as text and have no kind of their own, so they go through the string
    // setter; the other type codes double as kinds.
    int16_t kind = type == RF_TYPE_TIMESTAMP ? RF_VALUE_STRING : type;
    int32_t status = value ? tblSetItemTyped(target, 0, kind, row + 1, column, value)
                           : tblSetItemNull(target, 0, row + 1, column);
    // The setters store copies, so the block made from the edit text is freed whether or not the
    // store worked. It belongs to `report`, not to `target`, hence the context.
    if (value)
        memFree(report->context, value);
    return status;
}

int32_t tblSetItemAndOriginal(RFReportRecord* report, int32_t buffer, int32_t row, int32_t column,
    void* value, void* original)
{
    RFReportRecord* owner = tblRowOwner(report);
    // The column is checked against the owner's table, since its rows are the ones written. The
    // row counts from 0 here, unlike in the setters above that make their own copy.
    Target t = locate(owner, buffer, row + 1, column);
    if (t.status) {
        // Both blocks were handed over, so a failure has to free them; the caller must not use
        // them after the call either way.
        if (value)
            memFree(owner->context, value);
        if (original)
            memFree(owner->context, original);
        return t.status;
    }
    t.buffer->SetItem(t.index, column, value);
    if (!original)
        return 0;
    RFRowTrailer* trailer = t.buffer->Row(t.index)->trailer;
    if (!trailer->originals) {
        // A new row keeps no originals.
        memFree(owner->context, original);
        return 0;
    }
    void*& kept = trailer->originals[column];
    // RF_NO_ORIGINAL marks a slot without an original and is no block, and a null slot has none
    // either; neither may be freed.
    if (kept != RF_NO_ORIGINAL && kept)
        tblFreeItemValue(t.table, kept);
    kept = original;
    return 0;
}
