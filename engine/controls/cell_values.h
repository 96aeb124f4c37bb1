#pragma once
// Reading a control's cells: a constant cell not marked for evaluation
// gives its cached value; any other cell is evaluated for the report's
// evaluation row.

#include <cstdint>
#include <string>

#include "engine/base/value_cell.h"

struct RFReportRecord;

// The value of a number cell (kind 36); 0 without a cell.
int32_t rfCellLong(RFReportRecord* report, RFValueCell* cell, int32_t row);
// The value of a number cell in pixels: a cell with a unit selector holds
// report units, converted by the report's scale (zoom and printing
// included).
int32_t rfCellPixels(RFReportRecord* report, RFValueCell* cell, int32_t row);
// The design value of a number cell: its default; 0 without a cell.
int32_t rfCellConstLong(const RFValueCell* cell);
// The text of a string cell (kind 37); empty without a cell or for null.
std::u16string rfCellString(RFReportRecord* report, RFValueCell* cell, int32_t row);
// The compiled format of a format cell (kind 38): the one it keeps unless
// it is marked for evaluation or has none yet; null without a cell.
const CompiledFormat* rfCellFormat(RFReportRecord* report, RFValueCell* cell);
// Sets the evaluate-again mark of a cell that has an expression.
void rfCellMarkStale(RFValueCell* cell);
