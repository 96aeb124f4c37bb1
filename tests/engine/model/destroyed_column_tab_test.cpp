// A column control destroyed by Modify leaves the table's tab-order list:
// the list holds only controls that are still in their bands.

#include "engine/api/current_cell.h"
#include "engine/api/interface_state.h"
#include "engine/api/report_requests.h"
#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/table_record.h"
#include "engine/model/report_object.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/layout/layout_fixture.h"

namespace {

using layout_fixture::LayoutTest;

// Two columns, each with its control in the tab order; the rows follow.
const char16_t kTwoColumns[] =
    u"release 11;\r\nreportflow(units=1)\r\ndetail(height=20)\r\n"
    u"table(column=(type=number name=a dbname=\"a\") column=(type=number name=b "
    u"dbname=\"b\"))\r\n"
    u"column(band=detail id=1 tabsequence=10 x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
    u"name=ca)\r\n"
    u"column(band=detail id=2 tabsequence=20 x=\"20\" y=\"0\" width=\"10\" height=\"10\" "
    u"name=cb)\r\n";

bool inDetail(const RFReportRecord* r, const RFObjectRecord* control)
{
    for (const RFObjectRecord* o = r->detail->firstObject; o; o = o->next)
        if (o == control)
            return true;
    return false;
}

TEST_F(LayoutTest, ADestroyedColumnControlLeavesTheTabOrderList)
{
    RFReportRecord* r = compile(std::u16string(kTwoColumns) + u"data(1, 2,)\r\n");
    ASSERT_NE(r, nullptr);
    RFTableRecord* t = r->table;
    ASSERT_EQ(t->tabCount, 2);
    WCHAR* error = rfModify(r->object, u"destroy ca");
    EXPECT_EQ(error, nullptr);
    memFree(r->context, error);
    ASSERT_EQ(t->tabCount, 1);
    ASSERT_EQ(t->tabEntries, 1);
    EXPECT_TRUE(inDetail(r, t->tabOrder[1]));
    EXPECT_EQ(rfColumnRecord(t->tabOrder[1])->id, 2);
}

// The current column's control destroyed: the focus moves on to the next
// tab stop, and with no stop left there is no current column.
TEST_F(LayoutTest, DestroyingTheCurrentColumnMovesTheFocusOn)
{
    RFReportRecord* r = compile(std::u16string(kTwoColumns) + u"data(1, 2, 3, 4,)\r\n");
    ASSERT_NE(r, nullptr);
    RFInterfaceState* state = rfControlAttach(r);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(rfCtlSetRowColumn(state, 2, 1), 0);
    EXPECT_EQ(rfCtlGetCurrentColumn(state), 1);
    for (const auto& [statement, column] :
        {std::pair{u"destroy ca", 2}, std::pair{u"destroy cb", 0}}) {
        WCHAR* error = rfModify(r->object, statement);
        EXPECT_EQ(error, nullptr);
        memFree(r->context, error);
        EXPECT_EQ(rfCtlGetCurrentColumn(state), column);
        EXPECT_EQ(r->focus.row, 1);
    }
}

}  // namespace
