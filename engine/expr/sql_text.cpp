// SQL texts: argument placeholders, added criteria and sort orders.

#include "engine/expr/sql_text.h"

#include <cstring>
#include <string>

#include "engine/base/argument_types.h"
#include "engine/base/expr_node.h"
#include "platform/base/ascii_case.h"
#include "runtime/memory/mem_context.h"

namespace {

// Every unit above 0x7F counts as a letter, so non-ASCII names are read whole instead of ending at
// the first accented character.
bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c > 0x7F;
}

// Digits, "_" and "$" continue a name but cannot start one after a colon, so the colon in 10:30 is
// copied as plain text.
bool isNameChar(char16_t c)
{
    return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Both must end together, so a caller may pass a substr cut short by the end of the text and
// simply gets false.
bool sameNoCase(const std::u16string& a, const char16_t* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (vx::asciiUpper(a[i]) != vx::asciiUpper(b[i]))
            return false;
    }
    return i == a.size() && !b[i];
}

char16_t* copyOut(MemContext* memory, const std::u16string& text)
{
    return rfExprDupText(memory, nullptr, text.c_str(), text.size());
}

// The placeholder literal of an argument type.
std::u16string placeholder(int16_t type)
{
    // A list type gets a single literal too, so "in (:ids)" becomes "in (0)".
    switch (type) {
    case RF_ARG_NUMBER:
    case RF_ARG_NUMBERLIST:
    case RF_ARG_DECIMAL:
    case RF_ARG_DECIMALLIST:
        return u"0";
    case RF_ARG_STRING:
    case RF_ARG_STRINGLIST:
        return u"'0'";
    case RF_ARG_DATETIME:
    case RF_ARG_DATETIMELIST:
        return u"'1990-07-14 00:00:00'";
    case RF_ARG_DATE:
    case RF_ARG_DATELIST:
        return u"'1990-07-14'";
    case RF_ARG_TIME:
    case RF_ARG_TIMELIST:
        return u"'00:00:00'";
    default:
        return u"";
    }
}

// Position of the word (upper case, blanks in it match any run of blanks)
// outside quotes, as a whole word, from `from` on; with `topLevel` only
// outside parentheses.  npos when absent.
size_t findWord(const std::u16string& text, const char16_t* word, size_t from, bool topLevel)
{
    // Depth is counted from the starting position, so a top-level search has to begin where no
    // parenthesis is open.
    int depth = 0;
    char16_t quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quote) {
            // A doubled quote closes the literal and reopens it at once, so it needs no case of
            // its own.
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if ((topLevel && depth != 0) || (i > 0 && isNameChar(text[i - 1])))
            continue;
        size_t t = i;
        const char16_t* w = word;
        // A break leaves *w nonzero, which is how the test after the loop tells a failed match
        // from a complete one.
        while (*w) {
            if (*w == u' ') {
                if (t >= text.size() || !isBlank(text[t]))
                    break;
                while (t < text.size() && isBlank(text[t]))
                    ++t;
                ++w;
            } else if (t < text.size() && vx::asciiUpper(text[t]) == *w) {
                ++t;
                ++w;
            } else {
                break;
            }
        }
        // A word ending in a letter must not run on into a name.
        if (!*w && (!isNameChar(w[-1]) || t >= text.size() || !isNameChar(text[t])))
            return i;
    }
    return std::u16string::npos;
}

// In "select a from (select b from t where c = 1) x" WHERE counts as absent, so criteria go to the
// outer select and not into the inner one.
size_t findClause(const std::u16string& text, const char16_t* word)
{
    return findWord(text, word, 0, true);
}

// The end of the clause word found at `at`.
size_t clauseEnd(const std::u16string& text, size_t at, const char16_t* word)
{
    // The position must come from a search for the same word, since letters are stepped over
    // without comparing. With three blanks inside, "order   by" found at 20 ends at 30, not 28.
    size_t t = at;
    for (const char16_t* w = word; *w; ++w) {
        if (*w == u' ') {
            while (t < text.size() && isBlank(text[t]))
                ++t;
        } else {
            ++t;
        }
    }
    return t;
}

