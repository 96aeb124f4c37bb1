// Edit text taken into an item of a compiled report: what the store brings
// up to date with the item.

#include <string>

#include "engine/controls/compute_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/data/accept_text.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/report_object.h"
#include "tests/engine/model/model_fixture.h"

namespace {

using AcceptTextReport = model_fixture::ReportTest;

// The data block holds the one-column rows 1, 2 and 3, so the summary compute starts at 6. The
// aggregates are computed once by hand, and only the accept stands between that and the second
// reading.
TEST_F(AcceptTextReport, StoringAnItemRecomputesTheAggregates)
{
    RFReportRecord* r =
        compile(u"release 11;\r\ntable(column=(type=number name=x dbname=\"x\"))\r\n"
                u"compute(band=summary name=total x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
                u"expression=\"sum(x for all)\")\r\n"
                u"data(1, 2, 3)\r\n");
    ASSERT_NE(r, nullptr) << model_fixture::narrow(error);
    RFWindowlessSetup setup{r, nullptr};
    rfPrepareWindowless(&setup);
    rfAggrRecalcAllNow(r);
    auto* total = reinterpret_cast<RFComputeRecord*>(r->object->FindNamed(u"total")->record);
    // Computes the text anew on each call and frees the block in the report's context after
    // copying it.
    auto shown = [&] {
        char16_t* text = rfComputeText(r, total, nullptr);
        std::u16string out = text;
        memFree(r->context, text);
        return model_fixture::narrow(out);
    };
    EXPECT_EQ(shown(), "6");

    // Column 1 and zero-based row 1: the 2 of the second row becomes 20, and 1 + 20 + 3 gives 24.
    RFItemEditState state{1, 1, u"20", true, RFItemEdit{}};
    EXPECT_EQ(rfAcceptText(r, state, nullptr), 1);
    EXPECT_FALSE(state.changed);
    EXPECT_EQ(shown(), "24");
}

}  // namespace
