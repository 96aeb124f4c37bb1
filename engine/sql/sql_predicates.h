#pragma once
// The predicates of a WHERE or HAVING clause: the clause split at the
// connectors and and or of its outermost level, each predicate split at its
// comparison operator.  A driver that parses WHERE clauses itself
// (request 238) answers instead.

#include <cstdint>

#include "platform/base/types.h"

struct DBITransaction;
struct ShList;

inline constexpr int32_t RF_PREDICATES_WHERE = 3;
inline constexpr int32_t RF_PREDICATES_HAVING = 4;

// One predicate, its texts trimmed and kept in the record's own block: the
// connector before it ("and", "or"; empty for the first), the expression,
// the comparison operator as the operator table writes it (empty when the
// predicate has none) and the value.
struct RFSqlPredicate {
    const WCHAR* connector;
    const WCHAR* expression;
    const WCHAR* op;
    const WCHAR* value;
};

// Splits the WHERE (kind 3) or HAVING (kind 4) clause of `text`, a select
// or the clause alone (with or without its keyword).  A predicate with
// exists or not exists ends the list.  Answers 0 with a list of
// RFSqlPredicate in the block's memory context (null when the select has no
// such clause) and its count.  For a WHERE clause the driver is asked
// first: when it has parsed the text, the answer is 1 and the list and the
// count are the driver's (arguments 2 and 1), which stay the driver's.
int32_t sqlScanPredicates(
    DBITransaction* block, const WCHAR* text, int32_t kind, ShList** list, int32_t* count);
