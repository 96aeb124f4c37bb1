// Compiling with a warning box.

#include "engine/model/compile_warning.h"

#include "engine/base/report_record.h"
#include "engine/expr/expr_compile.h"
#include "engine/model/value_cells.h"
#include "platform/ui/message_box.h"

RFValueCell* rfExprCompileOrWarn(
    RFReportRecord* report, const char16_t* text, int16_t expectedKind, bool force)
{
    RFExprSymbols* symbols = report ? rfReportSymbols(report) : nullptr;
    if (!symbols || !text)
        return nullptr;
    char16_t message[RF_EXPR_ERROR_CHARS] = {};
    const char16_t* saved = symbols->sourceText;
    // The symbols point at the caller's text only during the compile; the old pointer goes back
    // right after, so none is left to a text the caller may free.
    symbols->sourceText = text;
    const int16_t defaultForm =
        expectedKind == RFK_CELL_LONG || expectedKind == RFK_CELL_FORMAT ? 1 : 0;
    RFValueCell* cell = rfExprCompile(symbols, expectedKind, defaultForm, message);
    symbols->sourceText = saved;
    const bool quiet = (report->stateB & RF_B_NO_MESSAGE_BOXES) != 0;
    const bool hidden = (report->reportFlags & RF_REPORT_WINDOWLESS) != 0 ||
        (report->reportFlags & RF_REPORT_CHILD) != 0;
    // `force` overrides only the windowless and child cases; suppressed message boxes stay
    // suppressed. The message decides about the box alone, and the cell is returned either way.
    if (message[0] && !quiet && (force || !hidden)) {
        const char16_t* caption =
            report->messageTitle && *report->messageTitle ? report->messageTitle : u"Reportflow";
        MessageBoxW(nullptr, message, caption, MB_TASKMODAL | MB_ICONWARNING);
    }
    return cell;
}
