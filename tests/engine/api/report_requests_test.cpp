/*
 * Sends describe and modify requests to compiled reports and compares the answers, the error texts
 * and some fields of the record. Describe joins its answers with newlines and ends with "!" at the
 * first item it cannot answer; modify answers an empty text on success and an error text on
 * failure. A test keeps using the same report, so later expectations build on what earlier
 * statements changed. The crosstab tests link two reports by hand to show which of them answers,
 * and the scroll tests compare stored pixels with report units.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/model/model_fixture.h"

namespace {

using model_fixture::kMinimal;
using model_fixture::narrow;

class RequestTest : public model_fixture::ReportTest {
protected:
    // The clause goes between the release line and a table with the single column "a", so a test
    // chooses only the report attributes. EXPECT_NE does not stop a test, so after a failed
    // compile the caller still gets null.
    RFReportRecord* report(const char16_t* clause = u"reportflow(color=255)")
    {
        RFReportRecord* r = compile(std::u16string(u"release 11;\n") + clause +
            u"\ntable(column=(type=char(10) name=a dbname=\"a\"))");
        EXPECT_NE(r, nullptr) << narrow(error);
        return r;
    }
};

TEST_F(RequestTest, DescribeAnswersItemByItemAndStopsAtTheFirstFailure)
{
    // In the fourth case the "!" follows 255 without a newline, and reportflow.units, which alone
    // would answer 0, is never reached. An attribute that exists but has no value gives "?" or an
    // empty text instead, so the answer for message.title and print.filename is "?" and a bare
    // newline.
    RFReportRecord* r = report();
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"", u""},
        {u"reportflow.color", u"255"},
        {u"reportflow.color reportflow.units", u"255\n0"},
        {u"reportflow.color nosuch.color reportflow.units", u"255!"},
        {u"evaluatex", u"!"},
        {u"reportflow.grid.color", u"!"},
        {u"reportflow.print.copies", u"1"},
        {u"REPORTFLOW.Type reportflow.name", u"reportflow\nreportflow"},
        {u"reportflow.message.title reportflow.print.filename", u"?\n"},
        {u"reportflow.zoom reportflow.print.preview.zoom", u"100\n100"},
        {u"reportflow.bands", u"header\tdetail\tsummary\tfooter"},
        {u"reportflow.header.1.height", u"!"},
        {u"reportflow.header[2].height", u"!"},
        {u"reportflow.storagepagesize", u"default"},
        {u"#1.name", u"a"},  // a table column without a control answers by its definition
        {u"#2.name", u"!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);
}

TEST_F(RequestTest, AttributeNamesListTheListedEntries)
{
    RFReportRecord* r = report();
    // Tabs added at both ends let the searches match whole names, even when the name is the first
    // or the last of the list.
    std::u16string names = u"\t" + describe(r, u"reportflow.attributes") + u"\t";
    // Also pins the order: these three names must follow each other directly.
    EXPECT_NE(names.find(u"\tattributes\tbands\tcolor\t"), std::u16string::npos);
    EXPECT_NE(names.find(u"\tzoom\t"), std::u16string::npos);
    EXPECT_EQ(names.find(u"\tgrid.color\t"), std::u16string::npos);  // not listed
    EXPECT_EQ(names.find(u"\tquorvelwidth\t"), std::u16string::npos);
}

TEST_F(RequestTest, ModifyAppliesStatementsInOrderAndReportsTheFailingOne)
{
    RFReportRecord* r = report();
    EXPECT_EQ(modify(r, u"reportflow.color=5 reportflow.print.orientation=2"), u"");
    EXPECT_EQ(describe(r, u"reportflow.color reportflow.print.orientation"), u"5\n2");
    // An interval of 0 is accepted, but reads back as 60000.
    EXPECT_EQ(modify(r, u"reportflow.timer_interval=0"), u"");
    EXPECT_EQ(describe(r, u"reportflow.timer_interval"), u"60000");
    // Inside single quotes ~' stands for the quote itself, so the stored title is T's.
    EXPECT_EQ(modify(r, u"reportflow.message.title='T~'s' reportflow.label.shape=rectangle"), u"");
    EXPECT_EQ(describe(r, u"reportflow.message.title reportflow.label.shape"), u"T's\nrectangle");
    // A negative copy count is refused, while 0 is accepted and reads back as 1.
    EXPECT_NE(modify(r, u"reportflow.print.copies=-1"), u"");
    EXPECT_EQ(modify(r, u"reportflow.print.copies=0"), u"");
    EXPECT_EQ(describe(r, u"reportflow.print.copies"), u"1");

    // The column is where the failing statement ends, not where it starts. In reportflow.units=1
    // the name takes 16 characters, the equals sign is the 17th and the value the 18th, hence
    // column 18.
    struct Case {
        const char16_t* request;
        const char16_t* error;
    } failures[] = {
        {u"reportflow.color=7 reportflow.print.orientation=9",
            u"Line 1  Column 49: incorrect syntax."},
        {u"reportflow.units=1", u"Line 1  Column 18: incorrect syntax."},
        {u"reportflow.color 5", u"Line 1  Column 18: incorrect syntax."},
        {u"frobnicate", u"Line 1  Column 10: incorrect syntax."},
        {u"nosuch.x=1", u"Line 1  Column 10: incorrect syntax."},
        {u"*.visible=0", u""},  // no named objects: nothing to do
        {u"reportflow.selected.mouse='maybe'", u"Line 1  Column 33: incorrect syntax."},
    };
    // The cases share one report: color=7 from the first case survives the failure of its second
    // statement, and orientation keeps the 2 set further up.
    for (const Case& c : failures)
        EXPECT_EQ(modify(r, c.request), c.error) << narrow(c.request);
    // Statements before the failing one stay applied.
    EXPECT_EQ(describe(r, u"reportflow.color reportflow.print.orientation"), u"7\n2");
}

TEST_F(RequestTest, ModifyRespectsTheStyleOfTheReport)
{
    // The same statement is refused or applied depending on the style the report was compiled
    // with: 4 cannot become 1, but 0 can.
    RFReportRecord* crosstab = report(u"reportflow(processing=4)");
    EXPECT_NE(modify(crosstab, u"reportflow.processing=1"), u"");
    RFReportRecord* plain = report(u"reportflow(processing=0)");
    EXPECT_EQ(modify(plain, u"reportflow.processing=1"), u"");
    EXPECT_EQ(describe(plain, u"reportflow.processing"), u"1");
}

TEST_F(RequestTest, DescribeOnNoRecordIsNull)
{
    // Without a record both calls return a null pointer, which differs from the "!" or error text
    // of a failed request.
    EXPECT_EQ(Get_Describe(nullptr, u"reportflow.color"), nullptr);
    EXPECT_EQ(rfModify(nullptr, u"reportflow.color=1"), nullptr);
    RFReportRecord* r = report();
    // The flag is set to 1 once an item fails, although the text still holds the answers given
    // before it.
    int32_t failed = 0;
    WCHAR* text = rfDescribeEx(r, u"reportflow.units reportflow.bogus", &failed, nullptr, nullptr);
    EXPECT_EQ(std::u16string(text), u"0!");
    EXPECT_EQ(failed, 1);
    // The answer is allocated in the report's memory context, and the caller has to free it there.
    memFree(r->context, text);
}

}  // namespace

namespace {

class PointerTest : public model_fixture::ReportTest { };

TEST_F(PointerTest, ThePointerIsAValueThatDescribesModifiesAndWritesBack)
{
    RFReportRecord* r =
        compile(u"release 11;\nreportflow(pointer=\"Cross!\")\ntable(column=(type=char(10) name=a "
                u"dbname=\"a\"))");
    ASSERT_NE(r, nullptr) << narrow(error);
    // This answer comes in quotes, while Arrow below does not. A bare exclamation mark at the end
    // would look like the mark of a failed item.
    EXPECT_EQ(describe(r, u"reportflow.pointer"), u"\"Cross!\"");
    std::u16string written = describe(r, u"reportflow.syntax");
    // The written syntax has to carry the pointer in the same quoted form that the compiler read
    // above.
    EXPECT_NE(written.find(u" pointer=\"Cross!\""), std::u16string::npos) << narrow(written);
    EXPECT_EQ(modify(r, u"reportflow.pointer='Arrow'"), u"");
    EXPECT_EQ(describe(r, u"reportflow.pointer"), u"Arrow");
    // A value in parentheses is refused, and the previous pointer stays in place.
    EXPECT_NE(modify(r, u"reportflow.pointer=(1)"), u"");
    EXPECT_EQ(describe(r, u"reportflow.pointer"), u"Arrow");
}

}  // namespace

namespace {

class CrosstabRequestTest : public model_fixture::ReportTest { };

TEST_F(CrosstabRequestTest, RequestsOnACrosstabGoToItsSourceReport)
{
    RFReportRecord* crosstab =
        compile(u"release 11;\nreportflow(processing=4 color=1)\ntable(column=(type=char(10) "
                u"name=a dbname=\"a\"))");
    RFReportRecord* source =
        compile(u"release 11;\nreportflow(color=2 label.name=\"n\")\ntable(column=(type=char(10) "
                u"name=a dbname=\"a\"))");
    ASSERT_NE(crosstab, nullptr);
    ASSERT_NE(source, nullptr);
    // This link alone sends requests on to the source: the answer below is the source's 2, not the
    // 1 the crosstab was compiled with.
    crosstab->crosstabSource = source;
    EXPECT_EQ(describe(crosstab, u"reportflow.color"), u"2");
    EXPECT_EQ(modify(crosstab, u"reportflow.color=3"), u"");
    EXPECT_EQ(describe(source, u"reportflow.color"), u"3");
    EXPECT_EQ(describe(crosstab, u"reportflow.nosuch"), u"!");
    // What the crosstab report shows of itself is read from it: font bias,
    // scroll state, help type ids, storage; the definition from the source.
    crosstab->fontBias = 4;
    crosstab->vScrollMaximum = 7;
    // With pixels as its unit the crosstab answers the scroll maximum unconverted, as 7.
    crosstab->units = 1;  // pixels
    // The two biases differ so that the answer tells which record was read: 4 is the crosstab's.
    source->fontBias = 9;
    // Set on the source only, so the empty third answer below shows that the help type id is read
    // from the crosstab.
    EXPECT_EQ(modify(source, u"reportflow.help.typeid.saveas=\"src\""), u"");
    EXPECT_EQ(describe(crosstab,
                  u"reportflow.font.bias reportflow.verticalscrollmaximum "
                  u"reportflow.help.typeid.saveas reportflow.label.name reportflow.data"),
        u"4\n7\n\nn\n");
    // Static mode belongs to the crosstab report; setting it ends the request.
    EXPECT_EQ(modify(crosstab, u"reportflow.crosstab.staticmode=yes reportflow.color=9"), u"");
    // The colour is still 3: the color=9 after the static mode was dropped, although modify
    // reported no error.
    EXPECT_EQ(describe(crosstab, u"reportflow.crosstab.staticmode reportflow.color"), u"yes\n3");
    // Colour, label and print settings are carried over to the crosstab
    // report; other attributes stay with the source.
    EXPECT_EQ(modify(crosstab,
                  u"reportflow.label.name=\"sheet\" reportflow.print.copies=2 "
                  u"reportflow.print.collate=no reportflow.font.bias=5"),
        u"");
    // Without the link the crosstab answers from its own values. Its colour is now 3, carried over
    // by the earlier modify, while its font bias is still 4 because the 5 went to the source.
    crosstab->crosstabSource = nullptr;
    EXPECT_EQ(describe(crosstab,
                  u"reportflow.color reportflow.label.name reportflow.print.copies "
                  u"reportflow.print.collate reportflow.font.bias"),
        u"3\nsheet\n2\nno\n4");
    EXPECT_EQ(describe(source, u"reportflow.font.bias"), u"5");
}

}  // namespace

namespace {

class ScrollTest : public model_fixture::ReportTest { };

TEST_F(ScrollTest, ScrollValuesAreAnsweredInReportUnits)
{
    RFReportRecord* pixels = compile(
        u"release 11;\nreportflow(units=1)\ntable(column=(type=char(10) name=a dbname=\"a\"))");
    RFReportRecord* inches = compile(
        u"release 11;\nreportflow(units=2)\ntable(column=(type=char(10) name=a dbname=\"a\"))");
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(inches, nullptr);
    // Both records get the same pixel values, so only the unit can make their answers differ.
    for (RFReportRecord* r : {pixels, inches}) {
        r->vScrollMaximum = 96;
        r->hScrollPosition[0] = 48;
    }
    EXPECT_EQ(
        describe(pixels, u"reportflow.verticalscrollmaximum reportflow.horizontalscrollposition"),
        u"96\n48");
    // 96 pixels make 1000 units here, so 48 pixels are answered as 500.
    EXPECT_EQ(
        describe(inches, u"reportflow.verticalscrollmaximum reportflow.horizontalscrollposition"),
        u"1000\n500");

    // Modify takes report units and keeps pixels; a negative position fails.
    EXPECT_EQ(
        modify(inches,
            u"reportflow.verticalscrollposition=2000 reportflow.horizontalscrollposition2=250 "
            u"reportflow.horizontalscrollsplit=1000"),
        u"");
    // The same scale backwards: 2000 units become 192 pixels, 250 become 24 and 1000 become 96.
    EXPECT_EQ(inches->vScrollPosition, 192);
    EXPECT_EQ(inches->hScrollPosition[1], 24);
    EXPECT_EQ(inches->hSplit, 96);
    EXPECT_EQ(describe(inches, u"reportflow.horizontalscrollsplit"), u"1000");
    EXPECT_NE(modify(pixels, u"reportflow.horizontalscrollposition=-1"), u"");
    // The refused statement must leave the stored position as it was.
    EXPECT_EQ(pixels->hScrollPosition[0], 48);
}

}  // namespace
