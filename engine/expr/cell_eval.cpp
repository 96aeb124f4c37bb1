// The cell entry points over the evaluators.

#include "engine/expr/cell_eval.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/report_scale.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/window/cursor.h"
#include "runtime/format/format_compiler.h"
#include "runtime/memory/mem_context.h"

namespace {

// Evaluates a report cell to a number, text, compiled format, date-time, boolean or cursor and,
// except for the constant long and the pointer code, keeps the result in the cell. The number,
// date-time and boolean entry points build a context from the report, run the evaluator and
// substitute the cell's default for a null result. The text, format and pointer entry points share
// a helper that makes a fresh text, which they must then keep, hand on or free. Pointer cells also
// share cursor entries through a list on the report. A null report gives a context of null
// pointers and row 0.
RFEvalContext contextOf(RFReportRecord* report)
{
    return RFEvalContext{report, report ? report->table : nullptr,
        report ? report->evaluationRow : 0, report ? report->context : nullptr,
        report ? report->subPool : nullptr, nullptr};
}

// Texts are allocated and freed through this same context, so a copy made for a null report is
// also released against a null context.
MemContext* memoryOf(const RFReportRecord* report) { return report ? report->context : nullptr; }

// Converts only the X and Y units; a value with any other unit selector passes through unchanged.
int32_t toPixels(const RFReportRecord* report, int16_t unit, int32_t value)
{
    const RFUnitScale scale = report ? rfReportUnitScale(report) : RFUnitScale{};
    if (unit == RF_UNIT_X)
        return rfUnitsToPixelsX(scale, value);
    if (unit == RF_UNIT_Y)
        return rfUnitsToPixelsY(scale, value);
    return value;
}

// A constant cannot change between reads, so its mark is dropped once it has been computed. A cell
// with an expression keeps its mark.
void clearWithoutExpression(RFValueCell* cell)
{
    if (!cell->expression)
        cell->evaluateAgain = 0;
}

char16_t* copyText(RFReportRecord* report, const char16_t* text, size_t length)
{
    return rfExprDupText(memoryOf(report), report ? report->subPool : nullptr, text, length);
}

// Evaluates a text cell: its expression's string, else a copy of its default
// (none without one), as a new text of the report.
char16_t* evaluateText(RFReportRecord* report, RFValueCell* cell)
{
    // An expression that yields no string falls through to the default below, just as a cell
    // without an expression does.
    if (cell->expression) {
        RFEvalContext context = contextOf(report);
        if (RFExprString* value = rfExprEvalString(cell->expression, &context)) {
            // The copy must be made before the release, because the evaluator's string belongs to
            // the context and its text may not be read afterwards.
            char16_t* text =
                copyText(report, value->text, std::char_traits<char16_t>::length(value->text));
            rfEvalRelease(&context, value);
            return text;
        }
    }
    if (!cell->textDefault)
        return nullptr;
    return copyText(
        report, cell->textDefault, std::char_traits<char16_t>::length(cell->textDefault));
}

// Room of a compiled format, in units.
constexpr int kFormatRoom = 512;

int compileFormat(WCHAR* out, const char16_t* text, uint8_t valueType)
{
    switch (valueType) {
    case RF_TYPE_CHAR:
        return fmtCompileString(out, text, kFormatRoom);
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        return fmtCompileDateTime(out, text, kFormatRoom);
    // Value types other than text and the three date and time types are formatted as numbers.
    default:
        return fmtCompileNumber(out, text, kFormatRoom);
    }
}

// The pointer names, sorted, with their pointer codes and cursors: a system
// cursor number, or 320 for the module's own cursor.
struct PointerName {
    const char16_t* name;
    int32_t code;
    uint16_t cursor;
};

constexpr uint16_t kModuleCursor = 320;

// Codes run from 1 to 14, which leaves 0 free to mean "not in the table". BEAM! and IBEAM! share
// code 3, and ARROW! and ICON! share code 1, so a code does not lead back to a single name.
constexpr PointerName kPointerNames[] = {
    {u"APPSTARTING!", 11, 32650},
    {u"ARROW!", 1, 32512},
    {u"BEAM!", 3, 32513},
    {u"CROSS!", 2, 32515},
    {u"HELP!", 12, 32651},
    {u"HOURGLASS!", 9, 32514},
    {u"HYPERLINK!", 14, kModuleCursor},
    {u"IBEAM!", 3, 32513},
    {u"ICON!", 1, 32512},
    {u"NO!", 10, 32648},
    {u"SIZE!", 13, 32646},
    {u"SIZENESW!", 4, 32643},
    {u"SIZENS!", 5, 32645},
    {u"SIZENWSE!", 6, 32642},
    {u"SIZEWE!", 7, 32644},
    {u"UPARROW!", 8, 32516},
};

int32_t pointerNameCode(const char16_t* name)
{
    const PointerName* found =
        rfExprFindNoCase(kPointerNames, std::size(kPointerNames), name, &PointerName::name);
    return found ? found->code : 0;
}

// The handle is borrowed from the window's class, so it is returned as a fallback and is not
// stored in a cursor entry.
HCURSOR classCursor(const RFReportRecord* report)
{
    return report && report->window
        ? reinterpret_cast<HCURSOR>(GetClassLongPtrW(report->window, GCLP_HCURSOR))
        : nullptr;
}

// With zero width and height, LR_DEFAULTSIZE makes the system choose its standard cursor size. The
// result is null when the file cannot be loaded.
HCURSOR cursorFile(const char16_t* name)
{
    return static_cast<HCURSOR>(
        LoadImageW(nullptr, name, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
}

// The cursor of a name not yet listed: a system or module cursor for a name
// of the table, else the cursor file of that name.
HCURSOR cursorOfName(const char16_t* name, int16_t& system)
{
    const PointerName* found =
        rfExprFindNoCase(kPointerNames, std::size(kPointerNames), name, &PointerName::name);
    // Records where the cursor came from: 1 for a name of the table, the module's own cursor
    // included, and 0 for one loaded from a file. The caller stores it in the cursor entry.
    system = found ? 1 : 0;
    if (!found)
        return cursorFile(name);
    if (found->cursor == kModuleCursor)
        return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kModuleCursor));
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(found->cursor));
}

}  // namespace

