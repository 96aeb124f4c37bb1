#pragma once
// The process-wide international settings with which numbers and dates are
// formatted and read, the month and day name tables, and the checks and
// conversions of number text.

#include <cstdint>
#include <span>

#include "platform/base/types.h"

struct IntlSettings {
    WCHAR decimal = u'.';           // "sDecimal", first character
    WCHAR thousand = u',';          // "sThousand", first character
    WCHAR currency[10] = u"$";      // "sCurrency", up to 9 characters
    int32_t currencyPlacement = 0;  // "iCurrency"
    int32_t currencyDigits = 2;     // "iCurrDigits"
    int32_t negativeCurrency = 0;   // "iNegCurr"
    int32_t monetaryGrouping = 3;   // "sMonGrouping": 0 or 3
    int32_t grouping = 3;           // "sGrouping": 0 or 3
};

// The values read by the last intlReadSettings (the defaults before it).
const IntlSettings& intlSettings();

// Reads the values from the WIN.INI section [intl]; the first call also loads
// the name tables.
void intlReadSettings();

// An integer of the [intl] section read at the time of the call ("iDate",
// "iCountry").
int32_t intlProfileInt(const WCHAR* name, int32_t defaultValue);
// The first character of an [intl] string read at the time of the call
// ("sDecimal", "sThousand"); `defaultValue` when it is absent or empty.
WCHAR intlProfileChar(const WCHAR* name, WCHAR defaultValue);

// 1 when the text is a number in the locale's notation, else 0.
int intlCheckNumberText(const WCHAR* text);
// The same check with "." as decimal and "," as thousands separator.
int intlCheckNumberTextEnglish(const WCHAR* text);
// The check with the given separators.
int intlCheckNumberTextWith(const WCHAR* text, WCHAR decimal, WCHAR thousand);

// Copies text without thousands separators (out holds at least as many units
// as text).
void intlStripThousands(WCHAR* out, const WCHAR* text);
// Copies text without thousands separators and with the decimal separator
// replaced by ".".
void intlNormalizeNumber(WCHAR* out, const WCHAR* text);

// Formatting names: 0-11 short months, 12-23 long months, 24-30 short days,
// 31-37 long days (Sunday first).
enum : int {
    INTL_SHORT_MONTH = 0,
    INTL_LONG_MONTH = 12,
    INTL_SHORT_DAY = 24,
    INTL_LONG_DAY = 31,
    INTL_NAME_COUNT = 38,
};
const WCHAR* intlFormatName(int index);

// Month names for reading dates: upper-case short and long names with their
// month number 1 to 12.
struct IntlMonthName {
    WCHAR name[60];
    int32_t month;
};
std::span<const IntlMonthName> intlParseMonthNames();
