// The update verb: items of a report changed and written into SQLite and
// PostgreSQL through the drivers, read back with each database's own client
// program (sqlite3, psql).

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/postgres_server.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// What a program printed on its standard output.
std::string output(std::vector<std::string> arguments)
{
    std::string out;
    // The exit status is dropped, so a client program that fails shows up only as text that
    // differs from what the caller expects.
    runProgram(std::move(arguments), &out);
    return out;
}

// The data rows equal the rows kTable inserts. No test retrieves them, so they stand as the
// original values an update compares with the database; change both together. Two tests replace
// "updatewhere=1" and "20.25,)" in this text.
const char kReport[] =
    "release 11;\n"
    "table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\n"
    " column=(type=char(40) update=yes name=customer dbname=\"orders.customer\")\n"
    " column=(type=number update=yes name=amount dbname=\"orders.amount\")\n"
    " retrieve=\"SELECT id, customer, amount FROM orders\" update=\"orders\" updatewhere=1)\n"
    "data(1, \"Ada\", 10.5, 2, \"Bob\", 20.25,)\n";
// Both databases accept these statements. SQLite stores a DOUBLE PRECISION column as floating
// point, so its client prints a whole amount with a fraction, 99 as 99.0.
const char kTable[] = "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(40), "
                      "amount DOUBLE PRECISION); INSERT INTO orders VALUES (1, 'Ada', 10.5); "
                      "INSERT INTO orders VALUES (2, 'Bob', 20.25);";

class UpdateVerb : public model_fixture::ReportTest {
protected:
    ScratchDirectory scratch;
    std::ostringstream out;
    std::ostringstream err;

