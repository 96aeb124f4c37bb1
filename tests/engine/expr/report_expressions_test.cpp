/*
 * Compiles expressions against a whole report and checks what surrounds the compile: the warning
 * shown on failure, the text width worked out from a compiled cell, and functions supplied by the
 * host. Each test compiles a minimal report first, and the cells it gets back are freed with the
 * report's memory context. Warnings are read from the log of shown message boxes, which keeps its
 * entries until it is cleared.
 */
#include "engine/expr/expr_tree.h"
#include "engine/expr/host_calls.h"
#include "engine/expr/report_expressions.h"
#include "platform/ui/responder.h"
#include "tests/engine/model/model_fixture.h"

namespace {

using ReportExpressionsTest = model_fixture::ReportTest;

TEST_F(ReportExpressionsTest, FailureShowsTheFirstErrorOnlyWhenAsked)
{
    RFReportRecord* r = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr) << std::string(error.begin(), error.end());
    // The log outlives a single test, so it is emptied before its entries are counted.
    vx::ui::clearShownLog();

    RFValueCell* cell = rfExprCompileOrWarn(r, u"1 + 2 * 3", RFK_CELL_ANY, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, RFK_CELL_REAL);
    rfExprFree(r->context, cell);
    EXPECT_TRUE(vx::ui::shownLog().empty());

    EXPECT_EQ(rfExprCompileOrWarn(r, u"1 2", RFK_CELL_ANY, 0), nullptr);
    EXPECT_TRUE(vx::ui::shownLog().empty());

    // The two branches differ in type, which gives a message with a known text. One failure must
    // add exactly one box.
    EXPECT_EQ(rfExprCompileOrWarn(r, u"if(1 > 0, 'a', 1)", RFK_CELL_ANY, 1), nullptr);
    ASSERT_EQ(vx::ui::shownLog().size(), 1u);
    EXPECT_EQ(
        vx::ui::shownLog()[0].box.text, u"Second and third arguments of IF must be same type.");

    // The report's own flag outranks the request for a warning, so the log stays at the one
    // earlier entry.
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
    // The width is worked out from the expression without evaluating it: 2 characters times 4 for
    // the fill, plus 1 for 'c', makes 9.
    EXPECT_EQ(rfExprTextWidthOf(r, cell), 9);
    rfExprFree(r->context, cell);
}

// The host's function-call callback: it supplies fee(number) with a number
// result, and answers a call with 7 plus its argument.
int32_t hostFunctions(
    intptr_t name, intptr_t count, void* types, void* values, intptr_t result, intptr_t)
{
    // The name arrives in lower case, since "Fee" in the expression matches "fee" here. Returning
    // 0 says that no such function exists for these argument types.
    if (std::u16string(reinterpret_cast<const char16_t*>(name)) != u"fee" || count != 1 ||
        static_cast<const int16_t*>(types)[0] != RF_HOSTVALUE_NUMBER)
        return 0;
    // A call without values comes from the compiler, which only wants to know the result type; it
    // goes out through result.
    if (!values) {
        *reinterpret_cast<int16_t*>(result) = 1;
        return 1;
    }
    return 7 + static_cast<int32_t>(*static_cast<const double*>(static_cast<void**>(values)[0]));
}

TEST_F(ReportExpressionsTest, HostFunctionsResolveThroughTheHostsCallback)
{
    RFReportRecord* r = compile(model_fixture::kMinimal);
    ASSERT_NE(r, nullptr);
    // Without a callback the name is unknown and the compile fails.
    EXPECT_EQ(rfExprCompileOrWarn(r, u"Fee(2) + 1", RFK_CELL_ANY, 0), nullptr);

    r->hostCallbackB = reinterpret_cast<void*>(hostFunctions);
    RFValueCell* cell = rfExprCompileOrWarn(r, u"Fee(2) + 1", RFK_CELL_ANY, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(rfExprCompileOrWarn(r, u"fee('2')", RFK_CELL_ANY, 0), nullptr);
    // The root is the addition, so its left side is the call to the host.
    RFExprNode* call = static_cast<RFExprBinary*>(cell->expression)->left;
    ASSERT_EQ(call->kind, RFK_HOST_NUMBER);
    RFEvalContext context{r, r->table, 0, r->context, nullptr, nullptr};
    // The evaluators give the call no value; the host call asks the host.
    EXPECT_TRUE(rfIsNullNumber(rfExprEvalNumber(cell->expression, &context)));
    // The callback adds the argument 2 to its 7.
    EXPECT_EQ(rfCallHostFunction(call, &context), 9);
    rfExprFree(r->context, cell);
}

}  // namespace
