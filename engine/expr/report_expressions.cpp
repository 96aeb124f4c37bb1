// Expressions against a report's own symbols.

#include "engine/expr/report_expressions.h"

#include "engine/base/report_record.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "platform/ui/message_box.h"

RFExprSymbols* rfReportSymbols(RFReportRecord* record)
{
    return record->symbols ? record->symbols : rfExprBuildSymbols(record);
}

RFValueCell* rfExprCompileForReport(
    RFReportRecord* record, const char16_t* text, int16_t kind, char16_t* error)
{
    RFExprSymbols* symbols = record ? rfReportSymbols(record) : nullptr;
    if (!symbols || !text)
        return nullptr;
    const char16_t* saved = symbols->sourceText;
    symbols->sourceText = text;
    // Only attribute values of the long and format kinds come as a default,
    // a tab and the expression; every other text is one whole expression.
    const int16_t defaultForm = kind == RFK_CELL_LONG || kind == RFK_CELL_FORMAT ? 1 : 0;
    RFValueCell* cell = rfExprCompile(symbols, kind, defaultForm, error);
    symbols->sourceText = saved;
    return cell;
}

RFValueCell* rfExprCompileOrWarn(
    RFReportRecord* record, const char16_t* text, int16_t kind, int32_t warn)
{
    char16_t error[RF_EXPR_ERROR_CHARS] = {};
    RFValueCell* cell = rfExprCompileForReport(record, text, kind, error);
    if (!cell && warn && error[0] && !(record->stateB & RF_B_NO_MESSAGE_BOXES))
        MessageBoxW(record->window, error, record->messageTitle, MB_OK | MB_ICONEXCLAMATION);
    return cell;
}

int32_t rfExprTextWidthOf(RFReportRecord* record, const RFExprNode* node)
{
    return rfExprTextWidth(record ? rfReportSymbols(record) : nullptr, node);
}
