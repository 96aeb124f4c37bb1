#pragma once
// The retrieval arguments that the ARG clauses of a select declare: in a
// graphic select after its statement, in an SQL text after a U+0001
// character.

#include <cstdint>

#include "engine/base/argument_types.h"
#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

// Characters (with the terminator) of an argument name.
inline constexpr int32_t RF_SELECT_ARG_NAME_CHARS = 41;

struct RFSelectArg {
    WCHAR name[RF_SELECT_ARG_NAME_CHARS];
    uint8_t type;
};

struct RFSelectArgList {
    int16_t capacity;  // 6 at first, raised by 6 when full
    int16_t count;
    RFSelectArg* entries;
};

// Reads the ARG clauses of a select into a new list (in the memory context
// and sub-pool) in `out`; null when the text has none or one of them is
// malformed (a missing NAME or TYPE, an unknown type, a name of more than 40
// characters).  Answers 0.
int32_t rfSelectReadArgs(
    const WCHAR* select, MemContext* context, MemSubPool* subPool, RFSelectArgList** out);
void rfSelectFreeArgs(MemContext* context, RFSelectArgList* list);
