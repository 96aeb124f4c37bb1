/*
 * Breaks the WHERE or HAVING clause of a select into a list of records, each with connector,
 * expression, operator and value. For WHERE the driver is asked first; otherwise the clause is cut
 * out of the text, divided at its top-level and/or words, and each piece is split at one operator.
 * The steps share scanOutside, which hides quoted text, comments and parentheses from them. They
 * pass views into one local copy of the text, and the records get their own characters before that
 * copy goes.
 */
#include "engine/sql/sql_predicates.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/database/requests.h"
#include "engine/database/sql_helpers.h"
#include "engine/database/transaction.h"
#include "engine/sql/sql_lexical.h"
#include "platform/base/ascii_case.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

using vx::sql::isBlank;
using vx::sql::skipQuoted;
using vx::sql::wordAt;

namespace {

// The comparison operators in the order they are tried: the first one that
// occurs in a predicate splits it.
constexpr const WCHAR* kOperators[] = {u"= all", u"< all", u"> all", u"<= all", u">= all",
    u"<> all", u"= any", u"< any", u"> any", u"<= any", u">= any", u"<> any", u"not between",
    u"not exists", u"not in", u"not like", u"is not", u"=", u"<=", u">=", u"<>", u"<", u">",
    u"between", u"exists", u"in", u"like", u"is", u"*=", u"=*"};

// clauseOf removes the leading keyword before it looks for these, so a clause is not ended by its
// own where or having.
constexpr const WCHAR* kClauseEnds[] = {u"where", u"group", u"having", u"order", u"union", u"for"};

bool isSymbol(WCHAR c) { return c == u'<' || c == u'>' || c == u'=' || c == u'!' || c == u'*'; }

// Whether the operator `op` stands at `p` in `text`: its symbols make up a
// whole run of operator symbols, its words are whole words, and a blank in
// it stands for any run of blanks.  `end` receives the place after it.
bool operatorAt(std::u16string_view text, size_t p, std::u16string_view op, size_t* end)
{
    // The left edge: in "a<=b" the operator "=" is refused because "<" stands before it. A word
    // operator needs a blank or a closing parenthesis on its left, or the start of the text.
    if (p > 0 &&
        ((isSymbol(op[0]) && isSymbol(text[p - 1])) ||
            (!isSymbol(op[0]) && !isBlank(text[p - 1]) && text[p - 1] != u')')))
        return false;
    size_t i = 0;
    while (i < op.size()) {
        if (op[i] == u' ') {
            if (p >= text.size() || !isBlank(text[p]))
                return false;
            while (p < text.size() && isBlank(text[p]))
                ++p;
            ++i;
            continue;
        }
        if (p >= text.size() || vx::asciiLower(text[p]) != op[i])
            return false;
        ++p;
        ++i;
    }
    if (p < text.size()) {
        // The right edge: "<" is refused in "a<=b" because "=" follows, while "in(1)" is accepted.
        // At the end of the text there is nothing to test.
        const WCHAR next = text[p];
        if (isSymbol(op.back()) ? isSymbol(next)
                                : !(isBlank(next) || next == u'(' || next == u'\''))
            return false;
    }
    *end = p;
    return true;
}

// Calls `visit(position)` at every place of `text` at parenthesis depth 0
// outside literals, identifiers and comments, until it answers true; the
// position where it did, or npos.
template <typename Visit>
size_t scanOutside(std::u16string_view text, Visit visit)
{
    int32_t depth = 0;
    const WCHAR* base = text.data();
    for (size_t p = 0; p < text.size();) {
        // skipQuoted runs to a terminating zero and knows nothing of the view's length, so the
        // view must lie inside a zero-ended string. An unclosed quote may carry `p` past the end
        // of the view, which ends the loop.
        if (vx::sql::opensQuoted(base + p)) {
            p = static_cast<size_t>(skipQuoted(base + p) - base);
            continue;
        }
        if (text[p] == u'(')
            ++depth;
        else if (text[p] == u')')
            --depth;
        else if (depth == 0 && visit(p))
            return p;
        ++p;
    }
    return std::u16string_view::npos;
}

std::u16string_view trim(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text is passed as its own beginning, so its first character counts as a word edge whatever
// stands before the view.
bool startsWithWord(std::u16string_view text, const WCHAR* word)
{
    return !text.empty() && wordAt(text.data(), text.data(), word);
}

// The clause of the select (or the clause alone) that `kind` names, or
// nothing.
bool clauseOf(const std::u16string& text, int32_t kind, std::u16string_view* clause)
{
    const WCHAR* keyword = kind == RF_PREDICATES_WHERE ? u"where" : u"having";
    std::u16string_view rest = trim(text);
    // A select must hold the keyword at depth 0, or there is no clause. Text that does not begin
    // with select is taken as the clause itself, with or without its keyword.
    if (startsWithWord(rest, u"select")) {
        const size_t at = scanOutside(
            rest, [&](size_t p) { return wordAt(rest.data(), rest.data() + p, keyword); });
        if (at == std::u16string_view::npos)
            return false;
        rest = rest.substr(at);
    }
    if (startsWithWord(rest, keyword))
        rest.remove_prefix(std::char_traits<WCHAR>::length(keyword));
    // From "select a from t where b = 1 order by c" this leaves "b = 1". With no later clause the
    // end is npos and substr keeps everything.
    const size_t end = scanOutside(rest, [&](size_t p) {
        for (const WCHAR* word : kClauseEnds)
            if (wordAt(rest.data(), rest.data() + p, word))
                return true;
        return false;
    });
    *clause = trim(rest.substr(0, end));
    return true;
}

// A record with its four texts behind it in one block.
RFSqlPredicate* makePredicate(DBITransaction* block, std::u16string_view connector,
    std::u16string_view expression, std::u16string_view op, std::u16string_view value)
{
    const std::u16string_view parts[] = {connector, expression, op, value};
    size_t chars = 0;
    for (std::u16string_view part : parts)
        chars += part.size() + 1;
    // One allocation holds the record and its characters, so freeing the record frees its texts
    // too. For "and", "a", "=", "1" the terminators bring the characters to 4 + 2 + 2 + 2 = 10.
    auto* record = static_cast<RFSqlPredicate*>(
        memAlloc(block->context, sizeof(RFSqlPredicate) + chars * sizeof(WCHAR), block->subPool));
    if (!record)
        return nullptr;
    auto* text = reinterpret_cast<WCHAR*>(record + 1);
    const WCHAR** slots[] = {&record->connector, &record->expression, &record->op, &record->value};
    for (size_t i = 0; i < 4; ++i) {
        *slots[i] = text;
        parts[i].copy(text, parts[i].size());
        text[parts[i].size()] = 0;
        text += parts[i].size() + 1;
    }
    return record;
}

// Splits one predicate at the first operator of the table that it holds.
RFSqlPredicate* splitPredicate(
    DBITransaction* block, std::u16string_view connector, std::u16string_view predicate)
{
    // The order of the table decides, not the place in the text. "not in" has to be tried before
    // "in", or "a not in (1)" would give the expression "a not". "a <= 5" passes over "=" and
    // splits into "a", "<=" and "5".
    for (const WCHAR* op : kOperators) {
        size_t end = 0;
        const size_t at =
            scanOutside(predicate, [&](size_t p) { return operatorAt(predicate, p, op, &end); });
        if (at != std::u16string_view::npos)
            return makePredicate(
                block, connector, trim(predicate.substr(0, at)), op, trim(predicate.substr(end)));
    }
    // With no operator the whole predicate becomes the expression, and operator and value are
    // empty texts.
    return makePredicate(block, connector, predicate, u"", u"");
}

// Whether the predicate is one with exists or not exists.
bool isExists(std::u16string_view predicate)
{
    if (startsWithWord(predicate, u"not"))
        predicate = trim(predicate.substr(3));
    constexpr std::u16string_view kExists = u"exists";
    // Guarantees that the character after the word, read at the end, exists; a bare "exists" does
    // not count.
    if (predicate.size() <= kExists.size())
        return false;
    for (size_t i = 0; i < kExists.size(); ++i)
        if (vx::asciiLower(predicate[i]) != kExists[i])
            return false;
    return isBlank(predicate[kExists.size()]) || predicate[kExists.size()] == u'(';
}

// Asks a driver that parses WHERE clauses itself.
bool driverParsed(DBITransaction* block, const WCHAR* text, ShList** list, int32_t* count)
{
    if (!block->callback)
        return false;
    block->statement = text;
    // The answer fields are emptied first so that leftovers of an earlier request cannot pass for
    // a parsed list.
    block->result = 0;
    block->error = 0;
    block->argument1 = 0;
    block->argument2 = 0;
    dbiSend(block, DBI_REQ_PARSE_TEXT);
    block->statement = nullptr;
    // A result or an error code both count as an answer, but only together with a list in
    // argument2. The code is then cleared so that it does not look like a failure to later
    // callers.
    const bool parsed = (block->result != 0 || block->error != 0) && block->argument2 != 0;
    block->error = 0;
    if (parsed) {
        *list = reinterpret_cast<ShList*>(block->argument2);
        *count = block->argument1;
    }
    return parsed;
}

}  // namespace

int32_t sqlScanPredicates(
    DBITransaction* block, const WCHAR* text, int32_t kind, ShList** list, int32_t* count)
{
    *list = nullptr;
    *count = 0;
    if (!text || (kind != RF_PREDICATES_WHERE && kind != RF_PREDICATES_HAVING))
        return 0;
    // The answer 1 marks a list made by the driver. The scan below answers 0 whether or not it
    // finds something, so callers must look at `list` and `count`.
    if (kind == RF_PREDICATES_WHERE && driverParsed(block, text, list, count))
        return 1;
    const std::u16string copy(text);
    std::u16string_view clause;
    if (!clauseOf(copy, kind, &clause))
        return 0;
    ShList* predicates = shListCreate(block->context, block->subPool);
    if (!predicates)
        return 0;
    std::u16string_view connector;
    std::u16string_view rest = clause;
    while (!rest.empty()) {
        // The next connector at depth 0; the and of a between belongs to it.
        bool between = false;
        size_t connectorEnd = 0;
        // In "a between 1 and 5 and b = 2" the first and is used up by the between, and the
        // second, at 18, ends the predicate. connectorEnd is then 21 and the rest is " b = 2".
        const size_t at = scanOutside(rest, [&](size_t p) {
            const WCHAR* base = rest.data();
            if (wordAt(base, base + p, u"between")) {
                between = true;
                return false;
            }
            const bool isAnd = wordAt(base, base + p, u"and");
            if (isAnd && between) {
                between = false;
                return false;
            }
            if (!isAnd && !wordAt(base, base + p, u"or"))
                return false;
            connectorEnd = p + (isAnd ? 3 : 2);
            return true;
        });
        const std::u16string_view predicate = trim(rest.substr(0, at));
        // An exists predicate ends the scan: the records before it are kept and nothing after it
        // is read.
        if (isExists(predicate))
            break;
        if (!predicate.empty()) {
            RFSqlPredicate* record = splitPredicate(block, connector, predicate);
            // When memory runs out the scan stops, but the records appended so far are still
            // handed out and `count` covers just those.
            if (!record || !shListAppend(predicates, record)) {
                memFree(block->context, record);
                break;
            }
            ++*count;
        }
        if (at == std::u16string_view::npos)
            break;
        // The connector goes to the record of the next predicate, in the spelling of the source;
        // the first record has an empty one.
        connector = rest.substr(at, connectorEnd - at);
        rest = rest.substr(connectorEnd);
    }
    *list = predicates;
    return 0;
}
