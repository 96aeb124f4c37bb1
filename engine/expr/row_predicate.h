#pragma once
// A boolean expression over the evaluated row, read without the evaluators:
// made only of AND, OR, NOT and comparisons of a stored column of the row
// itself with a constant (numbers with the six operators, a string column
// equal to a text), it becomes a list of tests, each naming the test to go
// on with when it holds and when it does not, that read the row's items
// directly.  Such tests answer only true or false, so AND, OR and NOT need
// no null.  The answer is what rfExprEvalBool answers for the row; an
// expression with anything else is not usable, and its callers evaluate it
// as before.  Loops that test every row of a buffer use it.

#include <cstdint>
#include <vector>

#include "engine/base/expr_node.h"

struct RFRowRecord;
struct RFTableRecord;

class RFRowPredicate {
public:
    RFRowPredicate(const RFExprNode* node, RFTableRecord* table);

    bool Usable() const { return !tests_.empty(); }
    // Whether the expression is true for the row (a row of the table's
    // primary buffer, whose item hooks are off).
    bool Test(RFRowRecord* row) const;

private:
    static constexpr int32_t kFalse = -1;
    static constexpr int32_t kTrue = -2;

    struct Leaf {
        bool text;        // a string column equal to a text, else a number comparison
        bool columnLeft;  // the column is the left operand
        int8_t family;    // <, <=, <>, =, >, >=: 0 to 5
        uint8_t type;     // the column's type
        int16_t column;   // 0: no such column (a null item)
        bool never;       // the constant is null: the comparison never holds
        double constant;
        const char16_t* textConstant;
        int32_t ifTrue, ifFalse;
    };

    int32_t add(
        const RFExprNode* node, RFTableRecord* table, int32_t ifTrue, int32_t ifFalse, int depth);

    std::vector<Leaf> tests_;
    int32_t entry_ = kFalse;
};
