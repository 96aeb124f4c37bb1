// Formatting date-time values through a compiled date-time format.

#include <cstdlib>

#include "runtime/format/value_formatter.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/values/date_time.h"

namespace {

// The section of a date-time format that starts with `marker`, or null.
const WCHAR* findSection(const WCHAR* format, WCHAR marker)
{
    // A section is its marker, its units and FMT_DT_END, with the next marker directly after it. A
    // unit outside the marker range where a marker is due ends the search.
    for (const WCHAR* p = format; *p >= FMT_SECTION_VALUE && *p <= FMT_SECTION_LAST;) {
        if (*p == marker)
            return p;
        // The unit after FMT_DT_FRACTION is a count, so it is stepped over and not compared with
        // FMT_DT_END. The test of p[1] keeps that step from passing the terminator.
        for (++p; *p != 0 && *p != FMT_DT_END; ++p)
            if (*p == FMT_DT_FRACTION && p[1] != 0)
                ++p;
        if (*p == 0)
            return nullptr;
        ++p;
    }
    return nullptr;
}

// A bounded cursor over the caller's buffer: with a room_ of 0 or more, n_ never passes it, and
// what does not fit is dropped silently. It writes no terminator, so its user must add one at
// out[length()], for which the buffer needs room_ + 1 units.
class DateTimeWriter {
public:
    DateTimeWriter(WCHAR* out, int room) : out_(out), room_(room) { }

    int length() const { return n_; }
    bool full() const { return n_ >= room_; }

