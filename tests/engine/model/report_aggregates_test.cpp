// Aggregates of a compiled report with inline data and groups, as an
// evaluate request reads them: every scope, and new answers after a row
// changes.

#include <cstring>
#include <string>

#include "engine/base/control_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/dependencies.h"
#include "engine/data/accept_text.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/object_walk.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"
#include "model_fixture.h"

namespace {

class ReportAggregates : public model_fixture::ReportTest {
protected:
    RFReportRecord* report = nullptr;

    void SetUp() override
    {
        ReportTest::SetUp();
        report =
            compile(u"release 11;\ntable(column=(type=number name=g dbname=\"g\") "
                    u"column=(type=number name=x dbname=\"x\"))\n"
                    u"data(1, 1, 1, 2, 2, 4, 2, 8)\n"
                    u"group(level=1 header.height=10 trailer.height=10 by=(\"g\"))\n"
                    u"compute(band=summary name=total x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
                    u"expression=\"sum(x for all) / count(x for all)\")\n"
                    u"compute(band=trailer.1 name=part x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
                    u"expression=\"sum(x for group 1)\")\n");
        ASSERT_NE(report, nullptr) << model_fixture::narrow(error);
        RFWindowlessSetup setup{report, nullptr};
        rfPrepareWindowless(&setup);
    }

    // The expression of the computed field of that name.
    RFValueCell* find(const char16_t* name)
    {
        auto same = [](RFReportRecord*, RFObjectRecord* c, void* data) -> int32_t {
            return c->name && std::u16string(c->name) == static_cast<const char16_t*>(data);
        };
        auto* record = reinterpret_cast<RFComputeRecord*>(
            rfFindObject(report, const_cast<char16_t*>(name), same, 0));
        return record ? record->expression : nullptr;
    }

    static std::u16string digits(int32_t n)
    {
        const std::string text = std::to_string(n);
        return std::u16string(text.begin(), text.end());
    }

