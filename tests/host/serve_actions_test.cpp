// The actions a page served by `reportflow serve` posts back, with curl as
// the browser: each answer is the new page, whose context (its generation
// number and first row) the next post carries, as the page's script does.
// Paging forward and back, sorting, selecting a row, editing an item,
// inserting and deleting rows, and the update that writes the changes into
// SQLite and PostgreSQL (read back with their own clients); a replayed
// stale context changes nothing.

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/host/serve_fixture.h"
#include "tests/support/postgres_server.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

using serve_fixture::post;
using serve_fixture::Reply;
using serve_fixture::request;
using serve_fixture::ServeProcess;

const char kReport[] =
    "release 11;\n"
    "reportflow(units=1 "
    "htmlrf=yes)\nheader(height=20)\ndetail(height=20)\nsummary(height=0)\nfooter(height=0)"
    "\n"
    "table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\n"
    " column=(type=char(40) update=yes name=customer dbname=\"orders.customer\")\n"
    " column=(type=number update=yes name=amount dbname=\"orders.amount\")\n"
    " retrieve=\"SELECT id, customer, amount FROM orders ORDER BY id\" update=\"orders\" "
    "updatewhere=0)\n"
    "htmlgen(pagesize=\"2\" htmlversion=\"4.0\")\n"
    "column(band=detail id=1 x=\"0\" y=\"0\" width=\"30\" height=\"16\" name=id)\n"
    "column(band=detail id=2 x=\"30\" y=\"0\" width=\"120\" height=\"16\" name=customer)\n"
    "column(band=detail id=3 x=\"150\" y=\"0\" width=\"60\" height=\"16\" name=amount)\n"
    "data(1, \"Ada\", 10, 2, \"Bob\", 20, 3, \"Cyd\", 30, 4, \"Dora\", 40, 5, \"Eve\", 50,)\n";
const char kTable[] =
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(40), amount DOUBLE PRECISION); "
    "INSERT INTO orders VALUES (1, 'Ada', 10); INSERT INTO orders VALUES (2, 'Bob', 20); "
    "INSERT INTO orders VALUES (3, 'Cyd', 30); INSERT INTO orders VALUES (4, 'Dora', 40); "
    "INSERT INTO orders VALUES (5, 'Eve', 50);";

const char* const kNames[] = {"Ada", "Bob", "Cyd", "Dora", "Eve"};

// The names of kNames the page shows, in its order.
std::string shown(const std::string& page)
{
    std::vector<std::pair<size_t, std::string>> at;
    for (const char* name : kNames) {
        size_t where = page.find(std::string(">") + name + "<");
        if (where == std::string::npos)
            where = page.find(std::string("VALUE=\"") + name + "\"");
        if (where != std::string::npos)
            at.emplace_back(where, name);
    }
    std::sort(at.begin(), at.end());
    std::string names;
    for (const auto& [where, name] : at)
        names += (names.empty() ? "" : " ") + name;
    return names;
}

class ServeActions : public ::testing::Test {
protected:
    ScratchDirectory scratch{"vx-serve-actions"};
    std::string report()
    {
        const std::string path = scratch.native("orders.rfs");
        std::ofstream(path) << kReport;
        return path;
    }
    // The first page, and the generation number the log names for it.
    void open(ServeProcess& server)
    {
        page = request(server.url()).body;
        generation = server.lastPage();
    }
    // Posts an action with the browser's clauses in the context of the last
    // page, as the page's script does; the answer becomes the last page
    // when it is one.
    Reply act(ServeProcess& server, const std::string& action, const std::string& clauses = "")
    {
        const Reply reply = post(
            server.url(), "htmlrf", action, "(htmlrf -1)(" + generation + ")(" + clauses + ")");
        const std::string named = server.lastPage();
        if (reply.status == 200) {
            page = reply.body;
            generation = named;
        }
        return reply;
    }
    std::string page;
    std::string generation;
};

