// Item values as text.

#include "engine/data/item_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/display_format.h"
#include "engine/data/row_buffer.h"
#include "platform/settings/profile.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// The characters given to a formatter, without the terminator; it is also the number of units set
// aside for a format compiled on the spot.
constexpr int kRoom = 255;

// Each text handed out by this code is made here: a terminated block in the report's context that
// the caller frees, or null when there is no memory.
WCHAR* newText(RFReportRecord* report, const WCHAR* text, size_t length)
{
    auto* out =
        static_cast<WCHAR*>(memAlloc(report->context, (length + 1) * sizeof(WCHAR), nullptr));
    if (!out)
        return nullptr;
    std::memcpy(out, text, length * sizeof(WCHAR));
    out[length] = 0;
    return out;
}

WCHAR* newText(RFReportRecord* report, const std::u16string& text)
{
    return newText(report, text.data(), text.size());
}

// Turns each byte into one unit without decoding, which is enough for the digits and punctuation
// that snprintf writes here.
std::u16string widen(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// The fixed forms of dates and times.
std::u16string isoDate(const ShDateTime& v)
{
    char text[32];
    // The year counts from 1900 and the month from 0, so year 124, month 0, day 5 gives
    // 2024-01-05. A month of 255 is written as 00 rather than as 256.
    std::snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d", v.year + 1900,
        v.month == 255 ? 0 : v.month + 1, v.day);
    return widen(text);
}

std::u16string isoTime(const ShDateTime& v)
{
    char text[32];
    // The microseconds follow a colon, not a point, and keep all six digits: 9:05:07 and 250
    // microseconds give 09:05:07:000250.
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d:%6.6ld", v.hour, v.minute, v.second,
        static_cast<long>(v.microseconds));
    return widen(text);
}

std::u16string isoText(const ShDateTime& v, uint8_t type)
{
    switch (type) {
    case RF_TYPE_DATE:
        return isoDate(v);
    case RF_TYPE_TIME:
        return isoTime(v);
    default:
        return isoDate(v) + u" " + isoTime(v);
    }
}

// The microseconds after the locale's time separator, trailing zeros
// removed.
std::u16string microsecondsText(uint32_t microseconds)
{
    WCHAR separator[8] = {};
    GetProfileStringW(u"intl", u"sTime", u":", separator, 8);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%6.6ld", static_cast<long>(microseconds));
    std::u16string out = separator + widen(digits);
    // With a colon as separator, 250000 becomes :25 and 1200 becomes :0012. Zero would leave the
    // bare separator, so the callers ask only when there are microseconds.
    while (!out.empty() && out.back() == u'0')
        out.pop_back();
    return out;
}

// The value through the format; `color`, when not null, gets the colour of
// the format's section.
std::u16string formatted(
    const CompiledFormat* format, const void* value, uint8_t type, int32_t* color = nullptr)
{
    WCHAR out[kRoom + 1] = {};
    int32_t section = 0;
    // `type` must be the true type of the value, as it picks the cast; whatever is not a number
    // falls to the date branch.
    switch (type) {
    case RF_TYPE_NUMBER:
        section =
            fmtFormatDouble(out, kRoom, format, *static_cast<const double*>(value), FMT_KIND_VALUE);
        break;
    // A double holds each 32-bit integer exactly, so long and unsigned long share the double's
    // formatter.
    case RF_TYPE_LONG:
        section = fmtFormatDouble(
            out, kRoom, format, *static_cast<const int32_t*>(value), FMT_KIND_VALUE);
        break;
    case RF_TYPE_ULONG:
        section = fmtFormatDouble(
            out, kRoom, format, *static_cast<const uint32_t*>(value), FMT_KIND_VALUE);
        break;
    case RF_TYPE_DECIMAL: {
        auto* decimal = static_cast<const ShDecimal*>(value);
        // A decimal block can itself be marked null, and the formatter has to be told so.
        section = fmtFormatDecimal(out, kRoom, format, decimal,
            (decimal->flags & SHDEC_NULL) ? FMT_KIND_NULL : FMT_KIND_VALUE);
        break;
    }
    case RF_TYPE_REAL:
        section =
            fmtFormatFloat(out, kRoom, format, static_cast<const float*>(value), FMT_KIND_VALUE);
        break;
    default:
        section = fmtFormatDateTime(
            out, kRoom, format, static_cast<const ShDateTime*>(value), FMT_KIND_VALUE);
        break;
    }
    if (color)
        *color = section;
    return out;
}

// A value through the report's default format of its type (a datetime
// that holds only a date, through the date format).
std::u16string withDefault(
    const RFReportRecord* report, const void* value, uint8_t type, bool dateOnly)
{
    // Only the choice of format changes; the value is still read by its own type.
    const uint8_t formatType = dateOnly ? RF_TYPE_DATE : type;
    if (const CompiledFormat* compiled = rfDefaultFormat(report, formatType))
        return formatted(compiled, value, type);
    WCHAR program[kRoom];
    // A report that was not set up has none compiled: they are compiled here.
    const char16_t* text = rfDefaultFormatText(formatType);
    int status = type >= RF_TYPE_DATETIME && type <= RF_TYPE_TIME
        ? fmtCompileDateTime(program, text, kRoom)
        : fmtCompileNumber(program, text, kRoom);
    // A format that does not compile gives an empty text. The program lives on the stack, which is
    // enough because `formatted` returns its own string.
    return status == 0 ? formatted(program, value, type) : std::u16string();
}

