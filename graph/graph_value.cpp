/*
 * Implements the three kinds of graph value, text, number and date-time, which format, compare,
 * parse and copy themselves and move to and from report cells. bgrValueFromReportCell picks the
 * class by the column's type, constructs the value with a placeholder and lets readCell fill it.
 * Formatting goes through the compiled format of the value's part, with fallbacks for text and
 * numbers. A part is normally borrowed; ownsPart marks the one a value must delete, and the copy
 * helpers carry that ownership over. Date-time arithmetic works on whole months or on microseconds
 * of the day and carries the rest into the date.
 */
#include "graph/graph_value.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/api/handle_functions.h"
#include "engine/data/item_access.h"
#include "graph/text_layout.h"
#include "runtime/format/value_formatter.h"

namespace {

// Units of an item text read back from a report cell.
constexpr int32_t kCellTextUnits = 512;
constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kMinutesPerHour = 60;
constexpr int64_t kHoursPerDay = 24;
constexpr int64_t kMicrosPerMinute = kMicrosPerSecond * kSecondsPerMinute;
constexpr int64_t kMicrosPerHour = kMicrosPerMinute * kMinutesPerHour;
constexpr int64_t kMicrosPerDay = kMicrosPerHour * kHoursPerDay;
constexpr int64_t kMaxTimeOnlyHours = 128;
constexpr int32_t kMonthsPerYear = 12;
// The year field of a date-time counts from 1900 and its month from 0, so both are shifted before
// dtDaysInMonth is asked.
constexpr int32_t kYearBase = 1900;

// Returns 0 when neither side is less, which includes a comparison with NaN.
int32_t sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Room for the digits of the largest double written whole, its sign and
// the terminator.
constexpr size_t kWholeDigits = 320;

}  // namespace

// Adding a half and truncating rounds 2.5 to 3 but -2.5 to -2, since -2.5 + 0.5 is -2.0. The
// digits go through a local buffer wide enough for the largest double and are then cut to the
// caller's size.
void bgrWholeNumberText(WCHAR* buffer, int32_t size, double number)
{
    if (!buffer || size <= 0)
        return;
    constexpr double kRoundingHalf = 0.5;
    const double whole = std::trunc(number + kRoundingHalf);
    char digits[kWholeDigits] = {};
    // Adding 0.0 turns a negative zero into a plain one: -0.7 truncates to -0.0 and would
    // otherwise print a minus sign. Infinities and NaN write 0.
    std::snprintf(digits, sizeof digits, "%.0f", std::isfinite(whole) ? whole + 0.0 : 0.0);
    int32_t n = 0;
    for (; digits[n] && n + 1 < size; ++n)
        buffer[n] = static_cast<WCHAR>(digits[n]);
    buffer[n] = 0;
}

namespace {

// Gives a part that formats another data type the default format of the type.
void formatPartFor(BGRTextPart* part, int32_t dataType)
{
    if (part && part->dataType != dataType)
        bgrPartSetFormat(part, bgrDefaultFormatText(), dataType, true);
}

// A borrowed part is simply shared. An owned one is duplicated in the new place, and if that fails
// the copy borrows the source's part with owns left false, so the part is not deleted twice.
BGRTextPart* copiedPart(BGRPlace place, const BGRValue& source, bool* owns)
{
    *owns = false;
    if (!source.ownsPart || !source.part)
        return source.part;
    BGRTextPart* copy = bgrNewIn<BGRTextPart>(place, *source.part);
    *owns = copy != nullptr;
    return copy ? copy : source.part;
}

// Hands the part and its ownership to the new value, whose constructor left ownsPart false. When
// the value could not be made, a duplicated part has no other owner and is deleted here.
template <class T>
T* finishCopy(T* copy, BGRTextPart* part, bool owns)
{
    if (copy) {
        copy->part = part;
        copy->ownsPart = owns;
    } else if (owns) {
        delete part;
    }
    return copy;
}

// Microseconds since midnight. A value without a time counts as midnight, so a plain date compares
// equal to the same date at 0:00.
int64_t timeOfDay(const ShDateTime& v)
{
    if (v.hour == DT_NO_TIME)
        return 0;
    return v.hour * kMicrosPerHour + v.minute * kMicrosPerMinute + v.second * kMicrosPerSecond +
        v.microseconds;
}

// A sort key, not a day count: the factor 32 exceeds the largest day, 31, so days never reach the
// next month. Year 100, month 1, day 5 gives 1201 * 32 + 5 = 38437. Values without a date share
// the key 0 and are ordered by time alone.
int64_t dayKey(const ShDateTime& v)
{
    if (v.year == DT_NO_DATE)
        return 0;
    return (static_cast<int64_t>(v.year) * kMonthsPerYear + v.month) * 32 + v.day;
}

}  // namespace

