#pragma once
// The keywords of the graphic select syntax: a parenthesised keyword form
// that begins with VXSELECT.  Each table is sorted by name and searched
// without regard to case (rfKeywordSearch); a word not in its table is a
// syntax error.

#include <cstdint>

#include "engine/base/keyword_table.h"

// Clauses after the select.
enum RFStatementClause : int16_t { RF_STMT_ARG = 0, RF_STMT_ORDER = 1, RF_STMT_UNION = 2 };
// Clauses of a select.
enum RFSelectClause : int16_t {
    RF_SEL_COLUMN = 0,
    RF_SEL_COMPUTE = 1,
    RF_SEL_DISTINCT = 2,
    RF_SEL_GROUP = 3,
    RF_SEL_HAVING = 4,
    RF_SEL_JOIN = 5,
    RF_SEL_TABLE = 6,
    RF_SEL_WHERE = 7,
    RF_SEL_VERSION = 8,
};
// Items of the clauses (ids of each clause's own table).
enum RFSelectItem : int16_t {
    RF_ITEM_NAME = 0,  // COLUMN, COMPUTE, TABLE, ORDER, ARG
    RF_GROUP_ALL = 0,
    RF_GROUP_NAME = 1,
    RF_HAVING_EXP1 = 0,
    RF_HAVING_EXP2 = 1,
    RF_HAVING_LOGIC = 2,
    RF_HAVING_OP = 3,
    RF_JOIN_LEFT = 0,
    RF_JOIN_RIGHT = 1,
    RF_JOIN_OP = 2,
    RF_JOIN_OUTER1 = 3,
    RF_JOIN_OUTER2 = 4,
    RF_ORDER_ASC = 1,
    RF_TABLE_ALIAS = 1,
    RF_TABLE_HOLDLOCK = 2,
    RF_ARG_TYPE = 1,
    RF_WHERE_EXP1 = 0,
    RF_WHERE_EXP2 = 1,
    RF_WHERE_OP = 2,
    RF_WHERE_LOGIC = 3,
    RF_WHERE_NEST = 4,
};

struct RFKeywordTable {
    const RFKeywordEntry* entries;
    int32_t count;
    int16_t search(const WCHAR* word) const { return rfKeywordSearch(word, entries, count); }
};

extern const RFKeywordTable kRFStatementClauses;
extern const RFKeywordTable kRFSelectWords;  // VXSELECT
extern const RFKeywordTable kRFSelectClauses;
extern const RFKeywordTable kRFNameItems;  // COLUMN and COMPUTE
extern const RFKeywordTable kRFGroupItems;
extern const RFKeywordTable kRFHavingItems;
extern const RFKeywordTable kRFJoinItems;
extern const RFKeywordTable kRFOrderItems;
extern const RFKeywordTable kRFTableItems;
extern const RFKeywordTable kRFArgItems;
extern const RFKeywordTable kRFWhereItems;
extern const RFKeywordTable kRFTruthValues;
extern const RFKeywordTable kRFArgumentTypes;  // type code - 1 by keyword
