/*
 * Builds the argument list of a select by running the lexer over the text from its first ARG
 * clause on. argsStart finds that place, readArg parses one clause into a zeroed entry, and append
 * copies the entry into a growing array, until the lexer reports the end. The read is all or
 * nothing: one bad clause frees the whole list, and the caller sees that only as a null list.
 */
#include "engine/sql/select_args.h"

#include <cstring>
#include <string>

#include "engine/base/lexer.h"
#include "engine/sql/select_keywords.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int16_t kGrowth = 6;

// Type codes by the id of the argument-type keyword.
constexpr uint8_t kTypeCodes[] = {RF_ARG_DATE, RF_ARG_DATETIME, RF_ARG_NUMBER, RF_ARG_DECIMAL,
    RF_ARG_STRING, RF_ARG_TIME, RF_ARG_DATELIST, RF_ARG_DATETIMELIST, RF_ARG_NUMBERLIST,
    RF_ARG_DECIMALLIST, RF_ARG_STRINGLIST, RF_ARG_TIMELIST};

// Where the ARG clauses begin, or null.
const WCHAR* argsStart(const WCHAR* text)
{
    if (std::char_traits<WCHAR>::compare(text, u"VXSELECT", 8) == 0 && crt::wcslen(text) >= 8) {
        for (const WCHAR* p = text; *p; ++p)
            if (crt::_wcsnicmp(p, u"ARG(", 4) == 0)
                return p;
        return nullptr;
    }
    const WCHAR* mark = crt::wcschr(text, u'\x01');
    return mark ? mark + 1 : nullptr;
}

// The text is copied before the token is recycled, so the caller has nothing to give back; without
// a token `out` keeps its old value.
bool take(RFLexer* lexer, int16_t kind, std::u16string* out)
{
    RFToken* token = rfLexGetToken(lexer, kind);
    if (!token)
        return false;
    *out = token->text();
    rfLexRecycle(lexer, token);
    return true;
}

// NAME and TYPE may come in either order, and a repeated item replaces the earlier one.
bool readArg(RFLexer* lexer, RFSelectArg* arg)
{
    std::u16string word;
    if (!take(lexer, TK_NAME, &word) || kRFStatementClauses.search(word.c_str()) != RF_STMT_ARG ||
        rfLexSkipToken(lexer, TK_LPAREN) != 1)
        return false;
    bool named = false;
    bool typed = false;
    while (take(lexer, TK_NAME, &word)) {
        const int16_t id = kRFArgItems.search(word.c_str());
        RFToken* equals = rfLexGetToken(lexer, TK_OPERATOR);
        const bool isEquals = equals && crt::wcscmp(equals->text(), u"=") == 0;
        rfLexRecycle(lexer, equals);
        if (id < 0 || !isEquals)
            return false;
        std::u16string value;
        if (id == RF_ITEM_NAME) {
            if (!take(lexer, TK_STRING, &value) || value.size() >= RF_SELECT_ARG_NAME_CHARS)
                return false;
            // Clearing first removes the rest of a longer name from an earlier NAME item and
            // supplies the terminator, which copy() does not write.
            std::memset(arg->name, 0, sizeof arg->name);
            value.copy(arg->name, value.size());
            named = true;
        } else {
            int16_t type = -1;
            if (!take(lexer, TK_NAME, &value) ||
                (type = kRFArgumentTypes.search(value.c_str())) < 0)
                return false;
            // The keyword's id is the index, so kTypeCodes must keep the order of
            // kRFArgumentTypes: id 2 gives RF_ARG_NUMBER.
            arg->type = kTypeCodes[type];
            typed = true;
        }
    }
    return named && typed && rfLexSkipToken(lexer, TK_RPAREN) == 1;
}

bool append(MemContext* context, MemSubPool* subPool, RFSelectArgList* list, const RFSelectArg& arg)
{
    if (list->count >= list->capacity) {
        if (list->capacity > INT16_MAX - kGrowth)
            return false;
        const int16_t capacity = static_cast<int16_t>(list->capacity + kGrowth);
        auto* grown = static_cast<RFSelectArg*>(
            memRealloc(context, list->entries, sizeof(RFSelectArg) * capacity, subPool));
        if (!grown)
            return false;
        // Only the new entries are cleared: the seventh argument raises the capacity from 6 to 12
        // and zeroes entries 6 to 11.
        std::memset(grown + list->capacity, 0, sizeof(RFSelectArg) * kGrowth);
        list->entries = grown;
        list->capacity = capacity;
    }
    list->entries[list->count++] = arg;
    return true;
}

}  // namespace

void rfSelectFreeArgs(MemContext* context, RFSelectArgList* list)
{
    if (!list)
        return;
    memFree(context, list->entries);
    memFree(context, list);
}

int32_t rfSelectReadArgs(
    const WCHAR* select, MemContext* context, MemSubPool* subPool, RFSelectArgList** out)
{
    *out = nullptr;
    const WCHAR* start = select ? argsStart(select) : nullptr;
    if (!start)
        return 0;
    RFLexer* lexer = rfLexCreate(context, subPool, start);
    if (!lexer)
        return 0;
    auto* list = static_cast<RFSelectArgList*>(memAlloc(context, sizeof(RFSelectArgList), subPool));
    // Nothing after the start mark counts as a failure, so the caller gets null and not an empty
    // list.
    bool ok = list != nullptr && rfLexPeekKind(lexer) != TK_END;
    if (list)
        *list = RFSelectArgList{0, 0, nullptr};
    while (ok && rfLexPeekKind(lexer) != TK_END) {
        RFSelectArg arg{};
        ok = readArg(lexer, &arg) && append(context, subPool, list, arg);
    }
    rfLexFree(lexer);
    if (!ok) {
        rfSelectFreeArgs(context, list);
        return 0;
    }
    *out = list;
    return 0;
}
