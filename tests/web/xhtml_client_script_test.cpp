// The client script of an XHTML page through Describe of
// "reportflow.data.xhtml": loaded by headless Chromium, the client object
// answers its rows (data holding "</script>", quotes and U+2028 as typed,
// running nothing), every column type's value and the posted context of
// the rows the report changed, inserted and deleted; a page without
// client script carries none.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/api/current_cell.h"
#include "engine/data/item_access.h"
#include "engine/data/row_delete.h"
#include "engine/data/row_insert.h"
#include "runtime/loaders/loader_directory.h"
#include "tests/support/run_program.h"
#include "tests/web/web_fixture.h"

namespace {

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

class XhtmlClientScript : public web_fixture::WebReportTest {
protected:
    void SetUp() override
    {
        shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
        dir_ = std::filesystem::temp_directory_path() /
            ("xhtml_client_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        WebReportTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Every stored type, the string column the key; client script on.
    std::u16string source(bool script) const
    {
        const std::string d = dir_.string();
        return u"release 11;\r\n"
               u"reportflow(units=1)\r\n"
               u"header(height=0)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
               u"table(column=(type=char(80) name=s dbname=\"s\" key=yes)\r\n"
               u" column=(type=number name=n dbname=\"n\")\r\n"
               u" column=(type=datetime name=dt dbname=\"dt\")\r\n"
               u" column=(type=date name=d dbname=\"d\")\r\n"
               u" column=(type=time name=t dbname=\"t\")\r\n"
               u" column=(type=decimal(2) name=m dbname=\"m\")\r\n"
               u" column=(type=real name=r dbname=\"r\")\r\n"
               u" column=(type=long name=l dbname=\"l\")\r\n"
               u" column=(type=ulong name=u dbname=\"u\") update=\"t\")\r\n"
               u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"300\" height=\"20\" "
               u"tabsequence=10 name=s)\r\n"
               u"column(band=detail id=2 x=\"310\" y=\"2\" width=\"80\" height=\"20\" "
               u"tabsequence=20 name=n format=\"#,##0.00\")\r\n"
               u"column(band=detail id=4 x=\"400\" y=\"2\" width=\"80\" height=\"20\" "
               u"tabsequence=30 name=d)\r\n" +
            std::u16string(script ? u"htmlgen(generateJavaScript=\"yes\")\r\n" : u"") +
            u"cssgen(publishPath=\"" + std::u16string(d.begin(), d.end()) +
            u"\")\r\n"
            u"data(\"one </script><script>document.title='owned'</script> ~\"q~\" \u2028 end\", "
            u"1.5, 2024-03-01 10:20:30:000001, 2024-03-02, 11:12:13, -12.50, 2.5, -7, 4000000000,\n"
            u" null null null null null null null null null\n"
            u" \"three\", -3, 2001-01-01 00:00:00, 2001-01-02, 00:00:01, 0.01, -1, 2147483647, 0,\n"
            u" \"gone\", 1, null, null, null, null, null, null, null)\r\n";
    }

    // Chromium loads the page in a host document whose last script writes
    // what the client object answers (and any script error) into the page.
    std::string answers(const std::string& page, const std::string& probe) const
    {
        const std::filesystem::path host = dir_ / "page.xhtml";
        std::ofstream(host)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
               "<script type=\"text/javascript\">var rfErrors = [];"
               "window.onerror = function (m) { rfErrors.push(String(m)); };"
               "</script></head><body>"
            << page
            << "<pre id=\"marker\"></pre><script type=\"text/javascript\">//<![CDATA[\n"
               "var out;\ntry { out = "
            << probe
            << "; } catch (e) { out = 'thrown: ' + e; }\n"
               "document.getElementById('marker').textContent = 'M[' + "
               "encodeURIComponent(rfErrors.join(';') + '|' + document.title + "
               "'|' + out) + ']M';\n//]]></script></body></html>\n";
        std::string dom;
        EXPECT_EQ(runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                 "--user-data-dir=" + (dir_ / "profile").string(), "--dump-dom",
                                 "file://" + host.string()},
                      &dom),
            0);
        const size_t from = dom.find("M[");
        const size_t to = dom.find("]M");
        if (from == std::string::npos || to == std::string::npos)
            return "no marker in: " + dom;
        return percentDecoded(dom.substr(from + 2, to - from - 2));
    }

