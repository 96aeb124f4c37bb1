// Value texts of the XML export.

#include "export/xml_value_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/decimal.h"

namespace {

constexpr size_t kDateChars = 48;
constexpr size_t kNumberChars = 40;
constexpr int32_t kYearBase = 1900;

// Widens the text character by character, which is exact only for ASCII; the callers here pass
// nothing but digits and punctuation.
std::u16string ascii(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// Pads each part with zeros and adds a fraction only when there are microseconds: 9:05:07 with
// 5000 microseconds gives "09:05:07.005000".
std::u16string timeText(const ShDateTime& v)
{
    char text[kDateChars];
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", v.hour, v.minute, v.second);
    std::u16string out = ascii(text);
    if (v.microseconds) {
        std::snprintf(text, sizeof text, ".%6.6u", v.microseconds);
        out += ascii(text);
    }
    return out;
}

}  // namespace

std::u16string rfXMLDateTimeText(const ShDateTime& v, uint8_t type, bool schemaDates)
{
    // Without a date, only the time type can still yield a text, and only when its hour is set.
    // Returning here keeps the marker year from being formatted as a real one.
    if (v.year == DT_NO_DATE)
        return type == RF_TYPE_TIME && v.hour != DT_NO_TIME ? timeText(v) : std::u16string();
    if (type == RF_TYPE_TIME)
        return v.hour == DT_NO_TIME ? std::u16string() : timeText(v);
    char text[kDateChars];
    // The year is stored as an offset from 1900 and the month counts from 0: year 124, month 0,
    // day 5 give "2024-01-05".
    std::snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d", v.year + kYearBase, v.month + 1, v.day);
    std::u16string out = ascii(text);
    // A date and time value whose hour is unset falls back to the bare date, with no separator
    // after it.
    if (type == RF_TYPE_DATE || v.hour == DT_NO_TIME)
        return out;
    out += schemaDates ? u'T' : u' ';
    return out + timeText(v);
}

std::u16string rfXMLNumberText(double value)
{
    if (value == RF_NULL_NUMBER)
        return std::u16string();
    char text[kNumberChars];
    // to_chars ignores the locale and writes no terminating zero, so the result must be built from
    // the range that stops at end.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc())
        return std::u16string();
    return std::u16string(text, end);
}

std::u16string rfXMLCellValueText(const RFCellValue& value, bool schemaDates)
{
    switch (value.kind) {
    case RFK_CELL_BOOLEAN:
        return value.boolean ? u"true" : u"false";
    case RFK_CELL_REAL:
    case RFK_CELL_LONG:
        return rfXMLNumberText(value.number);
    case RFK_CELL_STRING:
    case RFK_CELL_PICTURE:
        return value.hasText ? value.text : std::u16string();
    case RFK_CELL_DATE:
        return rfXMLDateTimeText(value.dateTime, RF_TYPE_DATE, schemaDates);
    case RFK_CELL_TIME:
        return rfXMLDateTimeText(value.dateTime, RF_TYPE_TIME, schemaDates);
    case RFK_CELL_DATETIME:
        return rfXMLDateTimeText(value.dateTime, RF_TYPE_DATETIME, schemaDates);
    case RFK_CELL_DECIMAL: {
        // The null flag is tested before any conversion, and the conversion works on a copy so
        // that the caller's value stays as it was.
        if (value.decimal.flags & SHDEC_NULL)
            return std::u16string();
        WCHAR text[SHDEC_TEXT_SIZE] = {};
        ShDecimal copy = value.decimal;
        shDecToAscii(text, &copy);
        return text;
    }
    default:
        return std::u16string();
    }
}

std::u16string rfXMLColumnValueText(
    RFReportRecord* report, int32_t row, int32_t column, bool schemaDates)
{
    RFTableRecord* table = report ? report->table : nullptr;
    RFColumnDef* def = rfTableColumn(table, column);
    // A row the buffer does not hold (row 1 of a report without rows) is
    // read as nothing.
    if (!def || !table->primary || row < 1 || row > table->primary->Count())
        return std::u16string();
    // Rows count from 1 here and from 0 in the buffer: row 1 reads item 0, and row Count() the
    // last one. The column number is passed on unchanged.
    const void* value = table->primary->GetItem(row - 1, column);
    std::u16string text;
    if (value) {
        switch (def->type) {
        case RF_TYPE_CHAR:
        case RF_TYPE_TIMESTAMP:
            text = static_cast<const WCHAR*>(value);
            break;
        case RF_TYPE_DATETIME:
        case RF_TYPE_DATE:
        case RF_TYPE_TIME:
            text =
                rfXMLDateTimeText(*static_cast<const ShDateTime*>(value), def->type, schemaDates);
            break;
        case RF_TYPE_BLOB:
        case RF_TYPE_BLOBCELL:
        case RF_TYPE_NONE:
            break;
        default:
            // The locale-independent text: "." is the decimal point.
            if (WCHAR* iso = rfItemToIsoText(report, value, def->type)) {
                text = iso;
                // The assignment above has copied the characters, so the converted text can go
                // back to the report's context.
                memFree(report->context, iso);
            }
            break;
        }
    }
    // By now text owns its characters, so nothing reads value after the hook has been given the
    // item.
    if (table->hookSelector != 0)
        tblItemReleaseHook(table, const_cast<void*>(value));
    return text;
}
