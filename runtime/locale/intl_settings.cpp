// International settings, name tables and number-text checks.

#include "runtime/locale/intl_settings.h"

#include <mutex>

#include "platform/settings/profile.h"
#include "resources/string_tables.h"
#include "runtime/values/date_profile.h"

namespace {

// Loads the number, currency and name data from the [intl] profile section and the string
// resources, and uses it to test and rewrite number text. intlReadSettings fills g_settings, from
// which the locale's check and the conversions take their separators; before its first call they
// work with the defaults. The name tables are loaded once, by whichever of intlReadSettings,
// intlFormatName or intlParseMonthNames runs first. intlProfileInt and intlProfileChar bypass
// g_settings and ask the profile anew.
IntlSettings g_settings;

WCHAR g_formatNames[INTL_NAME_COUNT][60];
IntlMonthName g_parseNames[24];
std::once_flag g_namesLoaded;

constexpr const WCHAR* kSection = u"intl";

// Cuts the text at 59 units so that the terminator fits the 60-unit row; a null result from
// findString leaves an empty name.
void copyName(WCHAR* out, uint32_t id)
{
    const char16_t* text = vx::resources::findString("nprfe110", id);
    int n = 0;
    for (; text != nullptr && n < 59 && text[n] != 0; ++n)
        out[n] = text[n];
    out[n] = 0;
}

void loadNames()
{
    // The resource ids follow the INTL_ indexes: index 12, the first long month, is resource 746.
    for (int k = 0; k < INTL_NAME_COUNT; ++k)
        copyName(g_formatNames[k], 734u + static_cast<uint32_t>(k));
    // Resources 700-709 and 720-733 hold the names in alphabetical order.
    static const int32_t months[24] = {
        4, 4, 8, 8, 12, 12, 2, 2, 1, 1, 7, 7, 6, 6, 3, 3, 5, 5, 11, 11, 10, 10, 9, 9};
    // months must keep the order of the resources: entry 10 is resource 720 and gets month 7.
    for (int k = 0; k < 24; ++k) {
        copyName(g_parseNames[k].name, k < 10 ? 700u + k : 720u + (k - 10));
        g_parseNames[k].month = months[k];
    }
}

// An empty profile value gives 0. intlReadSettings stores that 0, while intlProfileChar puts its
// default in its place.
WCHAR firstCharacter(const WCHAR* key, const WCHAR* defaultValue)
{
    WCHAR buffer[16];
    GetProfileStringW(kSection, key, defaultValue, buffer, 16);
    return buffer[0];
}

int32_t groupingSize(const WCHAR* key)
{
    const int32_t value = static_cast<int32_t>(GetProfileIntW(kSection, key, 3));
    // Any nonzero value becomes 3, so a profile value of 2 also gives 3.
    return value == 0 ? 0 : 3;
}

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

int dateOrder() { return static_cast<int>(GetProfileIntW(kSection, u"iDate", 0)); }

}  // namespace

// The reference is to the shared object, so a caller that keeps it sees the values of a later
// intlReadSettings.
const IntlSettings& intlSettings() { return g_settings; }

void intlReadSettings()
{
    std::call_once(g_namesLoaded, loadNames);
    // The date functions read [intl] "iDate" through the profile from now on.
    dtSetDateOrderSource(dateOrder);
    IntlSettings s;
    s.decimal = firstCharacter(u"sDecimal", u".");
    s.thousand = firstCharacter(u"sThousand", u",");
    GetProfileStringW(kSection, u"sCurrency", u"$", s.currency, 10);
    s.currencyPlacement = static_cast<int32_t>(GetProfileIntW(kSection, u"iCurrency", 0));
    s.currencyDigits = static_cast<int32_t>(GetProfileIntW(kSection, u"iCurrDigits", 2));
    s.negativeCurrency = static_cast<int32_t>(GetProfileIntW(kSection, u"iNegCurr", 0));
    s.monetaryGrouping = groupingSize(u"sMonGrouping");
    s.grouping = groupingSize(u"sGrouping");
    g_settings = s;
}

int32_t intlProfileInt(const WCHAR* name, int32_t defaultValue)
{
    return static_cast<int32_t>(GetProfileIntW(kSection, name, defaultValue));
}

