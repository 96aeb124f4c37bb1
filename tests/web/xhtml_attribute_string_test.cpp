// The attribute string of the XHTML element writer: event lists and flags
// written as one text become attributes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "web/xhtml/attribute_string.h"

namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

Pairs parse(std::u16string_view text)
{
    Pairs pairs;
    for (const RFXhtmlAttribute& a : rfParseAttributeString(text))
        pairs.emplace_back(a.name, a.value);
    return pairs;
}

TEST(XhtmlAttributeString, NamesValuesAndFlags)
{
    struct Case {
        std::u16string text;
        Pairs expected;
    };
    for (const Case& c : {
             Case{u"onclick=\"a b\" disabled readonly",
                 {{u"onclick", u"a b"}, {u"disabled", u"disabled"}, {u"readonly", u"readonly"}}},
             Case{u"ONCLICK='x'", {{u"onclick", u"x"}}},
             Case{u"  size = 10\tname=Ab ", {{u"size", u"10"}, {u"name", u"Ab"}}},
             Case{u"onblur=\"f('a')\" last", {{u"onblur", u"f('a')"}, {u"last", u"last"}}},
             Case{u"title=\"never closed", {{u"title", u"never closed"}}},
             Case{u"", {}},
             Case{u"   ", {}},
         }) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(parse(c.text), c.expected);
    }
}

TEST(XhtmlAttributeString, NamesThatWouldBreakTheMarkupAreSkipped)
{
    EXPECT_EQ(parse(u"\"><script>=1 ok=1 =2 9a=3 x<y=4"), (Pairs{{u"ok", u"1"}}));
    for (std::u16string_view name : {u"a", u"on-click", u"xml:lang", u"_x.1"})
        EXPECT_TRUE(rfIsXhtmlName(name));
    for (std::u16string_view name : {u"", u"1a", u"a\"b", u"a>b", u"-a"})
        EXPECT_FALSE(rfIsXhtmlName(name));
}

}  // namespace
