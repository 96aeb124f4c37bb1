/*
 * Matches, rewrites and strips SQL text. The matching functions read the caller's text in place
 * and answer 1 or 0. Most rewriting functions build their result in a local string, taking a null
 * text as empty, and hand back a duplicate from the block's memory context. Comment stripping and
 * blank filling write into a buffer the caller supplies instead.
 */
#include "engine/database/sql_helpers.h"

#include <string>
#include <string_view>

#include "engine/database/connect_parameters.h"
#include "engine/database/name_parts.h"
#include "engine/database/transaction.h"
#include "platform/base/wide_string.h"
#include "runtime/strings/context_strings.h"

namespace {

constexpr int32_t kMaxStripChars = 1048575;

bool isSeparator(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u',';
}

bool isBlank(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }

// The local string dies with its function, so the result has to be duplicated into the block's
// context and sub-pool.
char16_t* copyOut(DBITransaction* block, const std::u16string& text)
{
    return osStrDup(block->context, text.c_str(), block->subPool);
}

// Characters equal without regard to case.
bool sameLetter(char16_t a, char16_t b) { return a == b || CharLowerW(a) == CharLowerW(b); }

// Compares exactly, so replacing is sensitive to case, unlike the word matching.
bool startsWith(std::u16string_view text, std::u16string_view word)
{
    return text.size() >= word.size() && text.substr(0, word.size()) == word;
}

}  // namespace

int32_t sqlMatchWord(const char16_t* position, const char16_t* word)
{
    if (!position || !word || !word[0])
        return 0;
    const size_t n = crt::wcslen(word);
    // The neighbours are not looked at here, so "(" is found in "f(x" as well.
    if (n == 1)
        return sameLetter(*position, word[0]) ? 1 : 0;
    if (!isSeparator(position[-1]))
        return 0;
    for (size_t i = 0; i < n; ++i) {
        // The test for the terminator keeps the comparison from running past a text that ends
        // inside the word.
        if (!position[i] || !sameLetter(position[i], word[i]))
            return 0;
    }
    // Brackets are no separators: "in" matches in "a in b" but not in "a in(1)".
    return position[n] == 0 || isSeparator(position[n]) ? 1 : 0;
}

int32_t sqlStartsWithWord(const char16_t* text, const char16_t* word)
{
    if (!text || !word)
        return 0;
    const size_t n = crt::wcslen(word);
    if (crt::_wcsnicmp(text, word, n) != 0)
        return 0;
    // The n characters before this one matched, so text[n] is at most the terminator. "SELECT *"
    // begins with "select"; "selection" does not.
    return text[n] == 0 || isSeparator(text[n]) ? 1 : 0;
}

int32_t sqlStartsWithWordTrim(const char16_t* text, const char16_t* word)
{
    if (!text)
        return 0;
    // A leading comma is not passed over, although it counts as a separator after the word.
    while (isBlank(*text))
        ++text;
    return sqlStartsWithWord(text, word);
}

char16_t* sqlDoubleQuotes(DBITransaction* block, const char16_t* text)
{
    std::u16string out;
    for (const char16_t* c = text ? text : u""; *c; ++c) {
        out += *c;
        if (*c == u'\'')
            out += u'\'';
    }
    return copyOut(block, out);
}

char16_t* sqlReplaceAll(DBITransaction* block, const char16_t* text, const char16_t* pattern,
    const char16_t* replacement, const char16_t* skip)
{
    const std::u16string_view from(pattern ? pattern : u"");
    const std::u16string_view to(replacement ? replacement : u"");
    const std::u16string_view pass(skip ? skip : u"");
    std::u16string_view rest(text ? text : u"");
    std::u16string out;
    while (!rest.empty()) {
        // `skip` is tried before the pattern, so it can shield longer runs: with pattern "'", skip
        // "''" and replacement "x", the text "a''b'" becomes "a''bx". The tests for empty texts
        // matter, since an empty match would remove nothing and the loop would not end.
        if (!pass.empty() && startsWith(rest, pass)) {
            out += pass;
            rest.remove_prefix(pass.size());
        } else if (!from.empty() && startsWith(rest, from)) {
            out += to;
            rest.remove_prefix(from.size());
        } else {
            out += rest[0];
            rest.remove_prefix(1);
        }
    }
    return copyOut(block, out);
}

char16_t* sqlEscapeBreaks(DBITransaction* block, const char16_t* text)
{
    std::u16string out;
    for (const char16_t* c = text ? text : u""; *c; ++c) {
        // One pass over the source means that the "~" written for a line break is not itself
        // doubled.
        if (*c == u'~')
            out += u"~~";
        else if (*c == u'\n')
            out += u"~n";
        else if (*c == u'\r')
            out += u"~r";
        else
            out += *c;
    }
    return copyOut(block, out);
}

char16_t* sqlUnescapeBreaks(DBITransaction* block, const char16_t* text)
{
    std::u16string out;
    for (const char16_t* c = text ? text : u""; *c; ++c) {
        // Pairs are taken from the left: "~~n" gives "~n" as two characters, not a tilde and a
        // line feed. A "~" before any other character is kept as it is.
        if (*c == u'~' && (c[1] == u'~' || c[1] == u'n' || c[1] == u'r')) {
            out += c[1] == u'n' ? u'\n' : c[1] == u'r' ? u'\r' : u'~';
            ++c;
        } else {
            out += *c;
        }
    }
    return copyOut(block, out);
}

// Writes exactly `count` blanks and no terminator.
void sqlFillBlanks(char16_t* buffer, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = u' ';
}

int32_t sqlStripComments(const char16_t* text, char16_t* output, int32_t capacity)
{
    if (!text || capacity <= 0)
        return 0;
    const size_t length = crt::wcslen(text);
    if (length <= 1 || length > static_cast<size_t>(kMaxStripChars))
        return 0;
    int32_t used = 0;
    auto put = [&](char16_t c) {
        // One place stays free for the terminator, so a capacity of 10 takes 9 characters.
        if (used + 1 >= capacity)
            return false;
        output[used++] = c;
        return true;
    };
    const char16_t* c = text;
    while (*c) {
        if (*c == u'\'') {
            // A literal to its closing quote (a doubled quote stays inside).
            if (!put(*c++))
                return 0;
            while (*c && *c != u'\'') {
                if (!put(*c++))
                    return 0;
            }
            if (*c && !put(*c++))
                return 0;
        } else if ((c[0] == u'-' && c[1] == u'-') || (c[0] == u'/' && c[1] == u'/')) {
            while (*c && *c != u'\n' && *c != u'\r')
                ++c;
        } else if (c[0] == u'/' && c[1] == u'*') {
            c += 2;
            while (*c && !(c[0] == u'*' && c[1] == u'/'))
                ++c;
            if (*c)
                c += 2;
        } else if (!put(*c++)) {
            return 0;
        }
    }
    output[used] = 0;
    return 1;
}

char16_t* sqlQuoteName(
    const char16_t* name, DBITransaction* block, int32_t leaveAsIs, int32_t caseMode)
{
    return copyOut(block,
        dbiQuotedName(
            name ? name : u"", leaveAsIs || (block->options & DBI_OPT_NEVER_QUOTE), caseMode));
}

char16_t* dbiConnectParameter(DBITransaction* block, const char16_t* name)
{
    const std::optional<std::u16string> value = dbiParameterValue(block->dbParm, name);
    // A parameter that is present with an empty value gives an empty text, which differs from null
    // for a missing one.
    return value ? copyOut(block, *value) : nullptr;
}
