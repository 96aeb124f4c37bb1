// The client script of an HTML form page through `reportflow describe FILE
// reportflow.data.html`: headless Chromium runs the page, and the client
// object answers its rows (data holding "</script>", quotes and U+2028 as
// typed, running nothing), the functions translated from the report's
// expressions, its formats and its posted context; a password column's
// values stay out of the script and an aggregate stays on the server.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kWebReport[] =
    "release 11;\n"
    "reportflow(units=1 color=16777215 htmlrf=yes)\n"
    "header(height=0)\ndetail(height=26)\nsummary(height=26)\nfooter(height=0)\n"
    "table(column=(type=char(60) name=name dbname=\"name\" key=yes)\n"
    "  column=(type=number name=qty dbname=\"qty\" validation=\"qty >= 0\")\n"
    "  column=(type=date name=d dbname=\"d\")\n"
    "  column=(type=char(20) name=pin dbname=\"pin\"))\n"
    "htmlgen(objectname=\"sales\" selflink=\"orders.cgi\" htmlversion=\"4.0\")\n"
    "column(band=detail name=name id=1 x=\"4\" y=\"3\" width=\"120\" "
    "height=\"20\" tabsequence=10 edit.limit=60)\n"
    "column(band=detail name=qty id=2 x=\"130\" y=\"3\" width=\"60\" "
    "height=\"20\" tabsequence=20 format=\"#,##0.00\")\n"
    "column(band=detail name=d id=3 x=\"200\" y=\"3\" width=\"60\" "
    "height=\"20\" tabsequence=30)\n"
    "column(band=detail name=pin id=4 x=\"270\" y=\"3\" width=\"60\" "
    "height=\"20\" tabsequence=40 edit.password=yes)\n"
    "compute(band=detail name=twice x=\"340\" y=\"3\" width=\"60\" "
    "height=\"20\" expression=\"qty * 2\")\n"
    "compute(band=summary name=total x=\"340\" y=\"3\" width=\"60\" "
    "height=\"20\" expression=\"sum(qty for all)\")\n"
    "data(\"LAMP\", 3, 2024-03-02, \"hunter2\", "
    "\"</script><script>document.title='owned'</script> ~\"q~\" \xE2\x80\xA8 "
    "it's\", -5, null, \"s3cret\",)\n";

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

class HtmlClientScript : public ::testing::Test {
protected:
    ScratchDirectory scratch{"vx-html-client"};

    std::string page()
    {
        const std::string file = scratch.native("report.rfs");
        std::ofstream(file, std::ios::binary) << kWebReport;
        std::string text;
        EXPECT_EQ(
            runProgram({VX_REPORTFLOW_PROGRAM, "describe", file, "reportflow.data.html"}, &text),
            0);
        return text;
    }

    // What the client object answers to `probe` in Chromium, after any
    // script error and the page's title.
    std::string answer(const std::string& body, const std::string& probe)
    {
        const std::string host = scratch.native("page.html");
        std::ofstream(host, std::ios::binary)
            << "<html><head><meta charset=\"utf-8\"><title>t</title><script>var rfErrors = [];"
               "window.onerror = function (m) { rfErrors.push(String(m)); };</script></head><body>"
            << body << "<pre id=\"marker\"></pre><script>var out;\ntry { out = " << probe
            << "; } catch (e) { out = 'thrown: ' + e; }\n"
               "document.getElementById('marker').textContent = 'M[' + "
               "encodeURIComponent(rfErrors.join(';') + '|' + document.title + '|' + out) + "
               "']M';\n</script></body></html>\n";
        std::string dom;
        EXPECT_EQ(runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                 "--user-data-dir=" + scratch.native("profile"), "--dump-dom",
                                 "file://" + host},
                      &dom),
            0);
        const size_t from = dom.find("M[");
        const size_t to = dom.find("]M");
        if (from == std::string::npos || to == std::string::npos)
            return "no marker in: " + dom;
        return percentDecoded(dom.substr(from + 2, to - from - 2));
    }
};

TEST_F(HtmlClientScript, ChromiumRunsTheFormPageClientObject)
{
    const std::string body = page();
    // The rows' statements: the data's markup is no element, its line
    // separator no raw one, and the password column's values are not there.
    size_t rows = 0;
    for (size_t at = body.find("sales.addRow("); at != std::string::npos;
         at = body.find("sales.addRow(", at + 1)) {
        const std::string statement = body.substr(at, body.find(");\r\n", at) - at);
        ++rows;
        for (const char* never : {"<", "\xE2\x80\xA8", "hunter2", "s3cret"})
            EXPECT_EQ(statement.find(never), std::string::npos) << never << " in " << statement;
    }
    EXPECT_EQ(rows, 2u) << body;
    // Nor does the password field's input carry it.
    for (const char* never : {"hunter2", "s3cret"})
        EXPECT_EQ(body.find(never), std::string::npos) << never << " in the page";
    EXPECT_EQ(body.find("<script>document"), std::string::npos) << body;
    // The aggregate is left to the server, with a comment why.
    EXPECT_NE(
        body.find("// could not generate compute expression function for total"), std::string::npos)
        << body;

    const struct {
        const char* probe;
        const char* expected;
    } cases[] = {
        {"sales.RowCount()", "2"},
        {"sales.GetItem(2, 'name')",
            "</script><script>document.title='owned'</script> \"q\" \u2028 it's"},
        {"[sales.GetItem(1, 'qty'), sales.GetItem(1, 3).toString(), sales.GetItem(2, 3), "
         "sales.GetItem(1, 4)].join(',')",
            "3,2024-03-02,,"},
        {"[0, 1].map(function (i) { return sales.gobs['twice'].compute({rf: sales, row: i}); })"
         ".join(',')",
            "6,-10"},
        {"[0, 1].map(function (i) { return sales.cols[2].validate({rf: sales, row: i}); })"
         ".join(',')",
            "true,false"},
        {"sales.gobs['qty'].format(1234.5)", "1,234.50"},
        {"typeof sales.gobs['total']", "undefined"},
        {"[sales.submitForm.name, sales.actionField.value, sales.firstRow, "
         "sales.lastRow].join(',')",
            "sales_submitForm,none,0,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe);
        EXPECT_EQ(answer(body, c.probe), std::string("|t|") + c.expected);
    }

    // A change in the browser goes into the posted context, escaped.
    const std::string context = answer(body,
        "(sales.SetItem(1, 'name', 'O\\'Neil ~\\n'), sales.actionRow = 0, sales.GetFullContext())");
    EXPECT_EQ(context.rfind("|t|(sales 0)", 0), 0u) << context;
    EXPECT_NE(context.find("((ModifyRow 0 ((1 0 'LAMP')) ((1 0 'O~'Neil ~~~n')))(row 0))"),
        std::string::npos)
        << context;
}

}  // namespace
