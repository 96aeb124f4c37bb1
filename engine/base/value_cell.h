#pragma once
// Value cells: the typed value of one attribute and the root node of its
// expression.  A cell holds the attribute's text as written, its compiled
// expression (none for a constant), a default value, the value last computed
// and a flag that says whether that value must be computed again.  One
// native record serves every cell kind; the fields a kind does not use stay
// zero.

#include "engine/base/expr_node.h"
#include "runtime/format/compiled_format.h"

// Bit of `marks`: the cell was made empty by the definition model.
inline constexpr uint8_t RF_CELL_MADE_EMPTY = 0x80;

// The kinds of cell the definition model compiles attribute texts into.
inline constexpr int16_t RF_KIND_BOOLEAN = RFK_CELL_BOOLEAN;
inline constexpr int16_t RF_KIND_REAL = RFK_CELL_REAL;
inline constexpr int16_t RF_KIND_NUMBER = RFK_CELL_LONG;
inline constexpr int16_t RF_KIND_STRING = RFK_CELL_STRING;
inline constexpr int16_t RF_KIND_POINTER = RFK_CELL_POINTER;
inline constexpr int16_t RF_KIND_ANY = RFK_CELL_ANY;

// Unit selectors of number cells (kind 36).
inline constexpr int16_t RF_UNIT_NONE = 0;
inline constexpr int16_t RF_UNIT_X = 1;
inline constexpr int16_t RF_UNIT_Y = 2;

// The largest double marks a null number, in cells, aggregates and the
// evaluators' results.
inline constexpr double RF_NULL_NUMBER = 1.7976931348623157e308;

struct RFValueCell : RFExprNode {
    uint8_t marks;
    char16_t* source;        // owned: the text as written (default, tab and expression)
    RFExprNode* expression;  // owned; null for a constant
    RFExprNodeBlock* nodes;  // owned: the blocks the compile made the expression's nodes in
    int16_t evaluateAgain;   // 1: the next read evaluates
    // Number of owners beyond the first (value interning shares constant
    // cells of kinds 36, 37, 38 and 43); rfExprFree drops one of them.
    int16_t shared;

    int16_t boolValue, boolDefault;          // 34: 0 or 1
    double realValue, realDefault;           // 35
    int32_t longValue, longDefault;          // 36
    int16_t unit;                            // 36: RF_UNIT_*
    char16_t* text;                          // owned: 37 and 43 cached text; 42 the text slot
    char16_t* textDefault;                   // owned: 37, 38, 43 default text
    CompiledFormat* format;                  // owned: 38 the format of the last evaluation
    uint8_t valueType;                       // 38: column type code of the formatted values
    ShDateTime dateValue, dateDefault;       // 39, 40, 41
    ShDecimal decimalValue, decimalDefault;  // 299
    void* cursorEntry;                       // 43: entry of the report's cursor list, not owned

    uint16_t count;          // 182: element count
    RFValueCell** elements;  // 182: element cells after the cell, owned
};

// The null date-time: no date and no time.
ShDateTime rfNullDateTime();
// The null decimal.
ShDecimal rfNullDecimal();
