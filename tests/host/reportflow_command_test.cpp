#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"

namespace {

namespace fs = std::filesystem;

class CommandTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        dir = fs::temp_directory_path() / ("rfcmd_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ReportTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& bytes)
    {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    fs::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

const char kGood[] =
    "release 11;\nreportflow(color=255)\ntable(column=(type=char(10) name=a dbname=\"a\"))\n";
const char kBad[] = "release 11;\nreportflow(color=)\ntable()\n";

TEST_F(CommandTest, CheckReportsEachFileAndFailsWhenAnyFails)
{
    std::string good = file("good.rfs", kGood);
    std::string bad = file("bad.rfs", kBad);
    EXPECT_EQ(run({"check", good}), 0);
    EXPECT_EQ(out.str(), good + ": ok\n");
    EXPECT_EQ(run({"--untrusted", "check", good}), 0);
    EXPECT_EQ(run({"check", good, bad}), 1);
    EXPECT_EQ(out.str(), good + ": ok\n" + bad + ": Line 2  Column 19: incorrect syntax.\n");
}

TEST_F(CommandTest, UsageErrorsAndUnreadableFilesGiveStatusTwo)
{
    std::string good = file("good.rfs", kGood);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{}, {"frob"},
             {"check"}, {"syntax"}, {"describe", good}, {"modify", good}, {"describe", good, "-m"},
             {"check", (dir / "missing.rfs").string()}}) {
        EXPECT_EQ(run(args), 2);
        std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    EXPECT_EQ(run({"check", file("nul.rfs", std::string("release 11;\0", 12))}), 2);
    EXPECT_EQ(run({"check", file("odd.rfs", "\xff\xfe\x72")}), 2);
}

TEST_F(CommandTest, ReadsUtf16SourcesWithAByteOrderMark)
{
    std::string little("\xff\xfe", 2);
    std::string big("\xfe\xff", 2);
    for (char c : std::string(kGood)) {
        little += c;
        little += '\0';
        big += '\0';
        big += c;
    }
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
    EXPECT_EQ(out.str(), "7!\n");
    EXPECT_EQ(run({"describe", good, "-m", "reportflow.units=3", "reportflow.color"}), 1);
    EXPECT_EQ(err.str(), "Line 1  Column 18: incorrect syntax.\n");

    EXPECT_EQ(run({"syntax", good}), 0);
    std::string written = out.str();
    EXPECT_EQ(
        written.rfind("release 11;\r\nreportflow ( units=0 timer_interval=0 color=255", 0), 0u);

    std::string target = (dir / "out.rfs").string();
    EXPECT_EQ(run({"modify", good, "reportflow.color=9", "-o", target}), 0);
    EXPECT_EQ(run({"describe", target, "reportflow.color"}), 0);
    EXPECT_EQ(out.str(), "9\n");
    EXPECT_EQ(run({"modify", good, "reportflow.print.orientation=9"}), 1);
    EXPECT_EQ(err.str(), "Line 1  Column 30: incorrect syntax.\n");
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
    const Case cases[] = {
        {"3A, 2D", "4\n2\n3\n1\n", "rid A, nm D"},
        {"len(nm) desc, rid asc", "3\n4\n1\n2\n", "len(nm) D, rid A"},
        {"nm A id A", "2\n1\n3\n4\n", "nm A, id A"},
        {"rid D nm A", "1\n3\n2\n4\n", "rid D, nm A"},
    };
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
        const std::string again = file("again.rfs",
            out.str() + "data(1, \"bb\", 2, 2, \"a\", 1, 3, \"ccc\", 2, 4, \"dd\", 1)\n");
        ASSERT_EQ(run({"describe", again, rows}), 0) << err.str();
        EXPECT_EQ(out.str(), c.order);
        // SetSort takes the same text.
        ASSERT_EQ(run({"call", sorted, "SetSort('" + std::string(c.sort) + "')"}), 0) << err.str();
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
    const std::string p = "'" + profile + "'";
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
    EXPECT_EQ(out.str(), "7\n") << err.str();
}

}  // namespace
