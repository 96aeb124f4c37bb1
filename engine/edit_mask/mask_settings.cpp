/*
 * Keeps one set of locale and behaviour settings for the whole process and refills it in place. A
 * reference from emMaskLocale therefore shows new values after the next load. Missing or odd
 * entries are brought back to usable values while reading, so the masks need not check them again.
 */
#include "engine/edit_mask/mask_settings.h"

#include "platform/base/wide_string.h"
#include "platform/settings/profile.h"
#include "runtime/startup/product_profile.h"

namespace {

constexpr DWORD kProfileRoom = 256;
constexpr int kGroupingDefault = 3;

// Made on first use: the module start of a library reads the settings
// before the library's own objects are made.
RFMaskLocale& locale()
{
    static RFMaskLocale settings;
    return settings;
}

// The fallback covers only a missing key. A key that is present but empty gives an empty string,
// which is why callers test for that themselves.
std::u16string intlString(const WCHAR* key, const WCHAR* fallback)
{
    WCHAR buffer[kProfileRoom] = {};
    GetProfileStringW(u"intl", key, fallback, buffer, kProfileRoom);
    return buffer;
}

int32_t grouping(const WCHAR* key)
{
    const int32_t value = static_cast<int32_t>(GetProfileIntW(u"intl", key, kGroupingDefault));
    // Only 0 and 3 get through: "3;0" reads as 3 because the number ends at the semicolon, and 2
    // becomes 3.
    return value == 0 || value == kGroupingDefault ? value : kGroupingDefault;
}

std::u16string designator(const WCHAR* key, const WCHAR* fallback)
{
    std::u16string value = intlString(key, fallback);
    if (value.empty())
        return fallback;
    // Longer designators are cut to four characters, so "a.m.x" becomes "a.m.".
    return value.substr(0, RF_MASK_DESIGNATOR_MAX);
}

bool behaviourSwitch(const WCHAR* key, const WCHAR* fallback)
{
    WCHAR buffer[kProfileRoom] = {};
    shGetProfileString(u"Edit Mask Behaviors", key, fallback, buffer, kProfileRoom);
    // Case does not matter, but any text other than "yes" switches the behaviour off.
    return crt::_wcsicmp(buffer, u"YES") == 0;
}

}  // namespace

const RFMaskLocale& emMaskLocale() { return locale(); }

void emLoadIntlSettings()
{
    RFMaskLocale& l = locale();
    const std::u16string decimal = intlString(u"sDecimal", u".");
    // Only the first character of a longer separator is kept.
    l.decimal = decimal.empty() ? u'.' : decimal[0];
    const std::u16string thousand = intlString(u"sThousand", u",");
    l.thousand = thousand.empty() ? u',' : thousand[0];
    l.currencyPlacement = static_cast<int32_t>(GetProfileIntW(u"intl", u"iCurrency", 0));
    const std::u16string currency = intlString(u"sCurrency", u"$");
    // The space of the spaced placements is stored as part of the currency text: "kr" is kept as
    // "kr " in front of the number and as " kr" behind it.
    switch (l.currencyPlacement) {
    case RF_CURRENCY_BEFORE:
    case RF_CURRENCY_AFTER:
        l.currency = currency;
        break;
    case RF_CURRENCY_BEFORE_SPACED:
        l.currency = currency + u" ";
        break;
    case RF_CURRENCY_AFTER_SPACED:
        l.currency = u" " + currency;
        break;
    default:
        break;  // an unknown placement keeps the text read before
    }
    l.grouping = grouping(u"sGrouping");
    l.monetaryGrouping = grouping(u"sMonGrouping");
    l.currencyDigits = static_cast<int32_t>(GetProfileIntW(u"intl", u"iCurrDigits", 2));
    l.negativeCurrency = static_cast<int32_t>(GetProfileIntW(u"intl", u"iNegCurr", 0));
    l.am = designator(u"s1159", u"AM");
    l.pm = designator(u"s2359", u"PM");
    l.autoCompleteDates = behaviourSwitch(u"AutoCompleteDates", u"YES");
    l.allowExceedMaskSize = behaviourSwitch(u"AllowExceedMaskSize", u"NO");
}
