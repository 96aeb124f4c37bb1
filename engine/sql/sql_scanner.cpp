/*
 * Answers single questions about a select by walking its characters from left to right. The
 * walkers pass quoted stretches as one unit and test for whole words, so a keyword inside a
 * literal does not count. The keyword searches share one finder that ignores parentheses, so a
 * word inside a nested select is found too; the select list reader is the one that counts depth.
 * The keyword, clause and list item functions also store their answer in the transaction block,
 * while the aggregate and for xml tests leave the block untouched.
 */
#include "engine/sql/sql_scanner.h"

#include <cstring>
#include <string>

#include "engine/database/transaction.h"
#include "engine/sql/sql_lexical.h"
#include "platform/base/ascii_case.h"
#include "runtime/memory/mem_context.h"

using vx::sql::isBlank;
using vx::sql::opensQuoted;
using vx::sql::skipQuoted;
using vx::sql::wordAt;

namespace {

// The first place of `keyword` outside literals and comments, or null.
const WCHAR* findKeyword(const WCHAR* text, const WCHAR* keyword, const WCHAR* from = nullptr)
{
    // `from` resumes a search after an earlier hit. It must point into `text` and outside any
    // literal, or a closing quote would be taken for an opening one.
    for (const WCHAR* p = from ? from : text; *p;) {
        if (isBlank(*p)) {
            ++p;
        } else if (opensQuoted(p)) {
            p = skipQuoted(p);
        } else if (wordAt(text, p, keyword)) {
            return p;
        } else {
            ++p;
        }
    }
    return nullptr;
}

// The words that close a select list. readItem asks this at depth 0 only, so the from of a nested
// select in parentheses does not end the outer list.
bool endsList(const WCHAR* text, const WCHAR* p)
{
    return wordAt(text, p, u"from") || wordAt(text, p, u"into") || wordAt(text, p, u"union");
}

const WCHAR* skipBlanks(const WCHAR* p)
{
    while (isBlank(*p))
        ++p;
    return p;
}

// readItem has already moved `begin` past the blanks, so an empty item (as between the commas of
// "a,,b") arrives with begin equal to end and gives an empty text. Null means the allocation
// failed.
WCHAR* copyTrimmed(DBITransaction* block, const WCHAR* begin, const WCHAR* end)
{
    begin = skipBlanks(begin);
    while (end > begin && isBlank(end[-1]))
        --end;
    const size_t length = static_cast<size_t>(end - begin);
    auto* copy =
        static_cast<WCHAR*>(memAlloc(block->context, (length + 1) * sizeof(WCHAR), block->subPool));
    if (!copy)
        return nullptr;
    std::memcpy(copy, begin, length * sizeof(WCHAR));
    copy[length] = 0;
    return copy;
}

// One item of a select list, from `p` to the comma that ends it (or to the
// end of the list).
struct ListItem {
    const WCHAR* begin;
    const WCHAR* end;
    // Set by a plain or qualified star ("t.*"), which stands for an unknown number of columns, so
    // later positions cannot be counted.
    bool star;
    // False only when a comma ended the item; `end` then points at that comma.
    bool lastItem;
};

// Marks that turn an item into an expression, whose alias then replaces it. A single bar is not
// one, only the pair.
bool expressionMark(const WCHAR* p)
{
    switch (*p) {
    case u'%':
    case u'+':
    case u'-':
    case u'/':
    case u'=':
    case u'(':
    case u')':
        return true;
    case u'|':
        return p[1] == u'|';
    default:
        return false;
    }
}

// For "a+b as total, c" the plus marks an expression, so at "as" the beginning moves to "total"
// and the comma ends the item. "name as n" has no mark and is kept whole.
ListItem readItem(const WCHAR* text, const WCHAR* p)
{
    p = skipBlanks(p);
    // A comment ahead of the item is passed before `begin` is set, so that it does not become part
    // of the answer.
    if (p[0] == u'/' && p[1] == u'*')
        p = skipBlanks(skipQuoted(p));
    ListItem item{p, p, false, true};
    int32_t depth = 0;
    bool expression = false;
    for (;;) {
        if (!*p) {
            item.end = p;
            return item;
        }
        if (*p == u'\'' || *p == u'"') {
            p = skipQuoted(p);
            continue;
        }
        if (depth == 0 && *p == u',') {
            item.end = p;
            item.lastItem = false;
            return item;
        }
        if (depth == 0 && endsList(text, p)) {
            item.end = p;
            return item;
        }
        if (depth == 0 && expression && wordAt(text, p, u"as")) {
            // The alias of an expression stands for it.
            p = skipBlanks(p + 2);
            item.begin = p;
            continue;
        }
        if (expressionMark(p)) {
            expression = true;
            if (*p == u'(')
                ++depth;
            else if (*p == u')')
                --depth;
            p += *p == u'|' ? 2 : 1;
            continue;
        }
        // In count(*) the parenthesis has already marked an expression and raised the depth, so
        // its star does not count.
        if (*p == u'*' && depth == 0 && !expression)
            item.star = true;
        ++p;
    }
}

}  // namespace

