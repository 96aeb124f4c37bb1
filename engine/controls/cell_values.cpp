#include "engine/controls/cell_values.h"

#include <cmath>

#include "engine/base/report_record.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/report_scale.h"

namespace {

RFEvalContext evalContext(RFReportRecord* report, int32_t row)
{
    return RFEvalContext{report, report->table, row, report->context, nullptr, nullptr};
}

}  // namespace

int32_t rfCellLong(RFReportRecord* report, RFValueCell* cell, int32_t row)
{
    if (!cell)
        return 0;
    if (!cell->expression && !cell->evaluateAgain)
        return cell->longValue;
    if (!cell->expression)
        return cell->longDefault;
    RFEvalContext context = evalContext(report, row);
    long double value = rfExprEvalNumber(cell->expression, &context);
    if (rfIsNullNumber(value) || std::isnan(static_cast<double>(value)))
        return cell->longDefault;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t rfCellPixels(RFReportRecord* report, RFValueCell* cell, int32_t row)
{
    int32_t value = rfCellLong(report, cell, row);
    if (!cell || cell->unit == RF_UNIT_NONE)
        return value;
    RFUnitScale scale = rfReportUnitScale(report);
    return cell->unit == RF_UNIT_X ? rfUnitsToPixelsX(scale, value)
                                   : rfUnitsToPixelsY(scale, value);
}

int32_t rfCellConstLong(const RFValueCell* cell) { return cell ? cell->longDefault : 0; }

std::u16string rfCellString(RFReportRecord* report, RFValueCell* cell, int32_t row)
{
    if (!cell)
        return {};
    if (!cell->expression) {
        const char16_t* text = cell->text ? cell->text : cell->textDefault;
        return text ? text : u"";
    }
    RFEvalContext context = evalContext(report, row);
    RFExprString* value = rfExprEvalString(cell->expression, &context);
    if (!value)
        return {};
    std::u16string text = value->text;
    rfExprReleaseString(report->context, value);
    return text;
}

const CompiledFormat* rfCellFormat(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return nullptr;
    return cell->evaluateAgain || !cell->format ? rfCellEvalFormat(report, cell) : cell->format;
}

void rfCellMarkStale(RFValueCell* cell)
{
    if (cell && cell->expression)
        cell->evaluateAgain = 1;
}
