#pragma once
// Values of cells for the report's evaluation row as typed values and as
// text: the shared first step of the value text and of the computed field's
// display text.

#include <cstdint>
#include <string>

#include "engine/base/value_cell.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

struct RFReportRecord;

// The value of a cell by its kind; the cell's default stands for a value the
// expression does not give.
struct RFCellValue {
    int16_t kind = 0;
    int16_t boolean = 0;                     // 34
    double number = RF_NULL_NUMBER;          // 35, 36
    bool hasText = false;                    // 37, 42
    std::u16string text;                     // 37, 42
    ShDateTime dateTime = rfNullDateTime();  // 39, 40, 41
    ShDecimal decimal = rfNullDecimal();     // 299
};

// The row the value texts evaluate: the report's evaluation row, or the last
// row of the primary buffer when the evaluation row lies beyond it.
int32_t rfValueTextRow(const RFReportRecord* report);
// The value of the cell (or of another node, which gives only its kind) for
// that row.
RFCellValue rfEvalCellValue(RFReportRecord* report, const RFExprNode* node);

// The value as a new text in the report's memory context (the caller frees
// it): booleans "true" or "false", numbers, dates and times in the report's
// default formats (a time's microseconds appended after the time separator),
// strings copied; an empty text for another kind.
char16_t* rfExprEvalText(RFReportRecord* report, const RFExprNode* node);
// The same text of a value already evaluated (by its kind: a cell kind of
// the value types; another kind gives an empty text).
std::u16string rfCellValueText(const RFCellValue& value);
