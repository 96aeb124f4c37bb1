/*
 * Reads single values and punctuation from the lexer for the compile and for Describe and Modify.
 * Each reader asks for one token kind, takes what it needs from the token's text and then gives
 * the token back to the lexer's context. Texts that outlive their token are copied first, into the
 * record's context. The number readers share digitsValue and the punctuation readers share
 * takeOperator, so both groups of callers follow the same rules.
 */
#include "engine/base/token_readers.h"

#include <cstring>

#include "engine/base/keyword_table.h"
#include "engine/base/report_record.h"
#include "platform/base/wide_string.h"

namespace {

MemContext* recordContext(RFParseContext* ctx)
{
    // Before a record exists, the copies go to the parse's own context instead.
    return ctx->record ? ctx->record->context : ctx->context;
}

void release(RFParseContext* ctx, RFToken* token) { rfTokenRelease(ctx->lexer->context, token); }

// Takes the operator `text` or leaves the next token in place.
int takeOperator(RFParseContext* ctx, const WCHAR* text)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_OPERATOR);
    if (!token)
        return 0;
    if (crt::wcscmp(token->text(), text) == 0) {
        release(ctx, token);
        return 1;
    }
    // An operator of another text goes back under the kind it was read with, so the caller can
    // still try a different one.
    rfLexPushBack(ctx->lexer, token, TK_OPERATOR);
    return 0;
}

// Parses decimal digits into a 32-bit value; false on overflow or no digits.
bool digitsValue(const WCHAR* text, int32_t* value)
{
    if (!*text)
        return false;
    int64_t v = 0;
    for (; *text; ++text) {
        if (*text < u'0' || *text > u'9')
            return false;
        v = v * 10 + (*text - u'0');
        // The limit is one above INT32_MAX so that the digits of -2147483648 pass. The check runs
        // after each digit, which also keeps v far from overflowing 64 bits.
        if (v > 0x80000000LL)
            return false;
    }
    *value = static_cast<int32_t>(v);
    return true;
}

bool integerToken(RFParseContext* ctx, bool negate, int32_t* value)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_INTEGER);
    if (!token)
        return false;
    int32_t v = 0;
    bool ok = digitsValue(token->text(), &v);
    // The digits are read from the token's own text, so it can be released only after the
    // conversion.
    release(ctx, token);
    if (!ok)
        return false;
    *value = negate ? static_cast<int32_t>(-static_cast<int64_t>(v)) : v;
    return true;
}

}  // namespace

WCHAR* rfRecordStrDup(RFParseContext* ctx, const WCHAR* text)
{
    if (!text)
        return nullptr;
    size_t n = crt::wcslen(text);
    auto* copy =
        static_cast<WCHAR*>(memAlloc(recordContext(ctx), (n + 1) * sizeof(WCHAR), nullptr));
    if (copy)
        std::memcpy(copy, text, (n + 1) * sizeof(WCHAR));
    return copy;
}

void rfLowerInPlace(WCHAR* text)
{
    if (text)
        CharLowerW(text);
}

int rfParseLong(RFParseContext* ctx, int32_t* value)
{
    // For "(-5)" the parenthesis is noted, "-" sets negate, 5 is read and stored as -5, and the
    // closing parenthesis is skipped. Operators other than "-" are taken without effect.
    bool paren = rfLexSkipToken(ctx->lexer, TK_LPAREN) != 0;
    bool negate = false;
    if (RFToken* op = rfLexGetToken(ctx->lexer, TK_OPERATOR)) {
        negate = crt::wcscmp(op->text(), u"-") == 0;
        release(ctx, op);
    }
    if (!integerToken(ctx, negate, value))
        return 1;
    // The result of the skip is not looked at: a missing ")" does not make the number fail.
    if (paren)
        rfLexSkipToken(ctx->lexer, TK_RPAREN);
    return 0;
}

WCHAR* rfParseString(RFParseContext* ctx)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_STRING);
    if (!token)
        return nullptr;
    WCHAR* copy = rfRecordStrDup(ctx, token->text());
    release(ctx, token);
    return copy;
}

int16_t rfParseBoolean(RFParseContext* ctx, int* error)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token) {
        *error = 1;
        return 0;
    }
    // The search answers the id of the matching truth word, and a negative number when none
    // matches.
    int16_t value = rfKeywordSearch(token->text(), kRFTruthWords, 4);
    release(ctx, token);
    if (value < 0) {
        *error = 1;
        return 0;
    }
    return value;
}

WCHAR* rfParseName(RFParseContext* ctx, int* error)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token) {
        *error = 1;
        return nullptr;
    }
    WCHAR* copy = rfRecordStrDup(ctx, token->text());
    release(ctx, token);
    // The copy is null when memory runs out, which rfLowerInPlace accepts.
    rfLowerInPlace(copy);
    return copy;
}

int rfParseEquals(RFParseContext* ctx) { return takeOperator(ctx, u"="); }

int rfParseComma(RFParseContext* ctx) { return takeOperator(ctx, u","); }

void rfParseOptionalComma(RFParseContext* ctx) { takeOperator(ctx, u","); }

int rfReadUnsigned(RFParseContext* ctx, int32_t* value)
{
    return integerToken(ctx, false, value) ? 0 : 1;
}

WCHAR* rfReadString(RFParseContext* ctx) { return rfParseString(ctx); }

int rfReadNumberInString(RFParseContext* ctx, int32_t* value)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_STRING);
    if (!token)
        return 0;
    const WCHAR* text = token->text();
    bool negate = false;
    // The sign is stepped over by hand because the whole string is one token: "-12" leaves "12"
    // for digitsValue and gives -12. An empty string or a lone sign has no digits and answers 0.
    if (*text == u'+' || *text == u'-') {
        negate = *text == u'-';
        ++text;
    }
    int32_t v = 0;
    bool ok = digitsValue(text, &v);
    release(ctx, token);
    if (!ok)
        return 0;
    *value = negate ? static_cast<int32_t>(-static_cast<int64_t>(v)) : v;
    return 1;
}

int rfReadEquals(RFParseContext* ctx) { return takeOperator(ctx, u"="); }

int rfReadOperator(RFParseContext* ctx, const WCHAR* text) { return takeOperator(ctx, text); }
