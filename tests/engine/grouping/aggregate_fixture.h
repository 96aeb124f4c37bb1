#pragma once
// A report with a table of rows over the expression fixture's columns, for
// aggregates bound to it and evaluated through their results.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_eval.h"
#include "engine/grouping/aggregate_scopes.h"
#include "tests/engine/expr/expr_fixture.h"

class AggregateFixture : public ExprFixture {
protected:
    // Columns of ExprFixture: 1 X, 2 Y, 3 Name, 4 b, 5 d, 6 t, 7 dt, 8 amount,
    // 9 s, 10 n.
    static constexpr int kColumns = 11;
    RFReportRecord report{};
    RFTableRecord table{};
    RFColumnDef columns[kColumns] = {};
    RFDataBuffer* primary = nullptr;
    RFEvalContext eval{};

    void SetUp() override
    {
        ExprFixture::SetUp();
        // A test may tear the fixture down and set it up again: the records
        // start afresh over the new memory context.
        report = RFReportRecord{};
        table = RFTableRecord{};
        const uint8_t types[kColumns] = {0, RF_TYPE_NUMBER, RF_TYPE_NUMBER, RF_TYPE_CHAR,
            RF_TYPE_NUMBER, RF_TYPE_DATE, RF_TYPE_TIME, RF_TYPE_DATETIME, RF_TYPE_DECIMAL,
            RF_TYPE_CHAR, RF_TYPE_LONG};
        for (int i = 1; i < kColumns; ++i) {
            columns[i].type = types[i];
            columns[i].number = i;
        }
        report.context = context;
        table.columns = columns;
        table.columnSlots = kColumns;
        table.layoutSlots = 1;
        table.report = &report;
        report.table = &table;
        primary = new RFDataBuffer(&table, &report, true);
        table.primary = primary;
        eval.report = &report;
        eval.table = &table;
    }
    void TearDown() override
    {
        rfAggrStateFree(&report);
        delete primary;
        ExprFixture::TearDown();
    }

    void setNumber(int32_t row, int column, std::optional<double> v)
    {
        void* p = nullptr;
        if (v) {
            p = memAlloc(context, sizeof(double), nullptr);
            std::memcpy(p, &*v, sizeof(double));
        }
        primary->SetItemAt(row, column, p);
    }
    void setText(int32_t row, int column, std::optional<std::u16string> v)
    {
        void* p = nullptr;
        if (v) {
            p = memAlloc(context, (v->size() + 1) * 2, nullptr);
            std::memcpy(p, v->c_str(), (v->size() + 1) * 2);
        }
        primary->SetItemAt(row, column, p);
    }
    void setDecimal(int32_t row, int column, const std::u16string& text)
    {
        auto* p = static_cast<ShDecimal*>(memAlloc(context, sizeof(ShDecimal), nullptr));
        shAsciiToDec(p, text.c_str());
        primary->SetItemAt(row, column, p);
    }
    // Column values from row 0 on.
    void numbers(int column, std::vector<std::optional<double>> values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            setNumber(static_cast<int32_t>(i), column, values[i]);
    }
    void markDeleted(int32_t row) { primary->Row(row)->trailer->status |= RF_ROW_DELETED; }

    // The text compiled and its aggregates bound to the report.
    RFValueCell* bound(const std::u16string& text)
    {
        RFValueCell* cell = compile(text, RFK_CELL_ANY);
        EXPECT_NE(cell, nullptr) << std::string(text.begin(), text.end()) << ": "
                                 << std::string(
                                        error, error + std::char_traits<char16_t>::length(error));
        if (cell)
            rfExprBindAggregates(&report, cell);
        return cell;
    }

    // The value of a bound cell at a row as text; "null" for no value.
    std::string read(const RFValueCell* cell, int32_t row = 0)
    {
        if (!cell)
            return "error";
        eval.row = row;
        const RFExprNode* node = cell->expression ? cell->expression : cell;
        char buffer[64];
        switch (cell->kind) {
        case RFK_CELL_STRING: {
            RFExprString* s = rfExprEvalString(node, &eval);
            if (!s)
                return "null";
            std::u16string t = s->text;
            rfExprReleaseString(context, s);
            return "'" + std::string(t.begin(), t.end()) + "'";
        }
        case RFK_CELL_DECIMAL: {
            ShDecimal d;
            rfExprEvalDecimal(&d, node, &eval);
            if (d.flags & SHDEC_NULL)
                return "null";
            WCHAR text[SHDEC_TEXT_SIZE];
            std::u16string t = shDecToAscii(text, &d);
            return std::string(t.begin(), t.end());
        }
        default: {
            long double v = rfExprEvalNumber(node, &eval);
            if (rfIsNullNumber(v))
                return "null";
            std::snprintf(buffer, sizeof buffer, "%.15g", static_cast<double>(v));
            return buffer;
        }
        }
    }

    // Binds, computes the all-rows scope and reads row 0.
    std::string allRows(const std::u16string& text)
    {
        RFValueCell* cell = bound(text);
        rfAggrRecalcAll(&report);
        return read(cell);
    }
};
