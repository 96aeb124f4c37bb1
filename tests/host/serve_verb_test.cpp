// `reportflow serve` over HTTP, with curl as the client: the page and the
// resource files beside it (and no file outside the folder or of another
// kind), posts that are refused with an error page and change nothing, the
// request log, and the stops by --once and by signal.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/host/serve_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using serve_fixture::post;
using serve_fixture::request;
using serve_fixture::ServeProcess;

// Four rows of three values, which the expected row counts below rely on. The text "data(" must
// stay in it, because the XHTML test inserts its cssgen line in front of the first occurrence.
const char kReport[] =
    "release 11;\n"
    "reportflow(units=1)\nheader(height=20)\ndetail(height=20)\nsummary(height=0)\nfooter(height=0)"
    "\n"
    "table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\n"
    " column=(type=char(40) update=yes name=customer dbname=\"orders.customer\")\n"
    " column=(type=number update=yes name=amount dbname=\"orders.amount\")\n"
    " retrieve=\"SELECT id, customer, amount FROM orders\" update=\"orders\" updatewhere=1)\n"
    "htmlgen(pagesize=\"2\")\n"
    "column(band=detail id=1 x=\"0\" y=\"0\" width=\"30\" height=\"16\" name=id)\n"
    "column(band=detail id=2 x=\"30\" y=\"0\" width=\"120\" height=\"16\" name=customer)\n"
    "column(band=detail id=3 x=\"150\" y=\"0\" width=\"60\" height=\"16\" name=amount)\n"
    "data(1, \"Ada\", 10.5, 2, \"Bob\", 20.25, 3, \"Cy\", 30, 4, \"Di\", 40,)\n";