    std::string report()
    {
        const std::string path = scratch.native("orders.rfs");
        std::ofstream(path) << kReport;
        return path;
    }
    int run(std::vector<std::string> args)
    {
        // Several tests compare the whole output, so what an earlier run printed must go first;
        // out and err hold the last run only.
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
};

TEST_F(UpdateVerb, WritesChangedItemsIntoAnSqliteFile)
{
    const std::string db = scratch.native("orders.db");
    // The client has to create the file first: the driver does not make a missing one, as the last
    // test shows with none.db.
    output({"sqlite3", db, kTable});
    // Each --set takes a row, a column and a value. The name holds an apostrophe, a tilde and the
    // two UTF-8 bytes of an accented letter, which must all reach the table unchanged.
    EXPECT_EQ(run({"update", report(), "--dbms", "LITE", "--database", db, "--set", "2", "amount",
                  "99.5", "--set", "1", "customer", "O'Hara ~ \xc3\xa9", "--events"}),
        0)
        << err.str();
    EXPECT_EQ(out.str(), "0\n");
    EXPECT_EQ(output({"sqlite3", db, "SELECT id, customer, amount FROM orders ORDER BY id"}),
        "1|O'Hara ~ \xc3\xa9|10.5\n2|Bob|99.5\n");
    // Only the changed column is set. With updatewhere=1 the condition names the key and the
    // updatable columns, compared with the values the row had before the change.
    EXPECT_NE(err.str().find("event 2319 update buffer 0 row 2: UPDATE orders SET amount = ? "
                             "WHERE id = ? AND customer = ? AND amount = ? "),
        std::string::npos);

    // The report's rows no longer match the database: nothing changes.
    EXPECT_EQ(run({"update", report(), "--dbms", "LITE", "--database", db, "--set", "2", "amount",
                  "1", "--events"}),
        1);
    // report() wrote the file again, so row 2 counts 20.25 as its original amount, while the first
    // run left 99.5 in the table. The condition matches no row, and that is reported as an error.
    EXPECT_NE(err.str().find("Row changed between retrieve and update."), std::string::npos);
    EXPECT_EQ(output({"sqlite3", db, "SELECT amount FROM orders WHERE id = 2"}), "99.5\n");
}

// Rows without changes update nothing and say so; a failed update tells its
// database error on stderr without --events too, through update and call.
TEST_F(UpdateVerb, SaysWhenNothingChangedAndWhyAnUpdateFailed)
{
    const std::string db = scratch.native("orders.db");
    output({"sqlite3", db, kTable});
    // Puts the table out of step with the report, whose row 2 still has 20.25, so an update of
    // that row must fail.
    output({"sqlite3", db, "UPDATE orders SET amount = 99 WHERE id = 2"});
    // No --set, so no row is marked as changed and no statement meets the differing amount: the
    // run succeeds and says that it did nothing.
    EXPECT_EQ(run({"update", report(), "--dbms", "LITE", "--database", db}), 0) << err.str();
    EXPECT_EQ(out.str(), "0\nnothing was changed: no row of the report carries a change\n");
    // Compared with the whole of stderr, so nothing else may be printed there without --events.
    // The blank before the last line end belongs to the statement.
    const std::string error =
        "reportflow: database error -3: Row changed between retrieve and "
        "update.\r\n\r\nNo changes made to database.\r\n\r\nUPDATE orders SET "
        "amount = ? WHERE id = ? AND customer = ? AND amount = ? \n";
    EXPECT_EQ(
        run({"update", report(), "--dbms", "LITE", "--database", db, "--set", "2", "amount", "5"}),
        1);
    EXPECT_EQ(out.str(), "-1\n");
    EXPECT_EQ(err.str(), error);
    EXPECT_EQ(run({"call", report(), "--dbms", "LITE", "--database", db,
                  "SetItemNumber(2, 'amount', 7)", "Update()"}),
        1);
    // One line for each expression: SetItemNumber() gives 0 and Update() gives -1. The error text
    // is the same as through the update verb.
    EXPECT_EQ(out.str(), "0\n-1\n");
    EXPECT_EQ(err.str(), error);
    EXPECT_EQ(output({"sqlite3", db, "SELECT amount FROM orders WHERE id = 2"}), "99.0\n");
}

TEST_F(UpdateVerb, WritesChangedItemsIntoAPostgresTable)
{
    PostgresServer& server = PostgresServer::instance();
    ASSERT_TRUE(server.started()) << server.failure();
    // The server is shared by the tests that call instance(), so an orders table may be left from
    // another one and is dropped first. An empty answer means the statements ran without
    // complaint.
    ASSERT_EQ(server.run(std::string("DROP TABLE IF EXISTS orders; ") + kTable), "");
    EXPECT_EQ(run({"update", report(), "--dbms", "PGSQL", "--database", "postgres", "--connect",
                  "host=" + server.socketDirectory(), "--connect", "user=reportflow", "--set", "2",
                  "amount", "99.5", "--set", "1", "customer", "O'Hara ~ \xc3\xa9"}),
        0)
        << err.str();
    // -A and -t make psql print bare rows with "|" between the columns, the form sqlite3 uses by
    // default. A host that is a folder means the Unix socket in it.
    EXPECT_EQ(output({"psql", "-h", server.socketDirectory(), "-U", "reportflow", "-d", "postgres",
                  "-At", "-c", "SELECT id, customer, amount FROM orders ORDER BY id"}),
        "1|O'Hara ~ \xc3\xa9|10.5\n2|Bob|99.5\n");
}

// Without binding the values are literals: numbers in the general format,
// above 2147483647 in the float format.
TEST_F(UpdateVerb, NumbersAreWrittenInTheGeneralAndTheFloatFormat)
{
    struct Case {
        const char* amount;
        const char* statement;
        const char* stored;
    };
    // 2147483647 is the last value in the general format and is written digit by digit; 3000000000
    // lies above it and becomes 3.0e+9. The third column is what sqlite3 prints for the stored
    // floating point number.
    const Case cases[] = {
        {"99.5", "UPDATE orders SET amount = 99.5 WHERE id = 2 ", "99.5"},
        {"3000000000", "UPDATE orders SET amount = 3.0e+9 WHERE id = 2 ", "3000000000.0"},
        {"2147483647", "UPDATE orders SET amount = 2147483647 WHERE id = 2 ", "2147483647.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const std::string db = scratch.native("numbers.db");
        // The cases share one file name, and CREATE TABLE would fail on the table the previous
        // case left. In the first case there is no file, and the failed removal does no harm.
        std::remove(db.c_str());
        output({"sqlite3", db, kTable});
        std::string source = kReport;
        // 13 is the length of "updatewhere=1". With 0 the condition names the key alone, which is
        // why the expected statements end in "WHERE id = 2 ".
        source.replace(source.find("updatewhere=1"), 13, "updatewhere=0");
        const std::string path = scratch.native("numbers.rfs");
        std::ofstream(path) << source;
        // DisableBind=1 puts the values into the statement text, so --events shows the number as
        // it was formatted instead of a question mark.
        EXPECT_EQ(run({"update", path, "--dbms", "LITE", "--database", db, "--connect",
                      "DisableBind=1", "--set", "2", "amount", c.amount, "--events"}),
            0)
            << err.str();
        EXPECT_NE(err.str().find(c.statement), std::string::npos) << err.str();
        EXPECT_EQ(output({"sqlite3", db, "SELECT amount FROM orders WHERE id = 2"}),
            std::string(c.stored) + "\n");
    }
}

// "SQLCache=N" keeps N prepared statements: rows whose statements alternate
// reuse the first one's statement when it is still kept, and the least
// recently used one goes when the cache is full; the rows reach the
// database either way.
TEST_F(UpdateVerb, TheStatementCacheKeepsPreparedStatementsForLaterRows)
{
    struct Case {
        const char* parameter;  // null: no cache
        const char* counts;     // the --events line, null: none
    };
    // Rows 1 and 3 change the amount and row 2 the customer, so the statements come as A, B, A.
    // With two places the second A is a hit: 1 hit, 2 misses. With one place B pushes A out,
    // giving 3 misses and 1 entry; 0 counts the same as 1.
    const Case cases[] = {
        {"SQLCache=2", "statement cache: 1 Cache Hits,2 Cache Misses,2 entries in Cache\n"},
        {"SQLCache=1", "statement cache: 0 Cache Hits,3 Cache Misses,1 entries in Cache\n"},
        {"SQLCache=0", "statement cache: 0 Cache Hits,3 Cache Misses,1 entries in Cache\n"},
        {nullptr, nullptr},
    };
    PostgresServer& server = PostgresServer::instance();
    ASSERT_TRUE(server.started()) << server.failure();
    std::string source = kReport;
    // 7 is the length of "20.25,)". The third row added here must equal the one inserted into the
    // table below, or its update would match nothing.
    source.replace(source.find("20.25,)"), 7, "20.25, 3, \"Cy\", 7,)");
    const std::string path = scratch.native("three.rfs");
    std::ofstream(path) << source;
    const std::string table = std::string(kTable) + " INSERT INTO orders VALUES (3, 'Cy', 7);";
    const std::string db = scratch.native("three.db");
    // Each database goes through all the cases, and the table is made anew for each: the update
    // changes the rows, so a second run on the same table would no longer match the report.
    for (const bool postgres : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(postgres ? "PGSQL " : "LITE ") +
                (c.parameter ? c.parameter : "no cache"));
            std::vector<std::string> args = {"update", path, "--set", "1", "amount", "1.5", "--set",
                "2", "customer", "Bo", "--set", "3", "amount", "3.5", "--events"};
            if (postgres) {
                ASSERT_EQ(server.run("DROP TABLE IF EXISTS orders; " + table), "");
                args.insert(args.end(),
                    {"--dbms", "PGSQL", "--database", "postgres", "--connect",
                        "host=" + server.socketDirectory(), "--connect", "user=reportflow"});
            } else {
                std::remove(db.c_str());
                output({"sqlite3", db, table});
                args.insert(args.end(), {"--dbms", "LITE", "--database", db});
            }
            if (c.parameter)
                args.insert(args.end(), {"--connect", c.parameter});
            EXPECT_EQ(run(args), 0) << err.str();
            const std::string events = err.str();
            const size_t counts = events.find("statement cache: ");
            // The text is compared from the counts to the end, so they must be the last thing
            // written to stderr. Without the parameter the line must be missing altogether.
            if (c.counts)
                EXPECT_EQ(counts == std::string::npos ? "" : events.substr(counts), c.counts)
                    << events;
            else
                EXPECT_EQ(counts, std::string::npos) << events;
            const char* select = "SELECT id, customer, amount FROM orders ORDER BY id";
            // The amounts all have a fraction, so both clients print them alike; a whole one would
            // be 7 from psql and 7.0 from sqlite3.
            EXPECT_EQ(postgres ? output({"psql", "-h", server.socketDirectory(), "-U", "reportflow",
                                     "-d", "postgres", "-At", "-c", select})
                               : output({"sqlite3", db, select}),
                "1|Ada|1.5\n2|Bo|20.25\n3|Cy|3.5\n");
        }
    }
}

TEST_F(UpdateVerb, RefusesBadArgumentsAndPasswords)
{
    // Leaving out --dbms and --database is wrong usage, status 2. The commands below are complete
    // and fail for what their values say, status 1.
    EXPECT_EQ(run({"update", report()}), 2);
    EXPECT_EQ(run({"update", report(), "--dbms", "LITE", "--database", "x.db", "--connect",
                  "password=secret"}),
        1);
    EXPECT_NE(err.str().find("a password is not taken on the command line"), std::string::npos);
    EXPECT_EQ(run({"update", report(), "--dbms", "NOPE", "--database", "x.db"}), 1);
    EXPECT_EQ(err.str(), "reportflow: The database driver vxnop110 could not be loaded.\n");
    EXPECT_EQ(
        run({"update", report(), "--dbms", "LITE", "--database", scratch.native("none.db")}), 1);
    // The file does not exist, and opening it must fail rather than create an empty database.
    EXPECT_NE(err.str().find("unable to open database file"), std::string::npos);
}

}  // namespace
