// Describe of a report's select through the reportflow command: a select in
// the graphic syntax answers as it is written without a database, and as the
// SQL of the driver once the report is given one; that SQL runs in SQLite.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

// Strings inside the select use single quotes, so it fits into the report's retrieve="..." without
// escapes. The amount is only a condition and not a selected column, and ASC=no sorts the ids
// downwards.
const char kSelect[] =
    "VXSELECT( TABLE(NAME='orders') COLUMN(NAME='orders.id') COLUMN(NAME='orders.customer') "
    "WHERE(EXP1='orders.amount' OP='>' EXP2='15') ) ORDER(NAME='orders.id' ASC=no)";

// Each test writes a report and a database file into the scratch directory, gets the driver's SQL
// from the describe command, and then runs that SQL itself through the SQLite library. This checks
// what the SQL returns and not only its wording.
class DescribeSelect : public model_fixture::ReportTest {
protected:
    ScratchDirectory scratch;
    std::ostringstream out;
    std::ostringstream err;

    int run(std::vector<std::string> args)
    {
        // Both streams are emptied first, so out and err hold the text of the latest command
        // alone, and a failure message shows the error that belongs to it.
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    // A database file made by the statements; null when they fail.
    static sqlite3* makeDatabase(const std::string& path, const char* statements)
    {
        // The statements run without BEGIN, so each one commits by itself and another connection
        // to the file sees the tables. The caller owns the returned handle and must close it.
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK)
            return db;
        // SQLite usually hands out a handle even when opening fails, so it is closed here too;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The report's select as the SQLite driver writes it; empty when the
    // describe fails.
    std::string sqliteSelect(const std::string& report, const std::string& database)
    {
        if (run({"describe", report, "--dbms", "LITE", "--database", database,
                "reportflow.table.select.attribute"}) != 0)
            return "";
        std::string sql = out.str();
        // The command ends its answer with a newline that is no part of the SQL. The test for
        // empty comes first because pop_back on an empty string is undefined.
        if (!sql.empty())
            sql.pop_back();
        return sql;
    }
};

TEST_F(DescribeSelect, AGraphicSelectAnswersTheSqlOfTheDriver)
{
    const std::string report = scratch.native("orders.rfs");
    // The stream is a temporary that closes at the end of this statement, so the report is fully
    // on disk before the command reads it.
    std::ofstream(report) << "release 11;\n"
                             "table(column=(type=long name=id dbname=\"orders.id\")\n"
                             " column=(type=char(40) name=customer dbname=\"orders.customer\")\n"
                             " retrieve=\""
                          << kSelect << "\")\n";
    const std::string database = scratch.native("orders.db");
    sqlite3* db = makeDatabase(database,
        "CREATE TABLE orders (id INTEGER, customer TEXT, amount REAL);"
        "INSERT INTO orders VALUES (1, 'Ada', 10.5), (2, 'Bob', 20.25), (3, 'Cy', 30);");
    ASSERT_NE(db, nullptr);

    // With no database given, the select comes back exactly as written in the report, plus the
    // newline.
    ASSERT_EQ(run({"describe", report, "reportflow.table.select.attribute"}), 0) << err.str();
    EXPECT_EQ(out.str(), std::string(kSelect) + "\n");
    const std::string sql = sqliteSelect(report, database);
    ASSERT_FALSE(sql.empty()) << err.str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the two leading spaces belong to the driver's text.
    EXPECT_EQ(sql.rfind("  SELECT ", 0), 0u) << sql;

    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::string found;
    while (sqlite3_step(statement) == SQLITE_ROW)
        found += std::to_string(sqlite3_column_int(statement, 0));
    // The statement has to be finalized before the close, since sqlite3_close refuses a connection
    // that still has open statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // The amounts 20.25 and 30 pass the limit of 15 and 10.5 does not; in descending order the ids
    // 3 and 2 are joined to "32".
    EXPECT_EQ(found, "32");

    // A database without --dbms is refused with exit code 2.
    EXPECT_EQ(run({"describe", report, "--database", database, "reportflow.table.select"}), 2);
}

// An outer join becomes part of the FROM clause that the driver writes, and
// keeps the rows of its outer side.
TEST_F(DescribeSelect, AnOuterJoinRunsInTheDriversFromClause)
{
    const std::string report = scratch.native("joined.rfs");
    std::ofstream(report)
        << "release 11;\n"
           "table(column=(type=long name=id dbname=\"o.id\")\n"
           " column=(type=char(40) name=city dbname=\"c.city\")\n"
           " retrieve=\"VXSELECT( TABLE(NAME='orders' ALIAS='o') TABLE(NAME='customers' ALIAS='c') "
           "COLUMN(NAME='o.id') COLUMN(NAME='c.city') JOIN(LEFT='o.customer' OP='=' "
           "RIGHT='c.name' OUTER1='o.customer') ) ORDER(NAME='o.id' ASC=yes)\")\n";
    const std::string database = scratch.native("joined.db");
    // Bob has an order but no row in customers, so an inner join would lose order 2.
    sqlite3* db = makeDatabase(database,
        "CREATE TABLE orders (id INTEGER, customer TEXT);"
        "CREATE TABLE customers (name TEXT, city TEXT);"
        "INSERT INTO orders VALUES (1, 'Ada'), (2, 'Bob'), (3, 'Cy');"
        "INSERT INTO customers VALUES ('Ada', 'Oslo'), ('Cy', 'Rome');");
    ASSERT_NE(db, nullptr);
    const std::string sql = sqliteSelect(report, database);
    ASSERT_FALSE(sql.empty()) << err.str();
    EXPECT_NE(sql.find("LEFT OUTER JOIN"), std::string::npos) << sql;

    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::string found;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // SQLite returns a null pointer for an SQL NULL, which is shown as "-". The text is valid
        // only until the next step, so it is copied into found at once.
        const unsigned char* city = sqlite3_column_text(statement, 1);
        found += std::to_string(sqlite3_column_int(statement, 0)) + ":" +
            (city ? reinterpret_cast<const char*>(city) : "-") + " ";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // OUTER1 names the orders side, so order 2 stays, without a city.
    EXPECT_EQ(found, "1:Oslo 2:- 3:Rome ");
}

}  // namespace

