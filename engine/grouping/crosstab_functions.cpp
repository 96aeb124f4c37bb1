// Crosstab functions.  The row is the context row plus the node's offset;
// each column of the table that the crosstab names as a value column of
// value n (and, in the three-argument forms, whose header values match the
// text) contributes its present item.  The data of a secondary report are
// its primary's, so the primary answers for the columns.

#include "engine/grouping/crosstab_functions.h"

#include <algorithm>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"

namespace {

enum class Op { Sum, Avg, Count, Min, Max };

// What a crosstab node asks: the operation, whether it is a decimal form,
// and n, m, text and row offset.
struct Request {
    Op op;
    int16_t n = 0, m = 0;
    const char16_t* text = nullptr;
    int16_t rowOffset = 0;
};

Request requestOf(const RFExprNode* node)
{
    Request r{Op::Sum};
    switch (node->kind) {
    case RFK_CROSSTAB_SUM:
    case RFK_CROSSTAB3_SUM:
    case RFK_CROSSTAB_SUM_DECIMAL:
    case RFK_CROSSTAB3_SUM_DECIMAL:
        r.op = Op::Sum;
        break;
    case RFK_CROSSTAB_AVG:
    case RFK_CROSSTAB3_AVG:
    case RFK_CROSSTAB_AVG_DECIMAL:
    case RFK_CROSSTAB3_AVG_DECIMAL:
        r.op = Op::Avg;
        break;
    case RFK_CROSSTAB_COUNT:
    case RFK_CROSSTAB3_COUNT:
        r.op = Op::Count;
        break;
    case RFK_CROSSTAB_MIN:
    case RFK_CROSSTAB3_MIN:
    case RFK_CROSSTAB_MIN_DECIMAL:
    case RFK_CROSSTAB3_MIN_DECIMAL:
        r.op = Op::Min;
        break;
    default:
        r.op = Op::Max;
        break;
    }
    if (rfExprKindInfo(node->kind).shape == RFExprShape::Crosstab3) {
        auto* three = static_cast<const RFExprCrosstab3*>(node);
        r.n = three->n;
        r.m = three->m;
        r.text = three->text ? three->text : u"";
        r.rowOffset = three->rowOffset;
    } else {
        auto* one = static_cast<const RFExprCrosstab1*>(node);
        r.n = one->n;
        r.rowOffset = one->rowOffset;
    }
    return r;
}

// Calls `take(item, type)` for each present item of a matching column of the
// wanted types; false when the row lies outside the primary buffer.
template <typename Take>
bool eachValue(const Request& r, const RFEvalContext* context, bool decimals, Take take)
{
    RFTableRecord* table = rfEvalTable(context);
    const int32_t row = context->row + r.rowOffset;
    if (!rfEvalRow(context, row))
        return false;
    RFReportRecord* owner = table->sharePrimary ? table->sharePrimary : context->report;
    if (!owner || !owner->object)
        return true;
    const RFReportPort& asked = rfPortOf(owner);
    RFExprColumnRef reference{};
    reference.kind = RFK_COLUMN_NUMBER;
    reference.rowOffset = r.rowOffset;
    for (int32_t c = 1; c < table->columnSlots; ++c) {
        uint8_t type = table->columns[c].type;
        bool wanted = decimals ? type == RF_TYPE_DECIMAL
                               : type == RF_TYPE_NUMBER || (type >= 10 && type <= 13);
        if (!wanted || !asked.crosstabValueColumn(owner, c, r.n) ||
            (r.text && !asked.crosstabHeaderMatches(owner, c, r.m, r.text)))
            continue;
        reference.column = static_cast<int16_t>(c);
        RFColumnItem item(&reference, context);
        if (item.value())
            take(item.value(), type);
    }
    return true;
}

}  // namespace

long double rfEvalCrosstabNumber(const RFExprNode* node, const RFEvalContext* context)
{
    const Request r = requestOf(node);
    long double sum = 0, low = 0, high = 0;
    int32_t count = 0;
    bool inBuffer = eachValue(r, context, false, [&](const void* value, uint8_t type) {
        long double x = rfEvalItemNumber(value, type);
        if (rfIsNullNumber(x))
            return;
        low = count ? std::min(low, x) : x;
        high = count ? std::max(high, x) : x;
        sum += x;
        ++count;
    });
    if (!inBuffer)
        return RF_NULL_NUMBER;
    switch (r.op) {
    case Op::Sum:
        return sum;
    case Op::Count:
        return count;
    case Op::Avg:
        return count ? sum / count : RF_NULL_NUMBER;
    case Op::Min:
        return count ? low : RF_NULL_NUMBER;
    case Op::Max:
        return count ? high : RF_NULL_NUMBER;
    }
    return RF_NULL_NUMBER;
}

ShDecimal* rfEvalCrosstabDecimal(
    ShDecimal* result, const RFExprNode* node, const RFEvalContext* context)
{
    const Request r = requestOf(node);
    ShDecimal sum{}, low{}, high{};
    shIntToDec(&sum, 0);
    int32_t count = 0;
    bool inBuffer = eachValue(r, context, true, [&](const void* value, uint8_t) {
        auto* x = static_cast<const ShDecimal*>(value);
        if (rfEvalIsNullDecimal(*x))
            return;
        if (!count || shCompareDec(x, &low) < 0)
            low = *x;
        if (!count || shCompareDec(x, &high) > 0)
            high = *x;
        ShDecimal total;
        shAddDec(&total, &sum, x);
        sum = total;
        ++count;
    });
    *result = rfNullDecimal();
    if (!inBuffer)
        return result;
    switch (r.op) {
    case Op::Sum:
        *result = sum;
        break;
    case Op::Avg:
        if (count) {
            ShDecimal divisor;
            shLongToDec(&divisor, count);
            shDivDec(result, &sum, &divisor);
        }
        break;
    case Op::Min:
        if (count)
            *result = low;
        break;
    case Op::Max:
        if (count)
            *result = high;
        break;
    case Op::Count:
        break;
    }
    return result;
}
