#pragma once
// RFLexer: turns a wide text into tokens for every reader of text in the
// engine (the source parser and its clause parsers, Describe and Modify
// requests, expressions, page ranges, posted web contexts).  The text is read
// in place and must outlive the lexer; the lexer and its tokens live in the
// memory context and sub-pool given at creation.

#include <cstdint>

#include "platform/base/types.h"
#include "runtime/memory/mem_context.h"

// A reference-counted token: a 32-bit count, then the zero-terminated text.
struct RFToken {
    int32_t count;
    WCHAR* text() { return reinterpret_cast<WCHAR*>(this + 1); }
    const WCHAR* text() const { return reinterpret_cast<const WCHAR*>(this + 1); }
};

// Token kinds shared by every parser.
enum : int16_t {
    TK_NAME = 0,
    TK_OPERATOR = 1,
    TK_BACKQUOTE = 2,
    TK_INTEGER = 3,
    TK_REAL = 4,
    TK_DECIMAL = 5,
    TK_STRING = 6,
    TK_DOT = 7,
    TK_COLON = 8,
    TK_LPAREN = 9,
    TK_RPAREN = 10,
    TK_END = 12,
    TK_LBRACE = 13,
    TK_RBRACE = 14,
    TK_NUMBERREF = 15,
    TK_DATE = 16,
    TK_TIME = 17,
    TK_DATETIME = 18,
    TK_ERROR = 19,
    TK_REST = 20,
};

struct RFPushedToken {
    RFToken* token;
    int16_t kind;
};

struct RFLexSource {
    const WCHAR* position;
    WCHAR* block;  // freed when the source ends; none for source 0
    uint16_t column;
    uint16_t line;
    WCHAR* name;  // none for source 0
};

inline constexpr int kLexSourceDepth = 5;
inline constexpr int kLexSpareTokens = 8;
inline constexpr int32_t kLexInlineChars = 255;
inline constexpr int32_t kLexInlinePushed = 5;

struct RFLexer {
    MemContext* context;
    MemSubPool* subPool;
    WCHAR* buffer;  // the token being scanned, always zero-terminated
    int32_t capacity;
    int32_t pushTop;  // -1 when nothing is pushed back
    int32_t depth;
    int32_t length;
    WCHAR current;
    WCHAR next;
    int32_t datesAllowed;
    // Pushed-back tokens.  The stack grows as needed, so no token is lost
    // however many a caller pushes back.
    RFPushedToken* pushed;
    int32_t pushedCapacity;
    RFLexSource sources[kLexSourceDepth];
    // Token blocks given back through rfLexRecycle, reused by the next
    // tokens, so that reading a text allocates only for its longest tokens.
    RFToken* spare[kLexSpareTokens];
    int32_t spareCount;
    // The first scan buffer and pushed-token stack live in the lexer's own
    // block; they move to blocks of their own when they grow.
    WCHAR inlineBuffer[kLexInlineChars];
    RFPushedToken inlinePushed[kLexInlinePushed];
};

RFLexer* rfLexCreate(MemContext* context, MemSubPool* subPool, const WCHAR* text);
void rfLexFree(RFLexer* lexer);
// Starts the lexer again at the beginning of another text, as a new lexer
// would; tokens still pushed back are released.
void rfLexReset(RFLexer* lexer, const WCHAR* text);
// The next token when it is of `kind` (the caller then owns it), else null
// and the token stays for the next question.  Kind TK_REST answers the rest
// of the input as one token.
RFToken* rfLexGetToken(RFLexer* lexer, int16_t kind);
// Drops the next token when it is of `kind` (-1 matches any): 1, else 0.
int rfLexSkipToken(RFLexer* lexer, int16_t kind);
// Pushes a token taken earlier back; the next question sees it first.
void rfLexPushBack(RFLexer* lexer, RFToken* token, int16_t kind);
// The kind of the next token, without taking it.
int16_t rfLexPeekKind(RFLexer* lexer);
uint16_t rfLexLine(const RFLexer* lexer);
uint16_t rfLexColumn(const RFLexer* lexer);

// A new token of the text, with one reference, as the lexer makes them.
RFToken* rfLexNewToken(RFLexer* lexer, const WCHAR* text, int32_t length);
// Releases a token of the lexer (made by it or by rfLexNewToken) while the
// lexer lives: at a count of 0 the block is kept for the lexer's next token
// (or freed).
void rfLexRecycle(RFLexer* lexer, RFToken* token);

// Releases a token taken from a lexer of `context`: the count drops and the
// block is freed at 0.  Null is ignored.
void rfTokenRelease(MemContext* context, RFToken* token);
