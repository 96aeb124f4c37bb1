// Binding the aggregates and dependencies of a finished definition.

#include "engine/controls/definition_binding.h"

#include "engine/base/parse_context.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/dependencies.h"
#include "engine/expr/object_walk.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/definition_classes.h"
#include "engine/model/group.h"

namespace {

int bindDefinition(RFParseContext* ctx)
{
    rfBindDefinition(ctx->record);
    return 0;
}

}  // namespace

void rfBindDefinition(RFReportRecord* report)
{
    if (!report || !report->table)
        return;
    // The callback returns 0 for each control, so the search never ends on a match and serves as a
    // walk over the controls.
    auto registerControl = [](RFReportRecord* r, RFObjectRecord* control, void*) -> int32_t {
        rfExprRegisterObject(r, control);
        return 0;
    };
    rfFindObject(report, nullptr, registerControl, 0);
    // This covers the computed columns that no control shows; the others were walked through their
    // column controls just before.
    rfRegisterComputedColumnDeps(report);
    for (RFGroupRecord* g = report->groups; g; g = g->next) {
        // A group without a sort has a null sort, which the loop condition tests before it reads
        // the count.
        for (int16_t k = 0; g->sort && k < g->sort->count; ++k)
            rfExprBindAggregates(report, g->sort->keys[k].cell);
    }
}

void rfRegisterDefinitionBinding() { rfRegisterCompileStep(RF_STEP_BINDING, bindDefinition); }
