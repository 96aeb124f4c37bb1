#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "platform/ui/responder.h"
#include "tests/engine/model/model_fixture.h"

namespace {

using ReportExpressionsTest = model_fixture::ReportTest;

TEST_F(ReportExpressionsTest, FailureShowsTheFirstErrorOnlyWhenAsked)
{
    RFReportRecord* r = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr) << std::string(error.begin(), error.end());
    vx::ui::clearShownLog();

    RFValueCell* cell = rfExprCompileOrWarn(r, u"1 + 2 * 3", RFK_CELL_ANY, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, RFK_CELL_REAL);
    rfExprFree(r->context, cell);
    EXPECT_TRUE(vx::ui::shownLog().empty());

    EXPECT_EQ(rfExprCompileOrWarn(r, u"1 2", RFK_CELL_ANY, 0), nullptr);
    EXPECT_TRUE(vx::ui::shownLog().empty());

    EXPECT_EQ(rfExprCompileOrWarn(r, u"if(1 > 0, 'a', 1)", RFK_CELL_ANY, 1), nullptr);
    ASSERT_EQ(vx::ui::shownLog().size(), 1u);
    EXPECT_EQ(
        vx::ui::shownLog()[0].box.text, u"Second and third arguments of IF must be same type.");

    r->stateB |= RF_B_NO_MESSAGE_BOXES;
    EXPECT_EQ(rfExprCompileOrWarn(r, u"1 2", RFK_CELL_ANY, 1), nullptr);
    EXPECT_EQ(vx::ui::shownLog().size(), 1u);
}

TEST_F(ReportExpressionsTest, TextWidthUsesTheReportsSymbols)
{
    RFReportRecord* r = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr);
    RFValueCell* cell = rfExprCompileOrWarn(r, u"fill('ab', 4) + 'c'", RFK_CELL_ANY, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(rfExprTextWidthOf(r, cell), 9);
    rfExprFree(r->context, cell);
}

}  // namespace
