// The call verb: calls of the control interface by name on a report, their
// results, the events on stderr, and the refusals of bad calls.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/call_parser.h"
#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/print_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kReport[] = "release 11;\n"
                       "table(column=(type=long name=id dbname=\"id\")\n"
                       " column=(type=char(40) name=customer dbname=\"customer\")\n"
                       " column=(type=number name=amount dbname=\"amount\"))\n"
                       "data(1, \"Ada\", 10.5, 2, \"Bob\", 620.25, 3, \"Cy\", 80,)\n";

class CallVerb : public model_fixture::ReportTest {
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
        out.str("");
        err.str("");
        args.insert(args.begin(), {"call", report()});
        return reportflowCommand(args, out, err);
    }
};

TEST_F(CallVerb, RunsCallsInOrderAndPrintsTheirResults)
{
    EXPECT_EQ(run({"RowCount()", "SetItemString(1, 'customer', \"O'Hara ~\"~t\")",
                  "rfGetItemString(1, 2)", "SetItemNumber(2, \"amount\", 99.5)",
                  "GetItemNumber(2, 3, 0, 0)", "GetItemNumber(2, 3, 0, 1)", "ModifiedCount()",
                  "FindRow('amount > 50', 3, 1)", "SetItemString(3, 2, null)",
                  "GetItemString(3, 2)", "ColumnNumber('amount')"}),
        0)
        << err.str();
    EXPECT_EQ(out.str(), "3\n0\nO'Hara \"\t\n0\n0\t99.5\n0\t620.25\n2\n3\n0\n-6\n3\n");
}

TEST_F(CallVerb, RunsTheRowOperations)
{
    EXPECT_EQ(run({"SetSort('amount D')", "Sort()", "GetItemString(1, 2)",
                  "SetFilter('amount > 50')", "Filter()", "RowCount()", "InsertRow(1)",
                  "RowCount()", "DeleteRow(1)", "Reset()", "RowCount()"}),
        0)
        << err.str();
    EXPECT_EQ(out.str(), "1\n1\nBob\n0\n1\n2\n1\n3\n1\n1\n0\n");
}

TEST_F(CallVerb, PrintsEventsAndTakesTheHostsAnswers)
{
    EXPECT_EQ(run({"--events", "SetRowColumn(2, 3)", "SetItemFromText(2, 'amount', '12abc')",
                  "GetItemString(2, 3)"}),
        1);
    EXPECT_EQ(out.str(), "0\n-1\n620.25\n");
    // The engine's message box about the item reaches the user on stderr.
    EXPECT_EQ(err.str(),
        "event 2050\t0\t2\nevent 2048\t2\nevent 512\t2\tamount\t12abc\n"
        "reportflow: message box \"Reportflow Error\": Item '12abc' does not pass the "
        "validation test.\n");
    // The host takes the text anyway: no number to keep, the item is null.
    EXPECT_EQ(
        run({"--answer", "512=2", "SetItemFromText(2, 'amount', '12abc')", "GetItemString(2, 3)"}),
        0);
    EXPECT_EQ(out.str(), "0\n-6\n");
    // A refused row change.
    EXPECT_EQ(run({"--answer", "2050=1", "SetRowColumn(2, 0)", "GetRowColumn()"}), 1);
    EXPECT_EQ(out.str(), "0\n-3\t0\t0\n");
}

// The report object's current cell follows the moves of the control
// interface (a column of 0 keeps the current one); a report that lost its
// rows has none.
TEST_F(CallVerb, AnswersTheCurrentItemPosition)
{
    EXPECT_EQ(run({"SetRowColumn(3, 'amount')", "CurrentItemPosition()", "SetRowColumn(2, 0)",
                  "CurrentItemPosition()", "Reset()", "CurrentItemPosition()"}),
        1)
        << err.str();
    EXPECT_EQ(out.str(), "0\n0\t3\t3\n0\n0\t2\t3\n1\n-1\t0\t0\n");
}

// A decimal argument is a number as written or a text; either keeps its
// digits (no detour through a double).
TEST_F(CallVerb, TakesANumberForADecimal)
{
    const std::string path = scratch.native("amounts.rfs");
    std::ofstream(path) << "release 11;\ntable(column=(type=decimal(2) name=amt dbname=\"amt\"))\n"
                           "data(1.5)\n";
    out.str("");
    err.str("");
    EXPECT_EQ(
        reportflowCommand({"call", path, "SetItemDecimal(1, \"amt\", 12.346)",
                              "GetItemDecimal(1, 'amt', 0, 0)", "SetItemDecimal(1, 1, '-0.5')",
                              "GetItemDecimal(1, 1, 0, 0)", "SetItemDecimal(1, 1, 'x')"},
            out, err),
        1)
        << err.str();
    EXPECT_EQ(out.str(), "0\n0\t12.35\n0\n0\t-0.50\n-5\n");
}

