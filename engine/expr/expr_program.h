#pragma once
// An expression compiled once into a list of typed steps over registers, for
// loops that evaluate one expression for many rows of one table.  Each
// column the expression reads is read once per row, before the steps run;
// constants and operators over constants are folded when the program is
// made; numbers, booleans, texts and dates live in registers of their own
// type, and a text that a step makes is written into the step's buffer,
// which lives as long as the program, instead of a string of its own.
//
// The steps cover the common forms: number, date and text columns,
// constants, the four arithmetic operators and ^, negation, the number
// comparisons, AND, OR, NOT, if(), len(), upper(), lower(), wordcap(),
// string(date, format) and concatenation of texts.  Any other node is
// evaluated by the evaluators as a step of its own, skipped where the
// evaluators would not have evaluated it, so every answer is the
// evaluators' answer.  A context that the program was not made for (another
// table, item hooks, no report) is evaluated by the evaluators.
//
// A number expression of steps without jumps, texts or evaluators' steps is
// also run over many rows at once (Numbers): each step works through a
// block of rows before the next one runs, so that the choice of the step is
// made once a block instead of once a row.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/expr/expr_eval.h"

class RFExprProgram {
public:
    // The program of `node` for evaluations over the table of `context`.
    RFExprProgram(const RFExprNode* node, const RFEvalContext* context);
    ~RFExprProgram();
    RFExprProgram(const RFExprProgram&) = delete;
    RFExprProgram& operator=(const RFExprProgram&) = delete;

    // Whether steps were made; without them every evaluation is the
    // evaluators' own.
    bool Compiled() const { return compiled_; }

    // What rfExprEvalNumber, rfExprEvalBool, rfExprEvalString (one reference
    // for the caller) and rfExprEvalDateTime answer for the node at the
    // context's row.
    long double Number(const RFEvalContext* context);
    int16_t Bool(const RFEvalContext* context);
    RFExprString* String(const RFEvalContext* context);
    ShDateTime DateTime(const RFEvalContext* context);

    // Whether Numbers() runs the steps over blocks of rows (else it
    // evaluates row by row).
    bool RunsOverBlocks() const { return blockable_; }

    // What Number() answers, as a double, for the `count` rows from `first`
    // on (the context's row is not used), into `out`.
    void Numbers(const RFEvalContext* context, int32_t first, int32_t count, double* out);

private:
    friend class RFExprProgramBuilder;

    // A text register: the text (null for the null string) and its length;
    // `value` is the counted string the text lies in when it has one.
    struct Text {
        const char16_t* text;
        size_t length;
        RFExprString* value;
    };

    enum class Op : uint8_t;
    struct Step {
        Op op;
        int16_t kind;      // the node's kind where the step needs it
        int32_t target;    // the register written, or the step jumped to
        int32_t a, b;      // operand registers
        const void* node;  // the node a tree step evaluates, or a step's constant
        int32_t c;         // the condition register of a choice without a jump
    };

    bool runnable(const RFEvalContext* context) const;
    void run(const RFEvalContext* context);
    void releaseHeld(const RFEvalContext* context);
    bool blockable() const;
    void prepareBlocks();
    template <typename F>
    void withValues(int32_t reg, F f) const;
    template <typename F>
    void withValues(int32_t a, int32_t b, F f) const;
    void runBlock(int32_t first, int32_t count, double* out);

    const RFExprNode* node_;
    RFTableRecord* table_;
    bool compiled_ = false;
    int16_t rootType_ = 0;
    int32_t root_ = 0;

    // The items read once per row: the row offset and column of each.
    struct ItemRead {
        int16_t rowOffset;
        int16_t column;
    };
    std::vector<ItemRead> itemReads_;
    std::vector<const void*> items_;

    std::vector<Step> steps_;
    std::vector<int32_t> operandLists_;  // operands of concatenations
    std::vector<long double> numbers_;
    std::vector<int16_t> bools_;
    std::vector<Text> texts_;
    std::vector<ShDateTime> dates_;
    std::vector<std::u16string> buffers_;  // by text register, for the steps that write text
    std::vector<RFExprString*> held_;      // strings of tree steps, released after a run

    // The registers of a run over a block of rows, kBlock values each, and
    // where each number register keeps its values.
    enum : uint8_t { kConstant, kDouble, kExtended };
    bool blockable_ = false;
    std::vector<uint8_t> blockForms_;
    std::vector<const void*> blockItems_;
    std::vector<long double> blockNumbers_;
    std::vector<double> blockDoubles_;
    std::vector<int16_t> blockBools_;
};