BGRValue::~BGRValue()
{
    if (ownsPart)
        delete part;
}

// The new part is borrowed and its owner must keep it alive. Passing the part already in use
// changes nothing, so an owned part stays owned.
void bgrValueSetPart(BGRValue* value, BGRTextPart* part)
{
    if (!value || value->part == part)
        return;
    if (value->ownsPart)
        delete value->part;
    value->part = part;
    value->ownsPart = false;
}

BGRTextValue::BGRTextValue(BGRPlace place, BGRTextPart* part, const WCHAR* text)
    : BGRValue(place, part), text(place)
{
    // The parameter hides the member of the same name, hence this->text. A null text is stored as
    // empty text.
    bgrStrSetText(&this->text, text ? text : u"");
}

int32_t BGRTextValue::writeCell(HWND window, int32_t row, int32_t column) const
{
    return rfSetItemString(window, row, column, text.text ? text.text : u"");
}

int32_t BGRTextValue::readCell(HWND window, int32_t row, int32_t column)
{
    return bgrStrSetItemText(&text, window, row, column);
}

// Different kinds order text, number, date-time. Equal kinds make the cast below valid, because
// each kind code belongs to one class.
int32_t BGRTextValue::compare(const BGRValue* other) const
{
    if (other->kind() != kind())
        return sign(kind(), other->kind());
    const auto* o = static_cast<const BGRTextValue*>(other);
    if (bgrStrLess(&text, &o->text))
        return -1;
    return bgrStrGreater(&text, &o->text) ? 1 : 0;
}

WCHAR* BGRTextValue::format(WCHAR* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return buffer;
    // The buffer holds valid empty text before the formatter is called.
    buffer[0] = 0;
    const WCHAR* t = text.text ? text.text : u"";
    const CompiledFormat* f = part ? bgrPartCompiledFormat(part) : nullptr;
    if (f) {
        fmtFormatString(buffer, size - 1, f, t, FMT_KIND_VALUE);
        return buffer;
    }
    int32_t n = 0;
    // One unit is kept for the terminator: a size of 4 copies at most 3 units.
    for (; t[n] && n + 1 < size; ++n)
        buffer[n] = t[n];
    buffer[n] = 0;
    return buffer;
}

// The text is replaced only when the general format succeeds; otherwise the old text stays.
void BGRTextValue::setNumber(double number)
{
    WCHAR buffer[kCellTextUnits] = {};
    if (bgrFormatGeneral(this, buffer, kCellTextUnits, number))
        bgrStrSetText(&text, buffer);
}

int32_t BGRTextValue::setText(const WCHAR* value)
{
    bgrStrSetText(&text, value ? value : u"");
    return 0;
}

// Text never counts as a number, even when it consists of digits, and the output is left
// untouched.
int32_t BGRTextValue::number(double*) const { return -1; }

BGRValue* BGRTextValue::copy(BGRPlace place) const
{
    bool owns = false;
    // The part is settled before the value is made, so that finishCopy can release it if the value
    // fails.
    BGRTextPart* p = copiedPart(place, *this, &owns);
    return finishCopy(bgrNewIn<BGRTextValue>(place, p, text.text), p, owns);
}

// Binding a part that formats another data type switches that part to the default format for
// numbers.
BGRNumberValue::BGRNumberValue(BGRPlace place, BGRTextPart* part, double value)
    : BGRValue(place, part), value(value)
{
    formatPartFor(part, kBgrTypeNumber);
}

int32_t BGRNumberValue::writeCell(HWND window, int32_t row, int32_t column) const
{
    return rfSetItemNumber(window, row, column, &value);
}

int32_t BGRNumberValue::readCell(HWND window, int32_t row, int32_t column)
{
    return rfGetItemNumber(window, row, column, &value, 0, 0);
}

int32_t BGRNumberValue::compare(const BGRValue* other) const
{
    if (other->kind() != kind())
        return sign(kind(), other->kind());
    return sign(value, static_cast<const BGRNumberValue*>(other)->value);
}

