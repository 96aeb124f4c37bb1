// Dependency lists of the controls of a compiled report.

#include <string>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/dependencies.h"
#include "engine/expr/object_walk.h"
#include "engine/grouping/aggregate_results.h"
#include "tests/engine/model/model_fixture.h"

namespace {

// Compiles four controls over three columns, then edits two expression trees by hand. The tests
// empty the dependency lists, register controls one at a time and read the lists back as text, so
// each entry can be traced to one call.
class Dependencies : public model_fixture::ReportTest {
protected:
    RFReportRecord* report = nullptr;

    // Columns x, y, z; c1 and c2 refer to each other.
    void SetUp() override
    {
        ReportTest::SetUp();
        const std::u16string geometry = u"x=\"1\" y=\"2\" height=\"3\" width=\"4\" ";
        report = compile(u"release 11;\r\ntable(column=(type=number name=x dbname=\"x\") "
                         u"column=(type=number name=y dbname=\"y\") "
                         u"column=(type=number name=z dbname=\"z\"))\r\n"
                         u"compute(band=detail name=c1 " +
            geometry +
            u"expression=\"x\")\r\n"
            u"compute(band=detail name=c2 " +
            geometry +
            u"expression=\"y[-1] + daysafter(today(), today())\")\r\n"
            u"compute(band=footer name=total " +
            geometry +
            u"expression=\"sum(z for all) + currentRow()\")\r\n"
            u"column(band=footer id=3 name=zc " +
            geometry + u")\r\n");
        // A fatal failure here also keeps the test body from running, so the tests can use the
        // report without checking it again.
        ASSERT_NE(report, nullptr) << model_fixture::narrow(error);
        // The cycle, made by hand: c1 is x + c2 and c2 refers back to c1.
        refer(u"c1", u"c2");
        // These edits come after the compile has registered the controls, so the lists know
        // nothing of the cycle until a test registers again.
        refer(u"c2", u"c1");
    }

    // Adds "+ to" to the expression of the computed field `from`.
    void refer(const char16_t* from, const char16_t* to)
    {
        auto* field = reinterpret_cast<RFComputeRecord*>(control(from));
        // ASSERT_TRUE leaves only this helper, not its caller. It also covers a name that finds no
        // control, since the cast keeps a null pointer null.
        ASSERT_TRUE(field && field->expression && field->expression->expression);
        auto* ref = rfExprNewNode<RFExprValueRef>(report->context, nullptr, RFK_VALUE_REF_NUMBER);
        ref->name = rfExprDupText(report->context, nullptr, to);
        auto* sum = rfExprNewNode<RFExprBinary>(report->context, nullptr, RFK_ADD);
        // The old root must become the left operand before the sum replaces it, or the original
        // expression would be lost. For c1, x turns into x + c2.
        sum->left = field->expression->expression;
        sum->right = ref;
        field->expression->expression = sum;
    }

    void unregisterAll()
    {
        for (const char16_t* name : {u"c1", u"c2", u"total", u"zc"})
            rfExprUnregisterObject(report, control(name));
    }

    RFObjectRecord* control(const char16_t* name)
    {
        // The lambda captures nothing so that it can be passed as a plain callback; the wanted
        // name travels through the data pointer instead. Controls without a name never match.
        auto same = [](RFReportRecord*, RFObjectRecord* c, void* data) -> int32_t {
            return c->name && std::u16string(c->name) == static_cast<const char16_t*>(data);
        };
        return rfFindObject(report, const_cast<char16_t*>(name), same, 0);
    }

