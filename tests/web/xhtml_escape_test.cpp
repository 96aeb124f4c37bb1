// The escapes of texts that leave an XHTML page's document object model:
// URL arguments, client script strings, markup written as text and script
// bodies in CDATA sections.

#include <string>

#include <gtest/gtest.h>

#include "web/xhtml/xhtml_escape.h"

namespace {

// Runs tables of inputs and expected texts through the escapes for URLs, script strings and
// entities, and through the splitting of script bodies for CDATA sections. The three escapes
// append to a string of the caller, while the splitter returns the pieces of the body in order.
struct Case {
    std::u16string text;
    std::u16string expected;
};

TEST(XhtmlEscape, UrlEscapesReservedAndControlCharacters)
{
    // A blank becomes "%20", not "+", and letters outside ASCII pass through unchanged.
    for (const Case& c : {Case{u"a b/c?d=e", u"a%20b%2Fc%3Fd%3De"},
             Case{u"\"#%&:;<>@[\\]^`{|}~",
                 u"%22%23%25%26%3A%3B%3C%3E%40%5B%5C%5D%5E%60%7B%7C%7D%7E"},
             Case{u"x\ny\t", u"x%0Ay%09"}, Case{u"\u00e4-_.!*", u"\u00e4-_.!*"}}) {
        // The text already there must survive, which shows that the function appends.
        std::u16string out = u"keep:";
        rfXhtmlEscapeURL(out, c.text);
        EXPECT_EQ(out, u"keep:" + c.expected);
    }
}

TEST(XhtmlEscape, ScriptStringIsSafeInEitherQuoteAndInsideScriptElements)
{
    for (const Case& c : {Case{u"a\nb\rc", u"a\\nb\\rc"},
             Case{u"say \"hi\" it's", u"say \\\"hi\\\" it\\'s"}, Case{u"c:\\dir", u"c:\\\\dir"},
             Case{u"</script><!--&", u"\\u003C/script\\u003E\\u003C!--\\u0026"},
             Case{u"a\u2028b\u2029c", u"a\\u2028b\\u2029c"}, Case{u"\x01", u"\\u0001"},
             Case{u"plain \u00fc", u"plain \u00fc"}}) {
        std::u16string out;
        rfXhtmlEscapeScriptString(out, c.text);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(XhtmlEscape, EntitiesEscapeEveryAmpersandAndKeepLineFeeds)
{
    // An ampersand is escaped even where it already begins an entity, so "&amp;" becomes
    // "&amp;amp;". The apostrophe stays, so the result suits attribute values in double quotes
    // only.
    for (const Case& c : {Case{u"a&amp;b&c", u"a&amp;amp;b&amp;c"}, Case{u"&nbsp;", u"&amp;nbsp;"},
             Case{u"<b class=\"x\">", u"&lt;b class=&quot;x&quot;&gt;"},
             Case{u"one\r\ntwo", u"one\ntwo"}, Case{u"it's", u"it's"}}) {
        std::u16string out;
        rfXhtmlEscapeEntities(out, c.text);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(XhtmlEscape, CDataPiecesCarryTheBodyWholeWithoutAnEndMarker)
{
    struct Split {
        std::u16string body;
        std::vector<std::u16string> pieces;
    };
    // The cut falls between "]]" and ">": "x]]>y" gives "x]]" and ">y". An empty body still gives
    // one empty piece.
    for (const Split& s :
        {Split{u"var a = 1;", {u"var a = 1;"}}, Split{u"", {u""}}, Split{u"x]]>y", {u"x]]", u">y"}},
            Split{u"]]>]]>", {u"]]", u">]]", u">"}}, Split{u"a]]]>b", {u"a]]]", u">b"}}}) {
        const auto pieces = rfXhtmlCDataPieces(s.body);
        std::u16string joined;
        // Must stop the test on a mismatch, since the loop indexes both lists by the same number.
        ASSERT_EQ(pieces.size(), s.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(std::u16string(pieces[i]), s.pieces[i]);
            EXPECT_EQ(pieces[i].find(u"]]>"), std::u16string_view::npos);
            joined += pieces[i];
        }
        EXPECT_EQ(joined, s.body);
    }
}

}  // namespace
