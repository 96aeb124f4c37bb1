/*
 * Splits text into tokens one character at a time. Characters come through nextChar, gather in the
 * lexer's buffer and are judged by scan, which picks a scanner from the first character and
 * answers a kind; scanIfEmpty copies the buffer into a token and pushes it on a stack. Apart from
 * TK_REST, readers are answered from that stack, and new text is scanned only when it is empty, so
 * a token that is peeked at or pushed back comes before unread text. Blocks of short tokens given
 * back go into a spare list for reuse.
 */
#include "engine/base/lexer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/base/wide_string.h"
#include "runtime/values/date_time.h"

namespace {

constexpr int32_t kCapacityStep = 100;

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

bool isHexDigit(WCHAR c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The caller must have checked the digit, since whatever is not 0-9 or a-f is taken for A-F.
int hexValue(WCHAR c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return c - u'A' + 10;
}

// The system decides what a letter is, so accented letters can start names, while digits are 0 to
// 9 only.
bool isLetter(WCHAR c) { return IsCharAlphaW(c) != 0; }

bool isAlnum(WCHAR c) { return isLetter(c) || isDigit(c); }

// Moves one character on, leaving `position` at the character held in `next`. A finished inner
// source is freed and reading resumes in the one below it. At the end of source 0 nothing moves,
// so further calls keep answering 0.
void nextChar(RFLexer* lx)
{
    RFLexSource* src = &lx->sources[lx->depth];
    while (*src->position == 0) {
        if (lx->depth == 0) {
            lx->current = 0;
            lx->next = 0;
            return;
        }
        memFree(lx->context, src->block);
        memFree(lx->context, src->name);
        src->block = nullptr;
        src->name = nullptr;
        --lx->depth;
        src = &lx->sources[lx->depth];
    }
    ++src->column;
    lx->current = src->position[0];
    lx->next = src->position[1];
    ++src->position;
}

// A block grown from `block` (copied out of the lexer's own block the first
// time), or null.
void* grownBlock(RFLexer* lx, void* block, const void* inlineBlock, size_t used, size_t bytes)
{
    // The inline block is part of the lexer's own allocation and can't be reallocated; it is
    // copied the first time and left where it is.
    if (block != inlineBlock)
        return memRealloc(lx->context, block, bytes, lx->subPool);
    void* grown = memAlloc(lx->context, bytes, lx->subPool);
    if (grown)
        std::memcpy(grown, block, used);
    return grown;
}

void appendChar(RFLexer* lx, WCHAR c)
{
    // One place is kept for the closing zero: with the first capacity of 255, the block grows to
    // 355 once 254 characters are in it.
    if (lx->length >= lx->capacity - 1) {
        int32_t capacity = lx->capacity + kCapacityStep;
        auto* grown = static_cast<WCHAR*>(grownBlock(lx, lx->buffer, lx->inlineBuffer,
            static_cast<size_t>(lx->capacity) * sizeof(WCHAR),
            static_cast<size_t>(capacity) * sizeof(WCHAR)));
        if (!grown)
            return;  // out of memory: the character is dropped
        lx->buffer = grown;
        lx->capacity = capacity;
    }
    lx->buffer[lx->length++] = c;
    lx->buffer[lx->length] = 0;
}

void take(RFLexer* lx)
{
    appendChar(lx, lx->current);
    nextChar(lx);
}

// Token blocks are made at least this large, and the blocks of short tokens
// are kept for the next ones.
constexpr size_t kTokenBytes = sizeof(RFToken) + 32 * sizeof(WCHAR);

// The 1 is for the closing zero, so texts of up to 31 characters fit a block of kTokenBytes.
size_t tokenBytes(size_t length) { return sizeof(RFToken) + (length + 1) * sizeof(WCHAR); }

RFToken* makeToken(RFLexer* lx, const WCHAR* text, int32_t length)
{
    const size_t bytes = tokenBytes(static_cast<size_t>(length));
    RFToken* token = nullptr;
    // Any spare block will do for a short text, because none is made smaller than kTokenBytes.
    if (bytes <= kTokenBytes && lx->spareCount > 0)
        token = lx->spare[--lx->spareCount];
    else
        token =
            static_cast<RFToken*>(memAlloc(lx->context, std::max(bytes, kTokenBytes), lx->subPool));
    if (!token)
        return nullptr;
    token->count = 1;
    std::memcpy(token->text(), text, static_cast<size_t>(length) * sizeof(WCHAR));
    token->text()[length] = 0;
    return token;
}

bool endsOperator(RFLexer* lx)
{
    WCHAR c = lx->current;
    if (isAlnum(c))
        return true;
    switch (c) {
    case u' ':
    case u',':
    case u'.':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'\'':
    case u'"':
    case u'\n':
    case u'\r':
    case u'\t':
    case u'\0':
        return true;
    case u'/':
        return lx->next == u'/' || lx->next == u'*';
    default:
        return false;
    }
}

// Only the verdict of the parse is used; the token keeps the text as written.
bool dateTextValid(RFLexer* lx, int kind)
{
    ShDateTime value{};
    return dtParse(&value, lx->buffer, kind) == DT_OK;
}

// Two digits, a separator, two digits; the digits are taken.
bool takeTwoDigitPair(RFLexer* lx, WCHAR separator)
{
    for (int i = 0; i < 2; ++i) {
        if (!isDigit(lx->current))
            return false;
        take(lx);
    }
    if (lx->current != separator)
        return false;
    take(lx);
    for (int i = 0; i < 2; ++i) {
        if (!isDigit(lx->current))
            return false;
        take(lx);
    }
    return true;
}

// Starts at the minutes, with the hour and its colon already in the buffer. Seconds are required,
// and a fraction may follow them after a point or a colon.
int16_t scanTimeTail(RFLexer* lx, int kind)
{
    if (!takeTwoDigitPair(lx, u':'))
        return TK_ERROR;
    if (lx->current == u'.' || lx->current == u':') {
        take(lx);
        while (isDigit(lx->current))
            take(lx);
    }
    if (!dateTextValid(lx, kind))
        return TK_ERROR;
    return kind == DT_KIND_TIME ? TK_TIME : TK_DATETIME;
}

// Starts at the month, with the year and its hyphen already taken.
int16_t scanDate(RFLexer* lx)
{
    if (!takeTwoDigitPair(lx, u'-'))
        return TK_ERROR;
    const WCHAR* at = lx->sources[lx->depth].position;  // at[0] is `next`
    // A time joins the date only after one space and a two-digit hour: "2024-05-01 8:30:00" gives
    // a date token and then a time token. The tests run left to right, so none reads past the
    // closing zero.
    if (lx->current == u' ' && isDigit(lx->next) && isDigit(at[1]) && at[2] == u':') {
        // Takes the space, both hour digits and the colon, which leaves the minutes for
        // scanTimeTail.
        take(lx);
        take(lx);
        take(lx);
        take(lx);
        return scanTimeTail(lx, DT_KIND_DATETIME);
    }
    return dateTextValid(lx, DT_KIND_DATE) ? TK_DATE : TK_ERROR;
}

int16_t scanExponent(RFLexer* lx)
{
    if (lx->current == u'+' || lx->current == u'-')
        take(lx);
    if (!isDigit(lx->current))
        return TK_ERROR;
    while (isDigit(lx->current))
        take(lx);
    return TK_REAL;
}

// Runs after the point, whether digits came before it or not. The "d" of a decimal stays in the
// text, so "1.5d" is a TK_DECIMAL with all four characters.
int16_t scanFraction(RFLexer* lx)
{
    while (isDigit(lx->current))
        take(lx);
    if (lx->current == u'd' || lx->current == u'D') {
        take(lx);
        return TK_DECIMAL;
    }
    if (lx->current == u'e' || lx->current == u'E') {
        take(lx);
        return scanExponent(lx);
    }
    return TK_REAL;
}

// The first digit is already in the buffer. The character after the digits decides the kind, and
// where it belongs to no number it is left for the next token.
int16_t scanNumber(RFLexer* lx)
{
    while (isDigit(lx->current))
        take(lx);
    switch (lx->current) {
    case u'.':
        take(lx);
        return scanFraction(lx);
    case u'd':
    case u'D':
        // A "d" that begins a word is not a suffix: "5d" is a decimal, but "5days" is the integer
        // 5 and the name "days".
        if (isLetter(lx->next))
            return TK_INTEGER;
        take(lx);
        return TK_DECIMAL;
    case u'e':
    case u'E':
        take(lx);
        return scanExponent(lx);
    case u'-':
        // Four digits, a hyphen and a digit commit to a date, with no way back to a subtraction:
        // "1000-5" is an error while dates are allowed, and an integer, an operator and an integer
        // once datesAllowed is 0.
        if (isDigit(lx->next) && lx->length == 4 && lx->datesAllowed) {
            take(lx);
            return scanDate(lx);
        }
        return TK_INTEGER;
    case u':':
        // More than two digits can't be an hour, so the colon is then left as a token of its own.
        if (isDigit(lx->next) && lx->length <= 2) {
            take(lx);
            // The hour may be one digit: the minutes follow now.
            if (!takeTwoDigitPair(lx, u':'))
                return TK_ERROR;
            if (lx->current == u'.' || lx->current == u':') {
                take(lx);
                while (isDigit(lx->current))
                    take(lx);
            }
            return dateTextValid(lx, DT_KIND_TIME) ? TK_TIME : TK_ERROR;
        }
        return TK_INTEGER;
    default:
        return TK_INTEGER;
    }
}

// Reads `count` digits accepted by `accept` after a numeric escape letter.
bool escapeDigits(RFLexer* lx, int count, int base, int* value)
{
    for (int i = 0; i < count; ++i) {
        WCHAR c = lx->current;
        // The digit test depends on the base, which lets hexValue serve all three bases.
        bool ok = base == 16 ? isHexDigit(c) : (base == 8 ? (c >= u'0' && c <= u'7') : isDigit(c));
        if (!ok)
            return false;
        *value = *value * base + hexValue(c);
        nextChar(lx);
    }
    return true;
}

// The opening quote is already skipped, and neither quote enters the text. The other kind of quote
// is an ordinary character here. A tilde starts an escape; an unknown one keeps its tilde, so "~x"
// stays "~x".
int16_t scanString(RFLexer* lx, WCHAR closing)
{
    for (;;) {
        WCHAR c = lx->current;
        if (c == closing) {
            nextChar(lx);
            return TK_STRING;
        }
        if (c == 0)
            return TK_ERROR;
        if (c != u'~') {
            take(lx);
            continue;
        }
        nextChar(lx);
        c = lx->current;
        int value = 0;
        switch (c) {
        // The escaped character is kept without its tilde, and a quote taken here doesn't close
        // the string.
        case u'"':
        case u'\'':
        case u'~':
        case u'?':
        case u'\\':
            take(lx);
            continue;
        case u'a':
            value = 7;
            break;
        case u'b':
            value = 8;
            break;
        case u'f':
            value = 12;
            break;
        case u'n':
            value = 10;
            break;
        case u'r':
            value = 13;
            break;
        case u't':
            value = 9;
            break;
        case u'v':
            value = 11;
            break;
        case u'0':
        case u'1':
        case u'2':
            // The current character is itself the first of the three digits: "~065" runs through
            // 0, 6 and 65 and gives "A". A value of 0 is refused because it would end the text
            // early.
            if (!escapeDigits(lx, 3, 10, &value) || value < 1 || value > 255)
                return TK_ERROR;
            appendChar(lx, static_cast<WCHAR>(value));
            continue;
        case u'h':
        case u'H':
            // Unlike the decimal form, this one has a letter to step over before its digits:
            // "~h41" gives 4 * 16 + 1 = 65.
            nextChar(lx);
            if (!escapeDigits(lx, 2, 16, &value) || value < 1 || value > 255)
                return TK_ERROR;
            appendChar(lx, static_cast<WCHAR>(value));
            continue;
        case u'o':
        case u'O':
            nextChar(lx);
            // Three octal digits can reach 511, so the upper limit matters here: "~o101" gives 65,
            // while "~o777" is an error.
            if (!escapeDigits(lx, 3, 8, &value) || value < 1 || value > 255)
                return TK_ERROR;
            appendChar(lx, static_cast<WCHAR>(value));
            continue;
        case u'\0':
            appendChar(lx, u'~');
            return TK_ERROR;
        default:
            appendChar(lx, u'~');
            take(lx);
            continue;
        }
        // Only the one-letter escapes that set a value above get here; the other cases continue or
        // return.
        appendChar(lx, static_cast<WCHAR>(value));
        nextChar(lx);
    }
}

// After "#" not followed by a digit.  Answers 0 when an include directive was
// consumed (scanning goes on), else the error kind.
int16_t scanDirective(RFLexer* lx)
{
    while (isAlnum(lx->current))
        take(lx);
    if (std::u16string_view(lx->buffer, static_cast<size_t>(lx->length)) != u"include")
        return TK_ERROR;
    lx->length = 0;
    lx->buffer[0] = 0;
    nextChar(lx);
    // Skips whatever stands before the name, such as spaces and an opening quote.
    while (!isAlnum(lx->current)) {
        if (lx->current == 0)
            return TK_ERROR;
        nextChar(lx);
    }
    while (lx->current != 0 && lx->current != u' ' && lx->current != u'\r' && lx->current != u'\n')
        take(lx);
    if (lx->depth + 1 < kLexSourceDepth) {
        // The directive names a source but opens no file: the pushed source is
        // empty and ends at once.
        auto* empty = static_cast<WCHAR*>(memAlloc(lx->context, sizeof(WCHAR), lx->subPool));
        auto* name = static_cast<WCHAR*>(memAlloc(
            lx->context, (static_cast<size_t>(lx->length) + 1) * sizeof(WCHAR), lx->subPool));
        if (empty && name) {
            empty[0] = 0;
            std::memcpy(name, lx->buffer, (static_cast<size_t>(lx->length) + 1) * sizeof(WCHAR));
            ++lx->depth;
            lx->sources[lx->depth] = RFLexSource{empty, empty, 0, 1, name};
        } else {
            memFree(lx->context, empty);
            memFree(lx->context, name);
        }
    }
    // The name must not leak into the next token. The step that follows also ends the empty
    // source, freeing its block and name, and goes on in the text that holds the directive.
    lx->length = 0;
    lx->buffer[0] = 0;
    nextChar(lx);
    return 0;
}

// On entry `current` is the first unread character, and each scanner leaves it just past its
// token. Blanks, comments and include directives go round the loop again with an empty buffer.
int16_t scan(RFLexer* lx)
{
    for (;;) {
        lx->length = 0;
        lx->buffer[0] = 0;
        WCHAR c = lx->current;
        switch (c) {
        case u' ':
        case u'\t':
        case u'\r':
            nextChar(lx);
            continue;
        case u'\n':
            ++lx->sources[lx->depth].line;
            // The step that follows raises this to 1, the column of a line's first character.
            lx->sources[lx->depth].column = 0;
            nextChar(lx);
            continue;
        case u'\0':
            return TK_END;
        case u'`':
            take(lx);
            return TK_BACKQUOTE;
        case u'"':
        case u'\'':
            nextChar(lx);
            return scanString(lx, c);
        case u'{':
            take(lx);
            return TK_LBRACE;
        case u'}':
            take(lx);
            return TK_RBRACE;
        case u':':
            take(lx);
            return TK_COLON;
        case u'(':
            take(lx);
            return TK_LPAREN;
        case u')':
            take(lx);
            return TK_RPAREN;
        case u'=':
            take(lx);
            return TK_OPERATOR;
        case u'.':
            // A point followed by a digit starts a number, so ".5" is a real, while a lone point
            // is TK_DOT.
            take(lx);
            if (isDigit(lx->current))
                return scanFraction(lx);
            return TK_DOT;
        case u'#':
            // The "#" isn't kept: "#12" gives a TK_NUMBERREF with the text "12".
            nextChar(lx);
            if (isDigit(lx->current)) {
                while (isDigit(lx->current))
                    take(lx);
                return TK_NUMBERREF;
            }
            if (int16_t kind = scanDirective(lx); kind != 0)
                return kind;
            continue;
        case u'/':
            if (lx->next == u'*') {
                nextChar(lx);
                nextChar(lx);
                while (!(lx->current == u'*' && lx->next == u'/')) {
                    if (lx->current == 0)
                        return TK_ERROR;
                    nextChar(lx);
                }
                nextChar(lx);
                nextChar(lx);
                continue;
            }
            if (lx->next == u'/') {
                nextChar(lx);
                nextChar(lx);
                while (lx->current != 0 && lx->current != u'\n')
                    nextChar(lx);
                continue;  // the line feed is counted by the start state
            }
            break;
        default:
            break;
        }
        if (isLetter(c)) {
            take(lx);
            for (;;) {
                WCHAR d = lx->current;
                if (isAlnum(d) || d == u'_' || d == u'#' || d == u'$')
                    take(lx);
                else if (d == u'.' && isAlnum(lx->next))
                    take(lx);
                else if (d == u':' && lx->next == u':') {
                    take(lx);
                    take(lx);
                } else
                    return TK_NAME;
            }
        }
        if (isDigit(c)) {
            take(lx);
            return scanNumber(lx);
        }
        // The first character is taken untested, so a comma, which would end a run, still becomes
        // an operator and the scan moves forward.
        take(lx);
        while (!endsOperator(lx))
            take(lx);
        return TK_OPERATOR;
    }
}

bool growPushed(RFLexer* lx)
{
    int32_t capacity = lx->pushedCapacity * 2;
    auto* grown = static_cast<RFPushedToken*>(grownBlock(lx, lx->pushed, lx->inlinePushed,
        static_cast<size_t>(lx->pushedCapacity) * sizeof(RFPushedToken),
        static_cast<size_t>(capacity) * sizeof(RFPushedToken)));
    if (!grown)
        return false;
    lx->pushed = grown;
    lx->pushedCapacity = capacity;
    return true;
}

void push(RFLexer* lx, RFToken* token, int16_t kind)
{
    // `pushTop` is an index, so a stack of 5 is full at 4 and doubles to 10 before the sixth
    // token.
    if (lx->pushTop + 1 >= lx->pushedCapacity && !growPushed(lx))
        return;
    ++lx->pushTop;
    lx->pushed[lx->pushTop] = RFPushedToken{token, kind};
}

void scanIfEmpty(RFLexer* lx)
{
    if (lx->pushTop >= 0)
        return;
    // The scan must come first, as it fills the buffer that makeToken copies.
    int16_t kind = scan(lx);
    push(lx, makeToken(lx, lx->buffer, lx->length), kind);
}

}  // namespace

RFLexer* rfLexCreate(MemContext* context, MemSubPool* subPool, const WCHAR* text)
{
    auto* lx = static_cast<RFLexer*>(memAlloc(context, sizeof(RFLexer), subPool));
    if (!lx)
        return nullptr;
    std::memset(lx, 0, sizeof(RFLexer));
    lx->context = context;
    lx->subPool = subPool;
    // These point into the lexer's own block, so a lexer must not be copied or moved as plain
    // bytes.
    lx->buffer = lx->inlineBuffer;
    lx->pushed = lx->inlinePushed;
    lx->buffer[0] = 0;
    lx->capacity = kLexInlineChars;
    lx->pushedCapacity = kLexInlinePushed;
    lx->pushTop = -1;
    lx->datesAllowed = 1;
    static const WCHAR kEmpty[1] = {0};
    lx->sources[0] = RFLexSource{text ? text : kEmpty, nullptr, 0, 1, nullptr};
    // Loads `current` and `next`, which scan expects to be set before its first call.
    nextChar(lx);
    return lx;
}

// Keeps the grown buffer, the pushed-token stack and the spare blocks for the new text. Dates are
// allowed again, so a caller that turned them off must do so once more.
void rfLexReset(RFLexer* lx, const WCHAR* text)
{
    // Source 0 is left out because its text belongs to the caller.
    for (int i = lx->depth; i > 0; --i) {
        memFree(lx->context, lx->sources[i].block);
        memFree(lx->context, lx->sources[i].name);
        lx->sources[i] = RFLexSource{};
    }
    for (; lx->pushTop >= 0; --lx->pushTop)
        rfLexRecycle(lx, lx->pushed[lx->pushTop].token);
    lx->depth = 0;
    lx->length = 0;
    lx->buffer[0] = 0;
    lx->datesAllowed = 1;
    static const WCHAR kEmpty[1] = {0};
    lx->sources[0] = RFLexSource{text ? text : kEmpty, nullptr, 0, 1, nullptr};
    nextChar(lx);
}

void rfLexFree(RFLexer* lx)
{
    if (!lx)
        return;
    for (int i = lx->depth; i > 0; --i) {
        memFree(lx->context, lx->sources[i].block);
        memFree(lx->context, lx->sources[i].name);
    }
    for (int32_t i = 0; i < lx->spareCount; ++i)
        memFree(lx->context, lx->spare[i]);
    if (lx->buffer != lx->inlineBuffer)
        memFree(lx->context, lx->buffer);
    if (lx->pushed != lx->inlinePushed)
        memFree(lx->context, lx->pushed);
    // Goes last, since the pointers freed above are read from this block.
    memFree(lx->context, lx);
}

RFToken* rfLexGetToken(RFLexer* lx, int16_t kind)
{
    if (kind == TK_REST) {
        while (lx->current != 0) {
            appendChar(lx, lx->current);
            nextChar(lx);
        }
        return makeToken(lx, lx->buffer, lx->length);
    }
    scanIfEmpty(lx);
    if (lx->pushTop < 0 || lx->pushed[lx->pushTop].kind != kind)
        return nullptr;
    // The stack's reference passes to the caller, so the count stays as it is.
    RFToken* token = lx->pushed[lx->pushTop].token;
    --lx->pushTop;
    return token;
}

int rfLexSkipToken(RFLexer* lx, int16_t kind)
{
    scanIfEmpty(lx);
    if (lx->pushTop < 0)
        return 0;
    RFPushedToken top = lx->pushed[lx->pushTop];
    // With -1 the end token matches too, and it comes back at each later question, so a loop that
    // skips tokens must watch for TK_END itself.
    if (kind != -1 && top.kind != kind)
        return 0;
    --lx->pushTop;
    rfLexRecycle(lx, top.token);
    return 1;
}

RFToken* rfLexNewToken(RFLexer* lx, const WCHAR* text, int32_t length)
{
    return makeToken(lx, text, length);
}

void rfLexRecycle(RFLexer* lx, RFToken* token)
{
    if (!token || --token->count > 0)
        return;
    // A token doesn't store its length, so the closing zero tells whether its block is of the
    // short kind.
    const size_t length = std::char_traits<WCHAR>::length(token->text());
    if (tokenBytes(length) <= kTokenBytes && lx->spareCount < kLexSpareTokens) {
        lx->spare[lx->spareCount++] = token;
        return;
    }
    memFree(lx->context, token);
}

// The stack takes over the caller's reference. The last token pushed is the first read, so to
// restore "a b" push "b" and then "a".
void rfLexPushBack(RFLexer* lx, RFToken* token, int16_t kind) { push(lx, token, kind); }

int16_t rfLexPeekKind(RFLexer* lx)
{
    scanIfEmpty(lx);
    return lx->pushTop >= 0 ? lx->pushed[lx->pushTop].kind : static_cast<int16_t>(TK_END);
}

// Line and column tell where reading stands, which after a peek is already past the token peeked
// at.
uint16_t rfLexLine(const RFLexer* lx) { return lx->sources[lx->depth].line; }

uint16_t rfLexColumn(const RFLexer* lx) { return lx->sources[lx->depth].column; }

// Needs no lexer and bypasses the spare list, giving the block straight back to the context.
void rfTokenRelease(MemContext* context, RFToken* token)
{
    if (token && --token->count <= 0)
        memFree(context, token);
}
