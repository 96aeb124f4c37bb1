#pragma once
// The inline data clauses of the source: "data(", "sparse(" and "combine(",
// and the "data(" clause written from the primary rows.

#include <cstdint>

#include "engine/base/parse_context.h"

// Reads the values of a "data(" clause into the table's held rows; 0, or 1
// when the report has no table section or a value does not fit its column
// (the rows read before stay held).
int rfParseData(RFParseContext* ctx);
// Reads "names=" strings; the last replaces the report's sparse names.
int rfParseSparse(RFParseContext* ctx);
// Appends the primary rows as a "data(" clause to the answer text; 0.
int16_t rfWriteData(RFParseContext* ctx);

void rfRegisterDataClauses();