// Expressions in the select list are written as they stand: the driver's
// name test tells them from names, so count(*) counts rows instead of
// being read as a quoted identifier.
TEST_F(DescribeSelect, ExpressionsInTheSelectListAreWrittenAsTheyStand)
{
    const std::string report = scratch.native("totals.rfs");
    std::ofstream(report) << "release 11;\n"
                             "table(column=(type=long name=n dbname=\"n\")\n"
                             " column=(type=number name=top dbname=\"top\")\n"
                             " retrieve=\"VXSELECT( TABLE(NAME='emp') COMPUTE(NAME='count(*)') "
                             "COMPUTE(NAME='max(emp.salary)') )\")\n";
    const std::string database = scratch.native("emp.db");
    sqlite3* db = makeDatabase(database,
        "CREATE TABLE emp (id INTEGER, salary REAL);"
        "INSERT INTO emp VALUES (1, 10), (2, 30), (3, 20);");
    ASSERT_NE(db, nullptr);
    const std::string sql = sqliteSelect(report, database);
    ASSERT_FALSE(sql.empty()) << err.str();
    // The wording is checked as well as the result because SQLite may take a double-quoted name
    // that matches no column as a string. A quoted count(*) could then still prepare, and would
    // return its own text instead of a count.
    EXPECT_NE(sql.find("count(*)"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("\"count(*)\""), std::string::npos) << sql;
    EXPECT_EQ(sql.find("\"max("), std::string::npos) << sql;

    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // Aggregates without a GROUP BY give exactly one row, so a single step is enough.
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 3);
    // The highest salary is in the middle row, so neither the first nor the last row's value would
    // pass for the maximum.
    EXPECT_EQ(sqlite3_column_double(statement, 1), 30);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
