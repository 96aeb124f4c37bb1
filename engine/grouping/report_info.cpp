/*
 * Answers a number expression about the report by the kind of its node: row figures are worked out
 * here from the context, while page numbers and row heights are passed on.
 */
#include "engine/grouping/report_info.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/grouping/page_numbers.h"

long double rfEvalInfoNumber(const RFExprNode* node, const RFEvalContext* context)
{
    switch (node->kind) {
    // Rows count from 0 inside and from 1 in expressions: row 4 with offset -1 gives 4. The result
    // is not checked against the row count.
    case RFK_GETROW:
        return static_cast<long double>(context->row) + 1 +
            static_cast<const RFExprRowOffset*>(node)->rowOffset;
    case RFK_ROW_COUNT:
        return rfTableRowCount(rfEvalTable(context));
    case RFK_CURRENT_ROW: {
        // Without a current row the first row is current.
        RFReportRecord* report = context->report;
        // An empty buffer gives null, since 0 is not below a count of 0.
        int32_t current = report ? rfShownRow(report->focus) : 0;
        return current >= 0 && current < rfTableRowCount(rfEvalTable(context)) ? current + 1
                                                                               : RF_NULL_NUMBER;
    }
    case RFK_ROW_HEIGHT:
        return rfEvalRowHeight(context);
    case RFK_PAGE:
    case RFK_PAGE_COUNT:
    case RFK_PAGE_ACROSS:
    case RFK_PAGE_COUNT_ACROSS:
    case RFK_PAGE_ABS:
        return rfEvalPageNumber(node->kind, context);
    default:
        return RF_NULL_NUMBER;
    }
}