WCHAR intlProfileChar(const WCHAR* name, WCHAR defaultValue)
{
    const WCHAR fallback[2] = {defaultValue, 0};
    const WCHAR first = firstCharacter(name, fallback);
    return first ? first : defaultValue;
}

// Walks the text once through the states below. With "." and "," the text " -1,234.5e3 " gives 1,
// and "1 2" gives 0 because only blanks may follow TRAILING. Thousands separators are accepted in
// the integer part only, without a check of the group length.
int intlCheckNumberTextWith(const WCHAR* text, WCHAR decimal, WCHAR thousand)
{
    if (text == nullptr)
        return 0;
    enum { START, INTEGER, FRACTION, EXPONENT, TRAILING } state = START;
    int counted = 0;
    bool exponent = false;
    int exponentDigits = 0;
    int exponentValue = 0;
    for (const WCHAR* p = text; *p != 0; ++p) {
        const WCHAR c = *p;
        switch (state) {
        case START:
            if (c == u' ')
                break;
            // A sign needs a digit or the decimal separator right after it. The test against 0
            // keeps the terminator from passing as a separator when decimal is 0.
            if ((c == u'+' || c == u'-') && (isDigit(p[1]) || (p[1] == decimal && decimal != 0))) {
                state = INTEGER;
            } else if (isDigit(c)) {
                ++counted;
                state = INTEGER;
            } else if (c == decimal) {
                state = FRACTION;
            } else {
                return 0;
            }
            break;
        case INTEGER:
        case FRACTION:
            if (isDigit(c) || (state == INTEGER && c == thousand))
                ++counted;
            else if (c == u'e' || c == u'E') {
                state = EXPONENT;
                exponent = true;
                if ((p[1] == u'+' || p[1] == u'-') && isDigit(p[2]))
                    ++p;
            } else if (state == INTEGER && c == decimal)
                state = FRACTION;
            else if (c == u' ')
                state = TRAILING;
            else
                return 0;
            break;
        case EXPONENT:
            if (isDigit(c)) {
                // Leading zeros count towards the three digits, so "1e0005" fails; exponentValue
                // cannot exceed 999.
                if (++exponentDigits > 3)
                    return 0;
                exponentValue = exponentValue * 10 + (c - u'0');
            } else if (c == u' ' && exponentDigits > 0) {
                state = TRAILING;
            } else {
                return 0;
            }
            break;
        case TRAILING:
            if (c != u' ')
                return 0;
            break;
        }
    }
    if (exponent && exponentDigits == 0)
        return 0;
    // A lone "." reaches this point with nothing counted and gives 0. An exponent of 308 passes,
    // 309 does not.
    return counted > 0 && exponentValue < 309 ? 1 : 0;
}

int intlCheckNumberText(const WCHAR* text)
{
    return intlCheckNumberTextWith(text, g_settings.decimal, g_settings.thousand);
}

int intlCheckNumberTextEnglish(const WCHAR* text)
{
    // The separators are passed to the check; the process-wide values are
    // never changed, so concurrent checks do not disturb each other.
    return intlCheckNumberTextWith(text, u'.', u',');
}

// out never runs ahead of text, so both may be the same buffer. With a null argument nothing is
// written.
void intlStripThousands(WCHAR* out, const WCHAR* text)
{
    if (out == nullptr || text == nullptr)
        return;
    for (; *text != 0; ++text)
        if (*text != g_settings.thousand)
            *out++ = *text;
    *out = 0;
}

// With "." for thousands and "," as decimal, "1.234,5" becomes "1234.5". This too can work in
// place.
void intlNormalizeNumber(WCHAR* out, const WCHAR* text)
{
    if (out == nullptr || text == nullptr)
        return;
    for (; *text != 0; ++text) {
        if (*text == g_settings.decimal)
            *out++ = u'.';
        else if (*text != g_settings.thousand)
            *out++ = *text;
    }
    *out = 0;
}

const WCHAR* intlFormatName(int index)
{
    std::call_once(g_namesLoaded, loadNames);
    // An index outside the table gives an empty string, never null.
    return index >= 0 && index < INTL_NAME_COUNT ? g_formatNames[index] : u"";
}

std::span<const IntlMonthName> intlParseMonthNames()
{
    std::call_once(g_namesLoaded, loadNames);
    return {g_parseNames, 24};
}
