/*
 * Turns a posted context text into row actions and page state in one forward pass. The parse goes
 * down fixed levels, from groups to clauses to item lists to single numbers, and all of them take
 * their tokens from one shared reader. The first mismatch returns false through every level and
 * ends the parse. Page-state keywords write straight into the context's fields, while row clauses
 * are appended to the list of the group they stand in. Only form and number ranges are checked
 * here, not whether a row or column exists in a report.
 */
#include "web/context/web_context.h"

#include <limits>

#include "engine/base/lexer.h"
#include "engine/base/table_record.h"
#include "platform/base/ascii_case.h"
#include "runtime/memory/mem_context.h"
#include "web/context/web_action_names.h"

namespace {

// Held as 64-bit values so that one range check can serve both signed and unsigned 32-bit numbers.
constexpr int64_t kInt32Low = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32High = std::numeric_limits<int32_t>::max();
constexpr int64_t kUInt32High = std::numeric_limits<uint32_t>::max();
// The most digits a number of the context may have: a longer one is out of
// every range the grammar allows.
constexpr size_t kMostDigits = 12;

// The parse's sub-pool of the caller's memory context, named as the
// context's own, destroyed with everything the lexer made in it.
class ParsePool {
public:
    explicit ParsePool(MemContext* memory) : memory_(memory), pool_(memSubPoolCreate(memory))
    {
        if (pool_)
            memSubPoolSetName(memory_, pool_, u"RFHTMLRFContext");
    }
    ~ParsePool()
    {
        if (pool_)
            memSubPoolDestroy(memory_, pool_);
    }
    ParsePool(const ParsePool&) = delete;
    ParsePool& operator=(const ParsePool&) = delete;
    MemSubPool* get() const { return pool_; }

private:
    MemContext* memory_;
    MemSubPool* pool_;
};

// The tokens of the text, taken one question at a time.
class Tokens {
public:
    // Without a pool no lexer is made; ready() then reports false, and it has to be asked before
    // any token is read.
    Tokens(MemContext* memory, MemSubPool* pool, const WCHAR* text)
        : lexer_(pool ? rfLexCreate(memory, pool, text) : nullptr)
    {
    }
    ~Tokens()
    {
        if (lexer_)
            rfLexFree(lexer_);
    }
    Tokens(const Tokens&) = delete;
    Tokens& operator=(const Tokens&) = delete;