int32_t rfCellEvalLong(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return 0;
    RFEvalContext context = contextOf(report);
    const long double value = rfExprEvalNumber(cell, &context);
    // A NaN is treated like null here, so it selects the default and never reaches the conversion
    // to an integer.
    if (rfIsNullNumber(value) || std::isnan(static_cast<double>(value)))
        cell->longValue = cell->longDefault;
    else
        cell->longValue = rfEvalTruncate32(value);
    clearWithoutExpression(cell);
    // Conversion comes after the choice of value, so the default is in the cell's units too. A
    // result of -2.7 becomes -2 and is then scaled; a null result with a default of 500 scales
    // 500. The cached value is already in pixels and must not be scaled again.
    cell->longValue = toPixels(report, cell->unit, cell->longValue);
    return cell->longValue;
}

int32_t rfCellConstLong(const RFReportRecord* report, const RFValueCell* cell)
{
    return cell ? toPixels(report, cell->unit, cell->longDefault) : 0;
}

double rfCellEvalDouble(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return 0.0;
    RFEvalContext context = contextOf(report);
    const long double value = rfExprEvalNumber(cell, &context);
    cell->realValue = rfIsNullNumber(value) ? cell->realDefault : static_cast<double>(value);
    clearWithoutExpression(cell);
    return cell->realValue;
}

const char16_t* rfCellEvalString(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return nullptr;
    // The cell owns its previous text, so a pointer returned by an earlier call is no longer valid
    // after this one.
    memFree(memoryOf(report), cell->text);
    cell->text = evaluateText(report, cell);
    clearWithoutExpression(cell);
    return cell->text;
}

