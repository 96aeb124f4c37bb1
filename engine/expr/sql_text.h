#pragma once
// SQL texts around report data: retrieval arguments replaced by placeholder
// literals, and the query mode's criteria and sort order merged into a
// select, plain or graphic ("VXSELECT(").  Results are new texts in the
// memory context, grown as needed; null on failure.

#include <cstdint>

struct MemContext;

// An argument of the text: its name and its argument type code (1 to 12).
struct RFSqlArgument {
    const char16_t* name;
    int16_t type;
};

// Replaces every ":name" outside quoted literals by a placeholder literal of
// the named argument's type.  Null when a name is not in the list (or there
// is no list); `unused` then receives -2, else the index of the first
// argument the text does not use, or -1 when it uses every one.  A "TOP 0"
// after SELECT becomes "TOP 1".
char16_t* rfSqlSubstituteArgs(MemContext* memory, const char16_t* sql,
    const RFSqlArgument* arguments, int32_t count, int32_t* unused);
void rfSqlSubstituteArgsFree(MemContext* memory, char16_t* text);

// The select with the sort text as its order.  Null when the sort text
// could end the statement or escape its clause (an unclosed quote or
// parenthesis, a ";" or a comment outside quotes).
char16_t* rfSqlAddOrder(MemContext* memory, const char16_t* select, const char16_t* sort);
// The select with the criteria added to its conditions; in plain SQL the
// criteria are put in parentheses so that they only narrow the rows.  Null
// for criteria refused as above.
char16_t* rfSqlAddWhere(MemContext* memory, const char16_t* select, const char16_t* criteria);

// From just after "=", the position after the parenthesis that closes the
// first one opened, with single-quoted text opaque; null when not closed.
const char16_t* rfSkipParenthesised(const char16_t* text);
