/*
 * Turns the initial text of a column definition into an item block and appends rows filled with
 * such values. A text is first matched against a few keywords; other text is parsed by the
 * column's type. The append makes a delete or filter buffer on demand, lets a first null store
 * create the row record, then stores one value per column that is not computed and marks the row
 * new. Value blocks come from the context of the report that owns the rows, so a sharing report
 * fills them there too.
 */
#include "engine/data/row_append.h"

#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/data_sharing.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "platform/base/wide_string.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/text_numbers.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

enum class Initial { Null, Spaces, Empty, Today, Text };

Initial initialKind(const WCHAR* text)
{
    if (!text)
        return Initial::Null;
    struct Word {
        const char16_t* text;
        Initial kind;
    };
    // The whole text must match, in either case: "TODAY" is a keyword, but "today" with a blank
    // after it counts as plain text and is parsed by the column's type.
    static constexpr Word kWords[] = {
        {u"null", Initial::Null},
        {u"Set To Null", Initial::Null},
        {u"spaces", Initial::Spaces},
        {u"Fill With Spaces", Initial::Spaces},
        {u"empty", Initial::Empty},
        {u"Set To Empty String", Initial::Empty},
        {u"today", Initial::Today},
        {u"Set To Today", Initial::Today},
    };
    for (const Word& w : kWords) {
        if (crt::_wcsicmp(text, w.text) == 0)
            return w.kind;
    }
    return Initial::Text;
}

void* text(MemContext* memory, std::u16string_view value)
{
    // The size counts the terminator, so an empty value still yields a block of one zero
    // character. That is what tells an empty string item from a null one.
    auto* p = static_cast<WCHAR*>(memAlloc(memory, (value.size() + 1) * sizeof(WCHAR), nullptr));
    if (p) {
        std::memcpy(p, value.data(), value.size() * sizeof(WCHAR));
        p[value.size()] = 0;
    }
    return p;
}

bool isDateType(uint8_t type)
{
    return type == RF_TYPE_DATETIME || type == RF_TYPE_DATE || type == RF_TYPE_TIME;
}

// A date or time value of the column's kind: the date alone keeps no time,
// the time alone no date.
ShDateTime ofKind(ShDateTime value, uint8_t type)
{
    if (type == RF_TYPE_DATE)
        value.hour = DT_NO_TIME;
    if (type == RF_TYPE_TIME)
        value.year = DT_NO_DATE;
    return value;
}

void* fromText(MemContext* memory, const RFColumnDef& column, const WCHAR* initial)
{
    const uint8_t type = column.type;
    if (type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP)
        return text(memory, initial);
    if (isDateType(type)) {
        const int kind = type == RF_TYPE_DATETIME ? DT_KIND_DATETIME
            : type == RF_TYPE_DATE                ? DT_KIND_DATE
                                                  : DT_KIND_TIME;
        ShDateTime value{};
        if (dtParse(&value, initial, kind) != DT_OK) {
            // The value is cleared before the second parser, so that nothing the first attempt
            // wrote carries over. A text that neither parser reads gives a null item.
            value = ShDateTime{};
            if (dtParseWithLocale(&value, initial, kind, 1) != 0)
                return nullptr;
        }
        return rfItemBlock(memory, ofKind(value, type));
    }
    // The buffer holds as many characters as the initial text plus the terminator, so the
    // normalized number must not be longer than its source.
    std::u16string plain(std::char_traits<char16_t>::length(initial) + 1, u'\0');
    intlNormalizeNumber(plain.data(), initial);
    const double number = osWcstodNoEnd(plain.c_str());
    switch (type) {
    case RF_TYPE_NUMBER:
        return rfItemBlock(memory, number);
    case RF_TYPE_REAL:
        return rfItemBlock(memory, static_cast<float>(number));
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        // Going through 64 bits lets signed and unsigned columns share one path: -1 and 4294967295
        // both end as the 32-bit pattern 0xFFFFFFFF.
        return rfItemBlock(memory, static_cast<uint32_t>(static_cast<int64_t>(number)));
    case RF_TYPE_DECIMAL: {
        ShDecimal value{};
        // Parsed from the text and not from `number`, so that the digits do not pass through a
        // double.
        shAsciiToDecRnd(&value, plain.c_str(), column.scale);
        return rfItemBlock(memory, value);
    }
    default:
        return nullptr;
    }
}

}  // namespace

void* tblInitialValue(RFReportRecord* report, const RFColumnDef& column)
{
    if (report->stateA & RF_A_QUERYMODE)
        return nullptr;
    MemContext* memory = tblRowOwner(report)->context;
    const bool isString = column.type == RF_TYPE_CHAR || column.type == RF_TYPE_TIMESTAMP;
    switch (initialKind(column.initial)) {
    case Initial::Null:
        return nullptr;
    // A length of 11 gives 9 blanks; a length of 2 or less gives the empty string, not null.
    case Initial::Spaces:
        return isString
            // One blank fewer than the length limit (the item length less
            // its terminator).
            ? text(memory, std::u16string(column.length > 2 ? column.length - 2 : 0, u' '))
            : nullptr;
    case Initial::Empty:
        return isString ? text(memory, u"") : nullptr;
    case Initial::Today: {
        if (!isDateType(column.type))
            return nullptr;
        ShDateTime now{};
        dtNow(&now);
        return rfItemBlock(memory, ofKind(now, column.type));
    }
    case Initial::Text:
        return fromText(memory, column, column.initial);
    }
    return nullptr;
}

int32_t tblAppendRowWithInitialValues(RFReportRecord* report, int32_t buffer)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || buffer < RF_BUFFER_PRIMARY || buffer > RF_BUFFER_FILTER)
        return -1;
    RFReportRecord* owner = tblRowOwner(report);
    if (buffer == RF_BUFFER_DELETE && !table->deleteBuffer)
        table->deleteBuffer = tblNewDeleteBuffer(table, owner);
    if (buffer == RF_BUFFER_FILTER && !table->filterBuffer)
        table->filterBuffer = tblNewFilterBuffer(table, owner);
    RFDataBuffer* b = tblBufferByNumber(table, buffer);
    if (!b)
        return -1;
    // The old count is the index of the new row, so the store below makes exactly one row.
    const int32_t index = b->Count();
    // The first store makes the row record (placed below the previous row
    // in the primary buffer); a column that is not stored keeps no value.
    b->SetItemAt(index, 1, nullptr);
    // SetItemAt reports no failure, so the row is fetched back to learn whether it was made.
    RFRowRecord* row = b->Row(index);
    if (!row)
        return -1;
    // Columns count from 1: with 4 slots the loop fills columns 1 to 3.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        const RFColumnDef& column = table->columns[n];
        if (column.compute || column.computeText)
            continue;
        if (void* value = tblInitialValue(report, column))
            b->SetItemAt(index, n, value);
    }
    // SetItemAt leaves the modified flag alone, so the row is new but not modified, which
    // RowStatus reports as 2.
    row->trailer->status |= RF_ROW_NEW;
    return index;
}

int32_t tblAppendImportRow(RFReportRecord* report, int32_t buffer)
{
    if (buffer != RF_BUFFER_DELETE && buffer != RF_BUFFER_FILTER)
        buffer = RF_BUFFER_PRIMARY;
    return tblAppendRowWithInitialValues(report, buffer);
}
