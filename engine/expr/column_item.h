#pragma once
// The item of a column reference read for the evaluated row: the row offset
// applied, the kept original chosen when asked and present, and the table's
// item hooks called around the read.  No row, no column or no item leaves
// the value null.  In query mode the rows of the primary buffer are
// criteria rows, whose items hold the criteria as typed: they are read as
// strings whatever the column's type.

#include <cstdint>

#include "engine/expr/expr_eval.h"

struct RFRowRecord;

// The table the context evaluates: its own, else the report's.
RFTableRecord* rfEvalTable(const RFEvalContext* context);
// The row of the primary buffer at `index`, or null outside it.
RFRowRecord* rfEvalRow(const RFEvalContext* context, int32_t index);
// The rows of the table's primary buffer and their number (none without
// the buffer).
RFRowRecord* const* rfEvalRows(const RFTableRecord* table, int32_t* count);

// True when the primary rows the context reads are criteria rows (the
// report's own table in query mode): every item is a string.
bool rfEvalCriteriaRows(const RFEvalContext* context);

class RFColumnItem {
public:
    RFColumnItem(const RFExprNode* node, const RFEvalContext* context);
    ~RFColumnItem()
    {
        if (hooked_)
            release();
    }
    RFColumnItem(const RFColumnItem&) = delete;
    RFColumnItem& operator=(const RFColumnItem&) = delete;

    const void* value() const { return value_; }
    uint8_t type() const { return type_; }

private:
    void release();

    RFTableRecord* table_ = nullptr;
    const void* value_ = nullptr;
    uint8_t type_ = 0;
    bool hooked_ = false;
};