    // "name:flags" of the list, head first.
    std::string list(RFDepEntry* head)
    {
        std::string out;
        for (RFDepEntry* e = head; e; e = e->next) {
            std::u16string name = e->control && e->control->name ? e->control->name : u"?";
            // Flags are printed only when they are not zero, so "c1" means an entry with flags 0.
            // Copying the name character by character suits the plain ASCII names used here.
            out += (out.empty() ? "" : " ") + std::string(name.begin(), name.end()) +
                (e->flags ? ":" + std::to_string(e->flags) : "");
        }
        return out;
    }
    // Columns are numbered from 1 in table order: x is 1, y is 2 and z is 3.
    std::string column(int32_t n) { return list(*rfDepColumnList(report, n)); }
};

TEST_F(Dependencies, ComputedFieldsFollowEachOtherOnce)
{
    // The finished definition registered every control; start from none.
    EXPECT_EQ(column(2), "c2:32768");
    unregisterAll();
    EXPECT_EQ(column(2), "");
    RFObjectRecord* c1 = control(u"c1");
    ASSERT_NE(c1, nullptr);
    // The walk goes from c1 into c2 and meets c1 again there, so it has to stop at a control
    // already visited. What c2 uses is entered under c1, not c2.
    rfExprRegisterObject(report, c1);
    // c1 shows x and, through c2, the previous row's y and the clock.
    EXPECT_EQ(column(1), "c1");
    EXPECT_EQ(column(2), "c1:32768");
    // The expression of c2 calls today() twice, yet c1 is listed once.
    EXPECT_EQ(list(rfDepLists(report)->clock), "c1");
    // Registering again adds nothing new.
    rfExprRegisterObject(report, c1);
    EXPECT_EQ(column(1), "c1");
}

TEST_F(Dependencies, ReportWideListsAndUnregistering)
{
    unregisterAll();
    RFObjectRecord* total = control(u"total");
    ASSERT_NE(total, nullptr);
    rfExprRegisterObject(report, total);
    RFDepLists* lists = rfDepLists(report);
    EXPECT_EQ(list(lists->data), "total");
    // The call to currentRow() enters total here, while sum(z for all) puts it in the list of
    // column 3.
    EXPECT_EQ(list(lists->rowNumber), "total");
    // The footer's column control shows z for the current row.
    rfExprRegisterObject(report, control(u"zc"));
    // New entries go to the head, so zc, registered after total, comes first.
    EXPECT_EQ(column(3), "zc total");
    EXPECT_EQ(list(lists->currentRow), "zc total");
    EXPECT_EQ((*rfDepColumnList(report, 3))->column, 3);
    rfExprRegisterObject(report, control(u"c1"));
    EXPECT_EQ(column(1), "c1");

    rfExprUnregisterObject(report, total);
    // The second call finds nothing left to remove and must leave the other controls' entries as
    // they are.
    rfExprUnregisterObject(report, total);
    EXPECT_EQ(list(lists->data), "");
    EXPECT_EQ(list(lists->rowNumber), "");
    EXPECT_EQ(column(3), "zc");
    EXPECT_EQ(column(1), "c1");
}

}  // namespace

namespace {

using DependencyCauses = model_fixture::ReportTest;

// Nothing is registered by hand in these tests: compiling alone must fill the lists and bind the
// aggregates.
TEST_F(DependencyCauses, GraphsFollowTheDataAndComputedColumnsMarkTheirAggregates)
{
    RFReportRecord* r = compile(
        u"release 11;\r\ntable(column=(type=number name=x dbname=\"x\") "
        u"column=(type=number name=w compute=\"sum(x for all) * 2\") "
        u"column=(type=number name=v compute=\"x * 2\"))\r\n"
        u"graph(band=detail name=whole x=\"1\" y=\"2\" height=\"3\" width=\"4\")\r\n"
        u"graph(band=detail name=paged x=\"1\" y=\"2\" height=\"3\" width=\"4\" range=-1)\r\n");
    ASSERT_NE(r, nullptr) << model_fixture::narrow(error);
    auto names = [](RFDepEntry* head) {
        std::string out;
        for (RFDepEntry* e = head; e; e = e->next)
            out += (out.empty() ? "" : " ") + model_fixture::narrow(e->control->name);
        return out;
    };
    // Every graph follows the data; one over a page or a group follows the
    // current row too.
    EXPECT_EQ(names(rfDepLists(r)->data), "paged whole");
    // The two graphs differ only in name and in range=-1, which is what brings paged into this
    // list.
    EXPECT_EQ(names(rfDepLists(r)->currentRow), "paged");

    // A computed column that no control shows has its aggregates bound.
    EXPECT_NE(r->table->columns[2].flags & RF_COL_USES_AGGREGATES, 0);
    // Column 3 is v, computed as x * 2 without an aggregate, so the flag stays clear.
    EXPECT_EQ(r->table->columns[3].flags & RF_COL_USES_AGGREGATES, 0);
    EXPECT_EQ(r->table->columns[2].compute->expression->kind, RFK_MULTIPLY);
    // The product stays at the root of w, but its left operand, written as sum(x for all), has
    // become a node for the aggregate's result.
    EXPECT_EQ(static_cast<RFExprBinary*>(r->table->columns[2].compute->expression)->left->kind,
        RFK_AGGR_RESULT);
}

TEST_F(DependencyCauses, NestedReportArgumentsNameTheirColumns)
{
    RFReportRecord* r = compile(
        u"release 11;\r\ntable(column=(type=number name=x dbname=\"x\") "
        u"column=(type=number name=y dbname=\"y\") column=(type=number name=z dbname=\"z\"))\r\n"
        u"report(band=detail name=n1 x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
        u"dataobject=\"d_child\" nest_arguments=((\"x\"),(\"1\"),(\"z * 2\")))\r\n");
    ASSERT_NE(r, nullptr) << model_fixture::narrow(error);
    auto names = [&](int32_t column) {
        std::string out;
        for (RFDepEntry* e = *rfDepColumnList(r, column); e; e = e->next)
            out += (out.empty() ? "" : " ") + model_fixture::narrow(e->control->name);
        return out;
    };
    EXPECT_EQ(names(1), "n1");
    EXPECT_EQ(names(2), "");
    // The third argument, z * 2, leads to column 3 although z is only part of it. The constant "1"
    // adds no entry, and y, which no argument uses, has an empty list.
    EXPECT_EQ(names(3), "n1");
}

}  // namespace
