/*
 * Carries a column's value between the report and its edit-mask field. rfMaskFieldSetup turns the
 * column's settings into a mask description, rfMaskFieldLoad converts an item text to a typed mask
 * value, and rfMaskFieldRead turns the field's value back into text. rfMaskKindOfType decides the
 * kind for setup and loading alike, so the value put into the field fits the mask it was described
 * with.
 */
#include "engine/edit/mask_field.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/edit/edit_style_word.h"
#include "engine/edit_mask/mask_functions.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/colors.h"
#include "platform/base/utf.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// The longest number text a mask value is read from.
constexpr size_t kNumberRoom = 50;
// The description's alignment flags.
constexpr uint32_t kMaskRight = 0x200;
constexpr uint32_t kMaskCenter = 0x100;
constexpr int32_t kAlignRight = 1;
constexpr int32_t kAlignCenter = 2;
// Bit 0 of the calendar flags: the calendar opens right-aligned.
constexpr uint16_t kCalendarRight = 0x1;
// ShDateTime counts years from 1900 and months from 0, so year 124, month 0, day 5 is written as
// 2024-01-05.
constexpr int kFirstYear = 1900;

// The empty value of a date-time column: no date for dates, no time for
// times, neither for datetimes.
ShDateTime emptyValue(uint8_t type)
{
    // The part a type does not use stays zero: a date gets no date and hour 0, a time gets no time
    // and year 0.
    ShDateTime value{};
    if (type != RF_TYPE_TIME)
        value.year = DT_NO_DATE;
    if (type != RF_TYPE_DATE)
        value.hour = DT_NO_TIME;
    return value;
}

// Types other than date and time are parsed as datetimes. The plain and the locale kinds serve the
// two attempts in rfMaskFieldLoad.
int parseKind(uint8_t type, bool withLocale)
{
    switch (type) {
    case RF_TYPE_DATE:
        return withLocale ? DT_LOCALE_DATE : DT_KIND_DATE;
    case RF_TYPE_TIME:
        return withLocale ? DT_LOCALE_TIME : DT_KIND_TIME;
    default:
        return withLocale ? DT_LOCALE_DATETIME : DT_KIND_DATETIME;
    }
}

// Microseconds follow a colon, not a point, as in 09:05:00:000000. A datetime without a time is
// written with hour 00, since the marker in its hour is no printable hour.
std::u16string isoText(const ShDateTime& d, uint8_t type)
{
    char text[64];
    const int year = d.year + kFirstYear;
    const int month = d.month + 1;
    if (type == RF_TYPE_DATE)
        std::snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d", year, month, d.day);
    else if (type == RF_TYPE_TIME)
        std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d:%6.6ld", d.hour, d.minute, d.second,
            static_cast<long>(d.microseconds));
    else
        std::snprintf(text, sizeof text, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld", year, month,
            d.day, d.hour == DT_NO_TIME ? 0 : d.hour, d.minute, d.second,
            static_cast<long>(d.microseconds));
    return utf8ToUtf16(text);
}

}  // namespace

int rfMaskKindOfType(uint8_t type)
{
    switch (type) {
    case RF_TYPE_NUMBER:
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        return RF_MASK_NUMBER;
    case RF_TYPE_DECIMAL:
        return RF_MASK_DECIMAL;
    case RF_TYPE_DATE:
        return RF_MASK_DATE;
    case RF_TYPE_DATETIME:
        return RF_MASK_DATETIME;
    case RF_TYPE_TIME:
        return RF_MASK_TIME;
    default:
        return RF_MASK_STRING;
    }
}