TEST_F(CallVerb, AnErrorCodeGoesOnUnlessAskedToStop)
{
    EXPECT_EQ(run({"SetItemNumber(9, 3, 1)", "RowCount()"}), 1);
    EXPECT_EQ(out.str(), "-1\n3\n");
    EXPECT_EQ(run({"--stop-on-error", "SetItemNumber(9, 3, 1)", "RowCount()"}), 1);
    EXPECT_EQ(out.str(), "-1\n");
    // 5e9 does not fit a long column: refused, not wrapped.
    EXPECT_EQ(run({"SetItemNumber(1, 'id', 5e9)", "GetItemNumber(1, 1, 0, 0)"}), 1);
    EXPECT_EQ(out.str(), "-5\n0\t1\n");
}

TEST_F(CallVerb, SizesMovesAndFormatsWithoutAWindow)
{
    EXPECT_EQ(run({"SetDetailHeight(2, 3, 40)", "SetDetailHeight(0, 1, 40)",
                  "AutoSizeColumn(2, 3, 0, null)", "MoveObject('nothing', 'footer', 1)",
                  "SetWindowFlags(0)", "GetComputedResult(1, 1001)", "GetItemFormatted(1, 2)"}),
        1);
    EXPECT_EQ(out.str(), "0\n-1\n-2\n-5\n0\n-2\n0\t\n") << "no controls, no computed fields";
}

TEST_F(CallVerb, RefusesUnknownAndMalformedCalls)
{
    struct Case {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"Nothing()", "reportflow: unknown call Nothing\n"},
        {"ShareData(0)",
            "reportflow: ShareData is not available yet: it waits for a second report\n"},
        {"RowCount(1)", "reportflow: RowCount takes (no arguments): RowCount(1)\n"},
        {"SetItemNumber(1, 3, 'x')",
            "reportflow: SetItemNumber takes (a whole number, a column number or name, a "
            "number): SetItemNumber(1, 3, 'x')\n"},
        {"SetItemDecimal(1, 'amt', null)",
            "reportflow: SetItemDecimal takes (a whole number, a column number or name, a "
            "decimal number or text): SetItemDecimal(1, 'amt', null)\n"},
        {"GetItemString(1", "reportflow: GetItemString(1: expected \",\" or \")\"\n"},
        {"RowCount", "reportflow: RowCount: expected Name(arguments)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({"RowCount()", c.call}), 2) << c.call;
        EXPECT_EQ(out.str(), "") << c.call;  // nothing runs
        EXPECT_EQ(err.str(), c.message) << c.call;
    }
    out.str("");
    err.str("");
    EXPECT_EQ(reportflowCommand({"call"}, out, err), 2);
}

TEST_F(CallVerb, TheReportGoesIntoAnImageAndIsPrinted)
{
    const std::string pdf = scratch.native("calls.pdf");
    PrintSettings settings("call-print");
    // The image's report has the same columns and the changed row.
    EXPECT_EQ(
        run({"-m", "reportflow.print.filename='" + pdf + "'", "--events",
            "SetItemString(1, 2, 'Zoe')", "SaveToMemory()", "LoadFromMemory()", "SQLGetSyntax()",
            "SetLibraryList('pictures.vxy', 'more.pbl')", "Print()", "PrintThroughProxy(0)"}),
        0)
        << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "0");
    std::getline(lines, line);
    EXPECT_GT(std::stoi(line), 0);  // the image's length
    std::getline(lines, line);
    EXPECT_EQ(line, "1\t3");  // the same columns, three rows
    std::string rest((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, "0\n0\n0\n0\n");  // no select; the list; both prints
    // Each print reports its start, its page and its end.
    EXPECT_EQ(err.str(),
        "event 2323\t1\nevent 2324\t1\t1\nevent 2325\t1\n"
        "event 2323\t1\nevent 2324\t1\t1\nevent 2325\t1\n");
    // Nothing was saved to load.
    EXPECT_EQ(run({"LoadFromMemory()"}), 1);
    EXPECT_EQ(out.str(), "-1\n");
}

