// Nested reports through the command: a parent whose report control shows
// the lines of each row, with the child read from an object library
// (`--library`) or a file, printed to PDF and read back with pdftotext; a
// child that cannot be had, or that nests itself, gives its message once and
// the parent still prints.

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/print_settings.h"

namespace {

// The tests edit these examples with regular expressions and look for their texts in the PDF.
// Since regex_replace returns its input unchanged when nothing matches, a change to the wording of
// either example can leave a test running on an unedited report.
const std::string kParent = VX_SOURCE_DIR "/examples/nested_orders.rfs";
const std::string kChild = VX_SOURCE_DIR "/examples/order_lines.rfs";

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Each test prepares reports in the scratch directory, runs the command in process and reads the
// printed PDF back as text. The helpers library() and write() return paths that go straight into
// the next command's arguments.
class NestedReportTest : public model_fixture::ReportTest {
protected:
    int run(std::vector<std::string> args)
    {
        // Error text from an earlier command is gone after this, so an empty err speaks for the
        // last command only.
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    // A library holding the child under the name the parent asks for.
    std::string library(const std::string& childSource = kChild)
    {
        const std::string lib = dir.native("reports.rfl");
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // returning a string. The entry name is fixed, so whatever source is passed in takes the
        // place of the child the parent asks for.
        EXPECT_EQ(run({"library", lib, "put", "order_lines", childSource}), 0) << err.str();
        return lib;
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = dir.native(name);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }
    // The parent with `rows` customers.
    std::string parentWithRows(int rows)
    {
        std::ifstream in(kParent);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string data = "data(";
        // Two rows would give data(\"C0\", \"Town\", \"C1\", \"Town\", ). The comma after the last
        // value stays in.
        for (int i = 0; i < rows; ++i)
            data += "\"C" + std::to_string(i) + "\", \"Town\", ";
        data += ")";
        // The match runs from data( to the first closing parenthesis, line breaks included, so the
        // example's own rows must not contain one.
        source = std::regex_replace(source, std::regex(R"(data\([^)]*\))"), data);
        return write("many.rfs", source);
    }

    PrintSettings dir{"vx-nested-report"};
    std::ostringstream out, err;
};

TEST_F(NestedReportTest, EveryParentRowPrintsItsChildBelowItWithTheChildsTotal)
{
    const std::string lib = library();
    const std::string pdf = dir.native("orders.pdf");
    ASSERT_EQ(run({"--library", lib, "print", kParent, "-o", pdf}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = pdf_oracle::pageText(pdf, 1);
    // Each customer, then the child's header, its three lines and their
    // total, before the next customer: the parent's rows grew to hold them.
    size_t at = 0;
    for (const char* customer : {"Ada", "Brook", "Chen"}) {
        // The 7 is the total of the child's lines.
        for (const char* part : {customer, "Item", "Lamps", "Chairs", "Tables", "7"}) {
            const size_t found = text.find(part, at);
            ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
            // The next search starts at this hit, so the parts have to appear in the order listed.
            // A child printed after the wrong customer would leave a later search with nothing to
            // find.
            at = found;
        }
    }
}

TEST_F(NestedReportTest, ChildrenStayWholeOnTheParentsPages)
{
    const std::string lib = library();
    const std::string pdf = dir.native("many.pdf");
    ASSERT_EQ(run({"--library", lib, "print", parentWithRows(40), "-o", pdf}), 0) << err.str();
    const int pages = pdf_oracle::pageCount(pdf);
    // On a single page no child could be split, and the test would show nothing.
    ASSERT_GT(pages, 1);
    size_t customers = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::string text = pdf_oracle::pageText(pdf, page);
        // A child that starts on a page ends on it: its header, every line
        // and its total are there as often as the customers.
        const size_t here = count(text, "Town");
        EXPECT_GT(here, 0u) << "page " << page;
        for (const char* part : {"Item", "Lamps", "Chairs", "Tables"})
            EXPECT_EQ(count(text, part), here) << part << " on page " << page << "\n" << text;
        customers += here;
    }
    // The page counts must add up to the 40 rows put in, so no row is lost or printed twice at a
    // page break.
    EXPECT_EQ(customers, 40u);
}

TEST_F(NestedReportTest, AChildThatCannotBeHadGivesItsMessageOnceAndTheParentPrints)
{
    // A child that names itself is refused before it nests without end.
    std::ifstream in(kChild);
    std::string self((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Puts a report control in front of the child's data. The edited child is stored as
    // order_lines and its control asks for order_lines, so loading it leads straight back to
    // itself.
    self = std::regex_replace(self, std::regex("data\\("),
        "report(band=detail name=again x=\"4\" y=\"1\" width=\"100\" height=\"16\" "
        "height.autosize=yes dataobject=\"order_lines\")\ndata(");
    const std::string selfChild = write("self.rfs", self);
    struct Case {
        const char* what;
        bool withLibrary;
        std::string child;  // put into the library as "order_lines"
        const char* message;
    };
    // The first case passes no --library, so the name order_lines leads to no entry and to no
    // file. The second finds its entry, and the failure comes one level down.
    const Case cases[] = {
        {"no library and no such file", false, "", "Load of the nested report order_lines failed."},
        {"a child that nests itself", true, selfChild,
            "Detected recursion of the nested report order_lines."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        // Options for the whole command go in front of the verb, so they have to be in the list
        // before print is added.
        if (c.withLibrary)
            args = {"--library", library(c.child)};
        const std::string pdf = dir.native("failed.pdf");
        for (const char* word : {"print", kParent.c_str(), "-o", pdf.c_str()})
            args.push_back(word);
        // A child that fails to load does not fail the print: the exit code is still 0.
        ASSERT_EQ(run(args), 0) << c.what << ": " << err.str();
        // Three customers each need the child, yet the message must appear once and not three
        // times.
        EXPECT_EQ(count(err.str(), c.message), 1u) << c.what << ": " << err.str();
        const std::string text = pdf_oracle::pageText(pdf, 1);
        for (const char* customer : {"Ada", "Brook", "Chen"})
            EXPECT_NE(text.find(customer), std::string::npos) << c.what << "\n" << text;
    }
}

TEST_F(NestedReportTest, OnlyATrustedReportReadsItsChildFromAFile)
{
    // The control names the child's file instead of a library entry.
    std::ifstream in(kParent);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With a path in place of the entry name, no library is needed, and whether the child loads
    // depends on trust alone.
    source = std::regex_replace(source, std::regex("dataobject=\"order_lines\""),
        "dataobject=\"" + std::string(kChild) + "\"");
    const std::string parent = write("by_file.rfs", source);
    for (const bool trusted : {true, false}) {
        std::vector<std::string> args;
        if (!trusted)
            args.push_back("--untrusted");
        const std::string pdf = dir.native(trusted ? "trusted.pdf" : "untrusted.pdf");
        for (const std::string& word : {std::string("print"), parent, std::string("-o"), pdf})
            args.push_back(word);
        ASSERT_EQ(run(args), 0) << err.str();
        // An untrusted run does not write to the path given with -o. Its PDF is found under the
        // same file name in the printed directory of the test's settings.
        const std::string printed = trusted ? pdf : dir.native("printed/untrusted.pdf");
        const std::string text = pdf_oracle::pageText(printed, 1);
        // Each of the three customers shows the child's Lamps line once, so a loaded child gives 3
        // and a refused one 0.
        EXPECT_EQ(count(text, "Lamps"), trusted ? 3u : 0u) << text;
        // The refusal uses the message for a failed load, again once for all rows.
        EXPECT_EQ(count(err.str(), "Load of the nested report"), trusted ? 0u : 1u) << err.str();
    }
}

TEST_F(NestedReportTest, NestArgumentsThatDoNotMatchTheChildAreReportedUnlessSuppressed)
{
    // The child declares one retrieval argument; the control passes two.
    std::ifstream childIn(kChild);
    std::string child((std::istreambuf_iterator<char>(childIn)), std::istreambuf_iterator<char>());
    // The pattern takes in the column's closing parenthesis, so the replacement puts it back
    // before adding the arguments clause.
    child = std::regex_replace(child, std::regex("name=quantity dbname=\"quantity\"\\)"),
        "name=quantity dbname=\"quantity\")\n  arguments=((\"who\", string))");
    const std::string lib = library(write("with_argument.rfs", child));
    std::ifstream in(kParent);
    const std::string parent(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The control passes customer and city, two values for the single argument who.
    const std::string twoArguments =
        std::regex_replace(parent, std::regex("dataobject=\"order_lines\""),
            "dataobject=\"order_lines\" nest_arguments=((\"customer\"),(\"city\"))");
    for (const bool quiet : {false, true}) {
        // Adding nouserprompt=yes to the report's own properties is the only difference between
        // the two runs. The exit code is 0 in both, and only the message goes away.
        const std::string source = quiet
            ? std::regex_replace(twoArguments, std::regex("reportflow\\(units=1"),
                  "reportflow(units=1 nouserprompt=yes")
            : twoArguments;
        const std::string pdf = dir.native("arguments.pdf");
        ASSERT_EQ(run({"--library", lib, "print", write("arguments.rfs", source), "-o", pdf}), 0)
            << err.str();
        EXPECT_EQ(count(err.str(), "Nest arguments are incorrectly specified."), quiet ? 0u : 1u)
            << err.str();
    }
}

TEST_F(NestedReportTest, AReportFileCarriesItsChildrenToAPrintWithoutTheLibrary)
{
    const std::string lib = library();
    const std::string saved = dir.native("orders.rfr");
    // The empty string stands for the default container and is not passed on. Both rounds write to
    // the same path, and the ASSERT after save keeps a failed second round from reading the first
    // one's file.
    for (const char* container : {"", "--compound"}) {
        std::vector<std::string> args = {"--library", lib, "save", kParent, "-o", saved};
        if (*container)
            args.push_back(container);
        ASSERT_EQ(run(args), 0) << err.str();
        const std::string pdf = dir.native("from_file.pdf");
        // No --library is given here, so the child's lines can only come from the saved file.
        ASSERT_EQ(run({"print", saved, "-o", pdf}), 0) << err.str();
        EXPECT_EQ(err.str(), "") << container;
        EXPECT_EQ(count(pdf_oracle::pageText(pdf, 1), "Lamps"), 3u) << container;
    }
}

TEST_F(NestedReportTest, AModifyThatNamesAnotherChildShowsThatChild)
{
    std::ifstream in(kChild);
    std::string other((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only one item name changes, which is enough to tell the two children apart in the printed
    // text.
    other = std::regex_replace(other, std::regex("\"Lamps\""), "\"Clocks\"");
    const std::string lib = library();
    ASSERT_EQ(run({"library", lib, "put", "other_lines", write("other.rfs", other)}), 0)
        << err.str();
    const std::string pdf = dir.native("other.pdf");
    // The control called lines still names order_lines in the parent's source. The -m assignment
    // has to take effect before the child is fetched, or Lamps would be printed.
    ASSERT_EQ(run({"--library", lib, "print", kParent, "-m", "lines.dataobject='other_lines'", "-o",
                  pdf}),
        0)
        << err.str();
    const std::string text = pdf_oracle::pageText(pdf, 1);
    EXPECT_EQ(count(text, "Clocks"), 3u) << text;
    EXPECT_EQ(count(text, "Lamps"), 0u) << text;
}

TEST_F(NestedReportTest, AChildsOwnReportControlsNestAnotherLevel)
{
    // The middle report: two rows, each showing the order lines.
    const std::string middle = write("middle.rfs",
        "release 11;\nreportflow(units=1)\nheader(height=18)\n"
        "detail(height=30 height.autosize=yes)\n"
        "table(column=(type=char(20) name=who dbname=\"who\"))\n"
        "column(band=detail id=1 x=\"4\" y=\"1\" width=\"100\" height=\"16\")\n"
        "report(band=detail name=inner x=\"20\" y=\"18\" width=\"240\" height=\"12\" "
        "height.autosize=yes dataobject=\"order_lines\")\ndata(\"m1\", \"m2\",)\n");
    const std::string lib = library();
    // Both levels come from one library: the parent asks for middle, and middle asks for
    // order_lines.
    ASSERT_EQ(run({"library", lib, "put", "middle", middle}), 0) << err.str();
    std::ifstream in(kParent);
    std::string top((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    top =
        std::regex_replace(top, std::regex("dataobject=\"order_lines\""), "dataobject=\"middle\"");
    const std::string pdf = dir.native("three.pdf");
    ASSERT_EQ(run({"--library", lib, "print", write("top.rfs", top), "-o", pdf}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = pdf_oracle::pageText(pdf, 1);
    // Three customers, two middle rows each, each with its three lines.
    EXPECT_EQ(count(text, "m1"), 3u) << text;
    EXPECT_EQ(count(text, "m2"), 3u) << text;
    // Three customers with two middle rows each make 3 x 2 = 6 copies of the order lines.
    EXPECT_EQ(count(text, "Lamps"), 6u) << text;
    size_t at = text.find("Brook");
    ASSERT_NE(at, std::string::npos);
    // Starting at the second customer, both middle rows must show their own lines before the third
    // customer begins. The second Lamps is searched from m2 onwards, so the copy under m1 cannot
    // stand in for it.
    for (const char* part : {"m1", "Lamps", "Tables", "m2", "Lamps", "Tables", "Chen"}) {
        at = text.find(part, at);
        ASSERT_NE(at, std::string::npos) << part << "\n" << text;
    }
}

TEST_F(NestedReportTest, EveryRowsChildIsSortedAndGroupedWithItsTotals)
{
    // A child with a sort, a group with its trailer total and a grand total.
    const std::string lib = library(VX_SOURCE_DIR "/examples/first_report.rfs");
    const std::string pdf = dir.native("grouped.pdf");
    // Wide enough for the child's amounts.
    ASSERT_EQ(run({"--library", lib, "print", kParent, "-m", "lines.width=320", "-o", pdf}), 0)
        << err.str();
    const std::string text = pdf_oracle::pageText(pdf, 1);
    size_t at = 0;
    for (const char* customer : {"Ada", "Brook", "Chen"})
        for (const char* part : {customer, "Product", "North", "Lamps", "Chairs", "430.50", "South",
                 "Lamps", "Tables", "535.25", "West", "99.90", "1,065.65"}) {
            const size_t found = text.find(part, at);
            ASSERT_NE(found, std::string::npos) << part << " of " << customer << "\n" << text;
            at = found;
        }
}

}  // namespace