// True when the fragment stays inside the clause it is put in: quotes and
// parentheses closed, no ";" and no comment outside quotes.
bool safeFragment(const char16_t* text)
{
    // The depth may not drop below zero even for a moment: "a) or (b" balances at its end, but its
    // first parenthesis would close the one the caller puts around it.
    int depth = 0;
    char16_t quote = 0;
    for (const char16_t* p = text; *p; ++p) {
        const char16_t c = *p;
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
        else if (c == u';' || (c == u'-' && p[1] == u'-') || (c == u'/' && p[1] == u'*'))
            return false;
    }
    return !quote && depth == 0;
}

bool isGraphic(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return sameNoCase(text.substr(i, 9), u"VXSELECT(");
}

// Position of the upper-case item word (such as "ORDER(") in a graphic
// select, outside quotes, from `from` on; npos when absent.
size_t findItem(const std::u16string& text, const char16_t* word, size_t from = 0)
{
    // The items sit inside the parenthesis of VXSELECT( itself, so a top-level search would miss
    // them.
    return findWord(text, word, from, false);
}

// The criteria added to a graphic select: closing the conditions of its
// WHERE( item with an "and" logic, or after its last column item.
char16_t* addGraphicWhere(MemContext* memory, const std::u16string& text, const char16_t* criteria)
{
    const size_t where = findItem(text, u"WHERE(");
    if (where != std::u16string::npos) {
        // The stop: the first ORDER(, GROUP(, HAVING( or ARG( after the
        // conditions, a NEST value skipped whole.
        size_t stop = std::u16string::npos;
        bool closeAgain = true;
        for (size_t i = where + 6; i < text.size(); ++i) {
            if (text[i] == u'\'') {
                // Stops on the closing quote, which the outer loop then steps over; an unclosed
                // quote runs to the end and leaves no stop.
                while (++i < text.size() && text[i] != u'\'') {
                }
                continue;
            }
            // The value of NEST can hold items of its own; without the jump, an ORDER( or GROUP(
            // in it would be taken for the stop.
            if (sameNoCase(text.substr(i, 4), u"NEST")) {
                const size_t equals = text.find(u'=', i);
                if (equals != std::u16string::npos) {
                    const char16_t* after = rfSkipParenthesised(text.c_str() + equals + 1);
                    if (after) {
                        // One less than the position after the parenthesis, because the loop's ++i
                        // follows.
                        i = static_cast<size_t>(after - text.c_str()) - 1;
                        continue;
                    }
                }
            }
            if (sameNoCase(text.substr(i, 6), u"ORDER(") ||
                sameNoCase(text.substr(i, 4), u"ARG(")) {
                stop = i;
                break;
            }
            if (sameNoCase(text.substr(i, 6), u"GROUP(") ||
                sameNoCase(text.substr(i, 7), u"HAVING(")) {
                stop = i;
                closeAgain = false;
                break;
            }
        }
        std::u16string head = text.substr(0, stop == std::u16string::npos ? text.size() : stop);
        std::u16string rest = stop == std::u16string::npos ? u"" : text.substr(stop);
        // The closing parentheses at the end of the conditions (two when the
        // select's own follows) give way to the "and" logic, and all but the
        // condition's own come back after the criteria.
        int closing = closeAgain ? 2 : 1, removed = 0;
        // Once the allowance is used up, the next parenthesis ends the loop, so one that belongs
        // to the condition's own expression stays.
        while (!head.empty() && (isBlank(head.back()) || (head.back() == u')' && closing > 0))) {
            if (head.back() == u')') {
                --closing;
                ++removed;
            }
            head.pop_back();
        }
        // With "WHERE(...))" at the end of the text, two parentheses are removed; the LOGIC text
        // brings one back for the condition, and the loop below adds removed - 1 = 1 after the
        // criteria for the select.
        std::u16string out = head + u" LOGIC = \" and \") " + criteria;
        for (int i = 1; i < removed; ++i)
            out += u")";
        if (!rest.empty())
            out += u" " + rest;
        return copyOut(memory, out);
    }
    // No conditions yet: after the last column or compute item.
    size_t last = std::u16string::npos;
    // Columns and computes may be mixed, so both are searched and the furthest position wins.
    for (const char16_t* item : {u"COLUMN(", u"COMPUTE("}) {
        for (size_t at = findItem(text, item); at != std::u16string::npos;
             at = findItem(text, item, at + 1)) {
            if (last == std::u16string::npos || at > last)
                last = at;
        }
    }
    if (last == std::u16string::npos)
        return copyOut(memory, text + criteria);
    const size_t open = text.find(u'(', last);
    const char16_t* after = rfSkipParenthesised(text.c_str() + open);
    // In "VXSELECT(TABLE(NAME=t) COLUMN(NAME=a))" this is the place between the last two
    // parentheses, so the criteria stay inside the select. An item that never closes puts them at
    // the end.
    const size_t at = after ? static_cast<size_t>(after - text.c_str()) : text.size();
    return copyOut(memory, text.substr(0, at) + criteria + text.substr(at));
}

}  // namespace

