// The expression evaluators: the input is the text of an expression over a
// small table of three rows (one of them all null).  Whatever compiles is
// evaluated for every row and for rows outside the table.  A number is
// finite or null, a string is within the string limit and handed out with
// its reference, and a date or time is null or a real moment.

#include "engine/expr/expr_eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The order sets the column numbers, from 1 for x to 7 for n. The entry point copies types and
// lengths from here, but fillRows puts its values in by number, so a column moved or inserted here
// must be moved there too.
const RFExprColumn kColumns[] = {
    {u"x", RF_COLTYPE_NUMBER, 0},
    {u"s", RF_COLTYPE_STRING, 21},
    {u"d", RF_COLTYPE_DATE, 0},
    {u"t", RF_COLTYPE_TIME, 0},
    {u"dt", RF_COLTYPE_DATETIME, 0},
    {u"amount", RF_COLTYPE_DECIMAL, 0},
    {u"n", RF_COLTYPE_LONG, 0},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

void* copy(MemContext* memory, const void* value, size_t size)
{
    // The row cells need blocks of their own: the values come from locals of fillRows, which are
    // gone when it returns.
    void* p = memAlloc(memory, size, nullptr);
    std::memcpy(p, value, size);
    return p;
}
template <typename T>
void* item(MemContext* memory, const T& value)
{
    // A plain byte copy, so T must hold no members that own memory.
    return copy(memory, &value, sizeof(T));
}

void fillRows(MemContext* memory, RFDataBuffer* rows)
{
    ShDateTime day, clock, moment;
    dtSet(&day, 2024, 2, 29, 0, 0, 0, 0);
    // Overwriting the hour with the marker turns a full moment into a date without a time; the
    // clock value gets the same treatment through its year. The check on results reads the same
    // two markers.
    day.hour = DT_NO_TIME;
    dtSet(&clock, 1900, 1, 1, 23, 59, 30, 900000);
    clock.year = DT_NO_DATE;
    // The last microsecond of 1999: adding one more carries through every field up to the year.
    dtSet(&moment, 1999, 12, 31, 23, 59, 59, 999999);
    ShDecimal amount;
    shAsciiToDec(&amount, u"-12345678901234567890.125");
    // Squaring 1e300 gives 1e600, beyond the range of a double, which ends near 1.8e308.
    const double numbers[] = {-2.5, 1e300};
    // The first text holds the pattern characters % and _ and a quote; the second has spaces on
    // both sides and mixed case.
    const char16_t* texts[] = {u"a%b_c'", u"  Zz  "};
    // INT32_MIN has no positive counterpart in 32 bits, so negating it or taking its absolute
    // value cannot stay in the column's type.
    const int32_t longs[] = {INT32_MIN, 7};
    for (int r = 0; r < 2; ++r) {
        rows->SetItemAt(r, 1, item(memory, numbers[r]));
        // Sizes are in bytes: the six units of the first text and a terminator make 14.
        rows->SetItemAt(
            r, 2, copy(memory, texts[r], (std::char_traits<char16_t>::length(texts[r]) + 1) * 2));
        rows->SetItemAt(r, 3, item(memory, day));
        rows->SetItemAt(r, 4, item(memory, clock));
        rows->SetItemAt(r, 5, item(memory, moment));
        rows->SetItemAt(r, 6, item(memory, amount));
        rows->SetItemAt(r, 7, item(memory, longs[r]));
    }
    // The third row gets only this null, and its other columns are never set.
    rows->SetItemAt(2, 1, nullptr);
}

void check(const RFExprNode* node, RFEvalContext* context)
{
    // The node's result type decides which evaluator may be called, and each answer has its own
    // form of null.
    switch (rfExprResultType(node)) {
    case RFT_NUMBER: {
        long double v = rfExprEvalNumber(node, context);
        // A null number is a marked value, not a pointer, so it is let through before the finite
        // test.
        if (!rfIsNullNumber(v) && !std::isfinite(v))
            __builtin_trap();
        break;
    }
    case RFT_BOOLEAN: {
        int16_t v = rfExprEvalBool(node, context);
        if (v < -1 || v > 1)
            __builtin_trap();
        break;
    }
    case RFT_STRING: {
        RFExprString* s = rfExprEvalString(node, context);
        // The text is measured while the reference is still held. A null string passes, and 32000
        // units without the terminator is the longest allowed.
        if (s && (s->refs < 1 || std::char_traits<char16_t>::length(s->text) > 32000))
            __builtin_trap();
        rfExprReleaseString(context->memory, s);
        break;
    }
    case RFT_DATE:
    case RFT_TIME: {
        ShDateTime v;
        rfExprEvalDateTime(&v, node, context);
        // Each half is tested only when its marker is absent, so a date alone, a time alone and a
        // null all pass. Months run from 0, which makes December 11, while days start at 1.
        bool date = v.year != DT_NO_DATE, time = v.hour != DT_NO_TIME;
        if ((date && (v.month > 11 || v.day < 1 || v.day > 31)) ||
            (time && (v.hour > 23 || v.minute > 59 || v.second > 59 || v.microseconds > 999999)))
            __builtin_trap();
        break;
    }
    case RFT_DECIMAL: {
        ShDecimal v;
        rfExprEvalDecimal(&v, node, context);
        break;
    }
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cut is made on bytes, before decoding: a UTF-8 sequence split at byte 2048 makes the
    // whole text fall back to one character per byte.
    std::u16string text = fuzz::terminatedText(data, std::min<size_t>(size, 2048));
    MemContext* memory = memContextCreate(0);
    RFReportRecord report{};
    report.context = memory;
    RFColumnDef columns[kColumnCount + 1] = {};
    for (int i = 0; i < kColumnCount; ++i) {
        columns[i + 1].type = static_cast<uint8_t>(kColumns[i].type);
        columns[i + 1].number = i + 1;
        columns[i + 1].length = kColumns[i].length;
    }
    RFTableRecord table{};
    table.columns = columns;
    table.columnSlots = kColumnCount + 1;
    table.layoutSlots = 1;
    table.report = &report;
    report.table = &table;
    auto* rows = new RFDataBuffer(&table, &report, true);
    table.primary = rows;
    fillRows(memory, rows);

    RFExprSymbols* symbols = rfExprSymbolsCreate(memory, nullptr, kColumns, kColumnCount);
    symbols->groupCount = 1;
    symbols->sourceText = text.c_str();
    char16_t error[RF_EXPR_ERROR_CHARS] = {};
    RFValueCell* cell = rfExprCompile(symbols, RFK_CELL_ANY, 0, error);
    symbols->sourceText = nullptr;
    if (cell) {
        // A compiled cell may carry its expression as a separate tree or be the node itself.
        // Either way the root belongs to the cell and goes when the cell is freed.
        const RFExprNode* root = cell->expression ? cell->expression : cell;
        RFEvalContext context{&report, &table, 0, memory, nullptr, nullptr};
        // Rows 0 to 2 exist, while -1 and 3 lie on either side of the table. One context serves
        // all five rows, with only its row changed.
        for (int32_t row = -1; row <= 3; ++row) {
            context.row = row;
            check(root, &context);
        }
        rfExprFree(memory, cell);
    }
    // Whatever was allocated from the context is released before the context itself.
    rfExprSymbolsFree(symbols);
    delete rows;
    memContextDestroy(memory);
    return 0;
}
