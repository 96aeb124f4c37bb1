/*
 * Answers queries for locale values, calendar values and date or time pictures from the carried
 * locale tables. A query first turns its LCID into a LocaleData with resolve(), which replaces the
 * default ids by one of two process-wide atomics. It then finds the text for the requested type
 * and hands it over as a terminated string, as a binary number or picture by picture through a
 * callback. The two vxSet functions change the atomics, so later queries for a default id see the
 * new locale.
 */
#include "platform/nls/locale_info.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/nls/case_fold.h"
#include "platform/nls/locale_data.h"

namespace {

using vx::nls::LocaleData;

constexpr LCID kEnglishUs = 0x0409;
constexpr LCID kCustomDefault = 0x0C00;
// The same year stands as text in calendarText(); the two must change together, or the number and
// text forms of CAL_ITWODIGITYEARMAX would differ.
constexpr DWORD kTwoDigitYearMax = 2029;

// Atomic so that any thread may read or change a default without a lock. They start as 1033 and
// afterwards take only ids that setDefault() found in the tables.
std::atomic<LCID> g_userLocale{kEnglishUs};
std::atomic<LCID> g_systemLocale{kEnglishUs};

// The carried locale that an LCID names (defaults resolved, a language
// without country taken as its carried country), or null.
const LocaleData* resolve(LCID locale)
{
    if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_NEUTRAL || locale == kCustomDefault)
        locale = g_userLocale.load();
    else if (locale == LOCALE_SYSTEM_DEFAULT)
        locale = g_systemLocale.load();
    // LANGIDFROMLCID keeps just the low 16 bits, so without this test an id with higher bits set
    // would pass for the plain locale.
    if (locale >> 16)
        return nullptr;
    LANGID lang = LANGIDFROMLCID(locale);
    // A language without country gets the default sublanguage 1: 0x0009 becomes 0x0409 (1033) and
    // 0x0007 becomes 0x0407 (1031).
    if (SUBLANGID(lang) == 0)
        lang = MAKELANGID(PRIMARYLANGID(lang), SUBLANG_DEFAULT);
    return vx::nls::localeData(lang);
}

// Decides which types may be asked for with LOCALE_RETURN_NUMBER. A type missing from the list is
// still available as text, but a request for its number fails with ERROR_INVALID_FLAGS.
bool isNumeric(LCTYPE type)
{
    static const LCTYPE numeric[] = {LOCALE_ILANGUAGE, LOCALE_ICOUNTRY, LOCALE_IDEFAULTLANGUAGE,
        LOCALE_IDEFAULTCOUNTRY, LOCALE_IDEFAULTCODEPAGE, LOCALE_IMEASURE, LOCALE_IDIGITS,
        LOCALE_ILZERO, LOCALE_ICURRDIGITS, LOCALE_IINTLCURRDIGITS, LOCALE_ICURRENCY,
        LOCALE_INEGCURR, LOCALE_IDATE, LOCALE_ILDATE, LOCALE_ITIME, LOCALE_ICENTURY, LOCALE_ITLZERO,
        LOCALE_IDAYLZERO, LOCALE_IMONLZERO, LOCALE_IPOSSIGNPOSN, LOCALE_INEGSIGNPOSN,
        LOCALE_IPOSSYMPRECEDES, LOCALE_IPOSSEPBYSPACE, LOCALE_INEGSYMPRECEDES,
        LOCALE_INEGSEPBYSPACE, LOCALE_IDEFAULTANSICODEPAGE, LOCALE_ITIMEMARKPOSN,
        LOCALE_ICALENDARTYPE, LOCALE_IPAPERSIZE, LOCALE_IOPTIONALCALENDAR, LOCALE_IFIRSTDAYOFWEEK,
        LOCALE_IFIRSTWEEKOFYEAR, LOCALE_INEGNUMBER, LOCALE_IDEFAULTMACCODEPAGE};
    for (LCTYPE t : numeric) {
        if (t == type)
            return true;
    }
    return false;
}

// Reads digits up to the first character that is none in the given base, so an empty text gives 0.
// Hex letters count in upper case only. "0409" in base 16 runs through 0, 4, 64 and ends at 1033.
DWORD parseNumber(std::u16string_view text, int base)
{
    DWORD value = 0;
    for (char16_t c : text) {
        int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        if (digit < 0 || digit >= base)
            break;
        value = value * static_cast<DWORD>(base) + static_cast<DWORD>(digit);
    }
    return value;
}

int fail(DWORD code)
{
    SetLastError(code);
    return 0;
}