    void put(WCHAR c)
    {
        if (n_ < room_)
            out_[n_++] = c;
    }
    void text(const WCHAR* s)
    {
        for (; *s != 0; ++s)
            put(*s);
    }
    void ascii(const char* s)
    {
        for (; *s != 0; ++s)
            put(static_cast<WCHAR>(*s));
    }
    // Decimal digits of a non-negative value, at least `width` of them.
    void number(uint32_t value, int width)
    {
        char digits[12];
        int k = 0;
        // Digits come out lowest first and are written backwards; the do loop gives zero its one
        // digit. 7 with width 2 stores "7", pads once and writes "07".
        do {
            digits[k++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int pad = k; pad < width; ++pad)
            put(u'0');
        while (k > 0)
            put(static_cast<WCHAR>(digits[--k]));
    }
    // A text that is written whole or not at all: false when it does not fit.
    bool whole(const char* s)
    {
        int len = 0;
        while (s[len] != 0)
            ++len;
        if (n_ + len > room_)
            return false;
        ascii(s);
        return true;
    }

private:
    WCHAR* out_;
    int room_;
    int n_ = 0;
};

}  // namespace

// Answers the colour word of the chosen section, not a length; 0 also stands for no colour, no
// such section and a null `out`. `out` must hold room + 1 units.
int32_t fmtFormatDateTime(
    WCHAR* out, int room, const CompiledFormat* format, const ShDateTime* value, int kind)
{
    if (out == nullptr)
        return 0;
    if (room < 0)
        room = 0;
    out[0] = 0;
    const WCHAR marker = kind == FMT_KIND_NULL ? FMT_SECTION_NULL
        : kind == FMT_KIND_LAST                ? FMT_SECTION_LAST
                                               : FMT_SECTION_VALUE;
    const WCHAR* section = format != nullptr ? findSection(format, marker) : nullptr;
    if (section == nullptr)
        return 0;

    // A working copy, since FMT_DT_CURRENT overwrites it; for a null value both flags stay false
    // and the fields print as question marks.
    ShDateTime v{};
    bool hasDate = false, hasTime = false;
    if (value != nullptr) {
        v = *value;
        hasDate = v.year != DT_NO_DATE;
        hasTime = v.hour != DT_NO_TIME;
    }
    DateTimeWriter w(out, room);
    uint32_t color = 0;
    bool ended = false;
    for (const WCHAR* p = section + 1; *p != 0 && *p != FMT_DT_END && !w.full() && !ended; ++p) {
        // Derived anew for each unit, because FMT_DT_CURRENT can replace v and its flags midway.
        const bool validHour = hasTime && v.hour <= 23;
        // Hour 0 gives 12, 12 stays 12 and 15 gives 3.
        const int hour12 = v.hour == 0 ? 12 : v.hour > 12 ? v.hour - 12 : v.hour;
        const bool am = v.hour < 12 || v.hour > 23;
        const int year = v.year + 1900;
        switch (*p) {
        case FMT_DT_MONTH:
        case FMT_DT_MONTH2:
            if (hasDate && v.month <= 11)
                w.number(v.month + 1u, *p == FMT_DT_MONTH2 ? 2 : 1);
            else
                w.ascii("??");
            break;
        case FMT_DT_MONTH_ABBR:
        case FMT_DT_MONTH_NAME:
            if (hasDate && v.month <= 11)
                w.text(intlFormatName(
                    (*p == FMT_DT_MONTH_ABBR ? INTL_SHORT_MONTH : INTL_LONG_MONTH) + v.month));
            else
                w.ascii(*p == FMT_DT_MONTH_ABBR ? "??" : "???");
            break;
        case FMT_DT_DAY:
        case FMT_DT_DAY2:
            if (hasDate && v.day >= 1 && v.day <= 31)
                w.number(v.day, *p == FMT_DT_DAY2 ? 2 : 1);
            else
                w.ascii("??");
            break;
        case FMT_DT_DAY_ABBR:
        case FMT_DT_DAY_NAME:
            if (hasDate)
                w.text(intlFormatName(
                    (*p == FMT_DT_DAY_ABBR ? INTL_SHORT_DAY : INTL_LONG_DAY) + dtDayOfWeek(&v)));
            else
                w.ascii(*p == FMT_DT_DAY_ABBR ? "???" : "??");
            break;
        case FMT_DT_YEAR2:
            // Adding 100 keeps the remainder of a negative year in range: -5 gives 95, 1999 gives
            // 99.
            if (hasDate)
                w.number(static_cast<uint32_t>((year % 100 + 100) % 100), 2);
            else
                w.ascii("??");
            break;
        case FMT_DT_YEAR4:
            if (!hasDate) {
                w.ascii("????");
            } else {
                // number() takes an unsigned value, so the sign goes first: year -5 gives "-0005".
                if (year < 0)
                    w.put(u'-');
                w.number(static_cast<uint32_t>(std::abs(year)), 4);
            }
            break;
        case FMT_DT_HOUR24:
        case FMT_DT_HOUR24_2:
            if (validHour)
                w.number(v.hour, *p == FMT_DT_HOUR24_2 ? 2 : 1);
            else
                w.ascii("??");
            break;
        case FMT_DT_HOUR12:
        case FMT_DT_HOUR12_2:
            if (validHour)
                w.number(static_cast<uint32_t>(hour12), *p == FMT_DT_HOUR12_2 ? 2 : 1);
            else
                w.ascii("??");
            break;
        case FMT_DT_MINUTE:
        case FMT_DT_MINUTE2:
            if (hasTime)
                w.number(v.minute, *p == FMT_DT_MINUTE2 ? 2 : 1);
            else
                w.ascii("??");
            break;
        case FMT_DT_SECOND:
        case FMT_DT_SECOND2:
            if (hasTime)
                w.number(v.second, *p == FMT_DT_SECOND2 ? 2 : 1);
            else
                w.ascii("??");
            break;
        case FMT_DT_AMPM:
        case FMT_DT_AMPM_LOWER: {
            const bool upper = *p == FMT_DT_AMPM;
            // When the text does not fit whole, `ended` stops the loop, so that no later, shorter
            // unit is written in its place.
            ended = !w.whole(!hasTime ? "??" : am ? (upper ? "AM" : "am") : (upper ? "PM" : "pm"));
            break;
        }
        case FMT_DT_AP:
        case FMT_DT_AP_LOWER: {
            const bool upper = *p == FMT_DT_AP;
            w.ascii(!hasTime ? "?" : am ? (upper ? "A" : "a") : (upper ? "P" : "p"));
            break;
        }
        case FMT_DT_FRACTION: {
            const int count = p[1];
            // A zero here is the format's terminator; p stays on the opcode so that the loop's ++p
            // lands on the zero and stops.
            if (count == 0)
                break;
            ++p;
            char digits[8];
            // Splits the microseconds into six digits and writes the first `count` of them,
            // cutting instead of rounding: 1234 gives "001234", and a count of 3 writes "001".
            const uint32_t micro = v.microseconds % 1000000;
            for (int k = 5, m = static_cast<int>(micro); k >= 0; --k, m /= 10)
                digits[k] = static_cast<char>('0' + m % 10);
            for (int k = 0; k < count && k < 6; ++k)
                w.put(hasTime ? static_cast<WCHAR>(digits[k]) : u'?');
            break;
        }
        case FMT_DT_COLOR:
            color = 0;
            for (++p; *p >= u'0' && *p <= u'9'; ++p)
                color = color * 10 + static_cast<uint32_t>(*p - u'0');
            // Without the closing unit, p steps back so that the loop's ++p meets the unit that
            // stopped the scan, which may be the terminator.
            if (*p != FMT_DT_COLOR_END)
                --p;
            break;
        case FMT_DT_CURRENT:
            // Units after this one show the current time; those already written keep the caller's
            // value.
            dtNow(&v);
            hasDate = hasTime = true;
            break;
        default:
            w.put(*p);
            break;
        }
    }
    out[w.length()] = 0;
    return static_cast<int32_t>(color);
}

int dtDayName(int index, WCHAR* out)
{
    // On a refused index `out` is left untouched. The copy below has no bound, so `out` must have
    // room for the longest day name and its terminator.
    if (out == nullptr || index < 0 || index > 6)
        return 0;
    const WCHAR* name = intlFormatName(INTL_LONG_DAY + index);
    int n = 0;
    for (; name[n] != 0; ++n)
        out[n] = name[n];
    out[n] = 0;
    return 1;
}
