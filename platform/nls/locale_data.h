#pragma once
// The tables of the locales the platform carries.

#include <span>

#include "platform/nls/locale_info.h"

namespace vx::nls {

struct LocaleEntry {
    LCTYPE type;
    const char16_t* text;
};

struct LocaleData {
    LCID lcid;
    std::span<const LocaleEntry> entries;         // every LOCALE_* value
    std::span<const char16_t* const> shortDates;  // the default first
    std::span<const char16_t* const> longDates;
    std::span<const char16_t* const> yearMonths;
    std::span<const char16_t* const> times;
    std::span<const char16_t* const> shortTimes;  // without seconds
    const char16_t* calendarName;
    const char16_t* shortestDayNames[7];  // Monday first
};

// The table of a specific locale (1033 or 1031), or null.
const LocaleData* localeData(LCID lcid);

// The text of one LOCALE_* type of the locale, or null.
const char16_t* localeText(const LocaleData& locale, LCTYPE type);

}  // namespace vx::nls