// On a miss only `found` is written: position, length and the block keep what they held, so test
// `found` first.
void sqlFindKeyword(DBITransaction* block, const WCHAR* keyword, const WCHAR* text, int32_t* found,
    int32_t* position, int32_t* length)
{
    *found = 0;
    const WCHAR* at = text && keyword ? findKeyword(text, keyword) : nullptr;
    if (!at)
        return;
    *found = 1;
    *position = static_cast<int32_t>(at - text);
    *length = static_cast<int32_t>(std::char_traits<WCHAR>::length(keyword));
    block->statement = text;
    block->argument2 = *position;
    block->argument1 = *length;
}

const WCHAR* sqlFirstClause(DBITransaction* block, const WCHAR* text)
{
    const WCHAR* at = nullptr;
    if (text) {
        at = findKeyword(text, u"where");
        if (!at) {
            const WCHAR* group = findKeyword(text, u"group");
            const WCHAR* having = findKeyword(text, u"having");
            // With group at 40 and having at 70 the answer is group; with the two places exchanged
            // it is having.
            if (group && !(having && having < group))
                at = group;
            else
                at = having ? having : findKeyword(text, u"order");
        }
    }
    block->result = reinterpret_cast<intptr_t>(at);
    return at;
}

WCHAR* sqlSelectListItem(DBITransaction* block, const WCHAR* text, int32_t n)
{
    // Cleared first, so that each early return leaves null in the block as well.
    block->result = 0;
    if (!text || n < 1)
        return nullptr;
    const WCHAR* p = text;
    for (;;) {
        if (!*p)
            return nullptr;
        if (isBlank(*p)) {
            ++p;
        } else if (opensQuoted(p)) {
            p = skipQuoted(p);
        } else if (wordAt(text, p, u"select")) {
            break;
        } else if (endsList(text, p)) {
            return nullptr;
        } else {
            ++p;
        }
    }
    // Passes the six letters of select and the character after them, unless the text ends there.
    p += 6;
    if (*p)
        ++p;
    p = skipBlanks(p);
    if (wordAt(text, p, u"distinct"))
        p += 8;
    else if (wordAt(text, p, u"all"))
        p += 3;
    for (int32_t number = 1;; ++number) {
        const ListItem item = readItem(text, p);
        // Tested before the number, so a star that is itself the wanted item also gives null: of
        // "a, t.*, c" only item 1 can be answered.
        if (item.star)
            return nullptr;
        if (number == n) {
            WCHAR* answer = copyTrimmed(block, item.begin, item.end);
            block->result = reinterpret_cast<intptr_t>(answer);
            return answer;
        }
        if (item.lastItem)
            return nullptr;
        p = item.end + 1;
    }
}

void sqlIsAggregateSelect(DBITransaction*, const WCHAR* text, int32_t* flag)
{
    *flag = 0;
    if (!text)
        return;
    const WCHAR* first = skipBlanks(text);
    // Only the text is folded to lower case, so the words listed here must be lower case. The
    // comparison stops at the first difference, which keeps it from reading past the end of a
    // short text.
    for (const WCHAR* word : {u"avg", u"count", u"max", u"min", u"sum"}) {
        const size_t n = std::char_traits<WCHAR>::length(word);
        bool same = true;
        for (size_t i = 0; same && i < n; ++i)
            same = vx::asciiLower(first[i]) == word[i];
        // "count(" and "count (" qualify, "counter" does not.
        const WCHAR next = same ? first[n] : 0;
        if (same && (next == u'(' || isBlank(next))) {
            *flag = 1;
            return;
        }
    }
    if (findKeyword(text, u"distinct") || findKeyword(text, u"union")) {
        *flag = 1;
        return;
    }
    // Goes on past a group that is not followed by by; 5 is the length of the word.
    for (const WCHAR* group = findKeyword(text, u"group"); group;
         group = findKeyword(text, u"group", group + 5)) {
        if (wordAt(text, skipBlanks(group + 5), u"by")) {
            *flag = 1;
            return;
        }
    }
}

void sqlFindForXml(DBITransaction*, const WCHAR* text, int32_t* position)
{
    *position = -1;
    if (!text)
        return;
    for (const WCHAR* at = findKeyword(text, u"for"); at; at = findKeyword(text, u"for", at + 3)) {
        if (wordAt(text, skipBlanks(at + 3), u"xml")) {
            *position = static_cast<int32_t>(at - text);
            return;
        }
    }
}
