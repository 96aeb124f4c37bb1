// The Describe item evaluate("expression", row): the value of an expression
// for one row of the report, as text.

#include <cstdio>
#include <string>

#include "engine/data/row_buffer.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/table_record.h"
#include "engine/model/token_readers.h"
#include "engine/model/value_cells.h"

namespace {

std::u16string widen(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string dateTimeText(const ShDateTime& v)
{
    char buffer[64];
    std::string out;
    if (v.year != DT_NO_DATE) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", v.year + 1900, v.month + 1, v.day);
        out = buffer;
    }
    if (v.hour != DT_NO_TIME) {
        std::snprintf(buffer, sizeof buffer, "%s%02d:%02d:%02d", out.empty() ? "" : " ", v.hour,
            v.minute, v.second);
        out += buffer;
        if (v.microseconds) {
            std::snprintf(buffer, sizeof buffer, ":%06d", static_cast<int>(v.microseconds));
            std::string fraction = buffer;
            while (fraction.back() == '0')
                fraction.pop_back();
            out += fraction;
        }
    }
    return widen(out.c_str());
}

// The value of `node` for the row as text, by its result type; a null value
// gives the empty text.  False for a type without a text form.
bool valueText(const RFExprNode* node, const RFEvalContext* eval, std::u16string* out)
{
    switch (rfExprResultType(node)) {
    case RFT_NUMBER: {
        long double v = rfExprEvalNumber(node, eval);
        if (!rfIsNullNumber(v)) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.15Lg", v);
            *out = widen(buffer);
        }
        return true;
    }
    case RFT_BOOLEAN: {
        int16_t v = rfExprEvalBool(node, eval);
        if (v != RF_BOOL_NULL)
            *out = v ? u"true" : u"false";
        return true;
    }
    case RFT_STRING: {
        RFExprString* s = rfExprEvalString(node, eval);
        if (s)
            *out = s->text;
        rfExprReleaseString(eval->memory, s);
        return true;
    }
    case RFT_DATE:
    case RFT_TIME: {
        ShDateTime v;
        rfExprEvalDateTime(&v, node, eval);
        *out = dateTimeText(v);
        return true;
    }
    case RFT_DECIMAL: {
        ShDecimal v;
        rfExprEvalDecimal(&v, node, eval);
        if (!(v.flags & SHDEC_NULL)) {
            WCHAR text[SHDEC_TEXT_SIZE];
            *out = shDecToAscii(text, &v);
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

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
        cell->realValue = RF_NULL_NUMBER;
    const RFTableRecord* t = r->table;
    int32_t rows = t && t->primary ? t->primary->Count() : 0;
    if (row > rows)
        row = rows;
    RFEvalContext eval{r, r->table, row > 0 ? row - 1 : 0, r->context, nullptr, nullptr};
    std::u16string value;
    bool answered = valueText(cell->expression ? cell->expression : cell, &eval, &value);
    rfExprFree(r->context, cell);
    if (!answered)
        return 1;
    RFObject::DescribeText(ctx, value.c_str());
    return 0;
}
