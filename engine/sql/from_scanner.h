#pragma once
// The FROM scanner: the tables that the FROM clause of the outermost select
// names, with their owners, aliases and table hints, read with the shared
// lexical rules and the driver's extra words (requests 184 to 186).

#include <cstdint>

#include "engine/sql/sql_names.h"
#include "platform/base/types.h"

struct DBITransaction;
struct RFJoinRecord;
struct ShList;

inline constexpr int32_t RF_ALIAS_MAX = 128;

// One table of a FROM clause.
struct RFFromTable {
    WCHAR table[RF_NAME_PART_CHARS];
    WCHAR alias[RF_ALIAS_MAX + 1];
    WCHAR owner[RF_NAME_PART_CHARS];
    int32_t joined;
    int32_t holdlock;
    WCHAR database[RF_NAME_PART_CHARS];
};

// The error code and message of a FROM clause that cannot be read.
inline constexpr int32_t RF_FROM_SYNTAX_ERROR = 999;
inline constexpr uint32_t RF_MSG_FROM_SYNTAX = 480;

// With `tables`: a new list (in the block's memory context) of
// RFFromTable, one per table of the FROM clause of the outermost select
// (a derived table's own FROM clause read after the outer one), and
// `aliasFlag` set when a table has an alias.  Without it: a list of
// RFJoinRecord, one per ANSI outer join of the clause.  The list is also
// left in the block's result word.  A clause that cannot be read gives no
// list, message 480 in the block's error text and the error code 999.
void sqlScanFrom(DBITransaction* block, const WCHAR* text, ShList** tables, int32_t* aliasFlag);

// Frees a join record with its texts, all in the block's memory context,
// and a list of them.
void freeJoinRecord(DBITransaction* block, RFJoinRecord* record);
void sqlFreeJoinList(DBITransaction* block, ShList* list);