    bool ready() const { return lexer_ != nullptr; }
    int16_t peek() { return rfLexPeekKind(lexer_); }
    bool skip(int16_t kind) { return rfLexSkipToken(lexer_, kind) == 1; }
    std::optional<std::u16string> take(int16_t kind)
    {
        RFToken* token = rfLexGetToken(lexer_, kind);
        if (!token)
            return std::nullopt;
        // The text is copied out before the token goes back to the lexer, so callers never hold on
        // to a recycled token.
        std::u16string text(token->text());
        rfLexRecycle(lexer_, token);
        return text;
    }
    // A whole decimal integer, with a "-" before it for a negative one,
    // within [low, high].
    bool integer(int64_t low, int64_t high, int64_t* value)
    {
        bool negative = false;
        // A sign is a token of its own: -1 is read as the operator "-" and then the integer 1. Any
        // other operator fails the number.
        if (peek() == TK_OPERATOR) {
            const std::optional<std::u16string> sign = take(TK_OPERATOR);
            if (!sign || *sign != u"-")
                return false;
            negative = true;
        }
        const std::optional<std::u16string> digits = take(TK_INTEGER);
        // Checking the length first keeps the sum below from overflowing: twelve digits give at
        // most 999999999999, which fits 64 bits easily.
        if (!digits || digits->empty() || digits->size() > kMostDigits)
            return false;
        int64_t n = 0;
        for (char16_t c : *digits) {
            if (c < u'0' || c > u'9')
                return false;
            n = n * 10 + (c - u'0');
        }
        n = negative ? -n : n;
        // The caller's value is written only after this check, so a refused number leaves it
        // unchanged.
        if (n < low || n > high)
            return false;
        *value = n;
        return true;
    }
    bool int32(int64_t low, int64_t high, int32_t* value)
    {
        int64_t n = 0;
        if (!integer(low, high, &n))
            return false;
        *value = static_cast<int32_t>(n);
        return true;
    }

private:
    RFLexer* lexer_;
};

// A page row, "ROW" or "CURRENTROW": -1 for none, else from 0.
bool rowNumber(Tokens& t, int32_t* row) { return t.int32(-1, kInt32High - 1, row); }

// "(" item... ")" with item "(" column nullflag [string] ")".
bool itemList(Tokens& t, std::vector<RFWebItem>* items)
{
    // An empty list "()" is accepted and leaves the vector empty.
    if (!t.skip(TK_LPAREN))
        return false;
    while (t.peek() == TK_LPAREN) {
        if (items->size() >= RF_WEB_ITEMS_MOST)
            return false;
        t.skip(TK_LPAREN);
        RFWebItem item;
        int32_t nullFlag = 0;
        if (!t.int32(1, RF_MAX_COLUMNS, &item.column) || !t.int32(kInt32Low, kInt32High, &nullFlag))
            return false;
        // Flag 0 means a string must follow; any other flag means null, and the item must close at
        // once. So (3 1) is a null in column 3, and an empty string stays distinct from null.
        if (nullFlag == 0) {
            item.text = t.take(TK_STRING);
            if (!item.text)
                return false;
        }
        if (!t.skip(TK_RPAREN))
            return false;
        items->push_back(std::move(item));
    }
    return t.skip(TK_RPAREN);
}

// Fields a clause does not carry keep their defaults: a DELETEROW action, for example, keeps row
// -1.
RFWebRowAction rowAction(RFWebRowKind kind)
{
    RFWebRowAction action;
    action.kind = kind;
    return action;
}

// One clause after its "(": the keyword, its arguments and ")".
bool clause(Tokens& t, RFHTMLRFContext& c, std::vector<RFWebRowAction>& actions)
{
    const std::optional<std::u16string> keyword = t.take(TK_NAME);
    if (!keyword)
        return false;
    const RFWebActionId id = rfWebActionId(*keyword);
    // The limit applies to the list passed in, so the saved and the client actions are counted
    // separately.
    const auto add = [&](RFWebRowAction action) {
        if (actions.size() >= RF_WEB_ACTIONS_MOST)
            return false;
        actions.push_back(std::move(action));
        return true;
    };
    switch (id) {
    case RFWebActionId::CurrentCol:
        // This and the next three keywords set a single field whichever group they stand in, so a
        // repeated one overwrites the earlier value.
        if (!t.int32(-1, RF_MAX_COLUMNS, &c.currentColumn))
            return false;
        break;
    case RFWebActionId::CurrentRow:
        // The replay adds 1 to get a report row, and rowNumber's upper bound leaves room for that.
        if (!rowNumber(t, &c.currentRow))
            return false;
        break;
    case RFWebActionId::Row:
        if (!rowNumber(t, &c.actionRow))
            return false;
        break;
    case RFWebActionId::SortString:
        c.sortText = t.take(TK_STRING);
        if (!c.sortText)
            return false;
        break;
    case RFWebActionId::DeleteRow: {
        RFWebRowAction a = rowAction(RFWebRowKind::Delete);
        if (!itemList(t, &a.keys) || !add(std::move(a)))
            return false;
        break;
    }
    case RFWebActionId::InsertRow: {
        RFWebRowAction a = rowAction(RFWebRowKind::Insert);
        // The || chain reads the arguments from left to right, so its order is the order of the
        // text: row, values, then the action is stored.
        if (!rowNumber(t, &a.row) || !itemList(t, &a.values) || !add(std::move(a)))
            return false;
        break;
    }
    case RFWebActionId::ModifyRow:
    case RFWebActionId::Query:
    case RFWebActionId::QuerySort: {
        RFWebRowAction a = rowAction(id == RFWebActionId::ModifyRow ? RFWebRowKind::Modify
                : id == RFWebActionId::Query                        ? RFWebRowKind::Query
                                                                    : RFWebRowKind::QuerySort);
        // These three kinds share one layout: row, key list, value list.
        if (!rowNumber(t, &a.row) || !itemList(t, &a.keys) || !itemList(t, &a.values) ||
            !add(std::move(a)))
            return false;
        break;
    }
    case RFWebActionId::UnmodifyRow: {
        RFWebRowAction a = rowAction(RFWebRowKind::Unmodify);
        if (!rowNumber(t, &a.row) || !add(std::move(a)))
            return false;
        break;
    }
    case RFWebActionId::SelectRow: {
        RFWebRowAction a = rowAction(RFWebRowKind::Select);
        int32_t selected = 0;
        // Here the keys come before the row, followed by the row id and a flag, of which any
        // nonzero value means select.
        if (!itemList(t, &a.keys) || !rowNumber(t, &a.row) ||
            !t.int32(kInt32Low, kInt32High, &a.rowId) || !t.int32(kInt32Low, kInt32High, &selected))
            return false;
        a.selected = selected != 0;
        if (!add(std::move(a)))
            return false;
        break;
    }
    default:
        // The other keywords take no arguments; an unknown one is skipped
        // only when nothing follows it.
        break;
    }
    // The closing parenthesis is read here for every keyword, so a clause with surplus arguments
    // fails.
    return t.skip(TK_RPAREN);
}

// Clauses up to the group's ")".
bool clauses(Tokens& t, RFHTMLRFContext& c, std::vector<RFWebRowAction>& actions)
{
    while (t.skip(TK_LPAREN)) {
        if (!clause(t, c, actions))
            return false;
    }
    return t.skip(TK_RPAREN);
}

bool firstGroup(Tokens& t, RFHTMLRFContext& c)
{
    // The leading name is optional. After xml or xsl two resource numbers must follow; any other
    // name is read and dropped, leaving the resource fields at their defaults.
    if (t.peek() == TK_NAME) {
        const std::u16string name = *t.take(TK_NAME);
        const bool xml = vx::asciiEqualNoCase<char16_t>(name, u"xml");
        const bool xsl = vx::asciiEqualNoCase<char16_t>(name, u"xsl");
        if (xml || xsl) {
            if (!t.int32(kInt32Low, kInt32High, &c.resourceNumber) ||
                !t.int32(kInt32Low, kInt32High, &c.resourceCount))
                return false;
            c.xsl = xsl;
        }
    }
    // The range takes a 32-bit number written signed or unsigned. The replay compares it as
    // uint32_t, so -1 and 4294967295 name the same generation.
    if (!t.integer(kInt32Low, kUInt32High, &c.generation))
        return false;
    c.hasGeneration = true;
    return clauses(t, c, c.saved);
}

}  // namespace

