// The column controls registered when a report is reset: the tab-order
// list sorted by tab order, and what is never tabbed to.

#include "engine/base/column_record.h"
#include "engine/model/report_object.h"
#include "tests/engine/layout/layout_fixture.h"

namespace {

using layout_fixture::LayoutTest;

std::u16string column(const char16_t* band, int id, int tab)
{
    const std::string s =
        "column(band=" + std::string(band, band + std::char_traits<char16_t>::length(band)) +
        " id=" + std::to_string(id) + " tabsequence=" + std::to_string(tab) +
        " x=\"0\" y=\"0\" width=\"10\" height=\"10\" name=c" + std::to_string(id) + "_" +
        std::to_string(tab) + ")\r\n";
    return std::u16string(s.begin(), s.end());
}

const char16_t* const kTable =
    u"release 11;\r\nreportflow(units=1 processing=%)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    u"table(column=(type=number name=a dbname=\"a\") column=(type=number name=b dbname=\"b\") "
    u"column=(type=number name=c dbname=\"c\"))\r\n";

std::u16string report(char16_t processing, const std::u16string& columns)
{
    std::u16string s = kTable;
    s[s.find(u'%')] = processing;
    return s + columns;
}

TEST_F(LayoutTest, TheTabOrderListIsSortedAndCountsItsStops)
{
    RFReportRecord* r = compile(report(u'0',
        column(u"detail", 1, 30) + column(u"detail", 2, 10) + column(u"header", 3, 5) +
            column(u"detail", 3, 0) + column(u"detail", 1, 20)));
    ASSERT_NE(r, nullptr);
    RFTableRecord* t = r->table;
    ASSERT_EQ(t->tabEntries, 5);
    EXPECT_EQ(t->tabCount, 3);  // the header's column and tab order 0 are no stops
    auto name = [&](int i) { return std::u16string(t->tabOrder[i]->name); };
    EXPECT_EQ(name(1), u"c2_10");
    EXPECT_EQ(name(2), u"c1_20");
    EXPECT_EQ(name(3), u"c1_30");
    // The records keep their own tab orders, which the source writes back.
    EXPECT_EQ(rfColumnRecord(t->tabOrder[4])->tabOrder + rfColumnRecord(t->tabOrder[5])->tabOrder,
        5 + RF_NO_TAB_STOP);
    // A label report tabs to nothing.
    RFReportRecord* labels = compile(report(u'2', column(u"detail", 1, 30)));
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->table->tabCount, 0);
}

}  // namespace
