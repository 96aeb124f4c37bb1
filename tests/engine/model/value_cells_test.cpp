#include <string>

#include "engine/model/definition_object.h"
#include "engine/model/value_cells.h"
#include "model_fixture.h"

namespace {

using model_fixture::narrow;

class ValueCellsTest : public model_fixture::ReportTest { };

// A cell that did not compile waits in the retry list; freed before the
// retry (its attribute given again, or its clause dropped), it leaves the
// list, so that the retry at the end of the compile does not reach it.
TEST_F(ValueCellsTest, AFreedEmptyCellLeavesTheRetryList)
{
    RFReportRecord* r =
        compile(u"release 11;\r\ntable(column=(type=char(10) name=a dbname=\"a\"))\r\n");
    ASSERT_NE(r, nullptr) << narrow(error);
    RFParseContext ctx;
    RFLexer* lx = rfLexCreate(r->context, nullptr, u"\"nosuch + 1\" \"a\" \"nosuch + 2\"");
    rfContextInit(&ctx, RFContextKind::Compile, r->context, nullptr, lx, r);
    RFCellWatch watch(&ctx);
    int failed = 0;
    RFValueCell* first = rfParseExpression(&ctx, &failed, RF_KIND_ANY);
    RFValueCell* compiled = rfParseExpression(&ctx, &failed, RF_KIND_ANY);
    RFValueCell* kept = rfParseExpression(&ctx, &failed, RF_KIND_ANY);
    rfLexFree(lx);
    ASSERT_EQ(failed, 0);
    ASSERT_NE(ctx.emptyCells, nullptr);
    ASSERT_EQ(shListCount(ctx.emptyCells), 2u);
    RFObject::FreeValue(&ctx, first);
    RFObject::FreeValue(&ctx, compiled);
    EXPECT_EQ(shListCount(ctx.emptyCells), 1u);
    EXPECT_EQ(static_cast<RFValueCell**>(shListFirst(ctx.emptyCells))[0], kept);
    rfRetryEmptyCells(&ctx);
    EXPECT_EQ(shListCount(ctx.emptyCells), 1u);
    RFObject::FreeValue(&ctx, kept);
    EXPECT_EQ(shListCount(ctx.emptyCells), 0u);
}

}  // namespace
