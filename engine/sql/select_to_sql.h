#pragma once
// The SQL of a select written in the graphic select syntax (a text that
// begins with VXSELECT), for the SQL dialect of the driver behind a
// transaction block, and the retrieval arguments its ARG clauses declare.

#include <cstdint>

#include "platform/base/types.h"

struct DBITransaction;
struct MemContext;
struct MemSubPool;

// The message and error code of a graphic select that cannot be converted.
inline constexpr uint32_t RF_MSG_CONVERSION = 440;

// Puts a new text (in the memory context and sub-pool) in `out`: a copy of
// the input when it begins with the word select, the converted SQL, or a
// copy of the input when the conversion fails (message 440 then stands in
// the block's error text, 440 in its error code).  Answers 0; `out` is null
// only when memory runs out.
int32_t rfSelectToSQL(const WCHAR* select, MemContext* context, MemSubPool* subPool,
    DBITransaction* block, WCHAR** out);
