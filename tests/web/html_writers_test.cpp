// The HTML tag writers and the escapes they use: every value is escaped
// for the place it goes (element text, attribute, script string, URL), the
// table start's border forms, style classes shared by cells of the same
// style, collected script blocks, a disabled button for an old browser,
// HTML 4.0 positions as inline styles or Netscape 4 layer rules, and the
// report's resolutions given back by the HTML 4.0 writer on every path.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "platform/base/utf.h"
#include "tests/web/web_fixture.h"
#include "web/html/html32_style_sheet_writer.h"
#include "web/html/html40_writer.h"
#include "web/html/html_escape.h"

namespace {

// Drives the escapes and tag writers directly, without rendering a report, and mostly compares the
// exact text they produce. Each test calls writer methods in page order and then calls flushed()
// once, which copies the collected UTF-16 text by its length, converts it to UTF-8 and frees the
// buffer; a null buffer reads as empty text. The plain writer needs only browser flags. The style
// sheet and HTML 4.0 writers also take a report record, and the HTML 4.0 one changes that record's
// resolutions while it lives.
std::string flushed(RFHTML32& writer)
{
    ShStrBuf out{};
    writer.flush(&out);
    std::string text = out.buffer ? utf16ToUtf8(std::u16string(out.buffer, out.length)) : "";
    shStrBufFree(&out);
    return text;
}

// The escape is a template parameter so that both plain functions and lambdas fit. Each one
// appends to the string it is handed, which therefore starts empty here.
template <typename Escape>
std::string escaped(Escape escape, std::u16string_view text)
{
    std::u16string out;
    escape(out, text);
    return utf16ToUtf8(out);
}

TEST(HtmlWriters, EveryValueIsEscapedForItsPlace)
{
    struct Case {
        const char16_t* text;
        const char* html;
        const char* attribute;
        const char* script;
        const char* url;
    };
    // A CR LF pair is one <BR> in text but two character references in an attribute. "&nbsp;" gets
    // no special treatment: its ampersand is escaped like any other. U+2028 changes only in
    // script, where it can end a string literal, and in URLs. "</script>" loses its angle brackets
    // in script strings, because an HTML parser would end the element there even inside quotes.
    // The last case is a surrogate pair, which must become one four-byte UTF-8 sequence in a URL.
    const Case cases[] = {
        {u"a<b & c\r\n", "a&lt;b &amp; c<BR>", "a&lt;b &amp; c&#13;&#10;", "a\\x3Cb \\x26 c\\r\\n",
            "a%3Cb%20%26%20c%0D%0A"},
        {u"&nbsp;&amp;", "&amp;nbsp;&amp;amp;", "&amp;nbsp;&amp;amp;", "\\x26nbsp;\\x26amp;",
            "%26nbsp%3B%26amp%3B"},
        {u"\"q\" 'a'", "&quot;q&quot; &#39;a&#39;", "&quot;q&quot; &#39;a&#39;",
            "\\\"q\\\" \\'a\\'", "%22q%22%20%27a%27"},
        {u"</script>", "&lt;/script&gt;", "&lt;/script&gt;", "\\x3C/script\\x3E",
            "%3C%2Fscript%3E"},
        {u"x\u2028y\\", "x\u2028y\\", "x\u2028y\\", "x\\u2028y\\\\", "x%E2%80%A8y%5C"},
        {u"\u00e9\U0001F600", "\u00e9\U0001F600", "\u00e9\U0001F600", "\u00e9\U0001F600",
            "%C3%A9%F0%9F%98%80"},
    };
    for (const Case& c : cases) {
        // The lambda pins the two-argument call; rfHtmlEscape also takes a third argument, used
        // below to keep line ends.
        EXPECT_EQ(escaped([](auto& o, auto t) { rfHtmlEscape(o, t); }, c.text), c.html);
        EXPECT_EQ(escaped(rfHtmlAttributeEscape, c.text), c.attribute);
        EXPECT_EQ(escaped(rfScriptStringEscape, c.text), c.script);
        EXPECT_EQ(escaped(rfUrlEscape, c.text), c.url);
    }
    // Line ends kept: only the markup characters change.
    std::u16string kept;
    rfHtmlEscape(kept, u"a<b\r\nc", true);
    EXPECT_EQ(kept, u"a&lt;b\r\nc");
    // A whole URL keeps its delimiters; what it never holds raw is escaped.
    EXPECT_EQ(escaped(rfUrlTextEscape, u"http://h/p?a=1&b=\"x y\"<>\u00e9"),
        "http://h/p?a=1&b=%22x%20y%22%3C%3E%C3%A9");
}

TEST(HtmlWriters, AttributesFromDataStayInsideTheirQuotes)
{
    RFHTML32 writer(false, false, false);
    writer.hiddenInput(u"a\"b", u"v\"><script>x</script>", nullptr, nullptr, true, nullptr);
    // With false as the fifth argument the value is escaped for a script string first and for the
    // attribute second. The line end becomes a backslash and n, and each quote becomes \" and then
    // \&quot;. With true, as above, only the attribute escape is applied.
    writer.hiddenInput(u"n", u"line\nend \"q\"", nullptr, nullptr, false, nullptr);
    // The numbers are height first, then width. In the URL the quotes and the blank are
    // percent-encoded, while "=" and the parentheses stay as they are.
    writer.image(u"pic.gif\" onerror=\"alert(1)", u"<alt>", 10, 20, nullptr, nullptr);
    writer.anchorStart(u"n\"", u"javascript:x\" y", u"_self\"", nullptr, nullptr);
    writer.formStart(u"f\"", u"POST", u"/act?a=\"1\"", nullptr);
    writer.option(u"</option><b>", true);
    EXPECT_EQ(flushed(writer),
        "<INPUT TYPE=\"hidden\" NAME=\"a&quot;b\"  "
        "VALUE=\"v&quot;&gt;&lt;script&gt;x&lt;/script&gt;\">"
        "<INPUT TYPE=\"hidden\" NAME=\"n\"  VALUE=\"line\\nend \\&quot;q\\&quot;\">"
        "<IMG SRC=\"pic.gif%22%20onerror=%22alert(1)\" ALT=\"&lt;alt&gt;\" HEIGHT=10 WIDTH=20>"
        "<A HREF=\"javascript:x%22%20y\" NAME=\"n&quot;\" TARGET=\"_self&quot;\">"
        "<FORM  NAME=\"f&quot;\" METHOD=\"POST\" ACTION=\"/act?a=%221%22\">\r\n"
        "<OPTION VALUE=\"&lt;/option&gt;&lt;b&gt;\" SELECTED>");
}

TEST(HtmlWriters, TableStartBorderForms)
{
    struct Case {
        bool bare;
        int32_t border, spacing, width, rules;
        const char* start;
    };
    // A value of -1 leaves its attribute out. The border is the exception when bare is true: -1
    // then writes BORDER without a value, and 0 writes BORDER=0.
    const Case cases[] = {
        {true, -1, -1, -1, RF_RULES_UNSET, "<TABLE BORDER>\r\n"},
        {true, 0, -1, -1, RF_RULES_UNSET, "<TABLE BORDER=0>\r\n"},
        {false, -1, 2, 300, RF_RULES_ROWS, "<TABLE CELLSPACING=2 RULES=ROWS WIDTH=300>\r\n"},
    };
    for (const Case& c : cases) {
        RFHTML32 writer(false, false, false);
        writer.tableStart(c.bare, nullptr, c.border, c.spacing, -1, c.width, c.rules, nullptr);
        EXPECT_EQ(flushed(writer), c.start);
    }
}

TEST(HtmlWriters, ScriptsCollectedIntoOneElementOrWrittenInline)
{
    for (int32_t mode : {RF_SCRIPT_EARLY, RF_SCRIPT_INLINE}) {
        RFHTML32 writer(false, false, false);
        writer.setScriptMode(mode);
        writer.scriptStart(u"JavaScript", nullptr);
        writer.rawText(u"a();");
        writer.scriptEnd();
        writer.rawText(u"<P>");
        writer.scriptStart(u"JavaScript", nullptr);
        writer.rawText(u"b();");
        writer.scriptEnd();
        // In early mode both scripts share one element placed ahead of the <P>, although the
        // paragraph was written between them. In inline mode each script stays where it was
        // written, in its own element.
        if (mode == RF_SCRIPT_EARLY)
            EXPECT_EQ(
                flushed(writer), "<SCRIPT LANGUAGE=\"JavaScript\">\r\na();b();</SCRIPT>\r\n<P>");
        else
            EXPECT_EQ(flushed(writer),
                "<SCRIPT LANGUAGE=\"JavaScript\">\r\na();</SCRIPT>\r\n<P>"
                "<SCRIPT LANGUAGE=\"JavaScript\">\r\nb();</SCRIPT>\r\n");
    }
}

TEST(HtmlWriters, ADisabledButtonOfAnOldBrowserLosesItsEvents)
{
    struct Case {
        bool msie, netscape;
        int32_t version;
        const char* button;
    };
    // For Netscape 4 the button gets no DISABLED attribute, so leaving out the click handler is
    // what keeps it from acting. MSIE 6 gets DISABLED and can keep the handler.
    const Case cases[] = {
        {false, true, 4, "<INPUT TYPE=\"button\" NAME=\"b\"  VALUE=\"Go\">"},
        {true, false, 6,
            "<INPUT TYPE=\"button\" NAME=\"b\"  VALUE=\"Go\" DISABLED onClick=\"go()\">"},
    };
    for (const Case& c : cases) {
        RFHTML32 writer(c.msie, c.netscape, false);
        writer.setBrowserVersion(c.version);
        RFRenderCell cell;
        // init() comes before the field under test is set, so that all the others hold their
        // defaults.
        cell.init();
        cell.enabled = 0;
        writer.buttonInput(u"b", u"Go", u" onClick=\"go()\"", &cell, nullptr);
        EXPECT_EQ(flushed(writer), c.button);
    }
}

class StyledWriters : public web_fixture::WebReportTest {
protected:
    RFReportRecord* report(const char16_t* units)
    {
        return ready(std::u16string(u"release 11;\r\nreportflow(units=") + units +
            u")\r\ndetail(height=20)\r\ntable(column=(type=long name=id dbname=\"id\"))\r\n");
    }
};

TEST_F(StyledWriters, CellsOfTheSameStyleShareOneClass)
{
    RFReportRecord* r = report(u"1");
    ASSERT_NE(r, nullptr);
    // The quote in the object name checks that the name is escaped where it becomes part of the
    // STYLE element's ID.
    RFHTML32WithStyleSheet writer(r, u"my-obj\"", true, false, false);
    RFRenderCell a, b, c;
    for (RFRenderCell* cell : {&a, &b, &c}) {
        cell->init();
        // The font tries to close its rule and open another. The semicolon and both braces must
        // each turn into a blank, which explains the four blanks before "body" and the two after
        // it in the expected rule.
        cell->font = u"8pt \"Arial\"; } body {";
        // Red is in the low byte, as in a COLORREF, so 0x0000FF comes out as #ff0000.
        cell->backgroundColor = 0x0000FF;
    }
    // The weight is the only difference between c and the other two, and it is enough to need a
    // class of its own.
    c.fontWeight = 700;
    // Taken before the writer sees a cell. When b turns out to have a's style, the writer gives b
    // this id along with a's class.
    const uint32_t first = a.id;
    writer.spanStart(nullptr, &a, nullptr, nullptr);
    writer.spanStart(nullptr, &b, nullptr, nullptr);
    writer.spanStart(nullptr, &c, nullptr, nullptr);
    EXPECT_EQ(b.id, first);
    EXPECT_EQ(b.styleClass, a.styleClass);
    EXPECT_NE(c.styleClass, a.styleClass);
    const std::string page = flushed(writer);
    EXPECT_EQ(page.find("<STYLE ID=\"my-obj&quot;_stylesheet\" TYPE=\"text/css\">"), 0u) << page;
    const std::string rule = "." + utf16ToUtf8(a.styleClass) +
        "{;background-color:#ff0000; width:100%;COLOR:#000000;FONT:8pt \"Arial\"    body  "
        ";FONT-STYLE:normal;FONT-WEIGHT:normal;TEXT-DECORATION:none;TEXT-ALIGN:left}";
    EXPECT_NE(page.find(rule), std::string::npos) << page;
    // Searching again from one past the first match shows that b did not add a second copy of the
    // rule.
    EXPECT_EQ(page.find(rule, page.find(rule) + 1), std::string::npos) << "one rule per class";
    // The class name goes unquoted into a CSS selector, so it is limited to letters, digits and
    // hyphens.
    EXPECT_EQ(a.styleClass.find_first_not_of(u"abcdefghijklmnopqrstuvwxyzABCDEF0123456789-"),
        std::u16string::npos);
}

TEST_F(StyledWriters, Html40WritesPositionsAsInlineStylesOrLayerRules)
{
    struct Case {
        const char16_t* units;
        bool netscape;
        int32_t version;
        const char* expected;
    };
    // In units 2 the coordinates are thousandths of an inch: 1250 becomes 1.250in and 3 becomes
    // 0.003in. The cell's height is not set, and no height is written.
    const Case cases[] = {
        {u"1", false, 0, " STYLE=\"position:absolute; left:12px; top:3px; width:40px\">"},
        {u"2", false, 0, " STYLE=\"position:absolute; left:1.250in; top:0.003in; width:0.040in\">"},
        {u"1", true, 4, " ID=layer"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(c.units);
        ASSERT_NE(r, nullptr);
        RFHTML40 writer(r, u"htmlrf", false, c.netscape, false);
        writer.setBrowserVersion(c.version);
        RFRenderCell cell;
        cell.init();
        cell.x = c.units[0] == u'1' ? 12 : 1250;
        cell.y = 3;
        cell.width = 40;
        writer.spanStart(nullptr, &cell, nullptr, u"s\"1");
        const std::string page = flushed(writer);
        EXPECT_NE(page.find(c.expected), std::string::npos) << page;
        if (c.netscape) {
            EXPECT_NE(page.find(" {position:absolute; left:12px; top:3px; width:40px}"),
                std::string::npos)
                << page;
            // The writer uses its own layer ID to tie the element to its rule, so the ID passed to
            // spanStart must not appear.
            EXPECT_EQ(page.find("ID=\"s"), std::string::npos) << page;
        } else {
            EXPECT_NE(page.find("<SPAN ID=\"s&quot;1\" CLASS="), std::string::npos) << page;
        }
    }
}

TEST_F(StyledWriters, Html40GivesTheResolutionsBackOnEveryPath)
{
    RFReportRecord* r = report(u"2");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->logPixelsX, 96);
    try {
        // With units=2 the constructor itself switches the record to 1000 per inch; no separate
        // enterFineUnits() call is needed.
        RFHTML40 writer(r, u"htmlrf", true, false, false);
        EXPECT_EQ(r->logPixelsX, 1000);
        EXPECT_EQ(r->logPixelsY2, 1000);
        writer.leaveFineUnits();
        EXPECT_EQ(r->logPixelsX, 96);
        writer.enterFineUnits();
        // Thrown while the fine units are in force, so only the writer's destructor, run as the
        // stack unwinds, can restore 96. Throwing after leaveFineUnits() would prove nothing.
        throw std::runtime_error("the engine's error trap");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(r->logPixelsX, 96);
    EXPECT_EQ(r->logPixelsX2, 96);
    EXPECT_EQ(r->logPixelsY, 96);
    EXPECT_EQ(r->logPixelsY2, 96);
}

}  // namespace
