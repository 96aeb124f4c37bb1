#pragma once
// The token stream of one expression text, as the compiler reads it, over
// the source lexer: the next token is taken only when it is of the kind
// asked for, and tokens the compiler does not use are pushed back.

#include <cstdint>
#include <string>

#include "engine/base/lexer.h"

struct RFExprSymbols;

class RFExprTokens {
public:
    // Reads the text with the lexer the symbols keep between compiles (one
    // of its own while another compile of the symbols uses that one).
    RFExprTokens(RFExprSymbols* symbols, const char16_t* text);
    ~RFExprTokens();
    RFExprTokens(const RFExprTokens&) = delete;
    RFExprTokens& operator=(const RFExprTokens&) = delete;

    // Takes the next token when it is of `kind` (its text in `text`);
    // otherwise false and the token stays next.
    bool get(int16_t kind, std::u16string& text);
    bool get(int16_t kind);
    // Puts a taken token back; the last one put back is seen first.
    void pushBack(int16_t kind, const std::u16string& text);
    // The kind of the next token.
    int16_t peekKind() { return rfLexPeekKind(lexer_); }
    // The text of the next token when it is of `kind`, else null; the token
    // stays next.
    const char16_t* peekText(int16_t kind);

private:
    RFExprSymbols* symbols_;
    RFLexer* lexer_;
};