// The scratch folder is both the place the tests write to and the folder the server publishes, so
// a file written while the server runs can be requested too. GoogleTest makes a new fixture object
// for each test, so one test's folder is not shared with the next.
class ServeVerb : public ::testing::Test {
protected:
    ScratchDirectory scratch{"vx-serve"};
    std::string folder() const { return scratch.path(); }
    std::string report()
    {
        // The unnamed stream closes at the end of its statement, so the file is complete before
        // its path reaches a server or a command.
        const std::string path = scratch.native("orders.rfs");
        std::ofstream(path) << kReport;
        return path;
    }
    void write(const std::string& name, const std::string& bytes)
    {
        // Lets a name carry folders, as "scripts/page.js" does; for a plain name the parent is the
        // scratch folder itself, and an existing folder is no error here.
        std::filesystem::create_directories(
            std::filesystem::path(scratch.native(name)).parent_path());
        std::ofstream(scratch.native(name), std::ios::binary) << bytes;
    }
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        // The search goes on one character after each find, not after the whole part, so
        // overlapping occurrences count too: "aa" is found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(ServeVerb, ServesThePageAndTheFilesBesideIt)
{
    write("site.css", "td { color: red }");
    write("scripts/page.js", "var x = 1;");
    write("orders.db", "not for the web");
    write(".hidden.css", "hidden");
    // The secret lies in a second folder and ends in .css like the files that are served, so its
    // ending alone cannot explain a 404. The link gives it a name inside the published folder.
    ScratchDirectory outside("vx-serve-outside");
    std::ofstream(outside.native("secret.css")) << "secret";
    std::filesystem::create_symlink(outside.native("secret.css"), scratch.native("link.css"));

    // The path is appended to url(), which already ends in a slash, so it has none in front. The
    // curl options go before the address.
    struct Case {
        std::vector<std::string> curl;
        std::string path;
        int status;
        std::string body;  // a part of the answer; empty: not checked
    };
    // Without --path-as-is curl would resolve the "../" itself and the server would never see it.
    // %2e is an encoded dot and %5c an encoded backslash, so these paths test what the server
    // makes of a name after decoding.
    const std::vector<Case> cases = {
        {{}, "", 200, "Bob"},
        {{}, "site.css", 200, "td { color: red }"},
        {{}, "scripts/page.js", 200, "var x = 1;"},
        {{}, "orders.db", 404, ""},  // no resource kind
        {{}, "orders.rfs", 404, ""},
        {{}, ".hidden.css", 404, ""},
        {{}, "link.css", 404, ""},  // leads outside the folder
        {{"--path-as-is"},
            "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.css", 404,
            ""},
        {{"--path-as-is"}, "%2e%2e/%2e%2e/etc/passwd.css", 404, ""},
        {{}, "scripts%5c..%5csite.css", 404, ""},
        {{}, "missing.css", 404, ""},
        {{"-X", "DELETE"}, "", 405, ""},
        {{"-X", "PUT", "--data", "x"}, "site.css", 405, ""},
    };
    // The server stops by itself after as many requests as there are cases, so each case must send
    // exactly one; with fewer, finish() would wait out its time limit and fail.
    ServeProcess server(folder(), {report(), "--once", std::to_string(cases.size())});
    ASSERT_FALSE(server.url().empty()) << server.log();
    for (const Case& c : cases) {
        const serve_fixture::Reply reply = request(server.url() + c.path, c.curl);
        EXPECT_EQ(reply.status, c.status) << c.path;
        if (!c.body.empty()) {
            EXPECT_NE(reply.body.find(c.body), std::string::npos) << c.path << reply.body;
        }
        // Checked for refused requests too. One case asks for a path ending in secret.css, so this
        // also requires that the error page does not repeat the path.
        EXPECT_EQ(reply.body.find("secret"), std::string::npos) << c.path;
        EXPECT_EQ(reply.body.find("not for the web"), std::string::npos) << c.path;
    }
    // finish() reads the rest of the output into log(), so it has to come before the checks of the
    // log; until then log() holds just the address line.
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(count(server.log(), "\nGET / 200 page "), 1u) << server.log();
    EXPECT_NE(server.log().find("GET /site.css 200 file\n"), std::string::npos) << server.log();
    EXPECT_NE(server.log().find("GET /orders.db 404"), std::string::npos) << server.log();
    EXPECT_NE(server.log().find("stopped after " + std::to_string(cases.size()) + " requests\n"),
        std::string::npos)
        << server.log();
}

TEST_F(ServeVerb, RefusedPostsAnswerAnErrorPageAndChangeNothing)
{
    // Seven requests: the page, the four cases, the plain text body and the large one. A case
    // added below needs a higher number here.
    ServeProcess server(folder(), {report(), "--once", "7"});
    ASSERT_FALSE(server.url().empty()) << server.log();
    const std::string before = request(server.url()).body;
    struct Case {
        std::string action;
        std::string context;
        int status;
    };
    // The first context breaks off after an opening parenthesis and gets 400, while the second is
    // complete but names generation 12345 and gets 409, the answer to a page that is out of date.
    const Case cases[] = {
        {"PAGENEXT", "(htmlrf 0)(", 400},
        {"DELETEROW", "(htmlrf 0)(12345)((DELETEROW ((1 0 '1'))))", 409},  // not the page served
        {"PAGENEXT", "(htmlrf 0)(1)((MODIFYROW 0 ((1 1)) ((65538 0 'x'))))", 400},
        {"DROP", "", 400},
    };
    for (const Case& c : cases) {
        const serve_fixture::Reply reply = post(server.url(), "htmlrf", c.action, c.context);
        EXPECT_EQ(reply.status, c.status) << c.context;
        EXPECT_NE(reply.body.find("The posted action was refused"), std::string::npos)
            << reply.body;
    }
    // A body that is no form, and one too large to read.
    EXPECT_EQ(request(server.url(), {"-H", "Content-Type: text/plain", "--data", "x"}).status, 400);
    // 4 * 1048576 + 10 = 4194314 bytes, ten more than 4 MiB. The "@" below makes curl send the
    // file's content as the body.
    write("large.txt", std::string((size_t{4} << 20) + 10, 'a'));
    EXPECT_EQ(
        request(server.url(), {"--data-binary", "@" + scratch.native("large.txt")}).status, 413);
    EXPECT_EQ(server.finish(), 0);
    // The line holds the status, the action and the action's result; -7 is also what WebAction
    // returns for a stale generation in the call test below.
    EXPECT_NE(server.log().find("POST / 409 DELETEROW -7\n"), std::string::npos) << server.log();
    // The report shows what it showed before.
    ServeProcess again(folder(), {report(), "--once", "1"});
    EXPECT_EQ(request(again.url()).body, before);
}

TEST_F(ServeVerb, StopsCleanlyOnASignal)
{
    // Without --once just the signal ends the server. Status 0 shows that it caught the signal and
    // returned normally: a process killed by it has no exit status, and finish() would give -1.
    for (int signal : {SIGTERM, SIGINT}) {
        ServeProcess server(folder(), {report()});
        ASSERT_FALSE(server.url().empty()) << server.log();
        EXPECT_EQ(request(server.url()).status, 200);
        server.terminate(signal);
        EXPECT_EQ(server.finish(), 0) << signal;
        EXPECT_NE(server.log().find("stopped after 1 requests\n"), std::string::npos)
            << server.log();
    }
}

TEST_F(ServeVerb, ServesTheXhtmlPageWithItsStyleSheet)
{
    // The style sheet is published into the folder the server runs in.
    std::string source = kReport;
    // The sheet is written below "css" and linked with the same prefix, so the link in the page is
    // also the path under which the server finds the file.
    source.insert(source.find("data("), "cssgen(publishPath=\"css\" resourceBase=\"css\")\n");
    write("xhtml.rfs", source);
    ServeProcess server(folder(), {scratch.native("xhtml.rfs"), "--xhtml", "--once", "2"});
    ASSERT_FALSE(server.url().empty()) << server.log();
    const serve_fixture::Reply page = request(server.url());
    EXPECT_EQ(page.status, 200);
    write("page.xhtml", page.body);
    // xmllint reads a file, hence the copy of the page. --noout leaves only the parser's verdict,
    // and --nonet keeps it from fetching a DTD over the network.
    EXPECT_EQ(runProgram({"xmllint", "--noout", "--nonet", scratch.native("page.xhtml")}), 0)
        << page.body;
    EXPECT_NE(page.body.find(">Bob<"), std::string::npos) << page.body;
    std::smatch link;
    ASSERT_TRUE(std::regex_search(page.body, link, std::regex("href=\"(css/[^\"]+\\.css)\"")))
        << page.body;
    // The captured link is relative and has no leading slash, so it can be added to url() as it
    // is. This is the second and last request that --once allows.
    const serve_fixture::Reply css = request(server.url() + link[1].str());
    EXPECT_EQ(css.status, 200) << link[1].str();
    EXPECT_NE(css.body.find("{"), std::string::npos) << css.body;
    EXPECT_EQ(server.finish(), 0);
}

TEST_F(ServeVerb, RefusesBadUsage)
{
    const std::string file = report();
    // No port, a port above 65535, one that is no number, a count of zero, a database option and
    // no file. The command runs inside the test process, so each must be refused before serving
    // starts, or the test would hang.
    const std::vector<std::vector<std::string>> bad = {
        {"serve", file},
        {"serve", file, "--port", "70000"},
        {"serve", file, "--port", "x"},
        {"serve", file, "--port", "0", "--once", "0"},
        {"serve", file, "--port", "0", "--database", "x.db"},
        {"serve", "--port", "0"},
    };
    for (const std::vector<std::string>& args : bad) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(reportflowCommand(args, out, err), 2) << args.size();
        EXPECT_NE(err.str().find("usage: reportflow serve FILE --port N"), std::string::npos);
    }
}

