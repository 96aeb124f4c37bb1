// The compiler's token stream over the source lexer.

#include "engine/expr/expr_tokens.h"

#include <cstring>
#include <new>

RFExprTokens::RFExprTokens(MemContext* context, MemSubPool* subPool, const char16_t* text)
    : context_(context), subPool_(subPool), lexer_(rfLexCreate(context, subPool, text ? text : u""))
{
    if (!lexer_)
        throw std::bad_alloc();
}

RFExprTokens::~RFExprTokens() { rfLexFree(lexer_); }

bool RFExprTokens::get(int16_t kind, std::u16string& text)
{
    RFToken* token = rfLexGetToken(lexer_, kind);
    if (!token)
        return false;
    text.assign(token->text());
    rfTokenRelease(context_, token);
    return true;
}

bool RFExprTokens::get(int16_t kind) { return rfLexSkipToken(lexer_, kind) != 0; }

const char16_t* RFExprTokens::peekText(int16_t kind)
{
    if (rfLexPeekKind(lexer_) != kind || lexer_->pushTop < 0)
        return nullptr;
    return lexer_->pushed[lexer_->pushTop].token->text();
}

void RFExprTokens::pushBack(int16_t kind, const std::u16string& text)
{
    const size_t bytes = sizeof(RFToken) + (text.size() + 1) * sizeof(WCHAR);
    auto* token = static_cast<RFToken*>(memAlloc(context_, bytes, subPool_));
    if (!token)
        throw std::bad_alloc();
    token->count = 1;
    std::memcpy(token->text(), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    rfLexPushBack(lexer_, token, kind);
}