void rfMaskFieldSetup(RFReportRecord* report, const RFColumnRecord* column, uint32_t word,
    int32_t row, const WCHAR* initial, RFMaskFieldSetup* setup)
{
    RFMaskDescription& d = setup->desc;
    const RFColumnDef* def = rfTableColumn(report->table, column->id);
    const auto* block = static_cast<const RFEditMaskBlock*>(column->styleBlock);
    // Has to stand before the evaluations below, so that the alignment and mask expressions are
    // worked out for this row.
    RFEvaluationRowScope at(report, row);
    const int32_t alignment = column->alignment ? rfCellEvalLong(report, column->alignment) : 0;
    // Right-to-left columns are right-aligned even when their alignment evaluates to centre.
    if (alignment == kAlignRight || (column->head.flags & RF_GOB_RIGHTTOLEFT))
        d.alignment = kMaskRight;
    else if (alignment == kAlignCenter)
        d.alignment = kMaskCenter;
    const char16_t* mask = block && block->mask ? rfCellEvalString(report, block->mask) : nullptr;
    setup->mask = mask ? mask : u"";
    // The description points into the setup's own strings, so each string is filled before its
    // pointer is taken. Copying the setup or changing a string afterwards would leave the pointers
    // on the wrong text.
    d.mask = setup->mask.c_str();
    // Without a table column the field becomes a string mask.
    d.kind = rfMaskKindOfType(def ? def->type : RF_TYPE_CHAR);
    d.initialText = initial;
    d.spinRange = block ? block->spinRange : nullptr;
    d.spinIncrement = block ? block->spinIncrement : 0;
    setup->codes = def && def->values ? def->values : u"";
    d.codeTable = setup->codes.empty() ? nullptr : setup->codes.c_str();
    if (block) {
        d.calendarRightAlign = (block->calendarFlags & kCalendarRight) ? 1 : 0;
        for (int i = 0; i < RF_CALENDAR_COLOUR_COUNT; ++i)
            d.calendarColours[i] = rfColorToRGB(static_cast<uint32_t>(block->colors[i]));
    }
    d.flags = ((word & RF_EDITMASK_AUTOSKIP) ? RF_MASK_AUTOSKIP : 0) |
        ((word & RF_EDITMASK_SPIN) ? RF_MASK_SPIN : 0) |
        ((word & RF_EDITMASK_READONLY) ? RF_MASK_READONLY : 0) |
        ((word & RF_EDITMASK_CODETABLE) ? RF_MASK_CODE_TABLE : 0);
    // Spin takes precedence: a style word with both bits gets no calendar.
    if ((word & RF_EDITMASK_CALENDAR) && !(word & RF_EDITMASK_SPIN))
        d.flags |= RF_MASK_CALENDAR;
}

void rfMaskFieldLoad(HWND field, uint8_t type, uint8_t scale, const WCHAR* text)
{
    const std::u16string given = text ? text : u"";
    switch (rfMaskKindOfType(type)) {
    case RF_MASK_NUMBER: {
        // An empty text has to be caught here, as strtod would turn it into 0 and the field could
        // not show a missing number.
        if (given.empty()) {
            emSetValue(field, RFMaskValue());
            return;
        }
        const std::string ascii = utf16ToUtf8(given.substr(0, kNumberRoom));
        // strtod stops at the first character that is not part of a number: "12abc" loads as 12,
        // and a text without a leading number as 0.
        emSetValue(field, RFMaskValue(std::strtod(ascii.c_str(), nullptr)));
        return;
    }
    case RF_MASK_DECIMAL: {
        ShDecimal value{};
        // Unlike the other numbers, an empty decimal loads as 0.
        const std::u16string number = given.empty() ? u"0" : given.substr(0, kNumberRoom);
        shAsciiToDecRnd(&value, number.c_str(), scale);
        emSetValue(field, RFMaskValue(value));
        return;
    }
    case RF_MASK_DATE:
    case RF_MASK_TIME:
    case RF_MASK_DATETIME: {
        ShDateTime value = emptyValue(type);
        // The locale-independent form is tried first and the locale's patterns only if it fails.
        // When both fail the value is set back to empty, so nothing from a failed parse reaches
        // the field.
        if (!given.empty() && dtParse(&value, given.c_str(), parseKind(type, false)) != DT_OK &&
            dtParseWithLocale(&value, given.c_str(), parseKind(type, true), 1) != 0)
            value = emptyValue(type);
        emSetValue(field, RFMaskValue(value));
        return;
    }
    default:
        emSetValue(field, RFMaskValue(given));
        return;
    }
}

std::optional<std::u16string> rfMaskFieldRead(HWND field, uint8_t type)
{
    const RFMaskValue value = emGetText(field);
    if (const auto* date = std::get_if<ShDateTime>(&value)) {
        // The date part decides for dates and datetimes, so a datetime with a date but no time
        // still counts as filled.
        const bool empty = (type != RF_TYPE_TIME && date->year == DT_NO_DATE) ||
            (type == RF_TYPE_TIME && date->hour == DT_NO_TIME);
        if (empty)
            return std::nullopt;
        return isoText(*date, type);
    }
    if (const auto* text = std::get_if<std::u16string>(&value))
        return *text;
    // The field held neither a date nor a text: date-time columns report nothing, others an empty
    // string.
    if (rfMaskIsDateTimeKind(rfMaskKindOfType(type)))
        return std::nullopt;
    return std::u16string();
}