std::u16string stringText(const WCHAR* value, const CompiledFormat* format, int32_t* color)
{
    if (!format)
        return value;
    size_t length = std::char_traits<char16_t>::length(value);
    // Strings may be longer than kRoom, so the room grows with them: 300 characters and a format
    // of 5 units give 315, while short ones get 255.
    size_t room = length + std::char_traits<char16_t>::length(format) + 10;
    if (room < kRoom)
        room = kRoom;
    std::u16string out(room + 1, u'\0');
    const int32_t section =
        fmtFormatString(out.data(), static_cast<int>(room), format, value, FMT_KIND_VALUE);
    if (color)
        *color = section;
    // Cuts the zeros left over behind the formatter's terminator, which would otherwise count as
    // part of the text.
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

std::u16string dateText(
    const RFReportRecord* report, const ShDateTime& v, uint8_t type, const RFItemTextStyle* style)
{
    // The ISO flag wins over a format and leaves the colour untouched, and a format wins over the
    // defaults.
    if (style && (style->editFlags & RF_EDIT_ISO_DATES))
        return isoText(v, type);
    if (style && style->format)
        return formatted(style->format, &v, type, style->color);
    switch (type) {
    case RF_TYPE_DATETIME: {
        // A datetime at exactly 00:00:00 with no microseconds is taken for a plain date and shown
        // without a time.
        bool midnight = v.hour == 0 && v.minute == 0 && v.second == 0 && v.microseconds == 0;
        std::u16string out = withDefault(report, &v, type, midnight);
        if (!midnight && v.microseconds != 0)
            out += microsecondsText(v.microseconds);
        return out;
    }
    case RF_TYPE_TIME: {
        std::u16string out = withDefault(report, &v, type, false);
        if (v.microseconds != 0)
            out += microsecondsText(v.microseconds);
        return out;
    }
    default:
        return withDefault(report, &v, type, true);
    }
}

// Items are read as text in this mode whatever their column's type, so a caller must ask before it
// casts by type.
bool inQueryMode(const RFReportRecord* report) { return (report->stateA & RF_A_QUERYMODE) != 0; }

// The item of the primary buffer at (row from 0, column), through the item
// hooks; `use` gets its type and value (null when missing).
template <typename Use>
WCHAR* withPrimaryItem(RFReportRecord* report, int32_t row, int32_t column, Use use)
{
    RFTableRecord* table = report ? report->table : nullptr;
    RFColumnDef* def = rfTableColumn(table, column);
    // A missing column, buffer or row gives an empty text; null is left for a missing report or no
    // memory.
    if (!def || !table->primary || !table->primary->Row(row))
        return report ? newText(report, u"", 0) : nullptr;
    void* value = table->primary->GetItem(row, column);
    WCHAR* text = use(def->type, value);
    if (table->hookSelector != 0)
        tblItemReleaseHook(table, value);
    return text;
}

}  // namespace

WCHAR* rfItemToText(
    RFReportRecord* report, const void* value, uint8_t type, const RFItemTextStyle* style)
{
    if (!report)
        return nullptr;
    if (!value)
        return newText(report, u"", 0);
    const CompiledFormat* format = style ? style->format : nullptr;
    // The colour is set only when the style's own format is used; the default formats leave it as
    // it was.
    int32_t* color = style ? style->color : nullptr;
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        return newText(report, stringText(static_cast<const WCHAR*>(value), format, color));
    case RF_TYPE_NUMBER:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
        return newText(report,
            format ? formatted(format, value, type, color)
                   : withDefault(report, value, type, false));
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        return newText(
            report, dateText(report, *static_cast<const ShDateTime*>(value), type, style));
    default:
        return newText(report, u"", 0);
    }
}

WCHAR* rfItemToIsoText(RFReportRecord* report, const void* value, uint8_t type)
{
    if (!report)
        return nullptr;
    if (!value)
        return newText(report, u"", 0);
    // This must stay ahead of the switch: in query mode a number column's item is text too, and
    // reading it as a double would take its characters for a number.
    if (inQueryMode(report) || type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP) {
        auto* text = static_cast<const WCHAR*>(value);
        return newText(report, text, std::char_traits<char16_t>::length(text));
    }
    switch (type) {
    case RF_TYPE_NUMBER:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
        // Only dates and times have a fixed form; numbers go through the default format of their
        // type.
        return newText(report, withDefault(report, value, type, false));
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        return newText(report, isoText(*static_cast<const ShDateTime*>(value), type));
    default:
        return newText(report, u"", 0);
    }
}

WCHAR* rfGetItemIsoText(RFReportRecord* report, int32_t row, int32_t column)
{
    return withPrimaryItem(report, row, column,
        [&](uint8_t type, const void* value) { return rfItemToIsoText(report, value, type); });
}

WCHAR* rfGetItemText(
    RFReportRecord* report, int32_t row, int32_t column, const RFItemTextStyle* style)
{
    return withPrimaryItem(report, row, column, [&](uint8_t type, const void* value) {
        // The items are text here, so the style is left out: its format and colour have no effect.
        if (inQueryMode(report))
            return rfItemToIsoText(report, value, type);
        return rfItemToText(report, value, type, style);
    });
}
