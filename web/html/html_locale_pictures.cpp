/*
 * Reads the user's regional settings from the profile and composes date, time and currency
 * pictures from them. Each call reads them afresh and keeps no state.
 */
#include "web/html/html_locale_pictures.h"

#include "platform/settings/profile.h"

namespace {

constexpr const char16_t* kSection = u"intl";
constexpr int kTextCapacity = 80;
constexpr int kDefaultDigits = 2;
constexpr int kLastCurrencyOrder = 3;
constexpr int kLastNegativeOrder = 7;

std::u16string profileText(const char16_t* key, const char16_t* fallback)
{
    // A value longer than 79 characters is cut, as the buffer also holds the closing null.
    WCHAR text[kTextCapacity] = {};
    GetProfileStringW(kSection, key, fallback, text, kTextCapacity);
    return text;
}

int profileNumber(const char16_t* key, int fallback)
{
    return static_cast<int>(GetProfileIntW(kSection, key, fallback));
}

}  // namespace

RFHTMLLocalePictures rfHtmlLocalePictures()
{
    RFHTMLLocalePictures p;
    p.shortDate = profileText(u"sShortDate", u"m/d/yy");
    p.longDate = profileText(u"sLongDate", u"mmmm d, yyyy");
    const std::u16string separator = profileText(u"sTime", u":");
    p.time = u"hh" + separator + u"mm" + separator + u"ss";
    // The picture itself uses "," and "." whatever the locale; the real separators go out apart as
    // thousand and decimal. Two digits give "#,##0.00", none gives "#,##0".
    std::u16string n = u"#,##0";
    const int digits = profileNumber(u"iCurrDigits", kDefaultDigits);
    if (digits > 0)
        n += u"." + std::u16string(static_cast<size_t>(digits), u'0');
    const std::u16string s = profileText(u"sCurrency", u"$");
    int order = profileNumber(u"iCurrency", 0);
    if (order < 0 || order > kLastCurrencyOrder)
        order = 0;
    // Indexed by iCurrency, so the order of the entries matters: with "$" and two digits, 3 gives
    // "#,##0.00 $".
    const std::u16string positive[] = {s + n, n + s, s + u" " + n, n + u" " + s};
    p.currency = positive[order];
    int negative = profileNumber(u"iNegCurr", 0);
    if (negative < 0 || negative > kLastNegativeOrder)
        negative = 0;
    // Indexed by iNegCurr, 0 to 7: 0 gives "($#,##0.00)" and 5 gives "-#,##0.00$". A value outside
    // the range has already become 0.
    const std::u16string negatives[] = {u"(" + s + n + u")", u"-" + s + n, s + u"-" + n,
        s + n + u"-", u"(" + n + s + u")", u"-" + n + s, n + u"-" + s, n + s + u"-"};
    p.negativeCurrency = negatives[negative];
    p.decimal = profileText(u"sDecimal", u".");
    p.thousand = profileText(u"sThousand", u",");
    return p;
}