// Tries the part's compiled format, then the general format, and at last writes the rounded whole
// number.
WCHAR* BGRNumberValue::format(WCHAR* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    const CompiledFormat* f = part ? bgrPartCompiledFormat(part) : nullptr;
    if (f)
        fmtFormatDouble(buffer, size - 1, f, value, FMT_KIND_VALUE);
    else if (!bgrFormatGeneral(this, buffer, size, value))
        bgrWholeNumberText(buffer, size, value);
    return buffer;
}

int32_t BGRNumberValue::setText(const WCHAR* text)
{
    // Parsing goes into a local, so text that is no number leaves the old value in place.
    double read = 0;
    if (!text || bgrReadNumber(&read, text) != 0)
        return -1;
    value = read;
    return 0;
}

int32_t BGRNumberValue::number(double* out) const
{
    *out = value;
    return 0;
}

BGRValue* BGRNumberValue::copy(BGRPlace place) const
{
    bool owns = false;
    BGRTextPart* p = copiedPart(place, *this, &owns);
    return finishCopy(bgrNewIn<BGRNumberValue>(place, p, value), p, owns);
}

BGRDateTimeValue::BGRDateTimeValue(BGRPlace place, BGRTextPart* part, const ShDateTime& value)
    : BGRValue(place, part), value(value)
{
    formatPartFor(part, kBgrTypeDateTime);
}

// The missing date is tested first, so a value with neither date nor time reports as a time.
int32_t BGRDateTimeValue::dataType() const
{
    if (value.year == DT_NO_DATE)
        return kBgrTypeTime;
    return value.hour == DT_NO_TIME ? kBgrTypeDate : kBgrTypeDateTime;
}

int32_t BGRDateTimeValue::writeCell(HWND window, int32_t row, int32_t column) const
{
    return rfSetItemDateTime(window, row, column, &value);
}

int32_t BGRDateTimeValue::readCell(HWND window, int32_t row, int32_t column)
{
    return rfGetItemDateTime(window, row, column, &value, 0, 0);
}

// The day decides first and the time of day only breaks ties.
int32_t BGRDateTimeValue::compare(const BGRValue* other) const
{
    if (other->kind() != kind())
        return sign(kind(), other->kind());
    const ShDateTime& o = static_cast<const BGRDateTimeValue*>(other)->value;
    const int64_t a = dayKey(value);
    const int64_t b = dayKey(o);
    if (a != b)
        return a < b ? -1 : 1;
    const int64_t s = timeOfDay(value);
    const int64_t t = timeOfDay(o);
    return s < t ? -1 : (s > t ? 1 : 0);
}

// Without a part or a compiled format the result is empty text.
WCHAR* BGRDateTimeValue::format(WCHAR* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    const CompiledFormat* f = part ? bgrPartCompiledFormat(part) : nullptr;
    if (f)
        fmtFormatDateTime(buffer, size - 1, f, &value, FMT_KIND_VALUE);
    return buffer;
}

int32_t BGRDateTimeValue::setText(const WCHAR* text)
{
    // As with numbers, the value changes only after the whole text has parsed.
    ShDateTime read{};
    if (!text || dtParse(&read, text, DT_KIND_DATETIME) != DT_OK)
        return -1;
    value = read;
    return 0;
}

int32_t BGRDateTimeValue::number(double*) const { return -1; }

BGRValue* BGRDateTimeValue::copy(BGRPlace place) const
{
    bool owns = false;
    BGRTextPart* p = copiedPart(place, *this, &owns);
    return finishCopy(bgrNewIn<BGRDateTimeValue>(place, p, value), p, owns);
}