    // The answer of the request evaluate('text', row), rows from 1.
    std::string evaluate(const std::u16string& text, int32_t row)
    {
        return model_fixture::narrow(
            describe(report, u"evaluate(\"" + text + u"\", " + digits(row) + u")"));
    }
};

TEST_F(ReportAggregates, EvaluateAnswersEveryScopeAndFollowsChanges)
{
    ASSERT_EQ(report->table->primary->Count(), 4);
    EXPECT_EQ(evaluate(u"sum(x for group 1)", 1), "3");
    EXPECT_EQ(evaluate(u"sum(x for group 1)", 4), "12");
    EXPECT_EQ(evaluate(u"sum(x for all)", 2), "15");
    EXPECT_EQ(evaluate(u"count(x for all) + cumulativesum(x for all)", 3), "11");

    // A changed item changes the answers.
    auto* value = static_cast<double*>(memAlloc(report->context, sizeof(double), nullptr));
    *value = 100;
    report->table->primary->SetItem(3, 2, value);
    EXPECT_EQ(evaluate(u"sum(x for group 1)", 4), "104");
    EXPECT_EQ(evaluate(u"sum(x for all)", 1), "107");
}

TEST_F(ReportAggregates, ControlsAreBoundWhenTheDefinitionIsFinished)
{
    RFValueCell* total = find(u"total");
    RFValueCell* part = find(u"part");
    ASSERT_TRUE(total && part);
    rfAggrRefreshAll(report);
    rfGroupsRebuild(report);
    RFEvalContext eval{};
    eval.report = report;
    eval.table = report->table;
    eval.row = 3;
    EXPECT_EQ(static_cast<double>(rfExprEvalNumber(total->expression, &eval)), 3.75);
    EXPECT_EQ(static_cast<double>(rfExprEvalNumber(part->expression, &eval)), 12);
    // The dependencies came with them.
    EXPECT_NE(*rfDepColumnList(report, 2), nullptr);
}

TEST_F(ReportAggregates, AModifyThatChangesAggregatesBringsThemUpToDate)
{
    auto* part = reinterpret_cast<RFComputeRecord*>(rfFindObject(
        report, nullptr,
        [](RFReportRecord*, RFObjectRecord* c, void*) -> int32_t {
            return c->name && std::u16string(c->name) == u"part";
        },
        0));
    ASSERT_NE(part, nullptr);
    RFEvalContext eval{};
    eval.report = report;
    eval.table = report->table;
    eval.row = 3;
    // A group's results, once read, stay as they were until the aggregates
    // are asked for again.
    EXPECT_EQ(static_cast<double>(rfExprEvalNumber(part->expression->expression, &eval)), 12);
    auto* value = static_cast<double*>(memAlloc(report->context, sizeof(double), nullptr));
    *value = 100;
    report->table->primary->SetItem(3, 2, value);
    EXPECT_EQ(static_cast<double>(rfExprEvalNumber(part->expression->expression, &eval)), 12);
    // A statement that changes a computed field's expression asks for the
    // aggregates; the request ends with the group results computed again.
    EXPECT_EQ(modify(report, u"total.expression=\"sum(x for all)\""), u"");
    EXPECT_EQ(static_cast<double>(rfExprEvalNumber(part->expression->expression, &eval)), 104);
}

TEST_F(ReportAggregates, AcceptedEditTextRecomputesTheAggregates)
{
    RFValueCell* total = find(u"total");
    RFValueCell* part = find(u"part");
    ASSERT_TRUE(total && part);
    rfAggrRefreshAll(report);
    rfGroupsRebuild(report);
    auto value = [&](RFValueCell* cell, int32_t row) {
        RFEvalContext eval{};
        eval.report = report;
        eval.table = report->table;
        eval.row = row;
        return static_cast<double>(rfExprEvalNumber(cell->expression, &eval));
    };
    RFItemEditState state{};
    state.column = 2;
    state.row = 3;
    state.fieldText = u"100";
    state.changed = true;
    ASSERT_EQ(rfAcceptText(report, state, nullptr), 1);
    EXPECT_EQ(value(total, 0), 26.75);  // (1 + 2 + 4 + 100) / 4
    EXPECT_EQ(value(part, 3), 104);

    // While the report does not redraw the change leaves them pending; an
    // all-rows result read then is brought up to date first.
    report->stateB |= RF_B_REDRAW_OFF;
    state.fieldText = u"8";
    state.changed = true;
    ASSERT_EQ(rfAcceptText(report, state, nullptr), 1);
    EXPECT_NE(rfAggrState(report)->pending, 0);
    EXPECT_EQ(value(part, 3), 104);
    EXPECT_EQ(value(total, 0), 3.75);
    report->stateB &= ~RF_B_REDRAW_OFF;
}

TEST_F(ReportAggregates, AModifiedReportRecomputesOrWaits)
{
    RFValueCell* total = find(u"total");
    RFValueCell* part = find(u"part");
    ASSERT_TRUE(total && part);
    RFEvalContext eval{};
    eval.report = report;
    eval.table = report->table;
    eval.row = 2;
    auto* value = static_cast<double*>(memAlloc(report->context, sizeof(double), nullptr));
    *value = 1;
    report->table->primary->SetItem(2, 1, value);  // row 2 joins the first group

    // While computing is deferred nothing moves but the pending mark: the
    // groups stay as the report was made ready with them.
    const RFGroupBreakRecord* before = rfGroupBreakOfRow(report, 2);
    const auto* endingBefore = before ? before->ending : nullptr;
    report->stateB |= RF_B_REDRAW_OFF;
    rfAggrRefreshAndRelayout(report);
    EXPECT_NE(rfAggrState(report)->pending, 0);
    EXPECT_EQ(rfGroupBreakOfRow(report, 2) ? rfGroupBreakOfRow(report, 2)->ending : nullptr,
        endingBefore);
    report->stateB &= ~RF_B_REDRAW_OFF;

    rfAggrRefreshAndRelayout(report);
    EXPECT_EQ(rfAggrState(report)->pending, 0);
    EXPECT_EQ(static_cast<double>(rfExprEvalNumber(part->expression, &eval)), 7);
    EXPECT_EQ(static_cast<double>(rfExprEvalNumber(total->expression, &eval)), 3.75);
    ASSERT_NE(rfGroupBreakOfRow(report, 2), nullptr);
    EXPECT_EQ(rfGroupBreakOfRow(report, 2)->ending, report->groups);
}

}  // namespace
