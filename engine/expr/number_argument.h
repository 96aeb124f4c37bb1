#pragma once
// A number argument read once per row.  A plain column of the evaluated row
// is read straight from the row's item when the table has no item hooks,
// which keeps a pass over many rows from paying for the evaluator; another
// expression read for many rows is compiled into a program of steps once,
// and a program that runs over blocks of rows gives the values of the rows
// ahead (up to the end of the range) at once; anything else goes through
// the number evaluator.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/column_item.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_program.h"

class RFNumberArgument {
public:
    // The argument is about to be read for rows from `first` to before `end`,
    // in their order.
    RFNumberArgument(
        const RFEvalContext* c, const RFExprNode* node, int32_t first = 0, int32_t end = 1)
        : context_(c), node_(node), end_(end)
    {
        if (node && node->kind != RFK_COLUMN_NUMBER && end - first >= kProgramRows) {
            program_ = std::make_unique<RFExprProgram>(node, c);
            if (!program_->Compiled())
                program_.reset();
        }
        if (!node || node->kind != RFK_COLUMN_NUMBER)
            return;
        auto* reference = static_cast<const RFExprColumnRef*>(node);
        RFTableRecord* table = rfEvalTable(c);
        // Criteria rows hold texts: they are read through the evaluators.
        if (reference->original || reference->rowOffset != 0 || !table || !table->columns ||
            table->hookSelector != 0 || reference->column < 1 ||
            reference->column >= table->columnSlots || rfEvalCriteriaRows(c))
            return;
        const uint8_t type = table->columns[reference->column].type;
        if (type == RF_TYPE_NUMBER || type == RF_TYPE_REAL || type == RF_TYPE_LONG ||
            type == RF_TYPE_ULONG) {
            column_ = reference->column;
            type_ = type;
        }
    }

    // Whether the value is read straight from the row's item, so that it
    // depends on the row alone.
    bool Direct() const { return column_ != 0; }

    // The value at the row, which must be the context's row; null without
    // a row.
    double at(RFRowRecord* row) const
    {
        if (!row)
            return RF_NULL_NUMBER;
        if (column_ == 0) {
            if (!program_)
                return static_cast<double>(rfExprEvalNumber(node_, context_));
            if (!program_->RunsOverBlocks())
                return static_cast<double>(program_->Number(context_));
            const int32_t r = context_->row;
            if (r < windowFirst_ || r - windowFirst_ >= static_cast<int32_t>(window_.size())) {
                window_.resize(static_cast<size_t>(std::clamp(end_ - r, 1, kWindow)));
                windowFirst_ = r;
                program_->Numbers(
                    context_, r, static_cast<int32_t>(window_.size()), window_.data());
            }
            return window_[static_cast<size_t>(r - windowFirst_)];
        }
        const void* value = row->item(column_);
        if (!value)
            return RF_NULL_NUMBER;
        switch (type_) {
        case RF_TYPE_REAL:
            return *static_cast<const float*>(value);
        case RF_TYPE_LONG:
            return *static_cast<const int32_t*>(value);
        case RF_TYPE_ULONG:
            return *static_cast<const uint32_t*>(value);
        default:
            return *static_cast<const double*>(value);
        }
    }

private:
    // The fewest rows for which a program is made: making one costs about
    // as much as evaluating a few rows.
    static constexpr int32_t kProgramRows = 16;
    // The most rows whose values a program gives at once.
    static constexpr int32_t kWindow = 256;

    const RFEvalContext* context_;
    const RFExprNode* node_;
    int32_t end_;
    std::unique_ptr<RFExprProgram> program_;
    // The values of the rows from windowFirst_ on, as the program gave them.
    mutable std::vector<double> window_;
    mutable int32_t windowFirst_ = 0;
    int32_t column_ = 0;
    uint8_t type_ = 0;
};