TEST_F(CallVerb, UpdatesAnSqliteFileAndAnswersTheFailingRow)
{
    const std::string path = scratch.native("sold.rfs");
    std::ofstream(path)
        << "release 11;\n"
           "table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\n"
           " column=(type=number update=yes name=amount dbname=\"orders.amount\")\n"
           " retrieve=\"SELECT id, amount FROM orders\" update=\"orders\" updatewhere=1)\n"
           "data(1, 10.5, 2, 20.25,)\n";
    const std::string db = scratch.native("sold.db");
    std::string ignored;
    runProgram({"sqlite3", db,
                   "CREATE TABLE orders (id INTEGER PRIMARY KEY, amount DOUBLE PRECISION); "
                   "INSERT INTO orders VALUES (1, 10.5); INSERT INTO orders VALUES (2, 20.25);"},
        &ignored);
    std::vector<std::string> args = {"call", path, "--dbms", "LITE", "--database", db,
        "SetItemNumber(2, 'amount', 99.5)", "Update()", "SqlRow()", "SQLGetSyntax()"};
    out.str("");
    err.str("");
    EXPECT_EQ(reportflowCommand(args, out, err), 1) << err.str();
    EXPECT_EQ(out.str(), "0\n0\n-5\nSELECT id, amount FROM orders\n");
    std::string stored;
    runProgram({"sqlite3", db, "SELECT amount FROM orders WHERE id = 2"}, &stored);
    EXPECT_EQ(stored, "99.5\n");
    // The same change again: the row no longer matches the database.
    out.str("");
    err.str("");
    args.pop_back();
    args.push_back("SqlBufferCode()");
    EXPECT_EQ(reportflowCommand(args, out, err), 1);
    EXPECT_EQ(out.str(), "0\n-1\n2\n0\n");
}

// A row read again by its key takes what the database holds now and is no
// longer modified; a row the database no longer has keeps its values.
TEST_F(CallVerb, ReselectsARowFromAnSqliteFile)
{
    const std::string path = scratch.native("kept.rfs");
    std::ofstream(path)
        << "release 11;\n"
           "table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\n"
           " column=(type=number update=yes name=amount dbname=\"orders.amount\")\n"
           " retrieve=\"SELECT id, amount FROM orders\" update=\"orders\" updatewhere=0)\n"
           "data(1, 10.5, 2, 20.25, 3, 7,)\n";
    const std::string db = scratch.native("kept.db");
    std::string ignored;
    runProgram({"sqlite3", db,
                   "CREATE TABLE orders (id INTEGER PRIMARY KEY, amount DOUBLE PRECISION); "
                   "INSERT INTO orders VALUES (1, 10.5); INSERT INTO orders VALUES (2, 44.75);"},
        &ignored);
    std::vector<std::string> args = {"call", path, "--dbms", "LITE", "--database", db,
        "SetItemNumber(2, 'amount', 1)", "ModifiedCount()", "ReselectRow(2)",
        "GetItemNumber(2, 'amount', 0, 0)", "ModifiedCount()", "ReselectRow(3)",
        "GetItemNumber(3, 'amount', 0, 0)", "ReselectRow(9)"};
    out.str("");
    err.str("");
    EXPECT_EQ(reportflowCommand(args, out, err), 1) << err.str();
    EXPECT_EQ(out.str(), "0\n1\n1\n0\t44.75\n0\n-1\n0\t7\n-1\n");
}