TEST_F(ServeVerb, TheCallVerbReachesTheWebAction)
{
    std::ostringstream out;
    std::ostringstream err;
    // The expressions run in order on one loaded report, and each prints its result on a line. A
    // failed one makes the exit status 1 but does not stop those after it: the append still raises
    // the count from 4 to 5.
    EXPECT_EQ(
        reportflowCommand(
            {"call", report(), "WebAction('PAGENEXT', '')",
                "WebAction('deleterow', \"(htmlrf 0)(5)((DELETEROW ((1 0 '1'))))\")", "RowCount()",
                "WebAction('appendrow', null)", "RowCount()", "WebAction('CURRENTROW', '')"},
            out, err),
        1)
        << err.str();
    // No page was made yet: every context with a generation is stale.
    EXPECT_EQ(out.str(), "0\n-7\n4\n5\n5\n-5\n");

    // The host hears event 3072 before the action and may cancel it.
    out.str("");
    err.str("");
    EXPECT_EQ(reportflowCommand({"call", report(), "--events", "--answer", "3072=1",
                                    "WebAction('appendrow', '')", "RowCount()"},
                  out, err),
        1);
    // The cancelled append gives -4 and adds nothing. The count is 4, not 5, because this command
    // loaded the report anew, without the row appended by the first one.
    EXPECT_EQ(out.str(), "-4\n4\n");
    EXPECT_NE(err.str().find("event 3072"), std::string::npos) << err.str();
}

}  // namespace
