// Taking a written control clause apart and writing it again.

#include "engine/crosstab/clause_text.h"

#include <string>

namespace {

// Splits a clause such as text(x="4" name=t_1) into a keyword and an ordered list of attributes,
// lets callers look up and change them, and joins them again. Values stay in written form, quotes
// and escapes included, so an attribute that is not changed keeps its spelling; Get undoes the
// escapes on reading and Set applies them on writing. Lookups ignore the case of ASCII letters and
// take the first match. Two separate helpers replace "@" words in texts and names in expressions.
constexpr char16_t kEscape = u'~';
constexpr char16_t kQuote = u'"';

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool sameWord(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// "$", "#" and "%" belong to a word, so "total%" is not a use of "total". Counting 0x80 and above
// as word characters keeps accented letters and both halves of a surrogate pair inside one word.
bool wordChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'_' || c == u'$' || c == u'#' || c == u'%' || c >= 0x80;
}

// A value without an opening quote is returned as it is. Otherwise the outer quotes go and each
// "~" pair becomes one character; a pair with no special meaning gives its second character, so ~"
// gives a quote.
std::u16string unescape(const std::u16string& raw)
{
    if (raw.size() < 2 || raw.front() != kQuote)
        return raw;
    std::u16string out;
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        char16_t c = raw[i];
        if (c == kEscape && i + 2 < raw.size()) {
            const char16_t e = raw[++i];
            out += e == u'n' ? u'\n' : e == u'r' ? u'\r' : e == u't' ? u'\t' : e;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

// The single quote is escaped as well: it's becomes "it~'s". Get reverses each of these escapes,
// so a text set with quotes reads back unchanged.
std::u16string rfQuoteClauseText(const std::u16string& text)
{
    std::u16string out(1, kQuote);
    for (char16_t c : text) {
        switch (c) {
        case kEscape:
        case kQuote:
        case u'\'':
            out += kEscape;
            out += c;
            break;
        case u'\n':
            out += u"~n";
            break;
        case u'\r':
            out += u"~r";
            break;
        case u'\t':
            out += u"~t";
            break;
        default:
            out += c;
            break;
        }
    }
    out += kQuote;
    return out;
}

RFClauseText::RFClauseText(const std::u16string& clause)
{
    size_t i = clause.find(u'(');
    // Without "(" the keyword stays empty, which is how ReadTemplates recognises a control that
    // gave no clause.
    if (i == std::u16string::npos)
        return;
    keyword_ = clause.substr(0, i);
    while (!keyword_.empty() && blank(keyword_.front()))
        keyword_.erase(0, 1);
    ++i;
    const size_t end = clause.size();
    while (i < end) {
        while (i < end && blank(clause[i]))
            ++i;
        if (i >= end || clause[i] == u')')
            break;
        Attribute a;
        while (i < end && clause[i] != u'=' && !blank(clause[i]) && clause[i] != u')')
            a.key += clause[i++];
        while (i < end && blank(clause[i]))
            ++i;
        if (i < end && clause[i] == u'=') {
            ++i;
            while (i < end && blank(clause[i]))
                ++i;
            if (i < end && clause[i] == kQuote) {
                a.raw += clause[i++];
                while (i < end && clause[i] != kQuote) {
                    // The "~" is copied together with the character after it, so an escaped quote
                    // does not end the value.
                    if (clause[i] == kEscape && i + 1 < end)
                        a.raw += clause[i++];
                    a.raw += clause[i++];
                }
                // A string the clause does not close ends it: it is dropped.
                if (i >= end)
                    break;
                a.raw += clause[i++];
            } else {
                // A bare value (a name, a number, "char(20)") holds no blank.
                int depth = 0;
                // Only a ")" at depth 0 closes the clause. In "char(20))" the first ")" brings the
                // depth from 1 back to 0 and is kept; the second ends the value.
                while (i < end && !blank(clause[i]) && (depth > 0 || clause[i] != u')')) {
                    if (clause[i] == u'(')
                        ++depth;
                    else if (clause[i] == u')')
                        --depth;
                    a.raw += clause[i++];
                }
            }
        }
        if (a.key.empty()) {
            ++i;
            continue;
        }
        attributes_.push_back(a);
    }
}

// The pointer leads into attributes_ and holds only until Set appends or Remove erases an
// attribute.
const RFClauseText::Attribute* RFClauseText::Find(const std::u16string& key) const
{
    for (const Attribute& a : attributes_)
        if (sameWord(a.key, key))
            return &a;
    return nullptr;
}

std::u16string RFClauseText::Get(const std::u16string& key) const
{
    const Attribute* a = Find(key);
    return a ? unescape(a->raw) : std::u16string();
}

bool RFClauseText::Has(const std::u16string& key) const { return Find(key) != nullptr; }

// Accepts decimal digits with an optional leading minus. An absent or empty value, a lone "-" or
// text such as "12px" gives the fallback, and so does an expression in place of a number.
int32_t RFClauseText::GetNumber(const std::u16string& key, int32_t fallback) const
{
    const std::u16string text = Get(key);
    if (text.empty())
        return fallback;
    int64_t n = 0;
    size_t i = 0;
    const bool negative = text[0] == u'-';
    if (negative)
        ++i;
    if (i >= text.size())
        return fallback;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9' || n > INT32_MAX)
            return fallback;
        n = n * 10 + (text[i] - u'0');
    }
    return static_cast<int32_t>(negative ? -n : n);
}

// A changed attribute keeps its place and the spelling of its key. With `quoted` false the caller
// must pass a value without blanks, or reading the clause again would split it.
void RFClauseText::Set(const std::u16string& key, const std::u16string& value, bool quoted)
{
    const std::u16string raw = quoted ? rfQuoteClauseText(value) : value;
    for (Attribute& a : attributes_)
        if (sameWord(a.key, key)) {
            a.raw = raw;
            return;
        }
    attributes_.push_back({key, raw});
}

void RFClauseText::SetNumber(const std::u16string& key, int32_t value)
{
    const std::string digits = std::to_string(value);
    Set(key, std::u16string(digits.begin(), digits.end()), true);
}

// Removes the first match only; a later attribute with the same key would then be the one Find
// returns.
void RFClauseText::Remove(const std::u16string& key)
{
    for (size_t i = 0; i < attributes_.size(); ++i)
        if (sameWord(attributes_[i].key, key)) {
            attributes_.erase(attributes_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

std::u16string RFClauseText::Text() const
{
    std::u16string out = keyword_ + u"(";
    for (const Attribute& a : attributes_) {
        out += a.key;
        // An attribute with an empty raw value is written as its key alone. An empty quoted value
        // is not empty here, since its raw form is two quotes.
        if (!a.raw.empty())
            out += u"=" + a.raw;
        out += u' ';
    }
    out += u")";
    return out;
}

// With "2020" as replacement, "Year @y total" becomes "Year 2020 total". Only a space ends the
// replaced part, and an "@" inside a word counts too. The replacement is not scanned again, so a
// key that contains "@" stays whole.
std::u16string rfExpandAtReferences(const std::u16string& replacement, const std::u16string& text)
{
    if (text.find(u'@') == std::u16string::npos)
        return text;
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != u'@') {
            out += text[i++];
            continue;
        }
        while (i < text.size() && text[i] != u' ')
            ++i;
        out += replacement;
    }
    return out;
}

// Renaming val to val_1 turns "sum(val) + value" into "sum(val_1) + value", because whole runs of
// word characters are compared.
std::u16string rfRenameInExpression(
    const std::u16string& expression, const std::u16string& name, const std::u16string& replacement)
{
    std::u16string out;
    for (size_t i = 0; i < expression.size();) {
        const char16_t c = expression[i];
        if (c == kQuote || c == u'\'') {
            // A string literal, "~" escapes included, is copied as it is.
            const size_t start = i++;
            while (i < expression.size() && expression[i] != c)
                i += expression[i] == kEscape ? 2 : 1;
            // Stepping over a "~" at the very end can move i past the size, so it is brought back;
            // an unclosed literal is copied to the end.
            i = i < expression.size() ? i + 1 : expression.size();
            out += expression.substr(start, i - start);
            continue;
        }
        if (!wordChar(c)) {
            out += c;
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < expression.size() && wordChar(expression[i]))
            ++i;
        const std::u16string word = expression.substr(start, i - start);
        out += sameWord(word, name) ? replacement : word;
    }
    return out;
}
