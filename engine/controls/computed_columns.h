#pragma once
// The finishing step that turns computed columns into computed fields.

#include "engine/base/parse_context.h"

// Every column control of a computed column is replaced by a computed field
// with the column's expression; those computed columns leave the table and
// the later columns (their controls, their items in the held rows and the
// column references of every expression) move down.  0, or 1 without
// memory.
int rfComputedColumnsToControls(RFParseContext* ctx);
