// The table's tab-order list: sorted by tab order, what is never tabbed to,
// and rebuilt when a column control is created or its tab order changes.

#include "engine/api/report_requests.h"
#include "engine/base/column_record.h"
#include "engine/model/report_object.h"
#include "tests/engine/layout/layout_fixture.h"

namespace {

using layout_fixture::LayoutTest;

// Builds one column clause whose name joins id and tab order, so id 2 with tab 10 is named c2_10.
// Two controls on the same column can thus be told apart in the list. Text is narrowed and widened
// character by character, which holds for plain ASCII only.
std::u16string column(const char16_t* band, int id, int tab)
{
    const std::string s =
        "column(band=" + std::string(band, band + std::char_traits<char16_t>::length(band)) +
        " id=" + std::to_string(id) + " tabsequence=" + std::to_string(tab) +
        " x=\"0\" y=\"0\" width=\"10\" height=\"10\" name=c" + std::to_string(id) + "_" +
        std::to_string(tab) + ")\r\n";
    return std::u16string(s.begin(), s.end());
}

// The "%" marks the place of the processing digit and must stay the only one, since report()
// replaces the first it finds.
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
    // The list holds all five controls, stops or not. It is read from index 1, with the stops
    // sorted in front at 1 to 3 and the two others at 4 and 5.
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

TEST_F(LayoutTest, CreatingAColumnOrChangingATabOrderRebuildsTheList)
{
    RFReportRecord* r = compile(report(u'0', column(u"detail", 1, 30) + column(u"detail", 2, 10)));
    ASSERT_NE(r, nullptr);
    RFTableRecord* t = r->table;
    auto names = [&] {
        std::u16string all;
        for (int i = 1; i <= t->tabEntries; ++i)
            all += std::u16string(t->tabOrder[i]->name) + u" ";
        return all;
    };
    ASSERT_EQ(names(), u"c2_10 c1_30 ");
    // rfModify returns null on success, otherwise a message that the caller frees in the report's
    // context.
    auto modify = [&](const char16_t* request) {
        WCHAR* error = rfModify(r->object, request);
        EXPECT_EQ(error, nullptr) << std::string(request, request + 10);
        memFree(r->context, error);
    };
    modify(u"create column(band=detail id=3 tabsequence=20 x=\"0\" y=\"0\" width=\"10\" "
           u"height=\"10\" name=c3_20)");
    EXPECT_EQ(names(), u"c2_10 c3_20 c1_30 ");
    EXPECT_EQ(t->tabCount, 3);
    // The name keeps its old number while the order becomes 40, so c2_10 now sorts behind c1_30.
    modify(u"c2_10.tabsequence=40");
    EXPECT_EQ(names(), u"c3_20 c1_30 c2_10 ");
    modify(u"c1_30.tabsequence=0");
    // A control set to 0 stays in the list but moves behind the stops, and the stop count falls
    // from 3 to 2.
    EXPECT_EQ(names(), u"c3_20 c2_10 c1_30 ");
    EXPECT_EQ(t->tabCount, 2);
}

}  // namespace
