#pragma once
// Scanners of SQL select text.  The system does not parse SQL into a tree:
// where it must know something about a select (is there a union or a
// nested select, where does the WHERE clause go, which expression stands at
// position n of the select list), one of these walks the text with the
// shared lexical rules (sql_lexical.h) and answers that one question.  Each
// works on a transaction block: it leaves its answer there too, and
// allocates in the block's memory context and sub-pool.

#include <cstdint>

#include "platform/base/types.h"

struct DBITransaction;

// The first occurrence of `keyword` as a whole word outside literals,
// identifiers and comments: `found` 1 with its position (characters from
// the text's start) and length, also left in the block (the text in its
// statement word, the position in argument 2, the length in argument 1);
// `found` 0 otherwise.
void sqlFindKeyword(DBITransaction* block, const WCHAR* keyword, const WCHAR* text, int32_t* found,
    int32_t* position, int32_t* length);

// Where a WHERE clause must go: the where keyword when present; else the
// group keyword when having does not come before it; else having; else
// order; null when none occurs.  Also left in the block's result word.
const WCHAR* sqlFirstClause(DBITransaction* block, const WCHAR* text);

// The n-th item (from 1) of the select list, trimmed, as a new text in the
// block's memory (the alias of an expression item "expression as alias");
// null when there is no such item or an item before it is a star.  Also
// left in the block's result word.
WCHAR* sqlSelectListItem(DBITransaction* block, const WCHAR* text, int32_t n);

// `flag` 1 when the select (the text after its select word) gives one row
// per group rather than per row: the first word of its select list is avg,
// count, max, min or sum, or distinct, union or group by occurs outside
// literals and comments; 0 otherwise.
void sqlIsAggregateSelect(DBITransaction* block, const WCHAR* text, int32_t* flag);

// The position (characters from the text's start) of the words for xml
// outside literals and comments, or -1.
void sqlFindForXml(DBITransaction* block, const WCHAR* text, int32_t* position);