// Hands a text with its terminator to the caller by the buffer-size rules.
int deliver(std::u16string_view text, LPWSTR out, int capacity)
{
    if (capacity < 0 || (capacity > 0 && !out))
        return fail(ERROR_INVALID_PARAMETER);
    // The terminator counts towards the size, so a text of one character needs a capacity of 2.
    int size = static_cast<int>(text.size()) + 1;
    if (capacity == 0)
        return size;
    if (size > capacity)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    text.copy(out, text.size());
    out[text.size()] = 0;
    return size;
}

int deliverNumber(DWORD value, LPWSTR out, int capacity)
{
    if (capacity < 0 || (capacity > 0 && !out))
        return fail(ERROR_INVALID_PARAMETER);
    // The number is handed over in binary, not as digits, and capacity is counted in 16-bit units:
    // a DWORD takes 4 / 2 = 2 of them. No terminator follows. memcpy is used because the caller's
    // buffer need not be aligned for a DWORD.
    constexpr int size = sizeof(DWORD) / sizeof(WCHAR);
    if (capacity == 0)
        return size;
    if (capacity < size)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, &value, sizeof value);
    return size;
}

// The text of a calendar type, or null for a type the calendar lacks.
const char16_t* calendarText(
    const LocaleData& locale, CALID calendar, CALTYPE type, std::u16string& scratch)
{
    // The calendar number and the year limit are not read from the locale tables, so their text is
    // put into `scratch`. The returned pointer may point into it, and the caller must keep it
    // alive and unchanged while the text is in use.
    if (type == CAL_ICALINTVALUE) {
        scratch = calendar == CAL_GREGORIAN_US ? u"2" : u"1";
        return scratch.c_str();
    }
    if (type == CAL_ITWODIGITYEARMAX) {
        scratch = u"2029";
        return scratch.c_str();
    }
    if (type == CAL_SCALNAME)
        return locale.calendarName;
    if (type == CAL_SSHORTDATE)
        return locale.shortDates.front();
    if (type == CAL_SLONGDATE)
        return locale.longDates.front();
    if (type == CAL_SYEARMONTH)
        return locale.yearMonths.front();
    // Calendar and locale types number the days in the same order, so the offset carries over:
    // CAL_SDAYNAME1 + 2 is looked up as LOCALE_SDAYNAME1 + 2. The month names below work alike.
    if (type >= CAL_SDAYNAME1 && type < CAL_SDAYNAME1 + 7)
        return vx::nls::localeText(locale, LOCALE_SDAYNAME1 + (type - CAL_SDAYNAME1));
    if (type >= CAL_SABBREVDAYNAME1 && type < CAL_SABBREVDAYNAME1 + 7)
        return vx::nls::localeText(locale, LOCALE_SABBREVDAYNAME1 + (type - CAL_SABBREVDAYNAME1));
    if (type >= CAL_SMONTHNAME1 && type < CAL_SMONTHNAME13)
        return vx::nls::localeText(locale, LOCALE_SMONTHNAME1 + (type - CAL_SMONTHNAME1));
    // Looked up by itself because LOCALE_SMONTHNAME13 does not directly follow the twelfth month's
    // value, so the offset rule would miss it.
    if (type == CAL_SMONTHNAME13)
        return vx::nls::localeText(locale, LOCALE_SMONTHNAME13);
    if (type >= CAL_SABBREVMONTHNAME1 && type < CAL_SABBREVMONTHNAME13)
        return vx::nls::localeText(
            locale, LOCALE_SABBREVMONTHNAME1 + (type - CAL_SABBREVMONTHNAME1));
    if (type == CAL_SABBREVMONTHNAME13)
        return vx::nls::localeText(locale, LOCALE_SABBREVMONTHNAME13);
    if (type >= CAL_SSHORTESTDAYNAME1 && type < CAL_SSHORTESTDAYNAME1 + 7)
        return locale.shortestDayNames[type - CAL_SSHORTESTDAYNAME1];
    return nullptr;
}

// Hands each picture to the callback, in a buffer of its own, until the
// callback answers FALSE.
BOOL enumerate(std::span<const char16_t* const> pictures, BOOL (*callback)(LPWSTR))
{
    for (const char16_t* picture : pictures) {
        // The callback takes a writable pointer, and the copy keeps its changes out of the shared
        // tables. The copy is gone after the call, so a callback must duplicate what it wants to
        // keep.
        std::u16string copy(picture);
        if (!callback(copy.data()))
            break;
    }
    // Stopping early is the callback's choice and not a failure, so the answer is TRUE either way.
    return TRUE;
}

