// The grammar of the graphic select syntax: the statement, its selects, their
// clauses and the items of each clause, read with the report source lexer.
// Each clause is written (select_conversion.cpp) as soon as it is read.

#include <algorithm>

#include "engine/base/lexer.h"
#include "engine/database/requests.h"
#include "engine/database/transaction.h"
#include "engine/sql/select_conversion.h"
#include "engine/sql/select_keywords.h"
#include "engine/sql/select_requests.h"
#include "platform/base/ascii_case.h"
#include "platform/base/wide_string.h"

namespace {

// The deepest nesting of UNION and NEST selects a conversion follows.
constexpr int32_t kMostNesting = 64;

// Takes the next token if it has the wanted kind and copies its text out. On a mismatch `out`
// stays as it was and the token must remain in the lexer: readVersion tries three kinds in a row
// on the same token.
bool takeToken(RFLexer* lexer, int16_t kind, std::u16string* out)
{
    RFToken* token = rfLexGetToken(lexer, kind);
    if (!token)
        return false;
    *out = token->text();
    rfLexRecycle(lexer, token);
    return true;
}

// The operator "=" after an item name.
bool takeEquals(RFLexer* lexer)
{
    RFToken* token = rfLexGetToken(lexer, TK_OPERATOR);
    if (!token)
        return false;
    if (crt::wcscmp(token->text(), u"=") != 0) {
        rfLexPushBack(lexer, token, TK_OPERATOR);
        return false;
    }
    rfLexRecycle(lexer, token);
    return true;
}

// DISTINCT, VERSION and WHERE have no table here because readSelectClauses handles them apart. The
// default serves kOrderClause, so a new clause without its own case would silently be read with
// the ORDER items.
const RFKeywordTable* itemTable(int16_t clause)
{
    switch (clause) {
    case RF_SEL_COLUMN:
    case RF_SEL_COMPUTE:
        return &kRFNameItems;
    case RF_SEL_GROUP:
        return &kRFGroupItems;
    case RF_SEL_HAVING:
        return &kRFHavingItems;
    case RF_SEL_JOIN:
        return &kRFJoinItems;
    case RF_SEL_TABLE:
        return &kRFTableItems;
    default:
        return &kRFOrderItems;  // the ORDER clause after the select
    }
}

// A pseudo clause id for the items of ORDER, which stands after the select.
constexpr int16_t kOrderClause = 100;

}  // namespace

bool RFSelectConversion::require(int16_t kind) { return rfLexSkipToken(lexer_, kind) == 1; }

bool RFSelectConversion::readItemValue(int16_t clause, int16_t id, RFSelectItems* items)
{
    // Item ids repeat between clauses, so the clause must be tested along with the id: 1 is ASC in
    // ORDER, but NAME in GROUP and ALIAS in TABLE. Truth items take a bare word, the others a
    // quoted string.
    const bool truth = (clause == RF_SEL_TABLE && id == RF_TABLE_HOLDLOCK) ||
        (clause == kOrderClause && id == RF_ORDER_ASC) ||
        (clause == RF_SEL_GROUP && id == RF_GROUP_ALL);
    std::u16string text;
    if (truth) {
        int16_t value = -1;
        if (!takeToken(lexer_, TK_NAME, &text) || (value = kRFTruthValues.search(text.c_str())) < 0)
            return false;
        (clause == RF_SEL_TABLE          ? items->holdlock
                : clause == kOrderClause ? items->asc
                                         : items->all) = value;
        return true;
    }
    if (!takeToken(lexer_, TK_STRING, &text))
        return false;
    // The flag tells an item given as an empty string from one that was not given. The text is
    // moved out, so this may run once per call.
    auto set = [&text](std::u16string& field, bool& has) {
        field = std::move(text);
        has = true;
    };
    switch (clause) {
    case RF_SEL_TABLE:
        if (id == RF_TABLE_ALIAS)
            items->alias = std::move(text);
        else
            set(items->name, items->hasName);
        return true;
    case RF_SEL_HAVING:
        if (id == RF_HAVING_EXP1)
            set(items->exp1, items->hasExp1);
        else if (id == RF_HAVING_EXP2)
            set(items->exp2, items->hasExp2);
        else if (id == RF_HAVING_OP)
            set(items->op, items->hasOp);
        else
            set(items->logic, items->hasLogic);
        return true;
    case RF_SEL_JOIN:
        if (id == RF_JOIN_LEFT)
            set(items->left, items->hasLeft);
        else if (id == RF_JOIN_RIGHT)
            set(items->right, items->hasRight);
        else if (id == RF_JOIN_OP)
            set(items->op, items->hasOp);
        else if (id == RF_JOIN_OUTER1)
            set(items->outer1, items->hasOuter1);
        else
            set(items->outer2, items->hasOuter2);
        return true;
    default:
        // The NAME of COLUMN, COMPUTE, GROUP and ORDER.
        set(items->name, items->hasName);
        return true;
    }
}

