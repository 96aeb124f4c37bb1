/*
 * Reads the FROM clause of a select into a list of either tables or outer joins. sqlScanFrom cuts
 * the clause out with fromClauseText, then lets a FromReader walk its tokens: readTables runs a
 * small state machine and goes on into a derived table, while readJoins accepts only chains of
 * left and right joins. Both split the text with nextToken and classify words with joinClasses;
 * the driver's own word lists, fetched through the block, add clause ends, hints and words to pass
 * over. The list goes out through block->result; a syntax error frees it and leaves the result 0.
 */
#include "engine/sql/from_scanner.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/database/transaction.h"
#include "engine/sql/select_requests.h"
#include "engine/sql/sql_lexical.h"
#include "platform/base/ascii_case.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

using vx::sql::isBlank;
using vx::sql::opensQuoted;
using vx::sql::skipQuoted;
using vx::sql::wordAt;

namespace {

// Classes of the join words (bits).
constexpr uint32_t kJoinSide = 0x01;  // left, right
constexpr uint32_t kJoinKind = 0x02;  // cross, natural, full, inner, key
constexpr uint32_t kJoinOuter = 0x04;
constexpr uint32_t kJoinAs = 0x08;
constexpr uint32_t kJoinJoin = 0x10;
constexpr uint32_t kJoinOn = 0x20;
constexpr uint32_t kJoinUsing = 0x40;  // using, and
// The words passed over where a table is expected.
constexpr uint32_t kJoinPassed = kJoinSide | kJoinKind | kJoinOuter | kJoinJoin;

struct JoinWord {
    const WCHAR* word;
    uint32_t classes;
    int side;  // 1 left, 2 right
};

// Each word stands here once, so joinClasses can stop at the first match. The side matters only to
// readJoins, which needs to know which table is the outer one.
constexpr JoinWord kJoinWords[] = {
    {u"join", kJoinJoin, 0},
    {u"left", kJoinSide, 1},
    {u"right", kJoinSide, 2},
    {u"cross", kJoinKind, 0},
    {u"natural", kJoinKind, 0},
    {u"full", kJoinKind, 0},
    {u"inner", kJoinKind, 0},
    {u"key", kJoinKind, 0},
    {u"outer", kJoinOuter, 0},
    {u"as", kJoinAs, 0},
    {u"on", kJoinOn, 0},
    {u"using", kJoinUsing, 0},
    {u"and", kJoinUsing, 0},
};

// These apply to every driver; the words from DBI_REQ_SELECT_WORDS are checked in addition to
// them.
constexpr const WCHAR* kClauseEnds[] = {u"where", u"group", u"having", u"union", u"for", u"order"};

// A token of the FROM text: a word (double-quoted and single-quoted runs
// included whole), or one of ( ) { } and the comma.
struct Token {
    // Both pointers go into the scanned text, so a token must not outlive it. A null begin means
    // the end of the text, and a zero mark means a word.
    const WCHAR* begin = nullptr;
    const WCHAR* end = nullptr;
    WCHAR mark = 0;
    bool atEnd() const { return begin == nullptr; }
    bool is(const WCHAR* word) const
    {
        // The whole token must match, ignoring ASCII case. The end token has length 0 and so
        // equals no join or clause word, which lets callers test a token without checking for the
        // end first.
        const size_t n = std::char_traits<WCHAR>::length(word);
        if (mark || static_cast<size_t>(end - begin) != n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (vx::asciiLower(begin[i]) != vx::asciiLower(word[i]))
                return false;
        return true;
    }
};

bool isMark(WCHAR c) { return c == u'(' || c == u')' || c == u'{' || c == u'}' || c == u','; }

// Takes the next token and moves p past it, passing over blanks and comments in any mixture before
// it.
Token nextToken(const WCHAR*& p)
{
    for (;;) {
        while (isBlank(*p))
            ++p;
        if (p[0] == u'/' && p[1] == u'*')
            p = skipQuoted(p);
        else
            break;
    }
    Token token;
    if (!*p)
        return token;
    token.begin = p;
    if (isMark(*p)) {
        token.mark = *p++;
        token.end = p;
        return token;
    }
    // Quoted runs are taken whole, so blanks and commas inside them do not split a name: "My,
    // Table".x stays one token.
    while (*p && !isBlank(*p) && !isMark(*p))
        p = *p == u'"' || *p == u'\'' ? skipQuoted(p) : p + 1;
    token.end = p;
    return token;
}

// `side` is written only when a join word matches, so the caller must give it a starting value.
uint32_t joinClasses(const Token& token, int* side = nullptr)
{
    for (const JoinWord& w : kJoinWords) {
        if (token.is(w.word)) {
            if (side)
                *side = w.side;
            return w.classes;
        }
    }
    return 0;
}

bool inWordList(const Token& token, const WCHAR* const* words)
{
    // The driver's lists end with a null pointer or an empty word, and a null list simply has no
    // words.
    for (; words && words[0] && words[0][0]; ++words)
        if (token.is(words[0]))
            return true;
    return false;
}

// The FROM text of the select that begins at `text` (at parenthesis depth
// 0 of it): the characters after "from" up to a clause-end word, the end,
// or a parenthesis that closes more than it opened; every parenthesis and
// brace with a blank before and after it.  False when there is no FROM.
bool fromClauseText(const WCHAR* text, const WCHAR* const* endWords, std::u16string* out)
{
    // The depth keeps a "from" inside a subquery from being taken: in "select (select max(x) from
    // a) from b" the first one is at depth 1 and the second is found. A parenthesis closing below
    // depth 0 means that this select ended without a FROM.
    int32_t depth = 0;
    const WCHAR* p = text;
    for (;;) {
        if (!*p || depth < 0)
            return false;
        if (opensQuoted(p)) {
            p = skipQuoted(p);
            continue;
        }
        if (*p == u'(')
            ++depth;
        else if (*p == u')')
            --depth;
        else if (depth == 0 && wordAt(text, p, u"from"))
            break;
        ++p;
    }
    out->clear();
    // The 4 skips the word "from" itself. Depth is 0 here, so the first unmatched closing
    // parenthesis ends the text, which is how the clause of a derived table stops at its own end.
    for (p += 4; *p;) {
        if (opensQuoted(p)) {
            const WCHAR* end = skipQuoted(p);
            out->append(p, end);
            p = end;
            continue;
        }
        if (*p == u'(' || *p == u')' || *p == u'{' || *p == u'}') {
            depth += *p == u'(' ? 1 : *p == u')' ? -1 : 0;
            if (depth < 0)
                break;
            *out += u' ';
            *out += *p++;
            *out += u' ';
            continue;
        }
        // Clause words count only outside parentheses: "(select a from t where x = 1) d where y =
        // 2" is cut at the second "where".
        if (depth == 0) {
            bool ends = false;
            for (const WCHAR* word : kClauseEnds)
                ends = ends || wordAt(text, p, word);
            for (const WCHAR* const* w = endWords; !ends && w && w[0] && w[0][0]; ++w)
                ends = wordAt(text, p, *w);
            if (ends)
                break;
        }
        *out += *p++;
    }
    return true;
}

// The reader of one scan.
class FromReader {
public:
    explicit FromReader(DBITransaction* block)
        : block_(block), endWords_(rfSqlDriverWords(block, DBI_REQ_SELECT_WORDS)),
          hintWords_(rfSqlDriverWords(block, DBI_REQ_FROM_WORDS)),
          skipWords_(rfSqlDriverWords(block, DBI_REQ_WHERE_WORDS))
    {
    }

