/*
 * Compiles a date, time or datetime mask into a row of cells and a table of field places, then
 * formats and reads field texts by walking that row. The constructor calls ParseMask, which
 * expands locale keywords and stores its results only when the whole mask is valid; the other
 * methods rely on those results. Values travel through FormatValue and Show to the control, and
 * back through ParseDateText in GetValue. Months count from 0 and years are stored less 1900 in
 * values, while the day functions take real years and months from 1.
 */
#include "engine/edit_mask/date_time_mask.h"

#include <algorithm>
#include <cwctype>

#include "engine/edit_mask/edit_mask.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_settings.h"
#include "platform/base/wide_string.h"
#include "platform/nls/case_fold.h"
#include "platform/settings/profile.h"
#include "runtime/locale/intl_settings.h"

namespace {

constexpr int kMaskMax = 255;
constexpr size_t kPatternMax = 64;
constexpr DWORD kProfileRoom = 256;
constexpr int kFractionMax = 6;
constexpr int kMicroDigits = 6;
constexpr int kYearBase = 1900;
constexpr int kCenturySplit = 50;
constexpr int kTwoDigitOffset = 100;
constexpr int kHalfDay = 12;
constexpr std::u16string_view kAmPm = u"AM/PM";
const char16_t* const kMonthNames[] = {
    u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN", u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};
constexpr int kMonths = 12;

std::u16string profile(const WCHAR* key, const WCHAR* fallback)
{
    WCHAR buffer[kProfileRoom] = {};
    GetProfileStringW(u"intl", key, fallback, buffer, kProfileRoom);
    return buffer;
}

// An iTime setting of 0 asks for the 12-hour clock, so the designator is appended in the form that
// ParseMask looks for at the end of a mask.
std::u16string localeTimePattern()
{
    std::u16string pattern = profile(u"sTimeFormat", u"hh:mm");
    if (GetProfileIntW(u"intl", u"iTime", 1) == 0)
        pattern += u" AM/PM";
    return pattern;
}

// The mask a "[date]" or "[time]" keyword stands for; an empty text when the
// locale's pattern does not convert.
std::u16string localeMask(const std::u16string& pattern)
{
    std::u16string out;
    return rfConvertLocalePattern(pattern, out) == RF_PATTERN_OK ? out : std::u16string();
}

// Writes the digits from the end of the buffer backwards, then pads with zeros. The width is a
// minimum, not a limit: 7 at width 2 gives 07, but 123 stays 123.
std::u16string digits(unsigned value, int width)
{
    char16_t buffer[16];
    int at = 16;
    do {
        buffer[--at] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value && at > 0);
    while (16 - at < width && at > 0)
        buffer[--at] = u'0';
    return std::u16string(buffer + at, buffer + 16);
}

// With a two-digit mask, a stored year below 50 belongs to the 2000s, so 24 and 124 both give
// 2024. Otherwise only the base of 1900 is added.
int realYear(int field, bool twoDigit)
{
    return twoDigit && field < kCenturySplit ? field + kYearBase + kTwoDigitOffset
                                             : field + kYearBase;
}

bool allDigits(std::u16string_view text)
{
    // An empty text is not a number, so a field with no characters is not read as 0.
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Expects digits only and does not check for overflow; ParseDateText calls it after allDigits, on
// fields of at most four characters.
int number(std::u16string_view text)
{
    int value = 0;
    for (char16_t c : text)
        value = value * 10 + (c - u'0');
    return value;
}

}  // namespace

// Rewrites a locale's date or time pattern as a mask, widening single letters to full fields, so
// h:m becomes hh:mm. On an error out holds only the part converted so far, so the result code must
// be checked first.
int rfConvertLocalePattern(const std::u16string& p, std::u16string& out)
{
    out.clear();
    bool hour = false;
    size_t i = 0;
    while (i < p.size()) {
        const char16_t c = p[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text is copied without its quotes; if the closing quote is absent, the rest
            // of the pattern counts as quoted.
            const size_t close = p.find(c, i + 1);
            const size_t stop = close == std::u16string::npos ? p.size() : close;
            out += p.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'\\') {
            // A backslash passes the next character through as it is, and one at the very end is
            // dropped.
            if (i + 1 < p.size())
                out += p[i + 1];
            i += 2;
            continue;
        }
        if (vx::nls::equalNoCase(std::u16string_view(p).substr(i, kAmPm.size()), kAmPm)) {
            out += kAmPm;
            i += kAmPm.size();
            continue;
        }
        // The designator ends the mask, so conversion stops here. That also drops the AM/PM
        // appended by localeTimePattern: h:mm tt AM/PM gives hh:mm AM/PM once.
        if (c == u't' && i + 1 < p.size() && p[i + 1] == u't') {
            out += kAmPm;
            break;
        }
        const char16_t u = static_cast<char16_t>(std::towupper(c));
        size_t run = 1;
        while (i + run < p.size() && std::towupper(p[i + run]) == u)
            ++run;
        switch (u) {
        case u'M':
            // M is ambiguous: after an hour it means minutes, before one it means the month. Only
            // a run of three gives a month name; a run of four falls back to the numeric month.
            if (hour) {
                if (run > 2)
                    return RF_PATTERN_ERROR;
                out += u"mm";
            } else if (run == 3) {
                out += u"mmm";
            } else if (run <= 4) {
                out += u"mm";
            } else {
                return RF_PATTERN_ERROR;
            }
            break;
        case u'D':
            // A run of three is kept as ddd, which ParseMask refuses in a mask with dates. A run
            // of four, like one or two, becomes the day number.
            if (run == 3)
                out += u"ddd";
            else if (run <= 4)
                out += u"dd";
            else
                return RF_PATTERN_ERROR;
            break;
        case u'Y':
            if (run == 2)
                out += u"yy";
            else if (run == 4)
                out += u"yyyy";
            else
                return RF_PATTERN_ERROR;
            break;
        case u'H':
            if (run > 2)
                return RF_PATTERN_ERROR;
            out += u"hh";
            hour = true;
            break;
        case u'S':
            if (run > 2)
                return RF_PATTERN_ERROR;
            out += u"ss";
            break;
        case u'F':
            if (run > kFractionMax)
                return RF_PATTERN_ERROR;
            out += std::u16string(run + 1, u'f');
            break;
        case u'A':
        case u'T':
            // An A or T that is not part of a recognised designator cannot be placed in a mask, so
            // the pattern fails.
            return RF_PATTERN_ERROR;
        default:
            out += p.substr(i, run);
            break;
        }
        i += run;
    }
    // The limit applies to the finished mask, whose length can differ from that of the pattern.
    return out.size() > kPatternMax ? RF_PATTERN_TOO_LONG : RF_PATTERN_OK;
}

// Null, empty and invalid masks all end in the standard mask of the kind, so the object has parsed
// cells either way. An overlong mask is cut before parsing.
RFDateTimeMask::RFDateTimeMask(RFEditMask&, const WCHAR* maskText, int kind)
    : kind_(kind), autoComplete_(emMaskLocale().autoCompleteDates)
{
    std::u16string text = maskText ? std::u16string(maskText) : std::u16string();
    if (text.size() > kMaskMax)
        text.resize(kMaskMax);
    if (ParseMask(text)) {
        // Takes the expanded text, so that a keyword such as [date] does not remain as the mask.
        text = resolved_;
    } else {
        text = kind == RF_MASK_DATE ? u"MM/DD/YYYY"
            : kind == RF_MASK_TIME  ? u"HH:MM:SS:FFF"
                                    : u"MM/DD/YYYY HH:MM:SS:FFF";
        ParseMask(text);
    }
    mask = text;
}

RFDateTimeMask::FieldPlace& RFDateTimeMask::Place(RFDateField field)
{
    return places_[static_cast<int>(field)];
}

const RFDateTimeMask::FieldPlace& RFDateTimeMask::Place(RFDateField field) const
{
    return places_[static_cast<int>(field)];
}

// Splits the mask into cells in one pass from left to right; some letters depend on what came
// before them, so field order matters. Returning false leaves the members as they were, which lets
// the constructor try again with a default.
bool RFDateTimeMask::ParseMask(const std::u16string& given)
{
    if (given.empty())
        return false;
    std::u16string text = given;
    // This view looks into text, so text must not be assigned before the last keyword comparison.
    const std::u16string_view view(text);
    const std::u16string date = profile(u"sShortDate", u"mm/dd/yy");
    if (kind_ == RF_MASK_DATE && vx::nls::equalNoCase(view, u"[date]")) {
        text = localeMask(date);
    } else if (kind_ == RF_MASK_TIME && vx::nls::equalNoCase(view, u"[time]")) {
        text = localeMask(localeTimePattern());
    } else if (kind_ == RF_MASK_DATETIME) {
        if (vx::nls::equalNoCase(view, u"[date] [time]") ||
            vx::nls::equalNoCase(view, u"[date][time]"))
            text = localeMask(date + u" " + localeTimePattern());
        else if (vx::nls::equalNoCase(view, u"[date]"))
            text = localeMask(date);
        else if (vx::nls::equalNoCase(view, u"[time]"))
            text = localeMask(localeTimePattern());
    }
    // An empty text here means that the locale's pattern did not convert.
    if (text.empty())
        return false;
    std::vector<Cell> cells;
    // Indexed by field value, with AmPm as the highest index; a field numbered above it would fall
    // outside the array.
    FieldPlace places[static_cast<int>(RFDateField::AmPm) + 1];
    bool ampm = false;
    bool hour = false;
    bool literal = false;
    size_t end = text.size();
    // The designator is recognised only as the last five characters, and not in a date mask.
    // Cutting it off here keeps its letters out of the run loop, where the M would be taken for a
    // field.
    if (kind_ != RF_MASK_DATE && text.size() >= kAmPm.size() &&
        vx::nls::equalNoCase(std::u16string_view(text).substr(text.size() - kAmPm.size()), kAmPm)) {
        ampm = true;
        end = text.size() - kAmPm.size();
    }
    for (size_t i = 0; i < end;) {
        const char16_t c = text[i];
        if (c == u'~') {
            // A tilde makes the next character a literal, so one with nothing behind it is an
            // error.
            if (i + 1 >= end)
                return false;
            cells.push_back({text[i + 1], RFDateField::None});
            literal = true;
            i += 2;
            continue;
        }
        const char16_t u = static_cast<char16_t>(std::towupper(c));
        size_t run = 1;
        while (i + run < end && std::towupper(text[i + run]) == u)
            ++run;
        RFDateField field = RFDateField::None;
        const bool dates = kind_ != RF_MASK_TIME;
        const bool times = kind_ != RF_MASK_DATE;
        bool ok = true;
        // Letters belonging to the other kind are plain literals: an H in a date mask is just
        // shown, and the run length rules do not apply to it.
        switch (u) {
        case u'Y':
            field = dates ? RFDateField::Year : RFDateField::None;
            ok = !dates || run == 2 || run == 4;
            break;
        case u'D':
            field = dates ? RFDateField::Day : RFDateField::None;
            ok = !dates || run == 2;
            break;
        case u'J':
            field = dates ? RFDateField::DayOfYear : RFDateField::None;
            ok = !dates || run == 3;
            break;
        case u'M':
            // In a datetime mask M means the month until an hour has been seen and minutes from
            // then on. MM/DD HH:MM therefore works, while a month behind the time is read as a
            // second minute field and refused. A time mask needs its hour first.
            if (times && (hour || !dates)) {
                field = RFDateField::Minute;
                ok = hour && run == 2;
            } else {
                field = run == 3 ? RFDateField::MonthName : RFDateField::Month;
                ok = run == 2 || run == 3;
            }
            break;
        case u'H':
            field = times ? RFDateField::Hour : RFDateField::None;
            ok = !times || run == 2;
            hour = hour || times;
            break;
        case u'S':
            field = times ? RFDateField::Second : RFDateField::None;
            // Seconds are accepted only behind minutes, and a fraction only behind seconds.
            ok = !times || (run == 2 && places[static_cast<int>(RFDateField::Minute)].length);
            break;
        case u'F':
            field = times ? RFDateField::Fraction : RFDateField::None;
            ok = !times ||
                (run <= kFractionMax && places[static_cast<int>(RFDateField::Second)].length);
            break;
        default:
            break;
        }
        if (!ok)
            return false;
        if (field == RFDateField::None) {
            for (size_t k = 0; k < run; ++k)
                cells.push_back({text[i + k], RFDateField::None});
            literal = true;
        } else {
            // Both month forms share the Month place, so a mask with MM and MMM is refused as a
            // repeated field. A name is entered under MonthName as well.
            FieldPlace& place = places[static_cast<int>(
                field == RFDateField::MonthName ? RFDateField::Month : field)];
            if (place.length)
                return false;  // a field once
            // Positions count shown characters, not mask characters. In ~D-DD the tilde takes no
            // cell, so the day field starts at 2 although its letters start at 3.
            place.position = static_cast<int>(cells.size());
            place.length = static_cast<int>(run);
            if (field == RFDateField::MonthName)
                places[static_cast<int>(RFDateField::MonthName)] = place;
            for (size_t k = 0; k < run; ++k)
                cells.push_back({text[i + k], field});
        }
        i += run;
    }
    const auto has = [&](RFDateField f) { return places[static_cast<int>(f)].length > 0; };
    // A date mask needs at least a year or a month; a day alone is not enough. A datetime mask may
    // instead have an hour with minutes.
    const bool dateOk = has(RFDateField::Year) || has(RFDateField::Month);
    const bool timeOk = has(RFDateField::Hour) && has(RFDateField::Minute);
    if ((kind_ == RF_MASK_DATE && !dateOk) || (kind_ == RF_MASK_DATETIME && !dateOk && !timeOk))
        return false;
    if (ampm) {
        places[static_cast<int>(RFDateField::AmPm)] = {
            static_cast<int>(cells.size()), static_cast<int>(kAmPm.size())};
        for (char16_t c : kAmPm)
            cells.push_back({c, RFDateField::AmPm});
    }
    // All checks have passed, so the results are stored together and the cells and places cannot
    // disagree.
    cells_ = std::move(cells);
    resolved_ = text;
    std::copy(std::begin(places), std::end(places), std::begin(places_));
    ampm_ = ampm;
    literals = literal;
    return true;
}

bool RFDateTimeMask::IsPlaceholder(WCHAR c) const
{
    switch (std::towupper(c)) {
    case u'D':
    case u'F':
    case u'H':
    case u'J':
    case u'M':
    case u'S':
    case u'Y':
        return true;
    // A and P stand for the designator and are ordinary characters in a mask without one.
    case u'A':
    case u'P':
        return ampm_;
    default:
        return false;
    }
}

RFDateField RFDateTimeMask::FieldAt(int position) const
{
    if (position < 0)
        return RFDateField::None;
    // Tested before the mask length, because the locale's designator may be longer than the five
    // cells of AM/PM. Each position from its start onwards belongs to it.
    if (ampm_ && position >= Place(RFDateField::AmPm).position)
        return RFDateField::AmPm;
    if (position >= MaskLength())
        return RFDateField::None;
    return cells_[static_cast<size_t>(position)].field;
}

bool RFDateTimeMask::IsInput(int position) const
{
    const RFDateField field = FieldAt(position);
    // One letter chooses the whole designator, so only its first position takes input.
    if (field == RFDateField::AmPm)
        return position == Place(RFDateField::AmPm).position;
    return field != RFDateField::None;
}

int RFDateTimeMask::FieldStart(int position) const
{
    const RFDateField field = FieldAt(position);
    // A literal belongs to no field and counts as its own start.
    if (field == RFDateField::None)
        return position;
    return Place(field).position;
}

WCHAR RFDateTimeMask::MaskCharAt(const std::u16string&, int position) const
{
    if (ampm_ && position >= Place(RFDateField::AmPm).position)
        return position == Place(RFDateField::AmPm).position ? u'A' : 0;
    if (position < 0 || position >= MaskLength())
        return 0;
    return cells_[static_cast<size_t>(position)].ch;
}

// Builds the full field text for a value, and also sets object.home to the first field's position.
// A value of another type, or one without a date or time, shows zeros, blanks for a month name, or
// 001 for the day of the year.
std::u16string RFDateTimeMask::FormatValue(RFEditMask& object, const RFMaskValue& given)
{
    const ShDateTime* v = std::get_if<ShDateTime>(&given);
    const ShDateTime value = v ? *v : rfEmptyDateTime();
    const bool date = value.year != DT_NO_DATE;
    const bool time = value.hour != DT_NO_TIME;
    const RFMaskLocale& locale = emMaskLocale();
    std::u16string out;
    out.reserve(static_cast<size_t>(MaskLength()) + RF_MASK_DESIGNATOR_MAX);
    int home = -1;
    for (int i = 0; i < MaskLength();) {
        const Cell& cell = cells_[static_cast<size_t>(i)];
        if (cell.field == RFDateField::None) {
            out += cell.ch;
            ++i;
            continue;
        }
        if (home < 0)
            home = static_cast<int>(out.size());
        const FieldPlace& place = Place(cell.field);
        switch (cell.field) {
        case RFDateField::Day:
            out += date ? digits(value.day, 2) : u"00";
            break;
        case RFDateField::Month:
            out += date && value.month < kMonths ? digits(value.month + 1u, 2) : u"00";
            break;
        case RFDateField::MonthName:
            out += date && value.month < kMonths ? kMonthNames[value.month] : u"   ";
            break;
        case RFDateField::Year: {
            if (!date) {
                out += std::u16string(static_cast<size_t>(place.length), u'0');
                break;
            }
            const int year = realYear(value.year, TwoDigitYear());
            // Years before 0 are shown as 0000, since the digits are unsigned.
            const std::u16string four = digits(static_cast<unsigned>(std::max(0, year)), 4);
            out += TwoDigitYear() ? four.substr(four.size() - 2) : four;
            break;
        }
        case RFDateField::DayOfYear:
            out += date
                ? digits(static_cast<unsigned>(dtDayOfYear(
                             realYear(value.year, TwoDigitYear()), value.month + 1, value.day)),
                      3)
                : u"001";
            break;
        case RFDateField::Hour: {
            unsigned hour = time ? value.hour : 0;
            // Converts to the 12-hour clock: 0 becomes 12, 13 becomes 1, and 12 stays 12.
            if (ampm_ && time) {
                if (hour > kHalfDay)
                    hour -= kHalfDay;
                else if (hour == 0)
                    hour = kHalfDay;
            }
            out += digits(hour, 2);
            break;
        }
        case RFDateField::Minute:
            out += time ? digits(value.minute, 2) : u"00";
            break;
        case RFDateField::Second:
            out += time ? digits(value.second, 2) : u"00";
            break;
        case RFDateField::Fraction:
            // The fraction is cut, not rounded: 123456 microseconds show as 123 in a field of
            // three.
            out += (time ? digits(value.microseconds, kMicroDigits) : u"000000")
                       .substr(0, static_cast<size_t>(place.length));
            break;
        case RFDateField::AmPm:
            out += !time || value.hour < kHalfDay ? locale.am : locale.pm;
            // The designator is written once in the locale's own length, so the loop ends here
            // instead of moving on by the mask's five cells.
            i = MaskLength();
            continue;
        default:
            break;
        }
        i += place.length;
    }
    object.home = std::max(home, 0);
    // With a code table the formatted text serves as the data value to look up; if the table has
    // no entry for it, the plain text is shown.
    if (codeTableFlag && codeTable)
        if (auto display = codeTable->DisplayForData(out))
            return *display;
    return out;
}

// Reads a text by the mask's positions first and hands it to the free parser if it does not fit.
// An empty optional means that neither could read it, while an empty or blank text is a success
// with an empty value.
std::optional<ShDateTime> RFDateTimeMask::ParseDateText(const std::u16string& text) const
{
    ShDateTime value = rfEmptyDateTime();
    if (text.empty())
        return value;
    const RFMaskLocale& locale = emMaskLocale();
    // With the designator the text may be longer or shorter than the mask,
    // but it holds every field in front of the designator.
    const int length = static_cast<int>(text.size());
    bool fits = length == MaskLength() || (ampm_ && length >= Place(RFDateField::AmPm).position);
    int dayOfYear = -1;
    for (int i = 0; fits && i < MaskLength();) {
        const RFDateField field = cells_[static_cast<size_t>(i)].field;
        // Literals are skipped without being compared, so 12-31-2024 is read by the mask
        // MM/DD/YYYY.
        if (field == RFDateField::None) {
            ++i;
            continue;
        }
        if (field == RFDateField::AmPm)
            break;
        const FieldPlace& place = Place(field);
        const std::u16string part =
            text.substr(static_cast<size_t>(i), static_cast<size_t>(place.length));
        i += place.length;
        if (field == RFDateField::MonthName) {
            int found = -1;
            for (int m = 0; m < kMonths; ++m)
                if (vx::nls::equalNoCase(part, kMonthNames[m]))
                    found = m;
            // An unknown month name makes the whole value empty at once; the free parser is not
            // tried.
            if (found < 0)
                return rfEmptyDateTime();
            value.month = static_cast<uint8_t>(found);
            if (value.year == DT_NO_DATE)
                value.year = 0;
            continue;
        }
        // Each field is its digits and within its range; anything else is
        // read as free text below.
        if (field != RFDateField::Fraction && !allDigits(part)) {
            fits = false;
            break;
        }
        const int n = field == RFDateField::Fraction ? 0 : number(part);
        switch (field) {
        case RFDateField::Day:
            // Day 00 is let through here, and the day is not compared with the length of its
            // month.
            fits = n <= 31;
            value.day = static_cast<uint8_t>(n);
            break;
        case RFDateField::Month:
            fits = n >= 1 && n <= kMonths;
            value.month = static_cast<uint8_t>(n - 1);
            break;
        case RFDateField::Year:
            if (place.length == 2) {
                // Two-digit years are stored less 1900 as well: 24 becomes 124 for 2024, and 75
                // stays 75 for 1975.
                value.year = static_cast<int16_t>(n < kCenturySplit ? kTwoDigitOffset + n : n);
            } else {
                // A year of 0000 means no date unless dates are completed, in which case GetValue
                // decides later.
                if (n == 0 && !autoComplete_)
                    return rfEmptyDateTime();
                value.year = static_cast<int16_t>(n - kYearBase);
            }
            break;
        case RFDateField::DayOfYear:
            fits = n <= 366;
            dayOfYear = n;
            break;
        case RFDateField::Hour:
            fits = ampm_ ? n <= kHalfDay : n <= 23;
            value.hour = static_cast<uint8_t>(n);
            break;
        case RFDateField::Minute:
            fits = n <= 59;
            value.minute = static_cast<uint8_t>(n);
            break;
        case RFDateField::Second:
            fits = n <= 59;
            value.second = static_cast<uint8_t>(n);
            break;
        case RFDateField::Fraction: {
            uint32_t micro = 0;
            int count = 0;
            // Reads up to the first non-digit and scales to microseconds, so a typed 5 means
            // 500000 and not 5.
            for (char16_t c : part) {
                if (c < u'0' || c > u'9')
                    break;
                micro = micro * 10 + static_cast<uint32_t>(c - u'0');
                ++count;
            }
            for (; count < kMicroDigits; ++count)
                micro *= 10;
            value.microseconds = micro;
            break;
        }
        default:
            break;
        }
        // A mask may have no year field or have it last. Setting 0 marks the date as present, and
        // a year field further on replaces it.
        if (value.year == DT_NO_DATE &&
            (field == RFDateField::Day || field == RFDateField::Month ||
                field == RFDateField::DayOfYear))
            value.year = 0;
        if (value.hour == DT_NO_TIME &&
            (field == RFDateField::Minute || field == RFDateField::Second ||
                field == RFDateField::Fraction))
            value.hour = 0;
    }
    if (fits) {
        // The day of the year can be resolved only now, as the year may stand behind it in the
        // mask. Day 60 of 2024 loses 31 for January and leaves 29 February; 0 counts as 1.
        if (dayOfYear >= 0 && value.year != DT_NO_DATE) {
            const int year = realYear(value.year, TwoDigitYear());
            int left = std::max(dayOfYear, 1);
            int month = 1;
            while (month < kMonths && left > dtDaysInMonth(year, month))
                left -= dtDaysInMonth(year, month++);
            value.month = static_cast<uint8_t>(month - 1);
            value.day = static_cast<uint8_t>(left);
        }
        // Only the PM text is looked for; anything else counts as AM. So 12 AM becomes hour 0, 12
        // PM stays 12 and 1 PM becomes 13.
        if (ampm_ && value.hour != DT_NO_TIME) {
            const int at = Place(RFDateField::AmPm).position;
            const bool pm = static_cast<int>(text.size()) > at &&
                vx::nls::equalNoCase(
                    std::u16string_view(text).substr(static_cast<size_t>(at)), locale.pm);
            if (pm && value.hour < kHalfDay)
                value.hour = static_cast<uint8_t>(value.hour + kHalfDay);
            else if (!pm && value.hour == kHalfDay)
                value.hour = 0;
        }
        return value;
    }
    // The blank template (zeros in every field) is no value, whatever the
    // free parser would make of it.
    if (static_cast<int>(text.size()) == MaskLength() && BlankFrom(text, 0))
        return rfEmptyDateTime();
    ShDateTime parsed = rfEmptyDateTime();
    const int kind = kind_ == RF_MASK_DATE ? DT_KIND_DATE
        : kind_ == RF_MASK_TIME            ? DT_KIND_TIME
                                           : DT_KIND_DATETIME;
    if (dtParse(&parsed, text.c_str(), kind) != DT_OK)
        return std::nullopt;
    return parsed;
}

// True when only zeros, spaces and common separators stand from the given position up to the
// designator. A midnight of 00:00 therefore counts as blank too, and callers must allow for that.
bool RFDateTimeMask::BlankFrom(const std::u16string& text, int from) const
{
    const int stop = ampm_
        ? std::min<int>(Place(RFDateField::AmPm).position, static_cast<int>(text.size()))
        : static_cast<int>(text.size());
    for (int i = std::max(from, 0); i < stop; ++i)
        if (std::u16string_view(u"0 -./:").find(text[static_cast<size_t>(i)]) ==
            std::u16string_view::npos)
            return false;
    return true;
}

// Turns the shown text into the object's value, where a default RFMaskValue means none. With
// autoComplete_ set, absent parts are filled in; otherwise they come back as zeros.
RFMaskValue RFDateTimeMask::GetValue(RFEditMask& object)
{
    std::u16string text = object.ReadText();
    // Undoes the lookup of FormatValue, so that the parser sees the data text and not the display
    // text.
    if (codeTableFlag && codeTable)
        if (auto data = codeTable->DataForDisplay(text))
            text = *data;
    ShDateTime value = ParseDateText(text).value_or(rfEmptyDateTime());
    const bool blank = BlankFrom(text, 0);
    const bool date = value.year != DT_NO_DATE;
    const bool time = value.hour != DT_NO_TIME;
    if (autoComplete_) {
        if (kind_ == RF_MASK_DATE) {
            if (blank)
                return RFMaskValue();
            if (date && value.year == 0 && value.month == 0 && value.day == 0)
                value.day = 1;
            // A four-digit year of 0000 is stored as -1900 and counts as no date.
            if (!date || (Place(RFDateField::Year).length == 4 && value.year == -kYearBase))
                return RFMaskValue();
        } else if (kind_ == RF_MASK_TIME) {
            // On the 24-hour clock 00:00 is a valid midnight. With a designator midnight shows as
            // 12, so zeros can only be the empty template.
            if ((blank && ampm_) || !time)
                return RFMaskValue();
        } else {
            if (blank && (date || ampm_))
                return RFMaskValue();
            // A datetime with only a time gets 1 January 1900, and below, one with only a date
            // gets midnight.
            if (!date && time) {
                value.year = 0;
                value.month = 0;
                value.day = 1;
            } else if (!date && !time) {
                return RFMaskValue();
            } else if (!time) {
                value.hour = value.minute = value.second = 0;
                value.microseconds = 0;
            }
        }
        // Makes a usable date of a day left at 00: 05/00/2024 gives 1 May.
        if (kind_ != RF_MASK_TIME && value.year != DT_NO_DATE && value.day == 0)
            value.day = 1;
        return value;
    }
    // Without completion an absent date is returned as year 0, which is -1900 in the stored form,
    // and not as no value.
    if (!date)
        value.year = static_cast<int16_t>(-kYearBase);
    if (kind_ == RF_MASK_DATETIME) {
        if (blank)
            return RFMaskValue();
        if (!time) {
            value.hour = value.minute = value.second = 0;
            value.microseconds = 0;
        }
    }
    return value;
}

std::u16string RFDateTimeMask::GetText(RFEditMask& object) { return object.ReadText(); }

void RFDateTimeMask::Show(RFEditMask& object, const std::u16string& text, bool margin)
{
    if (margin)
        object.ApplyButtonMargin();
    object.WriteText(text);
    // The caret ends at home after each write, so callers that need it elsewhere must restore it
    // afterwards, as StepField does.
    object.CaretHome();
}

// Shows the empty template for an unreadable text but returns 0, so the caller can tell it from an
// empty or null text, which returns 1.
int RFDateTimeMask::SetFromText(RFEditMask& object, const WCHAR* text)
{
    const auto value = ParseDateText(text ? std::u16string(text) : std::u16string());
    const std::u16string shown =
        FormatValue(object, value ? RFMaskValue(*value) : RFMaskValue(rfEmptyDateTime()));
    Show(object, shown, true);
    return value.has_value();
}

int RFDateTimeMask::SetFromValue(RFEditMask& object, const RFMaskValue& value)
{
    Show(object, FormatValue(object, value), false);
    return 1;
}

int RFDateTimeMask::TakePaste(RFEditMask& object, const std::u16string& candidate)
{
    // The extra room is for a locale designator longer than the one in the mask.
    if (static_cast<int>(candidate.size()) > MaskLength() + (ampm_ ? RF_MASK_DESIGNATOR_MAX : 0))
        return 0;
    if (!rfMaskPasteable(candidate))
        return 0;
    const auto value = ParseDateText(candidate);
    // Unlike SetFromText, an unreadable paste leaves the field as it was.
    if (!value)
        return 0;
    SetFromValue(object, *value);
    return 1;
}

// Strictly later, so equal values give 0. A half that either value lacks is not compared.
int RFDateTimeMask::Later(const ShDateTime& a, const ShDateTime& b) const
{
    auto dateKey = [](const ShDateTime& v) {
        // Months stay below 16 and days below 32, so the three parts order correctly as one
        // number: 15 March 2024 is (124 * 16 + 2) * 32 + 15 = 63567.
        return (static_cast<long>(v.year) * 16 + v.month) * 32 + v.day;
    };
    auto timeKey = [](const ShDateTime& v) {
        // A day has 86400000000 microseconds, more than 32 bits hold, hence the wide type.
        return ((static_cast<long long>(v.hour) * 60 + v.minute) * 60 + v.second) * 1000000 +
            v.microseconds;
    };
    const bool dates = a.year != DT_NO_DATE && b.year != DT_NO_DATE;
    const bool times = a.hour != DT_NO_TIME && b.hour != DT_NO_TIME;
    if (kind_ == RF_MASK_DATE)
        return dates && dateKey(a) > dateKey(b);
    if (kind_ == RF_MASK_TIME)
        return times && timeKey(a) > timeKey(b);
    // The time decides only when the dates are equal or one of them is absent.
    if (dates && dateKey(a) != dateKey(b))
        return dateKey(a) > dateKey(b);
    return times && timeKey(a) > timeKey(b);
}