// Reads word = value items up to the first token that is not a name, normally the closing
// parenthesis, which the caller then takes. Having no items is a success; a repeated item
// overwrites the earlier value.
bool RFSelectConversion::readItems(int16_t clause, RFSelectItems* items)
{
    const RFKeywordTable& table = *itemTable(clause);
    std::u16string word;
    while (takeToken(lexer_, TK_NAME, &word)) {
        const int16_t id = table.search(word.c_str());
        if (id < 0 || !takeEquals(lexer_) || !readItemValue(clause, id, items))
            return false;
    }
    return true;
}

// A VERSION clause without a number succeeds and leaves version_ unchanged. Conversion stops at
// the first character that is not a digit, so 12.5 gives 12.
bool RFSelectConversion::readVersion()
{
    std::u16string number;
    if (!takeToken(lexer_, TK_INTEGER, &number) && !takeToken(lexer_, TK_REAL, &number) &&
        !takeToken(lexer_, TK_DECIMAL, &number))
        return true;
    if (number.size() > RF_SELECT_VERSION_MAX)
        return false;
    int64_t value = 0;
    for (WCHAR c : number) {
        if (c < u'0' || c > u'9')
            break;
        // The cap at each step keeps the value at INT32_MAX or less, so the next multiplication
        // fits in 64 bits and the cast below loses nothing.
        value = std::min<int64_t>(value * 10 + (c - u'0'), INT32_MAX);
    }
    version_ = static_cast<int32_t>(value);
    return true;
}

// A WHERE clause: each item is written as it is read.
bool RFSelectConversion::readWhere()
{
    // The first WHERE writes the keyword, one that follows join predicates writes AND, and any
    // other goes on with no word of its own. The group's parenthesis waits for the first EXP1
    // whose parentheses balance.
    bool opensGroup = false;
    if (firstWhere_) {
        firstWhere_ = false;
        if (!appendBreak() || !appendWord(RF_SQL_WHERE))
            return false;
    } else if (joinPredicateWritten_) {
        // The criteria after join predicates stand in one more pair of
        // parentheses.
        joinPredicateWritten_ = false;
        opensGroup = true;
        if (!appendWord(RF_SQL_AND) || !appendBreak() || !appendPad())
            return false;
    }
    bool predicateOpen = false;
    bool exp2Seen = false;
    bool opSeen = false;
    std::u16string op;
    std::u16string word;
    while (takeToken(lexer_, TK_NAME, &word)) {
        const int16_t id = kRFWhereItems.search(word.c_str());
        if (id < 0 || !takeEquals(lexer_))
            return false;
        std::u16string text;
        if (id != RF_WHERE_NEST && !takeToken(lexer_, TK_STRING, &text))
            return false;
        switch (id) {
        case RF_WHERE_EXP1: {
            // An EXP1 that brings its own unmatched parenthesis, such as "(a", gets no pair added.
            // "f(a)" is balanced, so it is written as "( f(a) " and a closing parenthesis falls
            // due after the value.
            const auto balance = std::count(text.begin(), text.end(), u'(') -
                std::count(text.begin(), text.end(), u')');
            if (balance == 0) {
                if (opensGroup && !criteriaGroupOpen_) {
                    criteriaGroupOpen_ = true;
                    if (!append(u"( ", 2))
                        return false;
                }
                predicateOpen = true;
                if (!append(u"( ", 2))
                    return false;
            }
            // Quoted names are written without their quotes when the
            // driver maps no names.
            const WCHAR quote = block_->quoteChar ? block_->quoteChar : u'"';
            const size_t first = text.find_first_not_of(u" \t\r\n");
            // Every quote character goes, not just the outer ones: "t"."c" becomes t.c. A text
            // that begins with something else, such as a function call, keeps its quotes.
            if (block_->noNameMapping && first != std::u16string::npos && text[first] == quote)
                text.erase(std::remove(text.begin(), text.end(), quote), text.end());
            if (!append(text + u" "))
                return false;
            break;
        }
        case RF_WHERE_OP:
            op = text;
            opSeen = true;
            if (!append(text + u" "))
                return false;
            break;
        case RF_WHERE_EXP2: {
            std::u16string lower = op;
            for (WCHAR& c : lower)
                c = vx::asciiLower(c);
            // A bare list gets parentheses: after OP "not in", EXP2 "1, 2" is written as "( 1, 2 )
            // ". Items are written as they are read, so OP must come before EXP2 for this.
            const bool list = opSeen && text.find(u'(') == std::u16string::npos &&
                lower.find(u"in") != std::u16string::npos;
            if (!append(list ? u"( " + text + u" ) " : text + u" "))
                return false;
            exp2Seen = true;
            if (predicateOpen && !append(u") ", 2))
                return false;
            predicateOpen = false;
            break;
        }
        case RF_WHERE_NEST: {
            // The rest of this select is indented to the parenthesis.
            const WCHAR* out = output_->text ? output_->text : u"";
            // The base() of the reverse search is the place just after the last line feed, or the
            // start of the output when there is none. With a last line of "WHERE ( a IN " the
            // indent becomes 13.
            const WCHAR* lineFeed = std::find(std::make_reverse_iterator(out + output_->length),
                std::make_reverse_iterator(out), u'\n')
                                        .base();
            indent_ = static_cast<int32_t>(out + output_->length - lineFeed);
            // Nested selects recurse through readSelect and readWhere, so the depth limit also
            // bounds the call stack.
            if (!append(u"(", 1) || depth_ >= kMostNesting)
                return false;
            RFSelectConversion nested(*this, true);
            if (!nested.readSelect() || !append(u" )", 2))
                return false;
            if (predicateOpen && !append(u") ", 2))
                return false;
            predicateOpen = false;
            break;
        }
        default:  // LOGIC
            if (!append(text) || !appendBreak() || !appendPad())
                return false;
            break;
        }
    }
    // When the clause held a lone EXP1, no EXP2 or NEST has closed its parenthesis: "( a " is
    // completed to "( a )" here.
    return exp2Seen || !predicateOpen || append(u")", 1);
}

