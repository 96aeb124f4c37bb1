/*
 * Gathers the grouping code's entry points into one table of function pointers and hands it to the
 * expression side, which then calls aggregates, crosstabs, group breaks and sort keys through that
 * table alone.
 */
#include "engine/grouping/grouping_registration.h"

#include "engine/expr/grouping_calls.h"
#include "engine/grouping/aggregate_results.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/crosstab_functions.h"
#include "engine/grouping/group_breaks.h"
#include "engine/grouping/report_info.h"
#include "engine/grouping/sort_keys.h"

void rfRegisterGrouping()
{
    // Designated initializers must follow the declaration order of the table's members, and a
    // member left out gets its default or null, so a new entry needs a line here.
    rfSetGroupingCalls({
        .aggregateNumber = rfAggrReadNumber,
        .aggregateString = rfAggrReadString,
        .aggregateDateTime = rfAggrReadDateTime,
        .aggregateDecimal = rfAggrReadDecimal,
        .boundAggregate = rfAggrBoundAggregate,
        .crosstabNumber = rfEvalCrosstabNumber,
        .crosstabDecimal = rfEvalCrosstabDecimal,
        .infoNumber = rfEvalInfoNumber,
        .recalcAll = rfAggrRecalcAll,
        .recalcPage = rfAggrRecalcPage,
        .refreshAndRedraw = rfAggrRefreshAndRedraw,
        .rebuildGroups = rfGroupsRebuild,
        .freeGroupBreak = rfGroupBreakRecordFree,
        .parseSortSpec = rfParseSortSpec,
        .freeSortSpec = rfSortSpecFree,
        .columnKey = rfExprColumnKey,
        .compareTypedItems = rfCompareTypedItems,
    });
}