    // Reads the tables into `list`, and then those of each derived table's
    // own FROM clause; false on a syntax error.
    bool readTables(const WCHAR* text, ShList* list, int32_t* aliasFlag);
    bool readJoins(const WCHAR* text, ShList* list);

    const WCHAR* const* endWords() const { return endWords_; }

private:
    // Expect waits for a table, After handles what follows its name (alias, hints, join words),
    // and Skip passes over a join condition.
    enum class State { Expect, After, Skip };

    bool clauseEnd(const Token& token) const
    {
        for (const WCHAR* word : kClauseEnds)
            if (token.is(word))
                return true;
        return inWordList(token, endWords_);
    }
    // One FROM text; `derived` the parenthesis of a derived table, or null.
    bool readList(const WCHAR* text, ShList* list, int32_t* aliasFlag, const WCHAR** derived);
    bool readTableName(const WCHAR*& p, RFFromTable* entry);
    bool readAlias(const Token& token, WCHAR* alias);
    bool finish(ShList* list, RFFromTable*& pending);
    bool addJoin(ShList* list, const std::u16string& left, const std::u16string& leftAlias,
        const std::u16string& right, const std::u16string& rightAlias, int side,
        const std::u16string& condition);
    WCHAR* copy(const std::u16string& text);

    DBITransaction* block_;
    const WCHAR* const* endWords_;
    const WCHAR* const* hintWords_;
    const WCHAR* const* skipWords_;
    // Points to entries that the list owns, so they must stay allocated while the reader works. It
    // is kept across derived tables, so their tables are checked against the outer ones too. A
    // multimap is needed because one table and alias may occur under different owners.
    std::unordered_multimap<std::u16string, const RFFromTable*> seen_;
};

bool FromReader::readTableName(const WCHAR*& p, RFFromTable* entry)
{
    RFNameParts parts{};
    parts.position = p;
    parts.tableMode = 1;
    sqlReadName(block_, &parts);
    // A reader that stops or does not advance found no name, and the scan ends as a syntax error.
    if (parts.stop || parts.position == p)
        return false;
    p = parts.position;
    // Whole arrays are copied, so those in RFNameParts must be at least as large as those in
    // RFFromTable.
    std::memcpy(entry->table, parts.table, sizeof entry->table);
    std::memcpy(entry->owner, parts.owner, sizeof entry->owner);
    std::memcpy(entry->database, parts.database, sizeof entry->database);
    return true;
}

bool FromReader::readAlias(const Token& token, WCHAR* alias)
{
    // A leading dot and all double quotes are dropped, so "My T" in quotes is stored without them.
    // An empty alias or one longer than RF_ALIAS_MAX fails the scan; the array needs one more
    // place for the terminator.
    const WCHAR* p = token.begin;
    if (*p == u'.')
        ++p;
    std::u16string text;
    for (; p < token.end; ++p)
        if (*p != u'"')
            text += *p;
    if (text.empty() || text.size() > RF_ALIAS_MAX)
        return false;
    text.copy(alias, text.size());
    alias[text.size()] = 0;
    return true;
}

// The key under which the scan finds an entry again: its table and alias
// in lower case.
std::u16string entryKey(const RFFromTable& entry)
{
    std::u16string key = entry.table;
    // The zero character keeps the two names apart: table "ab" with alias "c" must not give the
    // key of table "a" with alias "bc".
    key += u'\0';
    key += entry.alias;
    for (WCHAR& c : key)
        c = vx::asciiLower(c);
    return key;
}

// Appends the pending entry unless an equal one is there (the same table
// and alias, and the same owner when both have one).
bool FromReader::finish(ShList* list, RFFromTable*& pending)
{
    // Takes over the pending entry: on return it is in the list or freed, and the caller's pointer
    // is null. Having nothing pending is no error.
    if (!pending)
        return true;
    const std::u16string key = entryKey(*pending);
    const auto [first, last] = seen_.equal_range(key);
    for (auto e = first; e != last; ++e) {
        // A missing owner matches any owner: after "dbo.t" a plain "t" is dropped, whereas "own.t"
        // is kept as a second entry.
        if (!e->second->owner[0] || !pending->owner[0] ||
            crt::_wcsicmp(e->second->owner, pending->owner) == 0) {
            memFree(block_->context, pending);
            pending = nullptr;
            return true;
        }
    }
    const bool added = shListAppend(list, pending) != 0;
    if (added)
        seen_.emplace(key, pending);
    else
        memFree(block_->context, pending);
    pending = nullptr;
    return added;
}

bool FromReader::readTables(const WCHAR* text, ShList* list, int32_t* aliasFlag)
{
    std::u16string current = text;
    for (;;) {
        const WCHAR* derived = nullptr;
        if (!readList(current.c_str(), list, aliasFlag, &derived))
            return false;
        std::u16string inner;
        // `derived` points into `current`, so the inner clause must be cut out before `current` is
        // replaced. Starting behind the opening parenthesis puts the inner select at depth 0. If
        // it has no FROM, the tables read so far are the result.
        if (!derived || !fromClauseText(derived + 1, endWords_, &inner))
            return true;
        current = std::move(inner);
    }
}

bool FromReader::readList(
    const WCHAR* text, ShList* list, int32_t* aliasFlag, const WCHAR** derived)
{
    State state = State::Expect;
    RFFromTable* pending = nullptr;
    int32_t depth = 0;
    int32_t braces = 0;
    const WCHAR* parenAt = nullptr;
    const WCHAR* derivedAt = nullptr;
    bool ok = true;
    for (const WCHAR* p = text; ok;) {
        const Token token = nextToken(p);
        if (token.atEnd())
            break;
        if (state == State::Expect) {
            if (token.mark == u'(') {
                // Only the outermost parenthesis is remembered, since that is where a derived
                // table's text starts.
                if (depth++ == 0)
                    parenAt = token.begin;
            } else if (token.mark == u')') {
                depth = depth > 0 ? depth - 1 : 0;
            } else if (token.mark == u'{') {
                // Looks ahead on a copy of p, so that a word other than "oj" is still read as the
                // next token. Without this step "oj" would be taken for a table name.
                const WCHAR* q = p;
                if (nextToken(q).is(u"oj"))
                    p = q;
            } else if (token.mark) {
                // A comma or a closing brace.
            } else if (inWordList(token, skipWords_) || (joinClasses(token) & kJoinPassed)) {
            } else if (depth > 0) {
                // Only the first select found while the list is still empty is followed up. The
                // rest of the parenthesis is passed over, so "(select x from t) d" lists d in this
                // round and t in the next round of readTables.
                if (token.is(u"select") && shListCount(list) == 0 && !derivedAt)
                    derivedAt = parenAt;
            } else if (joinClasses(token) & (kJoinOn | kJoinUsing)) {
                state = State::Skip;
            } else {
                pending = static_cast<RFFromTable*>(
                    memAlloc(block_->context, sizeof(RFFromTable), block_->subPool));
                if (pending)
                    std::memset(pending, 0, sizeof(RFFromTable));
                // Goes back to the start of the token, because sqlReadName must read the complete
                // name with its database and owner from the text.
                p = token.begin;
                ok = pending && readTableName(p, pending);
                state = State::After;
            }
            continue;
        }
        // There is always a pending entry in this state: it is entered only after a name was read,
        // and each call of finish leaves it or ends the loop. The accesses to `pending` below
        // depend on that.
        if (state == State::After) {
            if (token.mark == u',') {
                ok = finish(list, pending);
                // Peeks behind the comma so that a trailing one, with nothing or a clause word
                // after it, ends the list instead of causing an error.
                const WCHAR* q = p;
                const Token following = nextToken(q);
                if (following.atEnd() || clauseEnd(following))
                    break;
                state = State::Expect;
            } else if (token.mark == u'(') {
                ++depth;
            } else if (token.mark == u')') {
                depth = depth > 0 ? depth - 1 : 0;
            } else if (token.mark == u'}') {
                ok = finish(list, pending);
                state = State::Expect;
            } else if (token.mark || depth > 0) {
            } else if (clauseEnd(token)) {
                break;
            } else if (inWordList(token, hintWords_)) {
                // Hint words are recognised only when the driver lists them; otherwise such a word
                // would be read as an alias.
                if (token.is(u"holdlock"))
                    pending->holdlock = 1;
            } else if (uint32_t classes = joinClasses(token)) {
                // "as" belongs to neither group and is just consumed, so in "a as x" the next word
                // becomes the alias.
                if (classes & (kJoinOn | kJoinUsing)) {
                    ok = finish(list, pending);
                    state = State::Skip;
                } else if (classes & kJoinPassed) {
                    ok = finish(list, pending);
                    state = State::Expect;
                }
            } else {
                ok = readAlias(token, pending->alias);
                *aliasFlag = 1;
            }
            continue;
        }
        // Skipping a join condition.
        if (token.mark == u'(' || token.mark == u'{') {
            // Parentheses and braces are counted apart so that a comma inside either does not end
            // the condition: in "on f(a, b) = c, d" only the second comma leads to a new table, d.
            ++(token.mark == u'(' ? depth : braces);
        } else if (token.mark == u')' || token.mark == u'}') {
            int32_t& level = token.mark == u')' ? depth : braces;
            level = level > 0 ? level - 1 : 0;
        } else if (token.mark == u',') {
            if (depth == 0 && braces == 0)
                state = State::Expect;
        } else if (joinClasses(token) & kJoinPassed) {
            state = State::Expect;
        } else if (depth == 0 && clauseEnd(token)) {
            break;
        }
    }
    // The last table has no comma or join word after it and is appended here. After an error the
    // unfinished entry still belongs to this method and is freed below.
    if (ok)
        ok = finish(list, pending);
    if (pending)
        memFree(block_->context, pending);
    *derived = derivedAt;
    return ok;
}

WCHAR* FromReader::copy(const std::u16string& text)
{
    return osStrDup(block_->context, text.c_str(), block_->subPool);
}

std::u16string textOf(const Token& token) { return std::u16string(token.begin, token.end); }

std::u16string trimmed(std::u16string text)
{
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
    size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    return text.substr(first);
}

bool FromReader::addJoin(ShList* list, const std::u16string& left, const std::u16string& leftAlias,
    const std::u16string& right, const std::u16string& rightAlias, int side,
    const std::u16string& condition)
{
    // The condition is "column = column".
    size_t equals = std::u16string::npos;
    // Finds the first equals sign outside quotes; "a.x = b.y" gives the columns "a.x" and "b.y". A
    // condition without one, or with an empty side, is refused.
    for (const WCHAR* p = condition.c_str(); *p;) {
        if (opensQuoted(p)) {
            p = skipQuoted(p);
        } else if (*p == u'=') {
            equals = static_cast<size_t>(p - condition.c_str());
            break;
        } else {
            ++p;
        }
    }
    if (equals == std::u16string::npos)
        return false;
    const std::u16string leftColumn = trimmed(condition.substr(0, equals));
    const std::u16string rightColumn = trimmed(condition.substr(equals + 1));
    if (leftColumn.empty() || rightColumn.empty())
        return false;
    // A table without an owner is matched with the block's owner name.
    auto qualified = [this](const std::u16string& table) {
        // With the owner name "dba", "emp" becomes "dba.emp", while a name that already has a dot
        // stays as written.
        return table.find(u'.') == std::u16string::npos
            ? std::u16string(sqlOwnerName(block_)) + u"." + table
            : table;
    };
    auto* record = static_cast<RFJoinRecord*>(
        memAlloc(block_->context, sizeof(RFJoinRecord), block_->subPool));
    if (!record)
        return false;
    std::memset(record, 0, sizeof(RFJoinRecord));
    record->leftColumn = copy(leftColumn);
    record->rightColumn = copy(rightColumn);
    record->op = copy(u"=");
    // The outer column is the one on the side whose rows are all kept: for "a left join b on a.x =
    // b.y" it is a.x, for a right join b.y.
    record->outerColumn = copy(side == 2 ? rightColumn : leftColumn);
    record->leftTable = copy(qualified(left));
    record->rightTable = copy(qualified(right));
    record->leftAlias = copy(leftAlias);
    record->rightAlias = copy(rightAlias);
    // A record that did not get into the list has no other owner, so it is freed here together
    // with its texts.
    if (!shListAppend(list, record)) {
        freeJoinRecord(block_, record);
        return false;
    }
    return true;
}

// ANSI outer joins: table [alias] left|right [outer] join table [alias] on
// column = column, in "{oj ...}" escapes or not.
bool FromReader::readJoins(const WCHAR* text, ShList* list)
{
    // The left side of the next join. An empty table means that a new reference must be read
    // first.
    std::u16string table;
    std::u16string alias;
    const WCHAR* p = text;
    Token token = nextToken(p);
    auto skipEscape = [&] {
        // A comma starts an independent chain, so the left table is forgotten: in "a, b left join
        // c on b.x = c.x" the join is between b and c.
        while (token.mark == u'{' || token.mark == u'}' || token.mark == u',' || token.is(u"oj")) {
            if (token.mark == u',')
                table.clear();
            token = nextToken(p);
        }
    };
    // Reads a name and an optional alias and leaves `token` on whatever follows. Join words are
    // refused as names and aliases, so a missing table shows up as an error.
    auto readReference = [&](std::u16string* name, std::u16string* as) {
        skipEscape();
        if (token.atEnd() || token.mark || joinClasses(token))
            return false;
        *name = textOf(token);
        as->clear();
        token = nextToken(p);
        if (token.is(u"as"))
            token = nextToken(p);
        if (!token.atEnd() && !token.mark && !joinClasses(token)) {
            *as = textOf(token);
            token = nextToken(p);
        }
        return true;
    };
    while (true) {
        skipEscape();
        if (token.atEnd())
            return true;
        if (table.empty()) {
            if (!readReference(&table, &alias))
                return false;
            continue;
        }
        int side = 0;
        // Any other join word, such as "inner" or "cross", makes the whole scan fail.
        if (!(joinClasses(token, &side) & kJoinSide))
            return false;
        token = nextToken(p);
        if (token.is(u"outer"))
            token = nextToken(p);
        if (!token.is(u"join"))
            return false;
        token = nextToken(p);
        std::u16string right;
        std::u16string rightAlias;
        if (!readReference(&right, &rightAlias) || !token.is(u"on"))
            return false;
        // The condition runs to the next join word, comma or brace.
        const WCHAR* begin = p;
        const WCHAR* end = p;
        // `end` follows the last token accepted, and the token that stops the loop stays in
        // `token` for the next round. A parenthesis is a mark as well and stops it too.
        for (token = nextToken(p); !token.atEnd() && !token.mark &&
             !(joinClasses(token) & (kJoinSide | kJoinKind | kJoinJoin));
             token = nextToken(p))
            end = token.end;
        if (!addJoin(list, table, alias, right, rightAlias, side, std::u16string(begin, end)))
            return false;
        // Joins are chained: "a left join b on a.x = b.x left join c on b.y = c.y" gives one
        // record for a and b and one for b and c.
        table = right;
        alias = rightAlias;
    }
}

}  // namespace

void freeJoinRecord(DBITransaction* block, RFJoinRecord* record)
{
    // The record owns these texts, so a text member added to addJoin must be freed here as well.
    WCHAR* texts[] = {record->leftColumn, record->rightColumn, record->op, record->outerColumn,
        record->leftTable, record->rightTable, record->leftAlias, record->rightAlias};
    for (WCHAR* text : texts)
        memFree(block->context, text);
    memFree(block->context, record);
}

namespace {

void fail(DBITransaction* block)
{
    rfSqlDeclareError(block, RF_MSG_FROM_SYNTAX, RF_FROM_SYNTAX_ERROR);
    block->result = 0;
}

}  // namespace

void sqlFreeJoinList(DBITransaction* block, ShList* list)
{
    // Join records own separate strings, so each must go through freeJoinRecord before the list
    // itself is freed; table entries are single blocks and need only shListFreeAll.
    for (void* data = shListFirst(list); data; data = shListNext(list))
        freeJoinRecord(block, static_cast<RFJoinRecord*>(data));
    shListFree(list);
}

void sqlScanFrom(DBITransaction* block, const WCHAR* text, ShList** tables, int32_t* aliasFlag)
{
    // A null `tables` selects the join scan, whose list is handed out only through block->result.
    // The outputs are cleared first so that the early returns leave no old values.
    if (tables)
        *tables = nullptr;
    if (aliasFlag)
        *aliasFlag = 0;
    block->result = 0;
    if (!text)
        return;
    block->statement = text;
    FromReader reader(block);
    ShList* list = shListCreate(block->context, block->subPool);
    if (!list)
        return;
    std::u16string from;
    // A select without a FROM is not an error: the list is returned empty.
    if (fromClauseText(text, reader.endWords(), &from)) {
        int32_t alias = 0;
        const bool ok = tables ? reader.readTables(from.c_str(), list, &alias)
                               : reader.readJoins(from.c_str(), list);
        if (!ok) {
            if (tables)
                shListFreeAll(list);
            else
                sqlFreeJoinList(block, list);
            fail(block);
            return;
        }
        if (aliasFlag)
            *aliasFlag = alias;
    }
    if (tables)
        *tables = list;
    // This is the same list as *tables, not a second one, so it must be freed only once.
    block->result = reinterpret_cast<intptr_t>(list);
}
