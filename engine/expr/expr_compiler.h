#pragma once
// The compile context of one compile: the token stream, the operator and
// operand stacks that nested expressions share frame by frame, and the first
// error recorded.  Every block a compile allocates is listed until the
// compile ends, so that a failing compile frees all of them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/expr_node.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tokens.h"

// The deepest nesting of parentheses, arguments and operands the compiler
// follows; deeper text fails with "Expression is not valid.".
inline constexpr int32_t RF_EXPR_MAX_NESTING = 1024;

struct RFExprCompiler {
    MemContext* context = nullptr;
    MemSubPool* subPool = nullptr;
    RFExprTokens* tokens = nullptr;
    std::vector<RFExprNode*> operators;
    std::vector<RFExprNode*> operands;
    size_t operatorBase = 0, operandBase = 0;  // the current frame
    char16_t* error = nullptr;                 // the first message recorded
    bool errorRecorded = false;
    RFExprSymbols* symbols = nullptr;
    void* host = nullptr;
    int32_t nesting = 0;
    std::vector<void*> blocks;         // string values made by this compile
    RFExprNodeBlock* nodes = nullptr;  // blocks of the nodes made, newest first

    explicit RFExprCompiler(RFExprSymbols* symbols);
    ~RFExprCompiler();
    RFExprCompiler(const RFExprCompiler&) = delete;
    RFExprCompiler& operator=(const RFExprCompiler&) = delete;

    bool failed() const { return errorRecorded; }
    const char16_t* errorText() const { return error ? error : u""; }
    // Records the message unless one is recorded already.
    void setError(int32_t message);

    // Compiles a whole text: one expression and the end of the input.  Null
    // when nothing compiled (with or without an error); the blocks of a
    // compile that gives null are freed.
    RFExprNode* compileText(const char16_t* text);

    // Zero-filled room for nodes, their texts and arrays in the node blocks.
    void* alloc(size_t size);
    template <typename T>
    T* node(int16_t kind)
    {
        T* n = new (alloc(sizeof(T))) T{};
        n->kind = kind;
        n->inBlock = 1;
        return n;
    }
    // A node followed by its array of nodes, which `array` is set to.
    template <typename T>
    T* nodeWithArray(int16_t kind, const std::vector<RFExprNode*>& items, RFExprNode**& array)
    {
        T* n = new (alloc(sizeof(T) + items.size() * sizeof(RFExprNode*))) T{};
        n->kind = kind;
        n->inBlock = 1;
        array = rfExprTail<RFExprNode*>(n);
        std::copy(items.begin(), items.end(), array);
        return n;
    }
    char16_t* text(const std::u16string& text);
    RFExprString* string(const std::u16string& text);
    // Hands the node blocks of the compiles so far to the caller.
    RFExprNodeBlock* takeNodes()
    {
        RFExprNodeBlock* taken = nodes;
        nodes = nullptr;
        return taken;
    }
};

// Ordinal comparison with ASCII letters folded to upper case (the order of
// the operator and function tables).
int rfExprCompareNoCase(const char16_t* a, const char16_t* b);
// The entry of a table sorted in that order whose `name` member is the word,
// by binary search; null when there is none.
template <typename Entry>
const Entry* rfExprFindNoCase(
    const Entry* table, size_t count, const char16_t* word, const char16_t* const Entry::*name)
{
    size_t lo = 0, hi = count;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int r = rfExprCompareNoCase(word, table[mid].*name);
        if (r == 0)
            return &table[mid];
        if (r < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}
// Records the message unless one is recorded already.
void rfExprSetError(RFExprCompiler* compiler, int32_t message);
// One expression of the token stream, or null (with or without an error).
RFExprNode* rfExprParse(RFExprCompiler* compiler);
// With `comma` set requires a "," first ("Comma missing."), then parses one
// expression of the value type; a number accepts a decimal unless
// `numberOnly` is set.  Null with the type's message when it differs.
RFExprNode* rfExprParseTypedArg(
    RFExprCompiler* compiler, int16_t type, bool comma, bool numberOnly = false);
// Takes the next token of the kind when its text is the word (any case).
bool rfExprTakeWord(RFExprCompiler* compiler, const char16_t* word, int16_t kind = TK_NAME);
// A column reference at the next token, or null with the tokens left as
// they were (or an error recorded).
RFExprNode* rfExprParseColumnRef(RFExprCompiler* compiler);

// Built-in function calls and host calls (expr_functions.cpp): the call of
// the function named `name` (already taken; "(" is next).
RFExprNode* rfExprParseCall(RFExprCompiler* compiler, const std::u16string& name);
// The call of a function the host supplies, named `name` (already taken):
// its arguments, then the host's resolver decides the node's kind.  Null
// without "(" (the name is pushed back), and without an error when there
// is no resolver or it does not know the function.
RFExprNode* rfExprHostCall(RFExprCompiler* compiler, const std::u16string& name);
// The scope of an aggregate: RF_SCOPE_ALL without "for", RF_SCOPE_PAGE,
// RF_SCOPE_OBJECT (also for "crosstab", which sets `crosstab`), a group
// level from 0, or RF_SCOPE_ERROR with the error recorded.
int16_t rfExprParseScope(RFExprCompiler* compiler, bool& crosstab);
// The distinct list of an aggregate, or null; `valid` says whether the
// suffix was valid.
RFExprDistinct* rfExprParseDistinct(RFExprCompiler* compiler, bool& valid);

// The texts between the commas that stand outside parentheses and quotes,
// without surrounding blanks.
std::vector<std::u16string> rfExprSplitList(const char16_t* text);
// The cell kind that holds a value of the type (a date one of datetime
// kind), or -1 for a type no cell holds.
int16_t rfExprCellKindOf(int16_t type);
// The column type code of a value type (the compile's result column type):
// number 2, time 5, date 3, decimal 10, any other 1.
uint8_t rfExprColumnTypeOf(int16_t type);

// The expression list of kind 182 over symbols->sourceText.
RFValueCell* rfExprCompileList(RFExprSymbols* symbols, char16_t* error);
