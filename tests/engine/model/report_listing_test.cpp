// The report's lists and computed answers: the object list (with the names
// it gives to unnamed columns and controls), evaluate("expression", row),
// and the report attributes read from the table section.

#include <string>

#include <gtest/gtest.h>

#include "model_fixture.h"

namespace {

using model_fixture::narrow;

const char16_t kSource[] =
    u"release 11;\r\n"
    u"table(column=(type=char(20) name=region dbname=\"region\")\r\n"
    u" column=(type=number dbname=\"amount\")\r\n"
    u" column=(type=date name=day dbname=\"day\")\r\n"
    u" column=(type=decimal(2) name=price dbname=\"price\"))\r\n"
    u"data(\"north\", 10, 2001-03-05, 1.25, \"south\", 32.5, 2002-01-01, null,)\r\n"
    u"text(band=header text=\"Title\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=t_title)\r\n"
    u"text(band=detail text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"50\")\r\n"
    u"text(band=summary text=\"end\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=t_end)\r\n";

class ListingTest : public model_fixture::ReportTest {
protected:
    RFReportRecord* report()
    {
        RFReportRecord* r = compile(kSource);
        EXPECT_NE(r, nullptr) << narrow(error);
        if (r) {
            RFWindowlessSetup setup{r, nullptr};
            rfPrepareWindowless(&setup);
        }
        return r;
    }

    static std::vector<std::u16string> split(const std::u16string& text)
    {
        std::vector<std::u16string> parts;
        size_t start = 0;
        for (size_t tab; (tab = text.find(u'\t', start)) != std::u16string::npos; start = tab + 1)
            parts.push_back(text.substr(start, tab - start));
        parts.push_back(text.substr(start));
        return parts;
    }
};

TEST_F(ListingTest, ObjectListNamesColumnsThenControlsBandByBand)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    std::vector<std::u16string> all = split(describe(r, u"reportflow.objects"));
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], u"region");
    EXPECT_EQ(all[1].rfind(u"obj_", 0), 0u);  // the unnamed column got a name
    EXPECT_EQ(all[2], u"day");
    EXPECT_EQ(all[3], u"price");
    EXPECT_EQ(all[4], u"t_title");  // header before detail before summary
    EXPECT_EQ(all[5].rfind(u"obj_", 0), 0u);
    EXPECT_EQ(all[6], u"t_end");
    EXPECT_NE(all[1], all[5]);

    // The names given stay, and name the objects in later requests.
    std::vector<std::u16string> visual = split(describe(r, u"reportflow.visualobjects"));
    EXPECT_EQ(visual, (std::vector<std::u16string>{all[4], all[5], all[6]}));
    EXPECT_EQ(describe(r, all[5] + u".text"), u"x");
    EXPECT_EQ(describe(r, u"evaluate(\"" + all[1] + u" * 2\", 2)"), u"65");
}

TEST_F(ListingTest, EvaluateAnswersTheValueForARow)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    struct Case {
        const char16_t* request;
        const char16_t* answer;
    } cases[] = {
        {u"evaluate(\"1+1\", 0)", u"2"},
        {u"evaluate(\"region\", 1)", u"north"},
        {u"evaluate(\"region\", 2)", u"south"},
        {u"evaluate(\"region\", 99)", u"south"},  // past the last row: the last
        {u"evaluate(\"region\", 0)", u"north"},
        {u"evaluate(\"day\", 1)", u"3/5/2001"},  // the default date format
        {u"evaluate(\"price\", 1)", u"1.25"},
        {u"evaluate(\"price\", 2)", u""},         // null
        {u"evaluate(\"long('12.5')\", 1)", u""},  // a number without a value
        {u"evaluate(\"region = 'north'\", 1)", u"true"},
        {u"evaluate(\"1/4\", 1) reportflow.units", u"0.25\n0"},
        // Errors: no such column, missing parts, no parentheses.
        {u"evaluate(\"nosuch\", 1)", u"!"},
        {u"evaluate(\"1\")", u"!"},
        {u"evaluate(\"1\" 1)", u"!"},
        {u"evaluate(\"1\", 1", u"!"},
        {u"evaluate", u"!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(r, c.request), c.answer) << narrow(c.request);
}

TEST_F(ListingTest, TableAttributesOfTheReport)
{
    RFReportRecord* r = report();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(describe(r,
                  u"reportflow.column.count reportflow.ole.client.class "
                  u"reportflow.retrieve.asneeded reportflow.querysort"),
        u"4\n?\nno\nno");
    EXPECT_EQ(modify(r,
                  u"reportflow.ole.client.class=\"Sheet~\"1\" "
                  u"reportflow.ole.client.name='book' reportflow.retrieve.asneeded=yes"),
        u"");
    EXPECT_EQ(describe(r,
                  u"reportflow.ole.client.class reportflow.ole.client.name "
                  u"reportflow.retrieve.asneeded"),
        u"Sheet~\"1\nbook\nyes");
    EXPECT_EQ(describe(r, u"reportflow.objects.group"), u"Reportflow report objects");
    // The rows as text: a line a row, a tab between items, a null item empty.
    EXPECT_EQ(describe(r, u"reportflow.units reportflow.data"),
        u"0\nnorth\t10\t3/5/2001\t1.25\r\nsouth\t32.5\t1/1/2002\t");
    EXPECT_NE(modify(r, u"reportflow.column.count=2"), u"");
    EXPECT_NE(modify(r, u"reportflow.objects.group=1"), u"");
}

TEST_F(ListingTest, CrosstabDefinitionIsAnsweredFromItsClause)
{
    RFReportRecord* r =
        compile(u"release 11;\r\nreportflow(processing=4)\r\n"
                u"table(column=(type=char(20) name=a dbname=\"a\"))\r\n"
                u"crosstab(band=foreground crosstabonly=yes columns=\"a\" rows=\"a, a\" "
                u"values=\"count(a for crosstab)\" sourcenames=\"a, ~\"b~\"\")\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    EXPECT_EQ(describe(r,
                  u"reportflow.crosstab.columns reportflow.crosstab.rows "
                  u"reportflow.crosstab.values reportflow.crosstab.sourcenames"),
        u"a\na, a\ncount(a for crosstab)\na, \"b\"");
    // Static mode belongs to a crosstab report made from its source.
    EXPECT_EQ(describe(r, u"reportflow.crosstab.staticmode"), u"!");
    RFReportRecord* plain = report();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(describe(plain, u"reportflow.crosstab.columns"), u"!");
    EXPECT_EQ(describe(plain, u"reportflow.crosstab.sourcenames"), u"!");
    // A crosstab clause is the definition only of a crosstab report, and only
    // with crosstab-only set.
    for (const char16_t* source :
        {u"release 11;\r\ntable(column=(type=char(20) name=a dbname=\"a\"))\r\n"
         u"crosstab(band=foreground crosstabonly=yes columns=\"a\" rows=\"a\" values=\"a\")\r\n",
            u"release 11;\r\nreportflow(processing=4)\r\n"
            u"table(column=(type=char(20) name=a dbname=\"a\"))\r\n"
            u"crosstab(band=foreground crosstabonly=no columns=\"a\" rows=\"a\" "
            u"values=\"a\")\r\n"}) {
        RFReportRecord* other = compile(source);
        ASSERT_NE(other, nullptr) << narrow(error);
        EXPECT_EQ(describe(other, u"reportflow.crosstab.columns"), u"!");
    }
}

