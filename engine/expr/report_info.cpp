// Report information functions of the number evaluator: row numbers and the
// row count, page numbers and row heights, and the host's functions, which
// have no value in this system.

#include "engine/data/row_buffer.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/page_numbers.h"
#include "engine/model/output_state.h"
#include "engine/model/report_record.h"
#include "engine/model/table_record.h"

namespace {

// The rows of the primary buffer; 0 without one.
int32_t primaryCount(const RFEvalContext* context)
{
    RFTableRecord* table = rfEvalTable(context);
    return table && table->primary ? table->primary->Count() : 0;
}

}  // namespace

long double rfEvalInfoNumber(const RFExprNode* node, const RFEvalContext* context)
{
    switch (node->kind) {
    case RFK_GETROW:
        return static_cast<long double>(context->row) + 1 +
            static_cast<const RFExprRowOffset*>(node)->rowOffset;
    case 190:
        return primaryCount(context);
    case 270: {
        // Without output state the first row is current.
        RFReportRecord* report = context->report;
        int32_t current = report && report->output ? report->output->currentRow : 0;
        return current >= 0 && current < primaryCount(context) ? current + 1 : RF_NULL_VALUE;
    }
    case 208:
        return rfEvalRowHeight(context);
    case 168:
    case 169:
    case 243:
    case 244:
    case 276:
        return rfEvalPageNumber(node->kind, context);
    default:
        return RF_NULL_VALUE;
    }
}
