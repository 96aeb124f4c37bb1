#pragma once
// DESTROY COLUMN and the freeing of one column's item.

#include <cstdint>

#include "engine/base/parse_context.h"

class RFReportflow;
class RFDataBuffer;

// "destroy column name" or "destroy column #n" (the lexer stands after
// "column"): frees the column's control, texts, cells and items and marks its
// entry dropped; later columns keep their numbers.  A column that is not
// there, or is dropped already, changes nothing; 0 in every case.
int16_t rfDestroyColumn(RFReportflow* report, RFParseContext* ctx);
// Frees one item of a row (0-based) of a buffer, its kept original with it.
void rfFreeColumnItem(RFParseContext* ctx, RFDataBuffer* buffer, int32_t row, int32_t column);
