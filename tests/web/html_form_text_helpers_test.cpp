// The form renderer's text helpers: captions (the accelerator mark
// dropped, "&&" one "&", "&nbsp;" a blank that does not break) and the
// locale's pictures for the client, from the "intl" settings, with the
// currency orders out of range taken as 0.

#include <string>

#include <gtest/gtest.h>

#include "platform/base/utf.h"
#include "tests/support/locale_settings.h"
#include "web/html/html_caption.h"
#include "web/html/html_locale_pictures.h"

namespace {

TEST(HtmlFormTextHelpers, Captions)
{
    struct Case {
        const char16_t* text;
        const char16_t* caption;
    };
    const Case cases[] = {
        {u"&Save", u"Save"},
        {u"Fish && Chips", u"Fish & Chips"},
        {u"a&nbsp;b", u"a\u00A0b"},
        {u"end&", u"end"},
        {u"<b>&&</b>", u"<b>&</b>"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfHtmlCaption(c.text), c.caption) << utf16ToUtf8(c.text);
}

TEST(HtmlFormTextHelpers, LocalePictures)
{
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char16_t*, const char16_t*>> settings;
        const char16_t *date, *time, *currency, *negative;
    };
    const Case cases[] = {
        {"the platform's en-US settings", {}, u"M/d/yyyy", u"hh:mm:ss", u"$#,##0.00",
            u"($#,##0.00)"},
        {"a German locale",
            {{u"sShortDate", u"dd.MM.yyyy"}, {u"sTime", u"."}, {u"sCurrency", u"EUR"},
                {u"iCurrency", u"3"}, {u"iNegCurr", u"8"}, {u"iCurrDigits", u"0"}},
            u"dd.MM.yyyy", u"hh.mm.ss", u"#,##0 EUR", u"(EUR#,##0)"},
        {"a trailing minus", {{u"iNegCurr", u"7"}, {u"iCurrency", u"9"}}, u"M/d/yyyy", u"hh:mm:ss",
            u"$#,##0.00", u"#,##0.00$-"},
    };
    for (const Case& c : cases) {
        ScopedLocaleSettings locale(c.settings);
        const RFHTMLLocalePictures p = rfHtmlLocalePictures();
        EXPECT_EQ(p.shortDate, c.date) << c.what;
        EXPECT_EQ(p.time, c.time) << c.what;
        EXPECT_EQ(p.currency, c.currency) << c.what;
        EXPECT_EQ(p.negativeCurrency, c.negative) << c.what;
    }
}

}  // namespace