char16_t* rfSqlSubstituteArgs(MemContext* memory, const char16_t* sql,
    const RFSqlArgument* arguments, int32_t count, int32_t* unused)
{
    // Set before the first check, so that each early return, and a copy that fails at the end,
    // leaves the failure value.
    if (unused)
        *unused = -2;
    if (!memory || !sql)
        return nullptr;
    std::u16string out;
    std::u16string used(static_cast<size_t>(count > 0 ? count : 0), u'\0');
    bool quoted = false;
    for (const char16_t* p = sql; *p;) {
        const char16_t c = *p;
        if (quoted) {
            out += c;
            ++p;
            // The pointer has already moved on, so *p is the unit after the quote.
            if (c == u'\'') {
                if (*p == u'\'') {
                    out += *p++;  // a doubled quote stays in the literal
                } else {
                    quoted = false;
                }
            }
            continue;
        }
        if (c == u':' && isLetter(p[1])) {
            if (!arguments)
                return nullptr;
            const char16_t* start = ++p;
            while (isNameChar(*p))
                ++p;
            const std::u16string name(start, static_cast<size_t>(p - start));
            int32_t found = -1;
            // The first of several equal names wins, so a later one is never marked as used.
            for (int32_t i = 0; i < count && found < 0; ++i) {
                if (arguments[i].name && sameNoCase(name, arguments[i].name))
                    found = i;
            }
            if (found < 0)
                return nullptr;
            // With a number and a date argument, "id = :id and d > :d" becomes "id = 0 and d >
            // '1990-07-14'".
            used[static_cast<size_t>(found)] = 1;
            out += placeholder(arguments[found].type);
            continue;
        }
        if (c == u'\'')
            quoted = true;
        out += c;
        ++p;
    }
    // "SELECT TOP 0" would ask for no rows: the placeholder asks for one.
    std::u16string upperText = out;
    // Mapping unit by unit keeps the length, so positions found in the upper-case copy are valid
    // in the output.
    for (char16_t& ch : upperText)
        ch = vx::asciiUpper(ch);
    const size_t top = upperText.find(u"TOP");
    if (upperText.find(u"SELECT") != std::u16string::npos && top != std::u16string::npos) {
        // This runs after the substitution because a placeholder can supply the zero: "select top
        // :n a" becomes "top 0 a" and then "top 1 a". Blanks are required on both sides of the 0,
        // so "top 05" stays.
        size_t i = top + 3;
        while (i < out.size() && isBlank(out[i]))
            ++i;
        if (i > top + 3 && i + 1 < out.size() && out[i] == u'0' && isBlank(out[i + 1]))
            out[i] = u'1';
    }
    char16_t* result = copyOut(memory, out);
    if (result && unused) {
        *unused = -1;
        for (int32_t i = 0; i < count; ++i) {
            if (!used[static_cast<size_t>(i)]) {
                *unused = i;
                break;
            }
        }
    }
    return result;
}

void rfSqlSubstituteArgsFree(MemContext* memory, char16_t* text)
{
    if (text)
        memFree(memory, text);
}