    std::filesystem::path dir_;
};

TEST_F(XhtmlClientScript, ChromiumRunsTheClientObjectWithItsRowsAsTyped)
{
    RFReportRecord* r = ready(source(true));
    ASSERT_NE(r, nullptr);
    // The report changes a row and inserts and deletes one before the page.
    const double changed = 42;
    ASSERT_GE(tblSetItemDouble(r, 0, 3, 2, &changed), 0);
    ASSERT_GE(tblDeleteRow(r, 4, 0), 0);
    ASSERT_GT(tblInsertRow(r, 1, 0, 0), 0);
    const std::string page = describe(r, u"reportflow.data.xhtml");

    std::string lint;
    const std::filesystem::path alone = dir_ / "alone.xhtml";
    std::ofstream(alone) << "<?xml version=\"1.0\"?>\n<html "
                            "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>"
                            "<body>"
                         << page << "</body></html>\n";
    EXPECT_EQ(runProgram({"xmllint", "--noout", "--nonet", alone.string()}, &lint), 0) << page;
    // Two script elements of the page's own; the data's markup is no
    // element, in the script or in the body.
    EXPECT_EQ(count(page, "<script"), 2u) << page;
    EXPECT_EQ(count(page, "</script>"), 2u) << page;
    EXPECT_NE(page.find("id=\"webRF_submitForm\""), std::string::npos);
    EXPECT_NE(
        page.find("action=\"****** ERROR NO SELF LINK SPECIFIED! ******\""), std::string::npos)
        << page;
    EXPECT_EQ(page.find("\xE2\x80\xA8"), std::string::npos) << "a raw line separator in " << page;

    const struct {
        const char* probe;
        const char* expected;
    } cases[] = {
        {"webRF.RowCount()", "4"},
        {"webRF.GetItem(2, 's')",
            "one </script><script>document.title='owned'</script> \"q\" \u2028 end"},
        {"[webRF.GetItem(2, 'n'), webRF.GetItem(2, 3), webRF.GetItem(2, 4), webRF.GetItem(2, 5),"
         " webRF.GetItem(2, 6), webRF.GetItem(2, 7), webRF.GetItem(2, 8), webRF.GetItem(2, 9)]"
         ".join(',')",
            "1.5,2024-03-01 10:20:30:000001,2024-03-02,11:12:13,-12.5,2.5,-7,4000000000"},
        {"[webRF.GetItem(3, 1), webRF.GetItem(3, 4), webRF.GetItem(4, 'n')].join(',')", ",,42"},
        {"[webRF.GetItemStatus(1, 0), webRF.rows[0].key()].join(' ')", "2 ((1 1 ))"},
        {"webRF.rows[1].key()",
            "((1 0 'one </script><script>document.title=~'owned~'</script> ~\"q~\" \u2028 end'))"},
        {"webRF.gobs['n'].format(1234.5)", "1,234.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe);
        EXPECT_EQ(answers(page, c.probe), std::string("|t|") + c.expected);
    }

    // The posted context: the page's header and group, then the client's.
    const std::string context = answers(page, "webRF.GetFullContext()");
    EXPECT_EQ(context.rfind("|t|(webRF 0)(xsl ", 0), 0u) << context;
    for (const char* part : {"(DeleteRow ((1 0 'gone')))",
             "(InsertRow 0 ((1 1 )(2 1 )(3 1 )(4 1 )(5 1 )(6 1 )(7 1 )(8 1 )(9 1 )))",
             "(ModifyRow 3 ((1 0 'three')) ((2 0 '42')))"})
        EXPECT_NE(context.find(part), std::string::npos) << part << " in " << context;
    // A new row of only nulls is not marked unmodified.
    EXPECT_EQ(context.find("UnModifyRow"), std::string::npos) << context;
    // Nothing changed in the browser: the client's group is empty.
    EXPECT_EQ(context.substr(context.size() - 3), ")()") << context;
}

TEST_F(XhtmlClientScript, TranslatedExpressionsRunOnTheClient)
{
    const std::string d = dir_.string();
    RFReportRecord* r = ready(
        u"release 11;\r\n"
        u"reportflow(units=1)\r\n"
        u"header(height=0)\r\ndetail(height=24)\r\nsummary(height=24)\r\nfooter(height=0)\r\n"
        u"table(column=(type=char(20) name=s dbname=\"s\")\r\n"
        u" column=(type=number name=n dbname=\"n\" validation=\"n > 0\" "
        u"validationmsg=\"bad~t'must be ' + 'positive'\"))\r\n"
        u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"100\" height=\"20\" tabsequence=10 "
        u"name=s)\r\n"
        u"column(band=detail id=2 x=\"110\" y=\"2\" width=\"80\" height=\"20\" tabsequence=20 "
        u"name=n)\r\n"
        u"compute(band=detail name=twice x=\"200\" y=\"2\" width=\"80\" height=\"20\" "
        u"format=\"[general]\" expression=\"n * 2\")\r\n"
        u"compute(band=detail name=label x=\"300\" y=\"2\" width=\"80\" height=\"20\" "
        u"expression=\"s + '!'\")\r\n"
        u"compute(band=summary name=total x=\"200\" y=\"2\" width=\"80\" height=\"20\" "
        u"expression=\"sum(n for all)\")\r\n"
        u"htmlgen(generateJavaScript=\"yes\")\r\n"
        u"cssgen(publishPath=\"" +
        std::u16string(d.begin(), d.end()) +
        u"\")\r\n"
        u"data(\"a\", 1.5, \"b\", -3,)\r\n");
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.xhtml");
    EXPECT_NE(page.find("function webRF_n_validate(exprCtx)"), std::string::npos) << page;
    EXPECT_NE(page.find("function webRF_twice_compute(exprCtx)"), std::string::npos) << page;
    // A "[general]" format of a number compute leaves it unformatted.
    EXPECT_NE(
        page.find("new HTRF_ComputeGob(webRF, \"twice\", 0, webRF_twice_compute, null, null)"),
        std::string::npos)
        << page;
    const struct {
        const char* probe;
        const char* expected;
    } cases[] = {
        {"[0, 1].map(function (i) { return webRF.gobs['twice'].compute({rf: webRF, row: i}); })"
         ".join(',')",
            "3,-6"},
        {"webRF.gobs['label'].compute({rf: webRF, row: 1})", "b!"},
        {"[0, 1].map(function (i) { return webRF.cols[2].validate({rf: webRF, row: i}); })"
         ".join(',') + ' ' + webRF.cols[2].validateMsg({rf: webRF, row: 1})",
            "true,false must be positive"},
        // The aggregate stays on the server: no client definition.
        {"typeof webRF.gobs['total']", "undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe);
        EXPECT_EQ(answers(page, c.probe), std::string("|t|") + c.expected);
    }
}

// The paging mode the client is told, and a selected row's information and
// context entry.
TEST_F(XhtmlClientScript, PagingModeAndSelectedRows)
{
    const std::string d = dir_.string();
    const struct {
        const char16_t* block;
        const char* mode;
    } cases[] = {
        {u"", "webRF.pagingMode = RF_PAGING_POSTBACK;"},
        {u" pagingMethod=1", "webRF.pagingMode = RF_PAGING_CALLBACK;"},
        // A self link that would run script is no form action.
        {u" selfLink=\" JavaScript:alert(1)\"", "action=\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RFReportRecord* r =
            ready(u"release 11;\r\n"
                  u"reportflow(units=1)\r\n"
                  u"header(height=0)\r\ndetail(height=24 color=\"255\")\r\nsummary(height=0)\r\n"
                  u"footer(height=0)\r\n"
                  u"table(column=(type=char(20) name=s dbname=\"s\" key=yes))\r\n"
                  u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"100\" height=\"20\" name=s)\r\n"
                  u"htmlgen(generateJavaScript=\"yes\"" +
                std::u16string(c.block) +
                u")\r\n"
                u"cssgen(publishPath=\"" +
                std::u16string(d.begin(), d.end()) +
                u"\")\r\n"
                u"data(\"a\", \"b\",)\r\n");
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(rfCtlSelectRow(r, 2, true), 0);
        const std::string page = describe(r, u"reportflow.data.xhtml");
        EXPECT_NE(page.find(c.mode), std::string::npos) << page;
        EXPECT_EQ(page.find("alert(1)"), std::string::npos) << page;
        // The second row is selected: its information carries the detail
        // band's colour, the context its selection.
        EXPECT_NE(page.find("webRF.addRowInfo(webRF.rows[webRF.rowInfos.length].key(),"),
            std::string::npos)
            << page;
        EXPECT_NE(page.find(",\"#ff0000\",1);"), std::string::npos) << page;
        EXPECT_NE(page.find("(SelectRow ((1 0 \\'b\\')) 1 "), std::string::npos) << page;
    }
}

TEST_F(XhtmlClientScript, PageWithoutClientScriptCarriesNone)
{
    RFReportRecord* r = ready(source(false));
    ASSERT_NE(r, nullptr);
    const std::string page = describe(r, u"reportflow.data.xhtml");
    EXPECT_EQ(page.find("<script"), std::string::npos) << page;
    EXPECT_EQ(page.find("_submitForm"), std::string::npos);
    EXPECT_NE(page.find("one &lt;/script&gt;"), std::string::npos) << page;
}

}  // namespace
