#pragma once
// Sort keys: key lists parsed from a sort text ("a desc, b"), the
// key of one column, and the comparison of two rows by one key.

#include <cstdint>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_eval.h"

struct RFExprSymbols;
struct RFRowRecord;
struct RFSortSpec;
struct RFTableRecord;

// Directions of a key.
inline constexpr uint8_t RF_SORT_ASCENDING = 0;
inline constexpr uint8_t RF_SORT_DESCENDING = 1;
inline constexpr uint8_t RF_SORT_ASCENDING_EXACT = 2;
inline constexpr uint8_t RF_SORT_DESCENDING_EXACT = 3;

// Parses symbols->sourceText into a key list in the symbols' memory: keys
// separated by commas, each an expression that may be followed by a
// direction word.  When an expression cannot be parsed the list made so far
// is returned, or null when `allow` is 0 (so with `allow` 0 only a text
// that parses whole gives a list).  A key of a type that cannot be sorted (a picture)
// records 14029 in `error` and ends the list.
RFSortSpec* rfParseSortSpec(RFExprSymbols* symbols, int16_t allow, char16_t* error = nullptr);
// Frees a key list made by rfParseSortSpec.
void rfSortSpecFree(MemContext* memory, RFSortSpec* spec);

// A key cell over one column, or null for a type without an order.
RFValueCell* rfExprColumnKey(RFExprSymbols* symbols, int16_t column);

struct RFRowCompareArgs {
    RFEvalContext* context;  // its report and table
    const RFValueCell* key;
    RFRowRecord* rowA;  // the rows' records, used when their indexes are not known
    RFRowRecord* rowB;
    int32_t* nullSeen;  // set to 1 when a null took part; may be null
    int32_t exact;      // strings in code-unit order
    // Indexes of the two rows in the primary buffer, or -1.  A key is
    // evaluated at the row's own place when known, so relative row
    // references read its real neighbours.
    int32_t indexA = -1;
    int32_t indexB = -1;
};

// -1, 0 or 1 for the two rows by the key (ascending; the caller applies the
// direction).
int16_t rfExprCompareRows(const RFRowCompareArgs* args);

// Compares the items of one column of two rows by the column's type code
// (strings 1 and 6 by the locale's order, or in code-unit order when
// `exact`), reading them through the table's item hooks when it has them.
// Other type codes compare as equal.
int16_t rfCompareColumnItems(RFTableRecord* table, RFRowRecord* rowA, RFRowRecord* rowB,
    int32_t column, uint8_t type, bool exact, int32_t* nullSeen = nullptr);

// Compares two items of one type code as they are stored in a row, by the
// rules of rfCompareColumnItems.
int16_t rfCompareTypedItems(
    const void* x, const void* y, uint8_t type, bool exact, int32_t* nullSeen = nullptr);
