// The web generation arguments: the browser read from the user agent (also
// one that ends right after "compatible;") with the switches and tag writer
// it chooses, the HTML version deciding when no browser is named, script
// URLs joined to the resource base, each script linked once per page, the
// client object name and the page size.

#include <string>

#include <gtest/gtest.h>

#include "platform/base/utf.h"
#include "tests/web/web_fixture.h"
#include "web/html/html32_style_sheet_writer.h"
#include "web/html/html40_writer.h"
#include "web/html/html_gen_args.h"
#include "web/html/user_agent.h"

namespace {

// Checks how a web generation's settings follow from the user agent and from the report's htmlgen
// and htmltable clauses. The agent parser is run alone on plain strings; the other tests append
// clauses to one small report through report(), construct RFHTMLGenArgs on the record and compare
// its fields. The tag writer is reached through args.writer(), so it is inspected and flushed
// while args is still alive. Script linking keeps state inside args, which is why that test calls
// the same method twice on one object.
TEST(UserAgent, NamesTheBrowserAndItsVersion)
{
    struct Case {
        const char16_t* agent;
        RFBrowserKind kind;
        int32_t version;
    };
    // A later name wins over an earlier one: "MSIE 5.0 ... Opera 7.0" is Opera 7, but only after a
    // blank, since "compatible;Opera" names nobody. A missing version depends on the browser: a
    // bare "MSIE" gives 0, while "Mozilla/5.0" without a number after "Netscape" gives 6. A
    // bracketed part is needed too, as "Mozilla/4.0" alone is None.
    const Case cases[] = {
        {u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", RFBrowserKind::MSIE, 6},
        {u"Mozilla/4.0 (compatible; MSIE 5.0; Windows 98) Opera 7.0 [en]", RFBrowserKind::Opera, 7},
        {u"Mozilla/4.7 [en] (WinNT; I)", RFBrowserKind::Netscape, 4},
        {u"Mozilla/5.0 (Windows; U; rv:1.0)", RFBrowserKind::Netscape, 6},
        {u"Mozilla/5.0 (Windows; U) Gecko/20020823 Netscape/7.1", RFBrowserKind::Netscape, 7},
        {u"Mozilla/5.0 (Windows) Netscape", RFBrowserKind::Netscape, 6},
        {u"Opera/9.0 (Windows)", RFBrowserKind::None, 0},
        {u"Mozilla/4.0", RFBrowserKind::None, 0},
        {u"Mozilla/4.0 (compatible;", RFBrowserKind::None, 0},
        {u"Mozilla/4.0 (compatible; MSIE", RFBrowserKind::MSIE, 0},
        {u"Mozilla/4.0 (compatible;Opera", RFBrowserKind::None, 0},
        {u"Mozilla", RFBrowserKind::None, 0},
        {u"", RFBrowserKind::None, 0},
    };
    for (const Case& c : cases) {
        const std::u16string agent = c.agent;  // exactly as long as the text
        const RFBrowser b = rfParseUserAgent(agent);
        EXPECT_EQ(b.kind, c.kind) << utf16ToUtf8(agent);
        EXPECT_EQ(b.version, c.version) << utf16ToUtf8(agent);
    }
}

class GenArgs : public web_fixture::WebReportTest {
protected:
    // The clauses go after the table clause, so each case changes only the web settings. A null
    // record means the source was not accepted, and callers assert on it before building the
    // arguments.
    RFReportRecord* report(const std::u16string& blocks)
    {
        return ready(u"release 11;\r\nreportflow(units=1)\r\ndetail(height=20)\r\n"
                     u"table(column=(type=long name=id dbname=\"id\"))\r\n" +
            blocks);
    }
};

TEST_F(GenArgs, TheBrowserChoosesTheSwitchesAndTheWriter)
{
    enum Writer { Plain, Styled, Html40 };
    struct Case {
        const char16_t* blocks;
        bool javaScript, css, html40, js40;
        Writer writer;
    };
    // A recognised browser outranks the HTML version: MSIE 3.0 with htmlversion 4.0 still gets the
    // styled 3.2 writer, whereas Lynx, which is not recognised, gets everything 4.0 brings. Opera
    // stays plain even with generatecss set. Netscape 4.7 has the newer script level from the
    // start but reaches the HTML 4.0 writer only with netscapelayers.
    const Case cases[] = {
        {u"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\")", true, true,
            true, true, Html40},
        {u"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 3.0)\" htmlversion=\"4.0\")", true, true,
            false, false, Styled},
        {u"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 2.0)\")", false, false, false, false,
            Plain},
        {u"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 5.0) Opera 7.0\" htmlversion=\"4.0\") "
         u"htmltable(generatecss=\"1\")",
            true, false, false, false, Plain},
        {u"htmlgen(browser=\"Mozilla/4.7 [en] (WinNT; I)\")", true, true, false, true, Styled},
        {u"htmlgen(browser=\"Mozilla/4.7 [en] (WinNT; I)\" netscapelayers=\"1\")", true, true, true,
            true, Html40},
        {u"htmlgen(browser=\"Lynx/2.8\" htmlversion=\"4.0\")", true, true, true, true, Html40},
        {u"htmlgen(browser=\"Lynx/2.8\")", true, false, false, false, Plain},
        {u"", true, false, false, false, Plain},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(std::u16string(c.blocks) + u"\r\n");
        ASSERT_NE(r, nullptr) << utf16ToUtf8(c.blocks);
        RFHTMLGenArgs args(r);
        const std::string what = utf16ToUtf8(c.blocks);
        EXPECT_EQ(args.generateJavaScript, c.javaScript) << what;
        EXPECT_EQ(args.styleSheet, c.css) << what;
        EXPECT_EQ(args.html40, c.html40) << what;
        EXPECT_EQ(args.javaScript40, c.js40) << what;
        RFHTML32* w = &args.writer();
        EXPECT_EQ(dynamic_cast<RFHTML40*>(w) != nullptr, c.writer == Html40) << what;
        // Html40 cases must pass this cast as well, so RFHTML40 has to remain a kind of
        // RFHTML32WithStyleSheet.
        EXPECT_EQ(dynamic_cast<RFHTML32WithStyleSheet*>(w) != nullptr, c.writer != Plain) << what;
    }
}

TEST_F(GenArgs, ScriptUrlsJoinTheResourceBaseAndLinkOncePerPage)
{
    struct Case {
        const char16_t* base;
        const char16_t* file;
        const char16_t* url;
    };
    // The join leaves exactly one slash, whichever side brings it. A file that is already a full
    // URL ignores the base and keeps its own double slash.
    const Case cases[] = {
        {u"http://host/js", u"common.js", u"http://host/js/common.js"},
        {u"http://host/js/", u"common.js", u"http://host/js/common.js"},
        {u"http://host/js", u"/common.js", u"http://host/js/common.js"},
        {u"http://host/js", u"http://cdn//x.js", u"http://cdn//x.js"},
        {u"", u"common.js", u"common.js"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(u"htmlgen(resourcebase=\"" + std::u16string(c.base) +
            u"\" commonjsfile=\"" + c.file + u"\")\r\n");
        ASSERT_NE(r, nullptr);
        RFHTMLGenArgs args(r);
        // The return value is a status, 0 when a file is set; the URL itself is left in args.url.
        // No date script is configured, so both date calls answer RF_WEB_NO_FILE.
        ASSERT_EQ(args.commonJSURL(), 0);
        EXPECT_EQ(args.url, c.url);
        EXPECT_EQ(args.dateJSURL(), RF_WEB_NO_FILE);
        EXPECT_EQ(args.linkDateJS(false), RF_WEB_NO_FILE);
    }
    RFReportRecord* r = report(u"htmlgen(commonjsfile=\"a.js\")\r\n");
    ASSERT_NE(r, nullptr);
    RFHTMLGenArgs args(r);
    EXPECT_EQ(args.linkCommonJS(false), 0);
    // The repeated call still reports success but adds no second element, as the page below shows.
    EXPECT_EQ(args.linkCommonJS(false), 0);
    ShStrBuf out{};
    args.writer().flush(&out);
    // The text is copied before the buffer is freed, and a null buffer counts as an empty page.
    const std::u16string page = out.buffer ? out.buffer : u"";
    shStrBufFree(&out);
    EXPECT_EQ(page, u"<SCRIPT LANGUAGE=\"JavaScript\" SRC=\"a.js\">\r\n</SCRIPT>\r\n");
}

TEST_F(GenArgs, ObjectNameAndPageSize)
{
    struct Case {
        const char16_t* blocks;
        const char16_t* name;
        int32_t pageSize;
    };
    // Hyphens become underscores, because the name is used as a script identifier. A negative page
    // size is taken as 0, the same as none given.
    const Case cases[] = {
        {u"htmlgen(objectname=\"my-report-1\" pagesize=\"20\")", u"my_report_1", 20},
        {u"htmlgen(pagesize=\"-5\")", u"htmlrf", 0},
        {u"", u"htmlrf", 0},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = report(std::u16string(c.blocks) + u"\r\n");
        ASSERT_NE(r, nullptr);
        RFHTMLGenArgs args(r);
        EXPECT_EQ(args.objectName, c.name);
        EXPECT_EQ(args.pageSize, c.pageSize);
        // Two argument objects on the same record must differ in number, so the number cannot be
        // derived from the report alone.
        EXPECT_NE(RFHTMLGenArgs(r).generationNumber, args.generationNumber);
    }
}

}  // namespace