const CompiledFormat* rfCellEvalFormat(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return nullptr;
    memFree(memoryOf(report), cell->format);
    // Cleared at once, so that the returns for a missing text or a failed compilation leave no
    // pointer to the freed format.
    cell->format = nullptr;
    char16_t* text = evaluateText(report, cell);
    clearWithoutExpression(cell);
    if (!text)
        return nullptr;
    WCHAR program[kFormatRoom];
    // Zero means the text compiled. The program is built on the stack and copied to the report's
    // memory, since the cell keeps it beyond this call.
    if (compileFormat(program, text, cell->valueType) == 0)
        cell->format = copyText(report, program, std::char_traits<char16_t>::length(program));
    // This has to follow clearWithoutExpression, which would otherwise drop the mark again for a
    // constant format. The comparison ignores case, so "[ShortDate]" is also recognised.
    if (lstrcmpiW(text, u"[currency]") == 0 || lstrcmpiW(text, u"[shortdate]") == 0 ||
        lstrcmpiW(text, u"[longdate]") == 0)
        cell->evaluateAgain = 1;
    memFree(memoryOf(report), text);
    return cell->format;
}

ShDateTime* rfCellEvalDateTime(ShDateTime* result, RFReportRecord* report, RFValueCell* cell)
{
    if (!cell) {
        *result = rfNullDateTime();
        return result;
    }
    RFEvalContext context = contextOf(report);
    ShDateTime value;
    rfExprEvalDateTime(&value, cell, &context);
    // A cell without an expression evaluates to the null date-time, so it takes its default here.
    cell->dateValue = value.year == DT_NO_DATE ? cell->dateDefault : value;
    clearWithoutExpression(cell);
    *result = cell->dateValue;
    return result;
}

int16_t rfCellEvalBool(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return 0;
    RFEvalContext context = contextOf(report);
    // Without an expression the evaluator is not called; the null boolean leads to the default
    // below. A positive result is stored as 1.
    const int16_t value = cell->expression ? rfExprEvalBool(cell, &context) : RF_BOOL_NULL;
    cell->boolValue = value < 0 ? cell->boolDefault : (value ? 1 : 0);
    cell->evaluateAgain = 0;
    return cell->boolValue;
}

HCURSOR rfCellEvalPointer(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return nullptr;
    // An unmarked cell that already has an entry skips both the evaluation and the list search. If
    // the entry has no cursor, its file is tried again on each read.
    if (!cell->evaluateAgain && cell->cursorEntry) {
        auto* entry = static_cast<RFCursorEntry*>(cell->cursorEntry);
        if (!entry->cursor)
            entry->cursor = cursorFile(entry->name);
        return entry->cursor ? entry->cursor : classCursor(report);
    }
    char16_t* name = evaluateText(report, cell);
    clearWithoutExpression(cell);
    if (!name || !name[0]) {
        memFree(memoryOf(report), name);
        return classCursor(report);
    }
    // Walks the address of each link rather than the entries, so that when no name matches, link
    // is the tail's null pointer, or the list head when empty, and a new entry can be appended
    // through it.
    RFCursorEntry** link = &report->cursors;
    for (; *link; link = &(*link)->next) {
        RFCursorEntry* entry = *link;
        // The match is exact, so two spellings that differ only in case get separate entries.
        if (std::u16string_view(entry->name) != name)
            continue;
        // The entry has its own copy of the name, so the evaluated text is no longer needed.
        memFree(memoryOf(report), name);
        ++entry->uses;
        if (!entry->cursor)
            entry->cursor = cursorFile(entry->name);
        cell->cursorEntry = entry;
        return entry->cursor ? entry->cursor : classCursor(report);
    }
    int16_t system = 0;
    HCURSOR cursor = cursorOfName(name, system);
    // A name without a cursor gets no entry, so a later evaluation of it tries the load again.
    if (!cursor) {
        memFree(memoryOf(report), name);
        return classCursor(report);
    }
    // The entry takes over the evaluated name, which is why it is not freed on this path. The use
    // count starts at 1 for this cell.
    auto* entry = static_cast<RFCursorEntry*>(
        rfExprAlloc(report->context, report->subPool, sizeof(RFCursorEntry)));
    *entry = RFCursorEntry{nullptr, name, cursor, 1, system};
    *link = entry;
    cell->cursorEntry = entry;
    return cursor;
}

int32_t rfCellPointerCode(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return 0;
    char16_t* text = evaluateText(report, cell);
    clearWithoutExpression(cell);
    if (!text || !text[0]) {
        memFree(memoryOf(report), text);
        return 0;
    }
    const int32_t code = pointerNameCode(text);
    memFree(memoryOf(report), text);
    // A text outside the table has code 0, which is reported as 99 to keep it apart from a missing
    // or empty text.
    return code ? code : 99;
}
