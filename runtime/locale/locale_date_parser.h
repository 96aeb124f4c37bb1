#pragma once
// Reading dates and times typed in the user's regional format by trying the
// date and time pictures that the platform reports for the user's locale,
// then for the system's locale.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct ShDateTime;

// The pictures and names of one locale and calendar.
struct LocaleDateFormats {
    int32_t twoDigitYearMax = 2029;
    std::u16string amDesignator, pmDesignator;
    std::u16string dayNames[7], abbrevDayNames[7];        // Monday first
    std::u16string monthNames[13], abbrevMonthNames[13];  // empty when the calendar lacks one
    std::u16string timePicture, shortDatePicture, longDatePicture;
    std::vector<std::u16string> timePictures, shortDatePictures,
        longDatePictures;  // at most 15 each
    bool loaded = false;
    LCID locale = 0;
    DWORD calendar = 0;
};

// Kinds of dtParseWithLocale.
enum : int {
    DT_LOCALE_DATETIME = 1,  // a date, optionally followed by a time
    DT_LOCALE_DATE = 2,
    DT_LOCALE_TIME = 3,
};

// 0 on success, 6 when no picture of either locale matches.  `whole` = 1
// demands that the text holds nothing but the date-time (and blanks).  The
// value's microseconds are left as they were.
int dtParseWithLocale(ShDateTime* value, const WCHAR* text, int kind, int whole);
// The same with one given locale and calendar, on a set built for the call.
int dtParseWithLocaleId(
    ShDateTime* value, const WCHAR* text, int kind, LCID locale, DWORD calendar, int whole);

// Loads the set for the locale and calendar unless it is loaded for them: 1.
int dtLocaleFormatsLoad(LocaleDateFormats* set, LCID locale, DWORD calendar);
// Reads the three pictures and the two-digit-year limit again while the
// user's default locale is still the set's.
void dtLocaleFormatsRefresh(LocaleDateFormats* set);
// Frees every text and list of the set and clears its loaded flag.
void dtLocaleFormatsFree(LocaleDateFormats* set);
