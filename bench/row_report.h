#pragma once
// A report for the benchmarks: a table of a few columns, its primary buffer
// of rows, and the symbols that expressions over the columns compile with.

#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_symbols.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"

// One column: its name, its column type code in the symbols and its type in
// the table.
struct BenchColumn {
    const char16_t* name;
    uint8_t symbolType;
    uint8_t tableType;
    int32_t length = 0;
};

class BenchReport {
public:
    explicit BenchReport(std::initializer_list<BenchColumn> list) : definitions(list.size() + 1)
    {
        memory = memContextCreate(0);
        std::vector<RFExprColumn> names;
        int32_t number = 1;
        for (const BenchColumn& c : list) {
            names.push_back({c.name, c.symbolType, c.length});
            definitions[number].type = c.tableType;
            definitions[number].number = number;
            ++number;
        }
        symbols = rfExprSymbolsCreate(memory, nullptr, names.data(), number - 1);
        report.context = memory;
        table.columns = definitions.data();
        table.columnSlots = static_cast<int16_t>(number);
        table.layoutSlots = 1;
        table.report = &report;
        report.table = &table;
        primary = new RFDataBuffer(&table, &report, true);
        table.primary = primary;
    }
    ~BenchReport()
    {
        delete primary;
        rfExprSymbolsFree(symbols);
        memContextDestroy(memory);
    }
    BenchReport(const BenchReport&) = delete;
    BenchReport& operator=(const BenchReport&) = delete;

    // Rows are built while this scope lives, in the memory the engine's bulk
    // builders (import, report-file load) give their rows.
    MemDenseScope building() { return MemDenseScope(memory); }
    // Stores a copy of the value's bytes as the item.
    void set(int row, int column, const void* value, size_t size)
    {
        void* p = memAlloc(memory, size, nullptr);
        std::memcpy(p, value, size);
        primary->SetItemAt(row, column, p);
    }
    // An expression compiled over the columns (the kind follows its type).
    RFValueCell* compile(const char16_t* text)
    {
        char16_t error[RF_EXPR_ERROR_CHARS];
        symbols->sourceText = text;
        RFValueCell* cell = rfExprCompile(symbols, RFK_CELL_ANY, 0, error);
        symbols->sourceText = nullptr;
        return cell;
    }

    MemContext* memory;
    RFExprSymbols* symbols;
    RFReportRecord report{};
    RFTableRecord table{};
    std::vector<RFColumnDef> definitions;
    RFDataBuffer* primary;
};