bool RFSelectConversion::readSelectClauses()
{
    std::u16string word;
    while (takeToken(lexer_, TK_NAME, &word)) {
        const int16_t clause = kRFSelectClauses.search(word.c_str());
        if (clause < 0 || !require(TK_LPAREN))
            return false;
        // FROM is held back while TABLE clauses are read and has to be out before the first clause
        // that follows it in SQL. A JOIN forces it out unless fromJoinMode_ is set. Several
        // clauses can reach this call, so writeHeldFrom must bear being repeated.
        const bool fromFirst = clause == RF_SEL_GROUP || clause == RF_SEL_HAVING ||
            clause == RF_SEL_WHERE || (clause == RF_SEL_JOIN && !fromJoinMode_);
        if (fromFirst && !writeHeldFrom())
            return false;
        bool ok = true;
        // The items' texts keep their room from clause to clause.
        RFSelectItems& items = items_;
        // Stale flags would pass for items of this clause: HAVING and JOIN, for instance, share op
        // and hasOp.
        items.clear();
        switch (clause) {
        case RF_SEL_DISTINCT:
            ok = appendWord(RF_SQL_DISTINCT);
            break;
        case RF_SEL_VERSION:
            ok = readVersion();
            break;
        case RF_SEL_WHERE:
            ok = readWhere();
            break;
        default:
            ok = readItems(clause, &items);
            if (!ok)
                break;
            if (clause == RF_SEL_TABLE)
                ok = table(items);
            else if (clause == RF_SEL_COLUMN || clause == RF_SEL_COMPUTE)
                ok = column(items, clause == RF_SEL_COMPUTE);
            else if (clause == RF_SEL_GROUP)
                ok = group(items);
            else if (clause == RF_SEL_HAVING)
                ok = having(items);
            else
                ok = join(items);
            break;
        }
        if (!ok || !require(TK_RPAREN))
            return false;
    }
    return true;
}

bool RFSelectConversion::readSelect()
{
    std::u16string word;
    if (!takeToken(lexer_, TK_NAME, &word) || kRFSelectWords.search(word.c_str()) < 0 ||
        !require(TK_LPAREN))
        return false;
    if (!appendWord(RF_SQL_SELECT) || !readSelectClauses())
        return false;
    // The result is ignored, so a select may end without its closing parenthesis.
    rfLexSkipToken(lexer_, TK_RPAREN);
    // A select of just columns and tables has met no clause that forces FROM out, so it is written
    // here. The criteria group that readWhere may have opened is closed last.
    return writeHeldFrom() && closeCriteriaGroup();
}

bool RFSelectConversion::readStatement()
{
    fromJoinMode_ = dbiAsk(block_, DBI_REQ_OUTER_JOIN_LIST) != 0;
    outerMarkMode_ = dbiAsk(block_, DBI_REQ_OUTER_MARK_MODE) != 0;
    if (!readSelect())
        return false;
    std::u16string word;
    while (rfLexPeekKind(lexer_) != TK_END) {
        if (!takeToken(lexer_, TK_NAME, &word))
            return false;
        const int16_t clause = kRFStatementClauses.search(word.c_str());
        if (clause < 0 || !require(TK_LPAREN))
            return false;
        // ARG ends the conversion with success and the rest of the text stays unread, so ORDER and
        // UNION have to stand before it.
        if (clause == RF_STMT_ARG)
            return true;
        if (clause == RF_STMT_ORDER) {
            RFSelectItems& items = items_;
            items.clear();
            if (!readItems(kOrderClause, &items) || !order(items))
                return false;
        } else {
            if (!append(u" ", 1) || !appendWord(RF_SQL_UNION) || !append(u" ", 1))
                return false;
            RFSelectConversion nested(*this, true);
            if (depth_ >= kMostNesting || !nested.readSelect())
                return false;
        }
        if (!require(TK_RPAREN))
            return false;
    }
    return true;
}
