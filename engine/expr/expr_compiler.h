#pragma once
// The compile context of one compile: the tokenizer, the operator and
// operand stacks that nested expressions share frame by frame, and the first
// error recorded.

#include <cstdint>

#include "engine/expr/expr_node.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/value_cell.h"

struct RFLexer;

// The deepest nesting of parentheses, arguments and operands the compiler
// follows; deeper text fails with "Expression is not valid.".
inline constexpr int32_t RF_EXPR_MAX_NESTING = 200;

struct RFExprCompiler {
    MemContext* context = nullptr;
    MemSubPool* subPool = nullptr;
    RFLexer* lexer = nullptr;
    RFExprNode** operators = nullptr;
    RFExprNode** operands = nullptr;
    int32_t operatorTop = -1, operatorBase = 0, operatorCapacity = 0;
    int32_t operandTop = -1, operandBase = 0, operandCapacity = 0;
    char16_t* error = nullptr;  // the first message recorded
    bool errorRecorded = false;
    RFExprSymbols* symbols = nullptr;
    void* host = nullptr;
    int32_t nesting = 0;

    explicit RFExprCompiler(RFExprSymbols* symbols);
    ~RFExprCompiler();
    RFExprCompiler(const RFExprCompiler&) = delete;
    RFExprCompiler& operator=(const RFExprCompiler&) = delete;

    bool failed() const { return errorRecorded; }
    const char16_t* errorText() const { return error ? error : u""; }
    // Records the message unless one is recorded already.
    void setError(int32_t message);

    // Compiles a whole text: one expression and the end of the input.  Null
    // when nothing compiled (with or without an error).
    RFExprNode* compileText(const char16_t* text);
};

// Records the message unless one is recorded already.
void rfExprSetError(RFExprCompiler* compiler, int32_t message);

// The expression list of kind 182 over symbols->sourceText.
RFValueCell* rfExprCompileList(RFExprSymbols* symbols, char16_t* error);