// A row read again asks the database with the same select as before: with
// "SQLCache=N" it runs the statement kept from the last read, and its
// result's descriptions come from the cache.
TEST_F(CallVerb, AReselectedRowsSelectIsKeptForTheNextReselect)
{
    const std::string path = scratch.native("cached.rfs");
    std::ofstream(path)
        << "release 11;\n"
           "table(column=(type=long key=yes update=yes name=id dbname=\"orders.id\")\n"
           " column=(type=number update=yes name=amount dbname=\"orders.amount\")\n"
           " retrieve=\"SELECT id, amount FROM orders\" update=\"orders\" updatewhere=0)\n"
           "data(1, 10.5, 2, 20.25,)\n";
    const std::string db = scratch.native("cached.db");
    std::string ignored;
    runProgram({"sqlite3", db,
                   "CREATE TABLE orders (id INTEGER PRIMARY KEY, amount DOUBLE PRECISION); "
                   "INSERT INTO orders VALUES (1, 11.5); INSERT INTO orders VALUES (2, 44.75);"},
        &ignored);
    std::vector<std::string> args = {"call", path, "--dbms", "LITE", "--database", db, "--connect",
        "SQLCache=1", "--events", "ReselectRow(2)", "ReselectRow(1)",
        "SetItemNumber(1, 'amount', 3)", "ReselectRow(1)", "GetItemNumber(1, 'amount', 0, 0)",
        "ReselectRow(2)", "GetItemNumber(2, 'amount', 0, 0)"};
    out.str("");
    err.str("");
    EXPECT_EQ(reportflowCommand(args, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "1\n1\n0\n1\n0\t11.5\n1\n0\t44.75\n");
    EXPECT_NE(err.str().find("statement cache: 1 Cache Hits,3 Cache Misses,1 entries in Cache\n"),
        std::string::npos)
        << err.str();
}

TEST_F(CallVerb, WritesTheReportAfterTheCalls)
{
    // The source after the Modify statements and the calls (its rows wait
    // for the report files).
    const std::string written = scratch.native("out.rfs");
    EXPECT_EQ(run({"-m", "reportflow.color=255", "-o", written, "SetItemString(1, 2, 'Zoe')"}), 0)
        << err.str();
    EXPECT_EQ(out.str(), "0\n");
    std::ifstream in(written);
    std::stringstream source;
    source << in.rdbuf();
    EXPECT_NE(source.str().find("color=255"), std::string::npos) << source.str();
    EXPECT_EQ(run({"-m", "reportflow.nosuch=1", "RowCount()"}), 1);
    EXPECT_EQ(out.str(), "");
    // An OUT ending in .rfr is a report file with the rows as the calls left
    // them, the changed item's status included.
    const std::string file = scratch.native("out.RFR");
    EXPECT_EQ(run({"-o", file, "SetItemString(1, 2, 'Zoe')"}), 0) << err.str();
    EXPECT_EQ(out.str(), "0\n");
    out.str("");
    ASSERT_EQ(reportflowCommand(
                  {"call", file, "RowCount()", "GetItemString(1, 2)", "GetItemStatus(1, 2, 0)"},
                  out, err),
        0)
        << err.str();
    EXPECT_EQ(out.str(), "3\nZoe\n1\n");
    EXPECT_EQ(run({"-o", scratch.native("nowhere/out.rfr"), "RowCount()"}), 2);
}

TEST_F(CallVerb, LoadsTheRowsOfAReportFileAndTellsTheirVersion)
{
    // A file with one row changed and one filtered out, and one whose rows
    // were all reset.
    const std::string rows = scratch.native("rows.rfr");
    const std::string none = scratch.native("none.rfr");
    ASSERT_EQ(
        run({"-o", rows, "SetItemString(1, 2, 'Zoe')", "SetFilter('amount < 100')", "Filter()"}), 0)
        << err.str();
    ASSERT_EQ(run({"-o", none, "Reset()"}), 0) << err.str();
    EXPECT_EQ(run({"DataStreamVersion('" + rows + "')", "LoadDataOfWindow('" + rows + "')",
                  "RowCount()", "FilteredCount()", "GetItemString(1, 2)"}),
        0)
        << err.str();
    EXPECT_EQ(out.str(), "110\n0\n2\n1\nZoe\n");
    EXPECT_EQ(run({"LoadDataOfWindow('" + none + "')", "RowCount()"}), 0) << err.str();
    EXPECT_EQ(out.str(), "0\n0\n");
    // A source is no report file and a missing file none: the rows stay.
    const std::string source = scratch.native("orders.rfs");
    const std::string missing = scratch.native("missing.rfr");
    EXPECT_EQ(run({"DataStreamVersion('" + source + "')", "LoadDataOfWindow('" + source + "')",
                  "DataStreamVersion('" + missing + "')", "LoadDataOfWindow('" + missing + "')",
                  "RowCount()"}),
        1)
        << err.str();
    EXPECT_EQ(out.str(), "-1\n-5\n-1\n-5\n3\n");
}

// Rows read from a report image keep their ids: the ids answer for their
// rows, and a row inserted afterwards gets an id of its own.
TEST_F(CallVerb, RowsReadFromAReportImageKeepTheirIds)
{
    EXPECT_EQ(
        run({"DeleteRow(1)", "RowIdOf(1, 0)", "RowIdOf(2, 0)", "SaveToMemory()", "LoadFromMemory()",
            "RowIdOf(1, 0)", "RowOfRowId(6, 0)", "InsertRow(0)", "RowIdOf(3, 0)"}),
        0)
        << err.str();
    const std::string answers = out.str();
    const size_t loaded = answers.find("1\t2\n");
    ASSERT_NE(loaded, std::string::npos) << answers;
    EXPECT_EQ(answers.substr(0, 6), "1\n5\n6\n");
    EXPECT_EQ(answers.substr(loaded), "1\t2\n5\n2\n3\n7\n");
}

TEST(CallParser, ReadsNumbersStringsAndNull)
{
    std::string error;
    auto call = parseCall("F(1, -2.5e1, 'a~'b', \"c~nd\", NULL, \"~~\")", &error);
    ASSERT_TRUE(call) << error;
    EXPECT_EQ(call->name, "F");
    ASSERT_EQ(call->args.size(), 6u);
    EXPECT_EQ(call->args[1].number, -25);
    EXPECT_EQ(call->args[2].text, "a'b");
    EXPECT_EQ(call->args[3].text, "c\nd");
    EXPECT_EQ(call->args[4].kind, CallArg::Kind::Null);
    EXPECT_EQ(call->args[5].text, "~");
    for (const char* bad : {"F(", "F(1,)", "F('x)", "F(1) x", "(1)", "F(yes)", "F(-)"})
        EXPECT_FALSE(parseCall(bad, &error)) << bad;
}

}  // namespace