// Years and months share one path, days go to dtAddDays, and the smaller units are computed in
// microseconds. Units from years to days need a date and return -1 without one, leaving the value
// unchanged.
int32_t bgrDateTimeAdd(ShDateTime* value, int32_t unit, int32_t n)
{
    const bool hasDate = value->year != DT_NO_DATE;
    switch (unit) {
    case kBgrUnitYears:
    case kBgrUnitMonths: {
        if (!hasDate)
            return -1;
        // Counts months since month 0 of 1900, so both units become one addition.
        int64_t months = static_cast<int64_t>(value->year) * kMonthsPerYear + value->month +
            (unit == kBgrUnitYears ? static_cast<int64_t>(n) * kMonthsPerYear : n);
        int64_t year = months / kMonthsPerYear;
        int64_t month = months % kMonthsPerYear;
        // Division truncates toward zero, so a negative remainder borrows a year: month 0 of year
        // 0 less one month is -1, which becomes month 11 of year -1, December 1899.
        if (month < 0) {
            month += kMonthsPerYear;
            --year;
        }
        value->year = static_cast<int16_t>(year);
        value->month = static_cast<uint8_t>(month);
        const int last =
            dtDaysInMonth(static_cast<int>(year) + kYearBase, static_cast<int>(month) + 1);
        // The day is held to the length of the new month: 31 January 2000 plus one month gives 29
        // February.
        if (value->day > last)
            value->day = static_cast<uint8_t>(last);
        return 0;
    }
    case kBgrUnitDays:
        if (!hasDate)
            return -1;
        dtAddDays(value, value, n);
        return 0;
    case kBgrUnitHours:
    case kBgrUnitMinutes:
    case kBgrUnitSeconds:
    case kBgrUnitMicroseconds: {
        // Indexed by unit less kBgrUnitHours, so the order must follow BGRTimeUnit from hours to
        // microseconds.
        static constexpr int64_t kUnitMicros[] = {
            kMicrosPerHour, kMicrosPerMinute, kMicrosPerSecond, 1};
        // The product fits 64 bits for any n: the largest, 2^31 hours, is about 7.7e18
        // microseconds.
        const int64_t step = kUnitMicros[unit - kBgrUnitHours] * n;
        // The hours are whole, so a step of 128 hours 59 minutes still passes and 129 hours does
        // not.
        if (!hasDate &&
            (step / kMicrosPerHour > kMaxTimeOnlyHours ||
                step / kMicrosPerHour < -kMaxTimeOnlyHours))
            return -1;
        // A date without a time starts from midnight here and gains a time when the fields are
        // written below.
        int64_t total = timeOfDay(*value) + step;
        int64_t days = total / kMicrosPerDay;
        total %= kMicrosPerDay;
        // A negative rest borrows a day: 1:00 less 2 hours is -1 hour, which becomes 23:00 with
        // days at -1.
        if (total < 0) {
            total += kMicrosPerDay;
            --days;
        }
        // Without a date the carried days are dropped and the time wraps around: 23:00 plus 2
        // hours gives 1:00.
        if (hasDate && days != 0)
            dtAddDays(value, value, static_cast<int32_t>(days));
        value->hour = static_cast<uint8_t>(total / kMicrosPerHour);
        value->minute = static_cast<uint8_t>(total / kMicrosPerMinute % kMinutesPerHour);
        value->second = static_cast<uint8_t>(total / kMicrosPerSecond % kSecondsPerMinute);
        value->microseconds = static_cast<uint32_t>(total % kMicrosPerSecond);
        return 0;
    }
    default:
        return -1;
    }
}

// The caller receives the new value, which borrows the part; a number or date-time value may also
// reset that part's format. The argument checks run before the output is touched, while -4 and -6
// leave it null.
int32_t bgrValueFromReportCell(
    BGRPlace place, BGRTextPart* part, HWND window, int32_t row, int32_t column, BGRValue** out)
{
    if (!place.context)
        return -1;
    if (!window)
        return -2;
    if (!out)
        return -3;
    *out = nullptr;
    BGRValue* value = nullptr;
    switch (rfGetColumnType(window, column)) {
    case RF_VALUE_STRING:
        value = bgrNewIn<BGRTextValue>(place, part, u"");
        break;
    case RF_VALUE_DOUBLE:
    case RF_VALUE_DECIMAL:
    case RF_VALUE_FLOAT:
    case RF_VALUE_LONG:
    case RF_VALUE_ULONG:
        value = bgrNewIn<BGRNumberValue>(place, part, 0.0);
        break;
    case RF_VALUE_DATETIME:
    case RF_VALUE_DATE:
    case RF_VALUE_TIME:
        value = bgrNewIn<BGRDateTimeValue>(place, part, ShDateTime{});
        break;
    default:
        return -4;
    }
    if (!value)
        return -6;
    // The result of readCell is not passed on: 0 tells that a value was made, not that the cell
    // could be read.
    value->readCell(window, row, column);
    *out = value;
    return 0;
}

// Width and height must not be null; they are zeroed before the checks, so a value without a part
// measures 0 by 0. The measured text is limited to the 512 units of the local buffer.
int32_t bgrValueMeasure(const BGRValue* value, HDC dc, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    if (!value || !value->part)
        return -1;
    WCHAR text[kCellTextUnits] = {};
    value->format(text, kCellTextUnits);
    return bgrMeasureText(value->part, dc, text, width, height) < 0 ? -1 : 0;
}