// Answers the previous default, or 0 with the slot unchanged. The id is looked up as given,
// without resolve(), so a default id or a bare language is refused; a stored id is therefore
// specific, and resolve() needs to replace a default only once.
LCID setDefault(std::atomic<LCID>& slot, LCID locale)
{
    if (locale >> 16 || !vx::nls::localeData(locale))
        return 0;
    return slot.exchange(locale);
}

}  // namespace

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData)
{
    const LocaleData* locale = resolve(Locale);
    if (!locale)
        return fail(ERROR_INVALID_PARAMETER);
    const bool asNumber = (LCType & LOCALE_RETURN_NUMBER) != 0;
    // These flags do not change which value is meant, so they are removed before the lookup; the
    // number flag has been noted above.
    LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    const char16_t* text = vx::nls::localeText(*locale, type);
    if (!text || (asNumber && !isNumeric(type)))
        return fail(ERROR_INVALID_FLAGS);
    if (asNumber) {
        // The two language ids are read as hex digits, the other numbers as decimal: "0407" gives
        // 1031, not 407.
        int base = type == LOCALE_ILANGUAGE || type == LOCALE_IDEFAULTLANGUAGE ? 16 : 10;
        return deliverNumber(parseNumber(text, base), lpLCData, cchData);
    }
    return deliver(text, lpLCData, cchData);
}

int GetCalendarInfoW(
    LCID Locale, CALID Calendar, CALTYPE CalType, LPWSTR lpCalData, int cchData, LPDWORD lpValue)
{
    const LocaleData* locale = resolve(Locale);
    if (!locale || (Calendar != CAL_GREGORIAN && Calendar != CAL_GREGORIAN_US))
        return fail(ERROR_INVALID_PARAMETER);
    const bool asNumber = (CalType & CAL_RETURN_NUMBER) != 0;
    CALTYPE type = CalType & ~(CAL_NOUSEROVERRIDE | CAL_USE_CP_ACP | CAL_RETURN_NUMBER);
    // A number goes out through lpValue alone, so the text buffer must be null and its size 0. The
    // result is then 2, the size of a DWORD in 16-bit units. Without the flag lpValue is not
    // touched.
    if (asNumber) {
        if (type != CAL_ICALINTVALUE && type != CAL_ITWODIGITYEARMAX)
            return fail(ERROR_INVALID_FLAGS);
        if (!lpValue || lpCalData || cchData != 0)
            return fail(ERROR_INVALID_PARAMETER);
        *lpValue = type == CAL_ITWODIGITYEARMAX ? kTwoDigitYearMax : Calendar;
        return sizeof(DWORD) / sizeof(WCHAR);
    }
    // Must live until deliver() has copied the text, which may lie inside it.
    std::u16string scratch;
    const char16_t* text = calendarText(*locale, Calendar, type, scratch);
    if (!text)
        return fail(ERROR_INVALID_FLAGS);
    return deliver(text, lpCalData, cchData);
}

