// The Describe item evaluate("expression", row): the value of an expression
// for one row of the report, as text.

#include "engine/base/evaluation_row.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/value_text.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/value_cells.h"

int16_t rfDescribeEvaluate(RFParseContext* ctx)
{
    RFLexer* lx = ctx->lexer;
    if (!rfLexSkipToken(lx, TK_LPAREN))
        return 1;
    WCHAR* text = rfReadString(ctx);
    int32_t row = 0;
    bool read = text && rfReadOperator(ctx, u",") && rfReadUnsigned(ctx, &row) == 0 &&
        rfLexSkipToken(lx, TK_RPAREN);
    // A request on a crosstab answered by its source report evaluates on
    // the crosstab itself.
    RFReportRecord* r = ctx->crosstabRecord ? ctx->crosstabRecord : ctx->record;
    RFValueCell* cell = read ? rfExprCompileOrWarn(r, text, RF_KIND_ANY, 1) : nullptr;
    memFree(ctx->record->context, text);
    if (!cell)
        return 1;
    if (cell->kind == RF_KIND_REAL)
        cell->realValue = cell->realDefault = RF_NULL_NUMBER;
    if (cell->expression && rfExprHasAggregate(cell->expression)) {
        cell->expression = rfExprBindForEvaluate(r, cell->expression);
        // All-rows results, then the groups' along the breaks the rows carry.
        rfAggrRefreshForEvaluate(r);
    }
    const RFTableRecord* t = r->table;
    int32_t rows = t && t->primary ? t->primary->Count() : 0;
    if (row > rows)
        row = rows;
    WCHAR* value = nullptr;
    {
        RFEvaluationRowScope at(r, row > 0 ? row - 1 : 0);
        value = rfExprEvalText(r, cell);
    }
    rfExprFree(r->context, cell);
    if (!value)
        return 1;
    RFObject::DescribeText(ctx, value);
    memFree(r->context, value);
    return 0;
}
