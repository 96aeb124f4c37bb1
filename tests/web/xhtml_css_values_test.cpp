// The values of an XHTML page's style rules: colour texts and cursor names.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/display/system_metrics.h"
#include "web/xhtml/css_values.h"

namespace {

// Compares colour numbers with their CSS texts and cursor kinds with their names. hex() works out
// the expected text where the result depends on the system colours; it takes red from the lowest
// byte, so 0x123456 reads "#563412".
std::u16string hex(uint32_t rgb)
{
    char text[8];
    std::snprintf(
        text, sizeof text, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return std::u16string(text, text + 7);
}

TEST(XhtmlCssValues, ColourTexts)
{
    struct Case {
        uint32_t color;
        bool msie;
        std::u16string expected;
    };
    // The flag matters only for some system colours: 0x8000012 is a keyword with it and digits
    // without it, while 0x8000003 gives digits even with it.
    for (const Case& c : {Case{0x0000FF, false, u"#ff0000"}, Case{0x0000FF, true, u"#ff0000"},
             Case{0x123456, true, u"#563412"}, Case{0x8000012, true, u"buttontext"},
             Case{0x4000000, true, u"buttonface"}, Case{0x40000000, true, u"window"},
             Case{0x8000012, false, hex(GetSysColor(0x12))},
             Case{0x4000000, false, hex(GetSysColor(COLOR_BTNFACE))},
             Case{0x40000000, false, hex(GetSysColor(COLOR_WINDOW))},
             Case{0x8000080, true, u"#0000ff"}, Case{0x8000081, false, u"#ff0000"},
             Case{0x8000082, false, u"#800080"}, Case{0x80000C8, false, u"#ffffff"},
             Case{0x8000003, true, hex(GetSysColor(3))}}) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(rfCssColorText(c.color, c.msie), c.expected);
    }
}

TEST(XhtmlCssValues, CursorNamesOnlyForKnownKinds)
{
    EXPECT_EQ(std::u16string(rfCssCursorName(1)), u"all-scroll");
    EXPECT_EQ(std::u16string(rfCssCursorName(5)), u"hand");
    EXPECT_EQ(std::u16string(rfCssCursorName(10)), u"pointer");
    EXPECT_EQ(std::u16string(rfCssCursorName(24)), u"w-resize");
    // 0 and 25 lie just outside the named kinds 1 and 24. The pointer itself is compared, since a
    // string cannot be built from null.
    for (int32_t kind : {0, -1, 25, 1000})
        EXPECT_EQ(rfCssCursorName(kind), nullptr);
}

}  // namespace