BOOL EnumCalendarInfoW(
    CALINFO_ENUMPROCW lpCalInfoEnumProc, LCID Locale, CALID Calendar, CALTYPE CalType)
{
    const LocaleData* locale = resolve(Locale);
    if (!lpCalInfoEnumProc || !locale ||
        (Calendar != CAL_GREGORIAN && Calendar != CAL_GREGORIAN_US &&
            Calendar != ENUM_ALL_CALENDARS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Both supported calendars share the locale's names and pictures, so asking for all of them is
    // answered once, as the Gregorian one; CAL_ICALINTVALUE then gives just "1".
    CALID calendar = Calendar == ENUM_ALL_CALENDARS ? CAL_GREGORIAN : Calendar;
    // CAL_RETURN_NUMBER is left in, since a callback receives text only; the type then matches
    // nothing and the call fails with ERROR_INVALID_FLAGS.
    CALTYPE type = CalType & ~(CAL_NOUSEROVERRIDE | CAL_USE_CP_ACP);
    if (type == CAL_SSHORTDATE)
        return enumerate(locale->shortDates, lpCalInfoEnumProc);
    if (type == CAL_SLONGDATE)
        return enumerate(locale->longDates, lpCalInfoEnumProc);
    if (type == CAL_SYEARMONTH)
        return enumerate(locale->yearMonths, lpCalInfoEnumProc);
    std::u16string scratch;
    const char16_t* text = calendarText(*locale, calendar, type, scratch);
    if (!text) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    // Types with a single value are wrapped as a list of one, so the callback gets its own
    // writable copy here too.
    const char16_t* one[] = {text};
    return enumerate(one, lpCalInfoEnumProc);
}

BOOL EnumTimeFormatsW(TIMEFMT_ENUMPROCW lpTimeFmtEnumProc, LCID Locale, DWORD dwFlags)
{
    const LocaleData* locale = resolve(Locale);
    if (!lpTimeFmtEnumProc || !locale) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Refused before the callback has run, so a failed call has handed out nothing.
    if (dwFlags != 0 && dwFlags != TIME_NOSECONDS) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    return enumerate(
        dwFlags == TIME_NOSECONDS ? locale->shortTimes : locale->times, lpTimeFmtEnumProc);
}

BOOL EnumDateFormatsW(DATEFMT_ENUMPROCW lpDateFmtEnumProc, LCID Locale, DWORD dwFlags)
{
    const LocaleData* locale = resolve(Locale);
    if (!lpDateFmtEnumProc || !locale) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Exactly one kind of picture per call: 0 or a combination of flags ends in the default
    // branch.
    switch (dwFlags) {
    case DATE_SHORTDATE:
        return enumerate(locale->shortDates, lpDateFmtEnumProc);
    case DATE_LONGDATE:
        return enumerate(locale->longDates, lpDateFmtEnumProc);
    case DATE_YEARMONTH:
        return enumerate(locale->yearMonths, lpDateFmtEnumProc);
    default:
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
}

LCID GetUserDefaultLCID() { return g_userLocale.load(); }

LCID GetSystemDefaultLCID() { return g_systemLocale.load(); }

LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(g_userLocale.load()); }

LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(g_systemLocale.load()); }

// There is no locale per thread; a change of the user default shows here at once.
LCID GetThreadLocale() { return g_userLocale.load(); }

LCID vxSetUserDefaultLocale(LCID locale) { return setDefault(g_userLocale, locale); }

LCID vxSetSystemDefaultLocale(LCID locale) { return setDefault(g_systemLocale, locale); }

namespace vx::nls {

// The value of one international setting for the current user default locale, or nullopt for a key
// not in the table. The locale is resolved anew on each call, so a changed default takes effect
// with the next one. The result is a copy that the caller owns.
std::optional<std::u16string> intlSetting(std::u16string_view key)
{
    static const struct {
        const char16_t* key;
        LCTYPE type;
    } kIntl[] = {
        {u"sLanguage", LOCALE_SABBREVLANGNAME},
        {u"sCountry", LOCALE_SCOUNTRY},
        {u"iCountry", LOCALE_ICOUNTRY},
        {u"sList", LOCALE_SLIST},
        {u"iMeasure", LOCALE_IMEASURE},
        {u"iPaperSize", LOCALE_IPAPERSIZE},
        {u"sDecimal", LOCALE_SDECIMAL},
        {u"sThousand", LOCALE_STHOUSAND},
        {u"sGrouping", LOCALE_SGROUPING},
        {u"iDigits", LOCALE_IDIGITS},
        {u"iLZero", LOCALE_ILZERO},
        {u"iNegNumber", LOCALE_INEGNUMBER},
        {u"sNativeDigits", LOCALE_SNATIVEDIGITS},
        {u"sPositiveSign", LOCALE_SPOSITIVESIGN},
        {u"sNegativeSign", LOCALE_SNEGATIVESIGN},
        {u"sCurrency", LOCALE_SCURRENCY},
        {u"sMonDecimalSep", LOCALE_SMONDECIMALSEP},
        {u"sMonThousandSep", LOCALE_SMONTHOUSANDSEP},
        {u"sMonGrouping", LOCALE_SMONGROUPING},
        {u"iCurrDigits", LOCALE_ICURRDIGITS},
        {u"iCurrency", LOCALE_ICURRENCY},
        {u"iNegCurr", LOCALE_INEGCURR},
        {u"sDate", LOCALE_SDATE},
        {u"sTime", LOCALE_STIME},
        {u"sShortDate", LOCALE_SSHORTDATE},
        {u"sLongDate", LOCALE_SLONGDATE},
        {u"sYearMonth", LOCALE_SYEARMONTH},
        {u"sTimeFormat", LOCALE_STIMEFORMAT},
        {u"sShortTime", LOCALE_SSHORTTIME},
        {u"iDate", LOCALE_IDATE},
        {u"iTime", LOCALE_ITIME},
        {u"iTLZero", LOCALE_ITLZERO},
        {u"iTimePrefix", LOCALE_ITIMEMARKPOSN},
        {u"s1159", LOCALE_S1159},
        {u"s2359", LOCALE_S2359},
        {u"iCalendarType", LOCALE_ICALENDARTYPE},
        {u"iFirstDayOfWeek", LOCALE_IFIRSTDAYOFWEEK},
        {u"iFirstWeekOfYear", LOCALE_IFIRSTWEEKOFYEAR},
        {u"LocaleName", LOCALE_SNAME},
    };
    const LocaleData* locale = resolve(LOCALE_USER_DEFAULT);
    if (!locale)
        return std::nullopt;
    for (const auto& entry : kIntl) {
        // Keys match in any letter case, so "SDECIMAL" finds the sDecimal entry.
        if (equalNoCase(entry.key, key)) {
            const char16_t* text = localeText(*locale, entry.type);
            if (text)
                return std::u16string(text);
        }
    }
    return std::nullopt;
}

}  // namespace vx::nls
