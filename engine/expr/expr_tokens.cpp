// The compiler's token stream over the source lexer.

#include "engine/expr/expr_tokens.h"

#include <cstring>
#include <new>

#include "engine/expr/expr_symbols.h"

// Lends the lexer that the symbols keep to one token stream at a time. The constructor takes it
// out of the symbols and the destructor puts it back, so a stream opened meanwhile finds null and
// makes its own; a lexer of another context is replaced.
RFExprTokens::RFExprTokens(RFExprSymbols* symbols, const char16_t* text) : symbols_(symbols)
{
    if (!text)
        text = u"";
    lexer_ = symbols->lexer;
    symbols->lexer = nullptr;
    if (lexer_ && lexer_->context == symbols->context)
        rfLexReset(lexer_, text);
    else {
        rfLexFree(lexer_);
        lexer_ = rfLexCreate(symbols->context, nullptr, text);
    }
    if (!lexer_)
        throw std::bad_alloc();
}

RFExprTokens::~RFExprTokens()
{
    // An inner stream has already left its lexer there, and there is room for one, so this one is
    // freed.
    if (symbols_->lexer)
        rfLexFree(lexer_);
    else
        symbols_->lexer = lexer_;
}

bool RFExprTokens::get(int16_t kind, std::u16string& text)
{
    RFToken* token = rfLexGetToken(lexer_, kind);
    if (!token)
        return false;
    text.assign(token->text());
    rfLexRecycle(lexer_, token);
    return true;
}

bool RFExprTokens::get(int16_t kind) { return rfLexSkipToken(lexer_, kind) != 0; }

const char16_t* RFExprTokens::peekText(int16_t kind)
{
    // A peeked token lies on top of the lexer's push-back stack, from where its text is read.
    if (rfLexPeekKind(lexer_) != kind || lexer_->pushTop < 0)
        return nullptr;
    return lexer_->pushed[lexer_->pushTop].token->text();
}

void RFExprTokens::pushBack(int16_t kind, const std::u16string& text)
{
    RFToken* token = rfLexNewToken(lexer_, text.c_str(), static_cast<int32_t>(text.size()));
    if (!token)
        throw std::bad_alloc();
    rfLexPushBack(lexer_, token, kind);
}