TEST_F(ListingTest, CrosstabDefinitionChangesThroughTheReport)
{
    const std::u16string table = u"release 11;\r\nreportflow(processing=4)\r\n"
                                 u"table(column=(type=char(20) name=a dbname=\"a\"))\r\n";
    const std::u16string clause = u"crosstab(band=foreground crosstabonly=yes columns=\"a\" "
                                  u"rows=\"a\" values=\"count(a for crosstab)\")\r\n";
    RFReportRecord* r = compile(table + clause);
    ASSERT_NE(r, nullptr) << narrow(error);
    // The dynamic definition declines new lists: the definition keeps its
    // own; the source names are the definition's to change.
    EXPECT_NE(modify(r, u"reportflow.crosstab.columns=\"upper(a)\""), u"");
    EXPECT_NE(modify(r, u"reportflow.crosstab.rows=\"a, a\""), u"");
    EXPECT_EQ(modify(r, u"reportflow.crosstab.sourcenames=\"src\""), u"");
    EXPECT_EQ(describe(r,
                  u"reportflow.crosstab.columns reportflow.crosstab.rows "
                  u"reportflow.crosstab.sourcenames"),
        u"a\na\nsrc");
    EXPECT_NE(modify(r, u"reportflow.crosstab.values=5"), u"");  // a string only
    EXPECT_NE(modify(r, u"reportflow.crosstab.staticmode=yes"), u"");

    // Neither may a static crosstab be made dynamic (the dynamic definition
    // declines), nor a dynamic one static; the written report stays static.
    for (const char16_t* request :
        {u"reportflow.crosstab.dynamic=no", u"reportflow.crosstab.ignorenew=yes",
            u"reportflow.crosstab.ignorenew=no", u"reportflow.crosstab.dynamic=yes"})
        EXPECT_NE(modify(r, request), u"") << narrow(request);
    const std::u16string syntax = describe(r, u"reportflow.syntax");
    EXPECT_EQ(syntax.find(u"crosstab.dynamic=yes"), std::u16string::npos);
    RFReportRecord* again = compile(syntax);
    ASSERT_NE(again, nullptr) << narrow(error);
    EXPECT_EQ(describe(again, u"reportflow.syntax"), syntax);
    // A dynamic one is written back as dynamic.
    RFReportRecord* dynamic =
        compile(u"release 11;\r\nreportflow(processing=4 crosstab.dynamic=yes)\r\n"
                u"table(column=(type=char(20) name=a dbname=\"a\"))\r\n" +
            clause);
    ASSERT_NE(dynamic, nullptr) << narrow(error);
    EXPECT_NE(describe(dynamic, u"reportflow.syntax").find(u"crosstab.dynamic=yes"),
        std::u16string::npos);

    RFReportRecord* plain = report();
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(modify(plain, u"reportflow.crosstab.columns=\"a\""), u"");
    EXPECT_NE(modify(plain, u"reportflow.crosstab.dynamic=yes"), u"");
}

}  // namespace
