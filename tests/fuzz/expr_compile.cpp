// The expression compiler over any text, and the cells it makes evaluated
// against a small row set, then freed.  The first byte picks the expected
// cell kind and the default form; the rest is the attribute text.

#include "engine/expr/expr_compile.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/value_text.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// These are matched against the compiled cell's kind in readCell as well, which also takes 39, a
// kind that is not requested here: the switch goes by what the compiler made, not by what was
// asked.
constexpr int16_t kKinds[] = {175, 34, 35, 36, 37, 38, 40, 41, 42, 43, 299, 182};

// Columns of the symbols and of the table: x number, s string, d date,
// t time, dt datetime, amount decimal.
const RFExprColumn kColumns[] = {
    {u"x", RF_COLTYPE_NUMBER, 0},
    {u"s", RF_COLTYPE_STRING, 10},
    {u"d", RF_COLTYPE_DATE, 0},
    {u"t", RF_COLTYPE_TIME, 0},
    {u"dt", RF_COLTYPE_DATETIME, 0},
    {u"amount", RF_COLTYPE_DECIMAL, 0},
};
// Must equal the number of entries in kColumns. The column array and the type list below have one
// slot more, because column numbers start at 1.
constexpr int kColumnCount = 6;
constexpr int kRows = 3;

template <typename T>
void* item(MemContext* context, const T& value)
{
    // The bytes are copied as they are, so T has to be plain data. The block belongs to the
    // context, which lets a row cell outlive the loop variable it was made from.
    void* p = memAlloc(context, sizeof(T), nullptr);
    std::memcpy(p, &value, sizeof(T));
    return p;
}

void* text(MemContext* context, const char16_t* value)
{
    // The length leaves out the terminator, so one unit is added: u"abc" takes 4 units or 8 bytes,
    // and u"" still takes 2 bytes.
    const size_t bytes = (std::char_traits<char16_t>::length(value) + 1) * sizeof(char16_t);
    void* p = memAlloc(context, bytes, nullptr);
    std::memcpy(p, value, bytes);
    return p;
}

// Every read of the cell that its kind has, on every row and past the last.
void readCell(RFReportRecord* report, RFValueCell* cell)
{
    for (int32_t row = 0; row <= kRows; ++row) {
        // The evaluators get only the report and the cell, so the row reaches them through this
        // field and has to be set before each round.
        report->evaluationRow = row;
        switch (cell->kind) {
        case 34:
            rfCellEvalBool(report, cell);
            break;
        case 35:
            rfCellEvalDouble(report, cell);
            break;
        case 36:
            rfCellEvalLong(report, cell);
            rfCellConstLong(report, cell);
            break;
        case 37:
            rfCellEvalString(report, cell);
            break;
        case 38:
            // The cell's own valueType is overwritten to try five types on one cell. The last one,
            // 10, stays in place for the text evaluation below and for the copy made later.
            for (uint8_t type : {1, 2, 3, 5, 10})
                cell->valueType = type, rfCellEvalFormat(report, cell);
            break;
        case 39:
        case 40:
        case 41: {
            ShDateTime value;
            rfCellEvalDateTime(&value, report, cell);
            break;
        }
        case 43:
            rfCellPointerCode(report, cell);
            break;
        default:
            break;
        }
        // Runs for every kind, including those without a typed read above. The text is handed over
        // as a block of the report's context, so it is freed on each row.
        memFree(report->context, rfExprEvalText(report, cell));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // For the first byte 0x8C the low seven bits are 12, and 12 % 12 picks entry 0, kind 175; the
    // top bit then sets the default form to 1.
    const int16_t kind = kKinds[(data[0] & 0x7F) % std::size(kKinds)];
    const int16_t defaultForm = (data[0] & 0x80) ? 1 : 0;
    const std::u16string source = fuzz::terminatedText(data + 1, size - 1);

    MemContext* context = memContextCreate(0);
    RFExprSymbols* symbols = rfExprSymbolsCreate(context, nullptr, kColumns, kColumnCount);
    symbols->groupCount = 2;

    RFReportRecord report{};
    RFTableRecord table{};
    RFColumnDef columns[kColumnCount + 1] = {};
    // Follows the order of kColumns, with a filler at 0. The compiler sees the columns through the
    // symbols and the evaluators through the table, so both lists must agree on number and type.
    const uint8_t types[] = {0, RF_TYPE_NUMBER, RF_TYPE_CHAR, RF_TYPE_DATE, RF_TYPE_TIME,
        RF_TYPE_DATETIME, RF_TYPE_DECIMAL};
    for (int i = 1; i <= kColumnCount; ++i) {
        columns[i].type = types[i];
        columns[i].number = i;
    }
    table.columns = columns;
    table.columnSlots = kColumnCount + 1;
    table.layoutSlots = 1;
    table.report = &report;
    report.context = context;
    report.table = &table;
    report.logPixelsX = report.logPixelsY = 96;
    auto* primary = new RFDataBuffer(&table, &report, true);
    table.primary = primary;
    // Columns 3 and 4 are given no value, so expressions on d and t run over unset cells. The x
    // values come out as -1, 1.5 and 4, and s is empty on row 0 only.
    for (int row = 0; row < kRows; ++row) {
        primary->SetItemAt(row, 1, item(context, double(row) * 2.5 - 1));
        primary->SetItemAt(row, 2, text(context, row ? u"abc" : u""));
        ShDateTime when{};
        // A leap day late in the evening, with 0, 250000 and 500000 microseconds on the three
        // rows.
        dtSet(&when, 2020, 2, 29, 23, 59, 58, row * 250000);
        primary->SetItemAt(row, 5, item(context, when));
        ShDecimal amount;
        shAsciiToDec(&amount, row ? u"-12.5" : u"0.001");
        primary->SetItemAt(row, 6, item(context, amount));
    }

    char16_t error[RF_EXPR_ERROR_CHARS];
    symbols->sourceText = source.c_str();
    RFValueCell* cell = rfExprCompile(symbols, kind, defaultForm, error);
    // The symbols borrow the source text only for the compile; the cell is evaluated without it.
    symbols->sourceText = nullptr;
    if (cell) {
        // This kind holds further cells, and these are read one by one instead of the cell that
        // holds them.
        if (cell->kind == 182) {
            for (uint16_t i = 0; i < cell->count; ++i)
                readCell(&report, cell->elements[i]);
        } else {
            readCell(&report, cell);
        }
        // Copied after the reads, so the comparison also covers what evaluation left in the cell,
        // such as the last valueType.
        RFExprNode* copy = rfExprCopy(context, nullptr, cell);
        if (copy && !rfExprEqual(copy, cell))
            __builtin_trap();
        rfExprFree(context, cell);
        rfExprFree(context, copy);
    }

    // The row buffer and the symbols go before the context, since the row values and the symbols
    // were allocated from it.
    delete primary;
    rfExprSymbolsFree(symbols);
    memContextDestroy(context);
    return 0;
}
