#pragma once
// What the evaluators and the row operations reach of the grouping and
// aggregation above them (engine/grouping): the readers of aggregate
// results, the crosstab and report information functions, the aggregates'
// recomputing after the rows change, the group breaks and the sort keys.
// engine/grouping fills the table when it is registered
// (rfRegisterGrouping); until then each call answers as a report without
// aggregates, groups or sort keys.

#include <cstdint>

#include "engine/expr/expr_eval.h"

struct MemContext;
struct RFExprSymbols;
struct RFGroupBreakRecord;
struct RFReportRecord;
struct RFSortSpec;
struct RFValueCell;

struct RFGroupingCalls {
    // The value of a result reference (an aggregate bound to its scope and
    // slot) in each form; null when it has none.
    long double (*aggregateNumber)(const RFExprNode* node, const RFEvalContext* context);
    RFExprString* (*aggregateString)(const RFExprNode* node, const RFEvalContext* context);
    ShDateTime* (*aggregateDateTime)(
        ShDateTime* result, const RFExprNode* node, const RFEvalContext* context);
    ShDecimal* (*aggregateDecimal)(
        ShDecimal* result, const RFExprNode* node, const RFEvalContext* context);
    // The aggregate a result reference was bound from; null for none.
    RFExprAggregate* (*boundAggregate)(RFReportRecord* report, const RFExprAggregateResult* ref);
    // The crosstab functions over one crosstab row's value columns.
    long double (*crosstabNumber)(const RFExprNode* node, const RFEvalContext* context);
    ShDecimal* (*crosstabDecimal)(
        ShDecimal* result, const RFExprNode* node, const RFEvalContext* context);
    // Row numbers and count, page numbers and row heights.
    long double (*infoNumber)(const RFExprNode* node, const RFEvalContext* context);

    // The rows changed: every aggregate, or those of the current page, are
    // computed again; an edited item's aggregates are refreshed and the
    // controls that show them redrawn.
    void (*recalcAll)(RFReportRecord* report);
    void (*recalcPage)(RFReportRecord* report);
    void (*refreshAndRedraw)(RFReportRecord* report, int32_t row, int32_t column);
    // The group breaks are built again; a row's group-break record is freed.
    void (*rebuildGroups)(RFReportRecord* report);
    void (*freeGroupBreak)(MemContext* memory, RFGroupBreakRecord* record);

    // Sort keys: a sort text parsed against the symbols (null when it is
    // wrong), freed; the key of a plain column; two typed items compared.
    RFSortSpec* (*parseSortSpec)(RFExprSymbols* symbols, int16_t allow, char16_t* error);
    void (*freeSortSpec)(MemContext* memory, RFSortSpec* spec);
    RFValueCell* (*columnKey)(RFExprSymbols* symbols, int16_t column);
    int16_t (*compareTypedItems)(
        const void* x, const void* y, uint8_t type, bool exact, int32_t* nullSeen);
};

void rfSetGroupingCalls(const RFGroupingCalls& calls);
const RFGroupingCalls& rfGroupingCalls();
