// The functions that ask the report: describe(), lookupdisplay(), the
// profile-file functions (which a report from a page may not use to read
// files), isSelected() and isExpanded(), evaluated on compiled reports.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/base/output_state.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/model/tree.h"

namespace {

using model_fixture::narrow;

// Three rows of amount and region: 1200 east, 5.5 east, 7 west. Grouping by column 2 therefore
// makes two groups, rows 1 to 2 and row 3. The tests below rely on these rows and on the amount
// format with two decimals.
const char16_t* const kOrders =
    u"release 11;\n"
    u"table(column=(type=number name=amount dbname=\"amount\")"
    u" column=(type=char(10) name=region dbname=\"region\"))\n"
    u"group(level=1 by=(2))\n"
    u"column(band=detail id=1 format=\"#,##0.00\" x=\"4\" y=\"2\" height=\"16\" width=\"80\""
    u" name=amount)\n"
    u"data(1200, \"east\", 5.5, \"east\", 7, \"west\")\n";

class ReportFunctionsTest : public model_fixture::ReportTest {
protected:
    // Wraps the expression in an evaluate() request and sends it through Describe. The row is
    // written as a single digit, so it must lie between 1 and 9, and the expression has to use
    // single quotes because double quotes enclose it.
    std::u16string evaluate(RFReportRecord* r, const std::u16string& expression, int row)
    {
        return describe(r,
            u"evaluate(\"" + expression + u"\", " + std::u16string(1, char16_t(u'0' + row)) + u")");
    }
};

TEST_F(ReportFunctionsTest, DescribeAndLookupDisplay)
{
    RFReportRecord* r = compileReady(kOrders);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(evaluate(r, u"describe('amount.format')", 1), describe(r, u"amount.format"));
    EXPECT_EQ(evaluate(r, u"describe('reportflow.color')", 2), describe(r, u"reportflow.color"));
    // What Describe answers for a request that fails.
    EXPECT_EQ(evaluate(r, u"describe('nosuch.color')", 1), u"!");
    EXPECT_EQ(evaluate(r, u"lookupdisplay(amount)", 1), u"1,200.00");
    EXPECT_EQ(evaluate(r, u"lookupdisplay(amount)", 2), u"5.50");
    // The index is relative to the current row, so row 2 reads the 7 of row 3. From row 3 the same
    // index points past the data, which gives null.
    EXPECT_EQ(evaluate(r, u"lookupdisplay(amount[1])", 2), u"7.00");
    EXPECT_EQ(evaluate(r, u"isNull(lookupdisplay(amount[1]))", 3), u"true");
}

// A computed field that describes an evaluation of itself ends (the
// innermost describe() gives null, each one around it the empty answer)
// instead of calling Describe without end.
TEST_F(ReportFunctionsTest, DescribeOfItselfEnds)
{
    // The tildes escape the inner quotes, because the expression itself stands between double
    // quotes in the report source.
    RFReportRecord* r = compileReady(std::u16string(kOrders) +
        u"compute(band=detail expression=\"describe('evaluate(~\"self~\", 1)')\" name=self"
        u" x=\"100\" y=\"2\" height=\"16\" width=\"80\")\n");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(evaluate(r, u"self", 1), u"");
}

// Adds a real settings file on disk, so that the profile functions have something to read. The
// file has one section, with a text value and a number.
class ProfileFunctionsTest : public ReportFunctionsTest {
protected:
    void SetUp() override
    {
        ReportFunctionsTest::SetUp();
        // The random seed and the fixture's address go into the name to keep runs from sharing a
        // directory.
        directory = std::filesystem::temp_directory_path() /
            ("vx_profile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(directory);
        std::ofstream(directory / "settings.ini") << "[colors]\nback=teal\nwidth=42\n";
        const std::string path = (directory / "settings.ini").string();
        // The path is widened byte by byte, which holds for an ASCII temporary path.
        file = std::u16string(path.begin(), path.end());
    }
    void TearDown() override
    {
        std::filesystem::remove_all(directory);
        ReportFunctionsTest::TearDown();
    }
    // Compiles through rfCompile directly instead of the fixture's compileReady, and hands the
    // report to the fixture's list. A failed compile is recorded and null returned, as ASSERT
    // macros cannot be used in a function that returns a value, so callers must check the result.
    RFReportRecord* fromPage(const std::u16string& source)
    {
        WCHAR buffer[256] = {};
        RFReportRecord* r = rfCompile(source.c_str(), buffer, nullptr, 0);
        EXPECT_NE(r, nullptr) << narrow(buffer);
        if (r)
            reports.push_back(r);
        return r;
    }

    std::filesystem::path directory;
    std::u16string file;
};

TEST_F(ProfileFunctionsTest, ReadThroughTheProfileCallsWithTheirDefault)
{
    RFReportRecord* r = compileReady(kOrders);
    ASSERT_NE(r, nullptr);
    const std::u16string f = u"'" + file + u"'";
    // A missing key and a missing file both give the default, and a numeric default loses its
    // fraction, 7.9 becoming 7. The last two cases name keys that do exist: 1/0 makes the default
    // null, and a null argument makes the whole result null whatever the file holds.
    struct Case {
        std::u16string expression, value;
    } cases[] = {
        {u"profilestring(" + f + u", 'colors', 'back', 'none')", u"teal"},
        {u"profilestring(" + f + u", 'colors', 'front', 'none')", u"none"},
        {u"profilestring(" + f + u"+ '.missing', 'colors', 'back', 'none')", u"none"},
        {u"profileint(" + f + u", 'colors', 'width', 7)", u"42"},
        {u"profileint(" + f + u", 'colors', 'height', 7.9)", u"7"},
        {u"isNull(profilestring(" + f + u", 'colors', 'back', string(1/0)))", u"true"},
        {u"isNull(profileint(" + f + u", 'colors', 'width', 1/0))", u"true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(r, c.expression, 1), c.value) << narrow(c.expression);
}

// The host's file-name callback: "settings" names the fixture's file; the
// callback answers no other name.
std::u16string g_resolvedSettings;

int32_t resolveSettings(intptr_t, void* name, WCHAR* buffer, int32_t length, intptr_t, intptr_t)
{
    // A name as long as the buffer is refused too, which leaves room for a terminator. Returning 0
    // tells the caller that the name was not resolved.
    if (std::u16string(static_cast<const WCHAR*>(name)) != u"settings" ||
        g_resolvedSettings.size() >= static_cast<size_t>(length))
        return 0;
    g_resolvedSettings.copy(buffer, g_resolvedSettings.size());
    return 1;
}

// The file name goes to the host's file-name callback first; a name it does
// not resolve is used as written.
TEST_F(ProfileFunctionsTest, TheHostResolvesTheFileName)
{
    RFReportRecord* r = compileReady(kOrders);
    ASSERT_NE(r, nullptr);
    // With no callback set, "settings" is taken as a path, no such file is found, and the default
    // comes back.
    EXPECT_EQ(evaluate(r, u"profilestring('settings', 'colors', 'back', 'none')", 1), u"none");
    g_resolvedSettings = file;
    r->hostCallbackA = reinterpret_cast<void*>(&resolveSettings);
    EXPECT_EQ(evaluate(r, u"profilestring('settings', 'colors', 'back', 'none')", 1), u"teal");
    EXPECT_EQ(evaluate(r, u"profileint('settings', 'colors', 'width', 7)", 1), u"42");
    // The callback refuses both "other" and the full path. The first then names no file and gives
    // the default 7, while the second still opens the file as written.
    EXPECT_EQ(evaluate(r, u"profileint('other', 'colors', 'width', 7)", 1), u"7");
    EXPECT_EQ(evaluate(r, u"profilestring('" + file + u"', 'colors', 'back', 'none')", 1), u"teal");
}

// A report from a page reads no file its expressions name.
TEST_F(ProfileFunctionsTest, AReportFromAPageGetsTheDefault)
{
    RFReportRecord* r = fromPage(kOrders);
    ASSERT_NE(r, nullptr);
    // fromPage only compiles, so the report is prepared here before anything is evaluated.
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    const std::u16string f = u"'" + file + u"'";
    // The file and both keys exist, so getting the defaults shows that nothing was read.
    EXPECT_EQ(evaluate(r, u"profilestring(" + f + u", 'colors', 'back', 'none')", 1), u"none");
    EXPECT_EQ(evaluate(r, u"profileint(" + f + u", 'colors', 'width', 7)", 1), u"7");
}

TEST_F(ReportFunctionsTest, IsSelectedReadsTheRowsSelectedMark)
{
    RFReportRecord* r = compileReady(kOrders);
    ASSERT_NE(r, nullptr);
    // Rows of the buffer count from 0 and rows in expressions from 1, so Row(1) is the row that
    // isSelected(2) asks about.
    RFRowTrailer* trailer = r->table->primary->Row(1)->trailer;
    trailer->layouts[r->table->layoutSlot]->flag |= RF_LAYOUT_SELECTED;
    EXPECT_EQ(evaluate(r, u"isSelected()", 1), u"false");
    EXPECT_EQ(evaluate(r, u"isSelected()", 2), u"true");
    EXPECT_EQ(evaluate(r, u"isSelected(2)", 1), u"true");
    // Row 4 lies past the three rows and counts as not selected rather than as an error.
    EXPECT_EQ(evaluate(r, u"isSelected(4)", 1), u"false");
}

TEST_F(ReportFunctionsTest, IsExpandedAsksTheTree)
{
    RFReportRecord* r = compileReady(std::u16string(kOrders) + u"tree(type=1)\n");
    ASSERT_NE(r, nullptr);
    auto* tree = static_cast<RFTree*>(r->object->Part(RF_CLAUSE_TREE));
    ASSERT_NE(tree, nullptr);
    // The nodes as the layout makes them, when it has not yet.
    int expanded = 0;
    if (r->object->TreeIsExpanded(1, 1, &expanded) != 0) {
        // Rows count from 0 here. Rows 0 and 2 start a group and get a level 0 node, and each of
        // the three rows gets a level 1 node.
        for (auto [row, level] : {std::pair{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}})
            ASSERT_NE(tree->AddNode(row, level, 0, 0), nullptr);
    }
    // Everything is collapsed first, so that the one node opened next is the only one that can
    // answer true.
    ASSERT_EQ(r->object->TreeCollapseAll(), 1);
    ASSERT_EQ(r->object->TreeExpand(1, 1), 1);
    EXPECT_EQ(evaluate(r, u"isExpanded(1, 1)", 1), u"true");
    EXPECT_EQ(evaluate(r, u"isExpanded(3, 1)", 1), u"false");
    // A level or row that the tree does not have answers false, and so does a report without a
    // tree.
    EXPECT_EQ(evaluate(r, u"isExpanded(3, 5)", 1), u"false");
    EXPECT_EQ(evaluate(r, u"isExpanded(9, 1)", 1), u"false");

    RFReportRecord* plain = compileReady(kOrders);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(evaluate(plain, u"isExpanded(1, 1)", 1), u"false");
}

}  // namespace