TEST_F(ServeActions, PagesSortsSelectsEditsInsertsAndDeletes)
{
    ServeProcess server(scratch.path(), {report(), "--once", "12"});
    ASSERT_FALSE(server.url().empty()) << server.log();
    open(server);
    const std::string first = generation;
    ASSERT_FALSE(generation.empty()) << server.log();
    EXPECT_NE(page.find("NAME=\"htmlrf_context\""), std::string::npos) << page;
    EXPECT_NE(page.find("ACTION=\"/\""), std::string::npos) << page;
    EXPECT_EQ(shown(page), "Ada Bob");

    struct Step {
        const char* action;
        const char* clauses;
        const char* names;  // what the answer shows
    };
    const Step steps[] = {
        {"pagenext", "", "Cyd Dora"},
        {"pagenext", "", "Eve"},
        {"pageprior", "", "Cyd Dora"},
        {"pagefirst", "", "Ada Bob"},
        {"sort", "(SORTSTRING 'amount D')", "Eve Dora"},
        // An edit of a row found by its key.
        {"", "(MODIFYROW 1 ((1 0 '4')) ((2 0 'Dorothy')))", "Eve"},
        {"", "(DELETEROW ((1 0 '5')))", "Cyd"},
        {"pagefirst", "(INSERTROW 0 ((1 0 '6') (2 0 'Bob')))", "Bob"},
        {"", "(SELECTROW ((1 0 '6')) 0 -1 1)", "Bob"},
    };
    for (const Step& s : steps) {
        const Reply reply = act(server, s.action, s.clauses);
        ASSERT_EQ(reply.status, 200) << s.action << s.clauses << reply.body;
        EXPECT_EQ(shown(page).substr(0, std::string(s.names).size()), s.names)
            << s.action << s.clauses;
    }
    EXPECT_NE(page.find("VALUE=\"Dorothy\""), std::string::npos);
    EXPECT_EQ(page.find("VALUE=\"Eve\""), std::string::npos);
    // The selected row's band shows in the highlight colour, the other's not.
    std::smatch highlight;
    ASSERT_TRUE(std::regex_search(
        page, highlight, std::regex("\\.(htmlrf[0-9A-F]+)\\{;background-color:#0a246a\\}")))
        << page;
    const auto bandOf = [&](const std::string& value) {
        const size_t at = page.find("VALUE=\"" + value + "\"");
        const size_t band = page.rfind("<SPAN ", at);
        const size_t name = page.find("CLASS=", band);
        return at == std::string::npos || band == std::string::npos || name > at
            ? std::string()
            : page.substr(name + 6, page.find(' ', name + 6) - name - 6);
    };
    EXPECT_EQ(bandOf("6"), highlight[1].str()) << page;
    EXPECT_NE(bandOf("4"), highlight[1].str()) << page;

    // The context of a page shown before is stale: it changes nothing.
    const std::string now = page;
    EXPECT_EQ(post(server.url(), "htmlrf", "deleterow",
                  "(htmlrf -1)(" + first + ")((DELETEROW ((1 0 '6'))))")
                  .status,
        409);
    server.readLine();
    // The same page, but for the numbers of its style classes and the
    // generation number its client script carries in the context.
    const auto masked = [](const std::string& text) {
        const std::regex classes("htmlrf[0-9A-F]+");
        const std::regex generation("\\(htmlrf 0\\)\\([0-9]+ ");
        return std::regex_replace(
            std::regex_replace(text, generation, "(htmlrf 0)(G "), classes, "htmlrfN");
    };
    EXPECT_EQ(masked(request(server.url()).body), masked(now));
    EXPECT_EQ(server.finish(), 0);
    EXPECT_NE(server.log().find("POST / 200 pagenext 0 page "), std::string::npos) << server.log();
    EXPECT_NE(server.log().find("POST / 409 deleterow -7\n"), std::string::npos) << server.log();
}

std::string output(std::vector<std::string> arguments)
{
    std::string out;
    runProgram(std::move(arguments), &out);
    return out;
}

TEST_F(ServeActions, UpdateWritesIntoSqlite)
{
    const std::string db = scratch.native("orders.db");
    output({"sqlite3", db, kTable});
    ServeProcess server(
        scratch.path(), {report(), "--dbms", "LITE", "--database", db, "--once", "3"});
    ASSERT_FALSE(server.url().empty()) << server.log();
    open(server);
    ASSERT_EQ(
        act(server, "", "(MODIFYROW 1 ((1 0 '2')) ((2 0 'O~'Brien') (3 0 '21.5')))").status, 200);
    const Reply updated = act(server, "update", "(DELETEROW ((1 0 '1')))");
    EXPECT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(server.finish(), 0);
    EXPECT_NE(server.log().find("POST / 200 update 1 page "), std::string::npos) << server.log();
    EXPECT_EQ(output({"sqlite3", db, "SELECT id, customer, amount FROM orders ORDER BY id"}),
        "2|O'Brien|21.5\n3|Cyd|30.0\n4|Dora|40.0\n5|Eve|50.0\n");
}

TEST_F(ServeActions, UpdateWritesIntoPostgres)
{
    PostgresServer& pg = PostgresServer::instance();
    ASSERT_TRUE(pg.started()) << pg.failure();
    ASSERT_EQ(pg.run(std::string("DROP TABLE IF EXISTS orders; ") + kTable), "");
    ServeProcess server(scratch.path(),
        {report(), "--dbms", "PGSQL", "--database", "postgres", "--connect",
            "host=" + pg.socketDirectory(), "--connect", "user=reportflow", "--once", "2"});
    ASSERT_FALSE(server.url().empty()) << server.log();
    open(server);
    const Reply updated = act(server, "update",
        "(MODIFYROW 0 ((1 0 '1')) ((2 0 'Ada ~~ L.')))(INSERTROW 2 ((1 0 '7') (2 0 'Zed') (3 0 "
        "'70')))");
    EXPECT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(pg.query("SELECT id, customer, amount FROM orders ORDER BY id"),
        "1|Ada ~ L.|10\n2|Bob|20\n3|Cyd|30\n4|Dora|40\n5|Eve|50\n7|Zed|70");
}

}  // namespace