char16_t* rfSqlAddOrder(MemContext* memory, const char16_t* select, const char16_t* sort)
{
    if (!memory || !select)
        return nullptr;
    const std::u16string text = select;
    if (!sort || !*sort)
        return copyOut(memory, text);
    if (isGraphic(text)) {
        // The sort items close the select, so the whole result is checked.
        const size_t order = findItem(text, u"ORDER(");
        // Everything from the first ORDER( on is cut, the select's closing parenthesis included,
        // so the sort text must bring that parenthesis and would fail the check on its own.
        const std::u16string out =
            order != std::u16string::npos ? text.substr(0, order) + sort : text + u" " + sort;
        return safeFragment(out.c_str()) ? copyOut(memory, out) : nullptr;
    }
    if (!safeFragment(sort))
        return nullptr;
    const size_t order = findClause(text, u"ORDER BY");
    if (order == std::u16string::npos)
        return copyOut(memory, text + u" order by " + sort);
    // The old sort items are replaced, not extended: "order by a" with "b desc" becomes "order by
    // b desc". Whatever followed them goes too.
    size_t keep = clauseEnd(text, order, u"ORDER BY");
    std::u16string out = text.substr(0, keep);
    if (keep == order + 8 || !isBlank(out.back()))
        out += u' ';
    return copyOut(memory, out + sort);
}

char16_t* rfSqlAddWhere(MemContext* memory, const char16_t* select, const char16_t* criteria)
{
    if (!memory || !select)
        return nullptr;
    const std::u16string text = select;
    if (!criteria || !*criteria)
        return copyOut(memory, text);
    if (isGraphic(text)) {
        char16_t* merged = addGraphicWhere(memory, text, criteria);
        // The merged text is checked as a whole, and a refused one is freed here because the
        // caller receives only null.
        if (merged && !safeFragment(merged)) {
            memFree(memory, merged);
            return nullptr;
        }
        return merged;
    }
    if (!safeFragment(criteria))
        return nullptr;
    // Without the parentheses, "c = 3" joined with "a = 1 or b = 2" would also pass rows where b
    // is 2 and c is not 3.
    const std::u16string condition = u"(" + std::u16string(criteria) + u")";
    if (findClause(text, u"WHERE") != std::u16string::npos) {
        size_t at = text.size();
        for (const char16_t* clause : {u"GROUP BY", u"HAVING", u"ORDER BY"}) {
            // An absent clause gives npos, the largest size_t, so the comparison ignores it and
            // the earliest clause present sets the place.
            const size_t found = findClause(text, clause);
            if (found < at)
                at = found;
        }
        std::u16string head = text.substr(0, at);
        while (!head.empty() && isBlank(head.back()))
            head.pop_back();
        std::u16string out = head + u" and " + condition + u" ";
        return copyOut(memory, out + text.substr(at));
    }
    // ORDER BY follows GROUP BY and HAVING in a select, so it matters only when neither is there.
    size_t at = std::min(findClause(text, u"GROUP BY"), findClause(text, u"HAVING"));
    if (at == std::u16string::npos)
        at = findClause(text, u"ORDER BY");
    if (at == std::u16string::npos)
        at = text.size();
    std::u16string head = text.substr(0, at);
    while (!head.empty() && isBlank(head.back()))
        head.pop_back();
    // "select a from t group by a" with "a > 1" becomes "select a from t where (a > 1) group by
    // a".
    std::u16string out = head + u" where " + condition;
    if (at < text.size())
        out += u" " + text.substr(at);
    return copyOut(memory, out);
}

const char16_t* rfSkipParenthesised(const char16_t* text)
{
    if (!text)
        return nullptr;
    int depth = 0;
    bool opened = false;
    for (const char16_t* p = text; *p; ++p) {
        if (*p == u'\'') {
            // Quoted text is opaque; two quotes stand for one.
            for (++p; *p; ++p) {
                if (*p == u'\'') {
                    if (p[1] == u'\'')
                        ++p;
                    else
                        break;
                }
            }
            // The text ended inside a literal, so no closing parenthesis can follow.
            if (!*p)
                return nullptr;
            continue;
        }
        if (*p == u'(') {
            ++depth;
            opened = true;
        } else if (*p == u')' && opened && --depth == 0) {
            // For "(a(b)')')c" the depth goes 1, 2, 1, the quoted parenthesis is skipped, and the
            // result points at c. Before the first opening one, a closing parenthesis leaves the
            // depth alone.
            return p + 1;
        }
    }
    return nullptr;
}