bool RFHTMLRFContext::parse(MemContext* memory, std::u16string_view text)
{
    // An embedded zero would end the lexer's text early and leave the rest unread, so it is
    // refused. The fields are not cleared here and actions are appended, so each parse needs a
    // fresh object.
    if (!memory || text.size() > RF_WEB_CONTEXT_MOST || text.find(u'\0') != text.npos)
        return false;
    // The lexer reads a zero-terminated text.
    const std::u16string own(text);
    // Declared before the tokens so that it is destroyed after them: the lexer must be freed while
    // its pool still exists.
    ParsePool pool(memory);
    Tokens t(memory, pool.get(), own.c_str());
    if (!t.ready())
        return false;
    // Header.
    if (!t.skip(TK_LPAREN))
        return false;
    const std::optional<std::u16string> name = t.take(TK_NAME);
    if (!name || !t.int32(-1, kInt32High - 1, &firstRow) || !t.skip(TK_RPAREN))
        return false;
    objectName = *name;
    // Both groups are optional, but a second is looked for only after a first. A header alone,
    // such as (name 0), parses with hasGeneration false and both lists empty.
    if (t.skip(TK_LPAREN)) {
        if (!firstGroup(t, *this))
            return false;
        if (t.skip(TK_LPAREN) && !clauses(t, *this, client))
            return false;
    }
    return t.peek() == TK_END;
}
