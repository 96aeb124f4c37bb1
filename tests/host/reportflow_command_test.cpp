/*
 * Runs the reportflow command inside the test process and compares its exit status and the exact
 * text it prints. A test writes small sources into a scratch directory, passes their paths to the
 * command as arguments, and reads the two streams or the files the command wrote. Status 0 stands
 * for success, 1 for a source or statement that fails, and 2 for bad usage or a file that cannot
 * be read. What check finds wrong in a source is expected on the output stream, while failed
 * statements and usage errors go to the error stream. Several tests feed a written source back in,
 * so writing and reading are checked against each other.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"

namespace {

namespace fs = std::filesystem;

// Holds the scratch directory and the two streams that the tests share. The streams belong to the
// latest run, so a test must look at them, or copy them, before it runs the command again.
class CommandTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        // Tests within one process reuse the name, which works because TearDown removes the
        // directory after each test.
        dir = fs::temp_directory_path() / ("rfcmd_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // Goes before the base class's TearDown, undoing SetUp in reverse order.
        fs::remove_all(dir);
        ReportTest::TearDown();
    }
    // Writes the bytes under the scratch directory and returns the full path, ready to be an
    // argument. A second call with the same name replaces the first file, which the loops over
    // cases rely on.
    std::string file(const std::string& name, const std::string& bytes)
    {
        std::string path = (dir / name).string();
        // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the
        // end of this statement, so the bytes are in the file before the command opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    int run(std::vector<std::string> args)
    {
        // Without this reset, the comparisons with the whole text would also see what earlier runs
        // printed.
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    fs::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

// A source that compiles. It must stay plain ASCII, as the UTF-16 test widens it by adding zero
// bytes, and its colour 255 is expected again in the syntax output.
const char kGood[] =
    "release 11;\nreportflow(color=255)\ntable(column=(type=char(10) name=a dbname=\"a\"))\n";
const char kBad[] = "release 11;\nreportflow(color=)\ntable()\n";

TEST_F(CommandTest, CheckReportsEachFileAndFailsWhenAnyFails)
{
    std::string good = file("good.rfs", kGood);
    std::string bad = file("bad.rfs", kBad);
    EXPECT_EQ(run({"check", good}), 0);
    EXPECT_EQ(out.str(), good + ": ok\n");
    // The option stands before the verb, and a good source still passes with it.
    EXPECT_EQ(run({"--untrusted", "check", good}), 0);
    // The status is 1 if one file fails, yet the good file before it still gets its "ok" line.
    EXPECT_EQ(run({"check", good, bad}), 1);
    EXPECT_EQ(out.str(),
        good + ": ok\n" + bad +
            ": Line 2  Column 19: incorrect syntax. (in the clause \"reportflow\", at the "
            "attribute \"color\", at \")\")\n");
}

// check names what the set-up takes without a word, with the engine's own
// messages: expressions that did not compile, formats, sort keys, filter.
TEST_F(CommandTest, CheckNamesEveryExpressionAndFormatThatFails)
{
    // The table clause is left open on purpose: each case begins by closing it, and the sort and
    // filter cases first add their attribute inside it.
    const std::string table =
        "release 11;\ntable(column=(type=char(10) name=a dbname=\"a\") column=(type=number "
        "name=n dbname=\"n\")";
    const std::string box = " x=\"2\" y=\"2\" height=\"10\" width=\"50\"";
    // The first text completes the source, the second is the message expected after the path.
    // "amt" and "zz" are not columns, "grop" is no keyword, and group 3 does not exist because the
    // source has no group clause.
    const std::pair<std::string, std::string> cases[] = {
        {")\ncompute(band=detail expression=\"amt * 2\"" + box + " name=c)\n",
            "c.expression: \"amt * 2\" names no column, computed field or function of the report"},
        {")\ncompute(band=detail expression=\"sum(n for grop 1)\"" + box + " name=c)\n",
            "c.expression: Expression is not valid."},
        {")\ncompute(band=detail expression=\"sum(n for group 3)\"" + box + " name=c)\n",
            "c.expression: Group level specified is not valid."},
        {")\ncolumn(band=detail id=2 format=\"[bogus]\"" + box + " name=n)\n",
            "n.format \"[bogus]\": Unknown key specified in format, as in [xxx] where xxx is "
            "unknown."},
        {")\ncompute(band=detail expression=\"n * 2\" format=\"0.0.0\"" + box + " name=c)\n",
            "c.format \"0.0.0\": Too many periods found in format."},
        {")\ntext(band=detail text=\"t\" x=\"2 + 'a'\" y=\"2\" height=\"9\" width=\"9\" "
         "name=t)\n",
            "t.x: Expecting NUMBER expression."},
        {" sort=\"zz A\")\n",
            "table.sort \"zz\": \"zz\" names no column, computed field or function of the "
            "report"},
        {" filter=\"n > 'x'\")\n", "table.filter: Expression types must match."},
    };
    for (const auto& [rest, message] : cases) {
        // The data clause gives the table one row, "x" and 1, for its two columns. The comparison
        // below takes the whole output, so a second message would fail the case too.
        const std::string path = file("c.rfs", table + rest + "data(\"x\", 1)\n");
        EXPECT_EQ(run({"check", path}), 1) << rest;
        EXPECT_EQ(out.str(), path + ": " + message + "\n") << rest;
    }
    // Every failure is its own line.
    const std::string both = file("both.rfs",
        table + " sort=\"a A\" filter=\"n > 0\")\ncolumn(band=detail id=2 format=\"0.0.0\"" + box +
            " name=n)\ncompute(band=detail expression=\"q\"" + box + " name=c)\n");
    // The sort and filter here are valid and add no line. The two failures come in the order of
    // their controls in the source, each with the path in front.
    EXPECT_EQ(run({"check", both}), 1);
    EXPECT_EQ(out.str(),
        both + ": n.format \"0.0.0\": Too many periods found in format.\n" + both +
            ": c.expression: \"q\" names no column, computed field or function of the report\n");
}

// A syntax error names the clause and attribute the compile stopped in and
// the token it stopped at.
TEST_F(CommandTest, ASyntaxErrorNamesWhereTheCompileStopped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"release 11;\ntable(column=(type=char(10) name=a dbname=\"a\" frob=1))\n",
            "Line 2  Column 51: incorrect syntax. (in the clause \"table\", at the attribute "
            "\"frob\", at \"frob\")"},
        {"release 11;\ntable(column=(type=char(10) name=a dbname=\"a\"))\n"
         "text(band=detail text=\"x\" x=\"1\" y=\"1\" height=\"9\" width=\"9\" "
         "font.face=9)\n",
            "Line 3  Column 71: incorrect syntax. (in the clause \"text\", at the attribute "
            "\"font.face\", at \"9\")"},
        {"release 11;\n", "Line 2  Column 0: incorrect syntax. (at the end of the text)"},
    };
    for (const auto& [source, message] : cases) {
        const std::string path = file("bad.rfs", source);
        EXPECT_EQ(run({"check", path}), 1) << source;
        EXPECT_EQ(out.str(), path + ": " + message + "\n");
    }
}

TEST_F(CommandTest, UsageErrorsAndUnreadableFilesGiveStatusTwo)
{
    std::string good = file("good.rfs", kGood);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{}, {"frob"},
             {"check"}, {"syntax"}, {"describe", good}, {"modify", good}, {"describe", good, "-m"},
             {"check", (dir / "missing.rfs").string()}}) {
        // Covers no verb, an unknown verb, missing operands, "-m" without its statement and a file
        // that does not exist.
        EXPECT_EQ(run(args), 2);
        std::string message = err.str();
        // A single line break means the error is one line, not the whole usage text.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    // The length 12 counts the 11 characters and the zero byte. Without it the string would end
    // before the zero byte and the file would be ordinary text.
    EXPECT_EQ(run({"check", file("nul.rfs", std::string("release 11;\0", 12))}), 2);
    // A little-endian byte order mark followed by one byte, which is half a UTF-16 unit.
    EXPECT_EQ(run({"check", file("odd.rfs", "\xff\xfe\x72")}), 2);
}

TEST_F(CommandTest, ReadsUtf16SourcesWithAByteOrderMark)
{
    std::string little("\xff\xfe", 2);
    std::string big("\xfe\xff", 2);
    for (char c : std::string(kGood)) {
        // For an ASCII character the UTF-16 unit is its byte and a zero byte: "r" becomes 72 00
        // here and 00 72 in the big-endian text.
        little += c;
        little += '\0';
        big += '\0';
        big += c;
    }
    // One run takes all three files, the last being UTF-8 with its own mark, so status 0 needs
    // each of them to be read and compiled.
    EXPECT_EQ(run({"check", file("le.rfs", little), file("be.rfs", big),
                  file("bom8.rfs", "\xef\xbb\xbf" + std::string(kGood))}),
        0)
        << out.str();
}

TEST_F(CommandTest, DescribeAndModifyWorkOnTheReport)
{
    std::string good = file("good.rfs", kGood);
    EXPECT_EQ(
        run({"describe", good, "-m", "reportflow.color=7", "reportflow.color reportflow.x"}), 0);
    // The statement after "-m" is applied before the question is answered, so the colour is 7 and
    // not the file's 255. The unknown attribute answers "!", with no line break before it.
    EXPECT_EQ(out.str(), "7!\n");
    EXPECT_EQ(run({"describe", good, "-m", "reportflow.units=3", "reportflow.color"}), 1);
    // The "3" is character 18 of the statement and is reported at column 18. Unlike the messages
    // for whole sources above, the column is that of the token itself.
    EXPECT_EQ(err.str(), "reportflow.units=3: Line 1  Column 18: incorrect syntax. (at \"3\")\n");

    EXPECT_EQ(run({"syntax", good}), 0);
    std::string written = out.str();
    // Searching from position 0 makes this a test of the beginning. The written source has CR LF
    // line ends and spells out attributes that the file left unset, and its colour is 255 again
    // because "-m" did not change the file.
    EXPECT_EQ(
        written.rfind("release 11;\r\nreportflow ( units=0 timer_interval=0 color=255", 0), 0u);

    std::string target = (dir / "out.rfs").string();
    EXPECT_EQ(run({"modify", good, "reportflow.color=9", "-o", target}), 0);
    EXPECT_EQ(run({"describe", target, "reportflow.color"}), 0);
    EXPECT_EQ(out.str(), "9\n");
    EXPECT_EQ(run({"modify", good, "reportflow.print.orientation=9"}), 1);
    EXPECT_EQ(err.str(),
        "reportflow.print.orientation=9: Line 1  Column 30: incorrect syntax. (at \"9\")\n");
    // A modify that fails prints no source, not even the unchanged one.
    EXPECT_EQ(out.str(), "");
}

// A sort in the source reads as SetSort reads it and orders the rows at
// set-up: by column number with the direction letter attached, by
// expressions with their direction words (an expression key before a
// column key), and keys without commas between them; the sort is written
// back in a form that reads the same again.
TEST_F(CommandTest, TheSourcesSortOrdersTheRowsAtSetUp)
{
    struct Case {
        const char* sort;
        const char* order;    // the ids of rows 1 to 4
        const char* written;  // Describe of the table's sort
    };
    // The rows are (1, bb, 2), (2, a, 1), (3, ccc, 2) and (4, dd, 1) as id, nm and rid. For "3A,
    // 2D", column 3 ascending puts ids 2 and 4 first, and column 2 descending then puts "dd"
    // before "a", which gives 4, 2, 3, 1.
    const Case cases[] = {
        {"3A, 2D", "4\n2\n3\n1\n", "rid A, nm D"},
        {"len(nm) desc, rid asc", "3\n4\n1\n2\n", "len(nm) D, rid A"},
        {"nm A id A", "2\n1\n3\n4\n", "nm A, id A"},
        {"rid D nm A", "1\n3\n2\n4\n", "rid D, nm A"},
    };
    // Four questions in one request, answered one to a line, so the output shows the whole row
    // order at once.
    const char* rows = "evaluate('id', 1) evaluate('id', 2) evaluate('id', 3) evaluate('id', 4)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        const std::string source =
            std::string("release 11;\n"
                        "table(column=(type=long name=id dbname=\"id\") "
                        "column=(type=char(10) name=nm dbname=\"nm\") "
                        "column=(type=long name=rid dbname=\"rid\") sort=\"") +
            c.sort + "\")\ndata(1, \"bb\", 2, 2, \"a\", 1, 3, \"ccc\", 2, 4, \"dd\", 1)\n";
        std::string sorted = file("sorted.rfs", source);
        ASSERT_EQ(run({"check", sorted}), 0) << out.str() << err.str();
        ASSERT_EQ(run({"describe", sorted, rows}), 0) << err.str();
        EXPECT_EQ(out.str(), c.order);
        ASSERT_EQ(run({"describe", sorted, "reportflow.table.sort"}), 0) << err.str();
        EXPECT_EQ(out.str(), std::string(c.written) + "\n");
        // Written back and read again, the sort orders the rows the same.
        ASSERT_EQ(run({"syntax", sorted}), 0) << err.str();
        EXPECT_NE(out.str().find(std::string(" sort=\"") + c.written + "\""), std::string::npos)
            << out.str();
        // The syntax verb prints no rows, so the same data clause is appended again before the
        // order can be compared.
        const std::string again = file("again.rfs",
            out.str() + "data(1, \"bb\", 2, 2, \"a\", 1, 3, \"ccc\", 2, 4, \"dd\", 1)\n");
        ASSERT_EQ(run({"describe", again, rows}), 0) << err.str();
        EXPECT_EQ(out.str(), c.order);
        // SetSort takes the same text.
        ASSERT_EQ(run({"call", sorted, "SetSort('" + std::string(c.sort) + "')"}), 0) << err.str();
        // Shows that SetSort accepts the text; the row order after it is not looked at.
        EXPECT_EQ(out.str(), "1\n");
    }
}

TEST_F(CommandTest, EvaluateAnswersAggregatesOfEveryScope)
{
    std::string grouped = file("grouped.rfs",
        "release 11;\ntable(column=(type=number name=g dbname=\"g\") "
        "column=(type=number name=x dbname=\"x\"))\n"
        "data(1, 1, 1, 2, 2, 4, 2, 8)\n"
        "group(level=1 header.height=10 trailer.height=10 by=(\"g\"))\n");
    // The rows are (1, 1), (1, 2), (2, 4) and (2, 8) as g and x. Group 1 sums to 3 and group 2 to
    // 12, the whole to 15, and the running sum at row 3 is 1 + 2 + 4 = 7. With powers of two, a
    // sum over the wrong rows cannot give the right answer.
    const std::pair<const char*, const char*> cases[] = {
        {"evaluate('sum(x for group 1)', 1)", "3\n"},
        {"evaluate('sum(x for group 1)', 4)", "12\n"},
        {"evaluate('max(x for group 1) - min(x for group 1)', 3)", "4\n"},
        {"evaluate('sum(x for all)', 2)", "15\n"},
        {"evaluate('cumulativesum(x for all)', 3)", "7\n"},
    };
    for (const auto& [request, answer] : cases) {
        EXPECT_EQ(run({"describe", grouped, request}), 0) << request;
        EXPECT_EQ(out.str(), answer) << request;
    }
}

TEST_F(CommandTest, EvaluateAnswersTheReportProfileAndByteFunctions)
{
    std::string report = file("amounts.rfs",
        "release 11;\nreportflow(color=255)\ntable(column=(type=number name=amount "
        "dbname=\"amount\"))\n"
        "column(band=detail id=1 x=\"1\" y=\"1\" width=\"50\" height=\"10\" format=\"#,##0.00\" "
        "name=amount)\n"
        "data(1200, 7)\n");
    std::string profile = file("settings.ini", "[s]\nk=hello\nn=42\n");
    // The path goes in single quotes because the expression around it is already in double quotes.
    const std::string p = "'" + profile + "'";
    // The display value takes the column control's format, so 1200 reads "1,200.00". The missing
    // key "x" gives the default "none", while "n" gives the file's 42 and not the default 7.
    const std::pair<std::string, const char*> cases[] = {
        {"evaluate(\"describe('reportflow.color')\", 1)", "255\n"},
        {"evaluate('lookupdisplay(amount)', 1)", "1,200.00\n"},
        {"evaluate(\"profilestring(" + p + ", 's', 'k', 'none')\", 1)", "hello\n"},
        {"evaluate(\"profilestring(" + p + ", 's', 'x', 'none')\", 1)", "none\n"},
        {"evaluate(\"profileint(" + p + ", 's', 'n', 7)\", 1)", "42\n"},
        {"evaluate('isSelected()', 2)", "false\n"},
        {"evaluate('isExpanded(1, 1)', 1)", "false\n"},
        {"evaluate(\"lenA('\xe4\xb8\xad')\", 1)", "-1\n"},
    };
    for (const auto& [request, answer] : cases) {
        EXPECT_EQ(run({"describe", report, request}), 0) << request;
        EXPECT_EQ(out.str(), answer) << request;
    }
    // A report from a page reads no file its expressions name.
    EXPECT_EQ(run({"--untrusted", "describe", report,
                  "evaluate(\"profileint(" + p + ", 's', 'n', 7)\", 1)"}),
        0);
    // The same request answered 42 above. Here the default comes back and the status is still 0,
    // so the unread file is not reported as a failure.
    EXPECT_EQ(out.str(), "7\n") << err.str();
}

// The verbs that write a source to a file write its rows as a "data("
// clause; syntax and modify to stdout print the source alone.
TEST_F(CommandTest, WrittenSourcesKeepTheirRows)
{
    // The comma after the last value adds no row: the count read back below is 3.
    std::string rows = file("rows.rfs",
        "release 11;\ntable(column=(type=char(10) name=a dbname=\"a\") "
        "column=(type=number name=n dbname=\"n\"))\n"
        "data(\"x\", 1, \"y\", 2, \"z\", 3,)\n");
    const std::string modified = (dir / "modified.rfs").string();
    const std::string called = (dir / "called.rfs").string();
    ASSERT_EQ(run({"modify", rows, "reportflow.color=9", "-o", modified}), 0) << err.str();
    ASSERT_EQ(run({"call", rows, "-o", called, "SetItemNumber(2, 'n', 20)"}), 0) << err.str();
    // Modify changes the colour and leaves the amount at 2; call changes the amount to 20 and
    // leaves the colour, which this source does not set. std::tuple turns the literals into
    // pointers, so both entries have the same type despite their different lengths.
    for (const auto& [path, color, amount] :
        {std::tuple{modified, "9\n", "2"}, std::tuple{called, "1073741824\n", "20"}}) {
        ASSERT_EQ(run({"call", path, "RowCount()", "GetItemString(3, 'a')",
                      "GetItemNumber(2, 'n', 0, 0)"}),
            0)
            << path << err.str();
        // Each call answers on its own line. The line of GetItemNumber has two fields with a tab
        // between them, 0 and then the amount.
        EXPECT_EQ(out.str(), std::string("3\nz\n0\t") + amount + "\n") << path;
        ASSERT_EQ(run({"describe", path, "reportflow.color"}), 0) << path;
        EXPECT_EQ(out.str(), color) << path;
    }
    ASSERT_EQ(run({"modify", rows, "reportflow.color=9"}), 0);
    EXPECT_EQ(out.str().find("data("), std::string::npos);
    ASSERT_EQ(run({"syntax", rows}), 0);
    EXPECT_EQ(out.str().find("data("), std::string::npos);
    // A failed statement leaves the output as it was and names itself.
    std::ofstream(modified, std::ios::binary) << "kept";
    EXPECT_EQ(run({"modify", rows, "reportflow.units=3", "-o", modified}), 1);
    EXPECT_EQ(err.str(), "reportflow.units=3: Line 1  Column 18: incorrect syntax. (at \"3\")\n");
    std::ifstream kept(modified, std::ios::binary);
    // The old content survives only if the output file is not opened for writing before the
    // statement has succeeded.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// A label report written back is its definition, not the label layout made
// of it (no copies, the originals' own visibility, the bands' own heights),
// and renders as before when compiled again.
TEST_F(CommandTest, ALabelReportWrittenBackKeepsItsDefinition)
{
    std::string labels = file("labels.rfs",
        "release 11;\nreportflow(units=1 processing=2 label.width=100 label.height=40 "
        "label.columns=2 label.rows=2 label.columns.spacing=10 label.rows.spacing=5)\n"
        "header(height=30) detail(height=40)\n"
        "table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n "
        "dbname=\"n\"))\n"
        "column(band=detail id=1 x=\"2\" y=\"2\" height=\"10\" width=\"50\" name=a)\n"
        "compute(band=detail expression=\"n * 2\" x=\"2\" y=\"15\" height=\"10\" "
        "width=\"30\" visible=\"1~tif(n > 1, 1, 0)\" name=c)\n"
        "data(\"x\", 1, \"y\", 2, \"z\", 3,)\n");
    const std::string written = (dir / "written.rfs").string();
    const std::string again = (dir / "again.rfs").string();
    ASSERT_EQ(run({"modify", labels, "c.tag='t'", "-o", written}), 0) << err.str();
    // Starts from the written file, not the original, so the definition has to survive a second
    // round.
    ASSERT_EQ(run({"modify", written, "a.visible='1'", "-o", again}), 0) << err.str();
    for (const std::string& path : {written, again}) {
        std::ifstream in(path, std::ios::binary);
        const std::string source(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(source.find("header(height=30 "), std::string::npos) << source;
        EXPECT_NE(source.find("detail(height=40 "), std::string::npos) << source;
        // The source spells the tab as "~t"; the written text is expected to hold a real tab
        // character.
        EXPECT_NE(source.find("visible=\"1\tif(n > 1, 1, 0)\""), std::string::npos) << source;
        EXPECT_EQ(source.find("visible=\"0\""), std::string::npos) << source;
        EXPECT_EQ(source.find("print.preview=yes"), std::string::npos) << source;
        // Looks for another "column(" after the first one. The table's own columns are written
        // "column=(" and do not match.
        EXPECT_EQ(source.find("column(", source.find("column(name=a") + 1), std::string::npos)
            << "one column control: " << source;
    }
    // The Modify of the original's visibility is its definition now.
    EXPECT_EQ(run({"describe", again, "a.visible"}), 0);
    EXPECT_EQ(out.str(), "0\n") << "the set-up hides the original";
    {
        std::ifstream in(again, std::ios::binary);
        const std::string source(std::istreambuf_iterator<char>(in), {});
        // The file holds the visibility 1 that was set, although describe has just answered 0 for
        // the same report.
        EXPECT_NE(source.find("column(name=a visible=\"1\""), std::string::npos) << source;
    }
    // Renders the preview and returns the bytes of the picture. A failed render is recorded but
    // does not stop the test, and a picture that was not written reads as empty.
    auto picture = [&](const std::string& source, const std::string& name) {
        const std::string png = (dir / name).string();
        EXPECT_EQ(run({"render", source, "-o", png, "--preview"}), 0) << err.str();
        std::ifstream in(png, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = picture(labels, "before.png");
    // Two empty results would compare equal below, so the first must hold something.
    EXPECT_FALSE(before.empty());
    // Compares the files byte for byte, without a tolerance. The written report differs by a tag
    // and must have kept its rows to look the same.
    EXPECT_EQ(picture(written, "after.png"), before);
}

TEST_F(CommandTest, HelpPrintsTheUsageOfEveryVerb)
{
    EXPECT_EQ(run({"--help"}), 0);
    const std::string all = out.str();
    // The spaces around the verb tie the match to a usage line, so the word elsewhere in the text
    // does not count.
    for (const char* verb : {"check", "syntax", "describe", "modify", "image", "render", "print",
             "library", "save", "update", "import", "page", "call"})
        EXPECT_NE(all.find(std::string("  reportflow ") + verb + " "), std::string::npos) << verb;
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(run({"import", "--help"}), 0);
    EXPECT_EQ(out.str(),
        "usage: reportflow import FILE DATA [-o OUT|OUT.rfr] [--type txt|csv|dbf|xml] "
        "[--encoding ansi|utf8|utf16le|utf16be]\n"
        "  imports rows from a text, CSV, dBASE or XML file; writes the report (-o) when it "
        "succeeds\n");
    // The test creates no "x.rfs". Help is answered before the file matters, with status 0 where a
    // missing file would give 2.
    EXPECT_EQ(run({"check", "x.rfs", "-h"}), 0);
    EXPECT_EQ(out.str().rfind("usage: reportflow check FILE...\n", 0), 0u);
}

}  // namespace
