// The compile context.

#include "engine/expr/expr_compiler.h"

#include "engine/expr/expr_messages.h"
#include "runtime/memory/mem_context.h"

// Sets up the state of one compile from the symbols and keeps the first error it meets. The
// context, sub-pool and host are borrowed pointers, so the symbols must outlive the compiler.
RFExprCompiler::RFExprCompiler(RFExprSymbols* symbols)
    : context(symbols->context), subPool(symbols->subPool), symbols(symbols), host(symbols->host)
{
}

RFExprCompiler::~RFExprCompiler()
{
    if (operators)
        memFree(context, operators);
    if (operands)
        memFree(context, operands);
    if (error)
        memFree(context, error);
}

void RFExprCompiler::setError(int32_t message)
{
    // Later messages are dropped, so the caller sees the first cause and not errors that follow
    // from it.
    if (errorRecorded)
        return;
    errorRecorded = true;
    error = rfMessageText(context, subPool, message);
}

void rfExprSetError(RFExprCompiler* compiler, int32_t message) { compiler->setError(message); }

RFExprNode* RFExprCompiler::compileText(const char16_t*)
{
    // The expression parser comes with the tokenizer of the definition model.
    setError(RFMSG_NOT_VALID);
    return nullptr;
}

RFValueCell* rfExprCompileList(RFExprSymbols* symbols, char16_t* error)
{
    RFExprCompiler compiler(symbols);
    compiler.compileText(symbols->sourceText);
    if (error) {
        const char16_t* text = compiler.errorText();
        int32_t i = 0;
        // The text is copied out because it goes away with the local compiler; 255 characters
        // leave room for the terminator.
        for (; text[i] && i < 255; ++i)
            error[i] = text[i];
        error[i] = 0;
    }
    return nullptr;
}
