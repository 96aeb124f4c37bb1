// dtParse: date and time text in the profile's date order.

#include <cstring>

#include "platform/base/ascii_case.h"
#include "runtime/values/date_profile.h"
#include "runtime/values/date_time.h"

namespace {

// The values index the arrays of Reading, and HOUR to FRACTION must stay 3 to 6 because the parser
// casts a field's place in the text straight to this type.
enum Field { YEAR = 0, MONTH = 1, DAY = 2, HOUR = 3, MINUTE = 4, SECOND = 5, FRACTION = 6 };

// The longest run of digits or letters taken as one token; any number of 19 digits fits in a
// uint64_t.
constexpr int kMaxToken = 19;

struct MonthName {
    // Kept in upper case, since only the text is converted before the comparison.
    const char* name;
    int month;
};

// The month names of the en-US locale.
constexpr MonthName kMonthNames[] = {
    {"APR", 4},
    {"APRIL", 4},
    {"AUG", 8},
    {"AUGUST", 8},
    {"DEC", 12},
    {"DECEMBER", 12},
    {"FEB", 2},
    {"FEBRUARY", 2},
    {"JAN", 1},
    {"JANUARY", 1},
    {"JUL", 7},
    {"JULY", 7},
    {"JUN", 6},
    {"JUNE", 6},
    {"MAR", 3},
    {"MARCH", 3},
    {"MAY", 5},
    {"MAY", 5},
    {"NOV", 11},
    {"NOVEMBER", 11},
    {"OCT", 10},
    {"OCTOBER", 10},
    {"SEP", 9},
    {"SEPTEMBER", 9},
};

bool isDigit(WCHAR c) { return c >= '0' && c <= '9'; }
bool isLetter(WCHAR c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Only a capital T counts, which lets "2024-03-05T10:20" through; a lower-case t is read as the
// start of a word.
bool isSeparator(WCHAR c)
{
    return c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == 'T';
}

// The whole word must match a listed name in any letter case: "sep" gives 9, "sept" gives -1.
int monthByName(const WCHAR* name, int length)
{
    for (const MonthName& m : kMonthNames) {
        if (static_cast<int>(std::strlen(m.name)) != length)
            continue;
        int i = 0;
        while (i < length && vx::asciiUpper(name[i]) == m.name[i])
            ++i;
        if (i == length)
            return m.month;
    }
    return -1;
}

// The fields of the value being read, indexed by Field.
struct Reading {
    int64_t values[7] = {};
    // Tells a field that was read as 0 from one that never appeared.
    bool given[7] = {};
};

// Stores the value only if it is in range. The digit count matters for years and fractions, where
// "5" and "05" differ.
int checkNumber(Field field, uint64_t v, int length, Reading& r)
{
    switch (field) {
    case YEAR:
        if ((length != 2 && length != 4) || (length == 4 && v == 0))
            return DT_BAD_YEAR;
        // Two digits fall between 1950 and 2049: "49" is 2049 and "50" is 1950.
        if (length == 2)
            v += v < 50 ? 2000 : 1900;
        break;
    case MONTH:
        if (v < 1 || v > 12)
            return DT_BAD_MONTH;
        break;
    case DAY:
        if (v < 1 || v > 31)
            return DT_BAD_DAY;
        break;
    case HOUR:
        if (v > 23)
            return DT_BAD_HOUR;
        break;
    case MINUTE:
        if (v > 59)
            return DT_BAD_MINUTE;
        break;
    case SECOND:
        if (v > 59)
            return DT_BAD_SECOND;
        break;
    case FRACTION:
        // The digits count from the decimal point, so short fractions are scaled up to
        // microseconds: "25" becomes 250000.
        for (int i = length; i < 6; ++i)
            v *= 10;
        if (v > 999999)
            return DT_BAD_FRACTION;
        break;
    }
    r.values[field] = static_cast<int64_t>(v);
    r.given[field] = true;
    return DT_OK;
}

// The value of a text of fixed widths, the forms most data files hold, read
// without the token loop: "yyyy-mm-dd" (a four-digit year first means year,
// month, day in every order) or, in the month-first and day-first orders,
// "mm/dd/yyyy" and "dd/mm/yyyy"; "-", "/" and "." separate alike, as in
// the loop.  For a datetime a " hh:mm:ss" may follow.  False for any other
// text or a value out of range, which the loop then reads (or rejects) as
// always.
bool readFixedForm(const WCHAR* text, int kind, int dateOrder, ShDateTime* value)
{
    // Stops with -1 at the first character that isn't a digit, the terminator included. Together
    // with the order of the tests below, this keeps a short text from being read past its end.
    auto digits = [&](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (!isDigit(text[i]))
                return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    auto dateSeparator = [](WCHAR c) { return c == '-' || c == '/' || c == '.'; };
    if (kind == DT_KIND_TIME || !isDigit(text[0]) || !isDigit(text[1]))
        return false;
    int year, month, day;
    if (isDigit(text[2])) {
        year = digits(0, 4);
        if (year < 0 || !dateSeparator(text[4]))
            return false;
        month = digits(5, 2);
        if (month < 0 || !dateSeparator(text[7]))
            return false;
        // A -1 here, or in the year of the other form, is caught by the range test below, before
        // text[10] is looked at.
        day = digits(8, 2);
    } else {
        // Year-first order has no fixed form starting with two digits, so such a text is left to
        // the loop.
        if ((dateOrder != 0 && dateOrder != 1) || !dateSeparator(text[2]))
            return false;
        const int first = digits(0, 2);
        const int second = digits(3, 2);
        if (second < 0 || !dateSeparator(text[5]))
            return false;
        year = digits(6, 4);
        month = dateOrder == 0 ? first : second;
        day = dateOrder == 0 ? second : first;
    }
    // Returning false gives no verdict: "04/31/2024" fails here, and the loop then reads it again
    // and reports DT_BAD_DAY.
    if (year <= 0 || month < 1 || month > 12 || day < 1 || day > dtDaysInMonth(year, month))
        return false;
    int hour = 0, minute = 0, second = 0;
    // A datetime may end after its date and then gets midnight.
    if (text[10] != 0) {
        if (kind != DT_KIND_DATETIME || text[10] != ' ')
            return false;
        hour = digits(11, 2);
        if (hour < 0 || hour > 23 || text[13] != ':')
            return false;
        minute = digits(14, 2);
        if (minute < 0 || minute > 59 || text[16] != ':')
            return false;
        second = digits(17, 2);
        // Fractions, AM or PM and trailing blanks all fail this test and are left to the loop.
        if (second < 0 || second > 59 || text[19] != 0)
            return false;
    }
    ShDateTime t{};
    // Years are stored from 1900 and months from 0, so 2024-03-05 becomes 124, 2, 5.
    t.year = static_cast<int16_t>(year - 1900);
    t.month = static_cast<uint8_t>(month - 1);
    t.day = static_cast<uint8_t>(day);
    t.hour = kind == DT_KIND_DATE ? DT_NO_TIME : static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    *value = t;
    return true;
}

}  // namespace

int dtParse(ShDateTime* value, const WCHAR* text, int kind)
{
    return dtParseInOrder(value, text, kind, dtDateOrder());
}

// Tries the fixed forms first, then walks the text token by token, each number or month name
// filling the next expected field. *value is written only after the whole text has been read and
// checked.
int dtParseInOrder(ShDateTime* value, const WCHAR* text, int kind, int dateOrder)
{
    if (!value || !text)
        return DT_BAD_TEXT;
    if (readFixedForm(text, kind, dateOrder, value))
        return DT_OK;
    // Month first is the order for any dateOrder other than 1 or 2.
    Field order[3] = {MONTH, DAY, YEAR};
    switch (dateOrder) {
    case 1:
        order[0] = DAY, order[1] = MONTH, order[2] = YEAR;
        break;
    case 2:
        order[0] = YEAR, order[1] = MONTH, order[2] = DAY;
        break;
    default:
        break;
    }
    // A time starts at the hour and skips the date fields; a date stops at index 2.
    const int first = kind == DT_KIND_TIME ? HOUR : 0;
    const int last = kind == DT_KIND_DATETIME || kind == DT_KIND_TIME ? FRACTION : 2;
    // Only the three date fields change places; from index 3 on, the place is the field.
    auto fieldAt = [&](int index) { return index < 3 ? order[index] : static_cast<Field>(index); };

    Reading r;
    int next = first;
    bool filled = false;  // the last token filled a field
    bool firstToken = true;
    const WCHAR* p = text;
    while (*p) {
        const WCHAR c = *p;
        if (c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        const WCHAR u = vx::asciiUpper(c);
        // Tested ahead of words and of the check for surplus text, so a marker may follow the last
        // field. If p[1] is the terminator, p[2] isn't read.
        if ((u == 'A' || u == 'P') && vx::asciiUpper(p[1]) == 'M' && !isLetter(p[2])) {
            if (!r.given[HOUR])
                return DT_BAD_TEXT;
            int64_t& hour = r.values[HOUR];
            if (u == 'A') {
                // 12:15 AM becomes 0:15.
                if (hour == 12)
                    hour = 0;
                else if (hour == 0 && r.values[MINUTE] == 0)
                    return DT_BAD_HOUR;
                next = last;
            } else if (hour != 12) {
                // 1 PM becomes 13 and 12 PM stays 12, while 13 PM would be 25 and is refused.
                hour += 12;
                if (hour > 23)
                    return DT_BAD_HOUR;
                next = last;
            }
            p += 2;
            continue;
        }
        // Blanks and markers were handled above, so anything else after the last field is surplus,
        // such as a time after a plain date.
        if (next > last)
            return DT_BAD_TEXT;
        if (isSeparator(c)) {
            // One separator at most may follow a field: "1//2" and a leading "/" are refused.
            // Blanks don't clear the flag, so "1 / 2" passes.
            if (!filled)
                return DT_BAD_TEXT;
            filled = false;
            ++p;
            continue;
        }
        const WCHAR* start = p;
        if (isDigit(c)) {
            uint64_t v = 0;  // 19 digits fit
            while (isDigit(*p)) {
                // The twentieth digit is refused before it is added, so v can't overflow.
                if (p - start == kMaxToken)
                    return DT_BAD_TEXT;
                v = v * 10 + static_cast<uint64_t>(*p++ - '0');
            }
            const int length = static_cast<int>(p - start);
            // A four-digit first number is a year whatever the profile's order. A time starts at
            // index 3, so next == 0 keeps it out.
            if (firstToken && next == 0 && length == 4)
                order[0] = YEAR, order[1] = MONTH, order[2] = DAY;
            if (const int result = checkNumber(fieldAt(next), v, length, r))
                return result;
        } else if (isLetter(c)) {
            while (isLetter(*p)) {
                if (p - start == kMaxToken)
                    return DT_BAD_TEXT;
                ++p;
            }
            const int length = static_cast<int>(p - start);
            // A month name is accepted only where the order expects the month: "5 Mar 2024" works
            // day first, but month first takes 5 as the month and refuses "Mar". Testing next
            // first keeps the index within order.
            if (next > 2 || order[next] != MONTH)
                return DT_BAD_TEXT;
            const int month = monthByName(start, length);
            if (month < 0)
                return DT_BAD_TEXT;
            checkNumber(MONTH, static_cast<uint64_t>(month), length, r);
            // The period of an abbreviation is swallowed so that a real separator may still
            // follow, as in "Jan.-5". "May" is a full name, so its period stays a separator.
            if (length == 3 && month != 5 && *p == '.')
                ++p;
        } else {
            return DT_BAD_TEXT;
        }
        filled = true;
        firstToken = false;
        ++next;
    }

    // A time needs only its hour, and the parts not given stay 0: "10" followed by nothing is
    // 10:00.
    if (kind == DT_KIND_TIME ? !r.given[HOUR] : !(r.given[YEAR] && r.given[MONTH] && r.given[DAY]))
        return DT_BAD_TEXT;
    const int64_t* v = r.values;
    // The day can be held against its month only now, because the year and month may come after it
    // in the text.
    if (kind != DT_KIND_TIME &&
        v[DAY] > dtDaysInMonth(static_cast<int>(v[YEAR]), static_cast<int>(v[MONTH])))
        return DT_BAD_DAY;
    ShDateTime t{};
    // A time alone carries DT_NO_DATE in the year, and a date alone carries DT_NO_TIME in the
    // hour.
    t.year = kind == DT_KIND_TIME ? DT_NO_DATE : static_cast<int16_t>(v[YEAR] - 1900);
    t.month = kind == DT_KIND_TIME ? 0 : static_cast<uint8_t>(v[MONTH] - 1);
    t.day = static_cast<uint8_t>(v[DAY]);
    t.hour = kind == DT_KIND_DATE ? DT_NO_TIME : static_cast<uint8_t>(v[HOUR]);
    t.minute = static_cast<uint8_t>(v[MINUTE]);
    t.second = static_cast<uint8_t>(v[SECOND]);
    t.microseconds = static_cast<uint32_t>(v[FRACTION]);
    *value = t;
    return v[YEAR] > 9999 ? DT_BAD_YEAR : DT_OK;
}
