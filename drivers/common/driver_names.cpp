/*
 * Decides how a dotted name is written into a statement and whether a piece of text is a name at
 * all. Mapping cuts the name into parts and quotes only those that would not survive bare; the
 * expression test looks at one part by itself. The two tests differ on purpose: "$" and letters
 * outside ASCII need quotes, yet they do not make the text an expression.
 */
#include "drivers/common/driver_names.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/database/name_parts.h"

namespace {

// Words that both SQLite and PostgreSQL refuse as bare names, lower case,
// sorted.
constexpr std::array<std::u16string_view, 44> kReserved = {u"all", u"and", u"as", u"asc",
    u"between", u"by", u"case", u"check", u"collate", u"column", u"constraint", u"create",
    u"default", u"deferrable", u"delete", u"desc", u"distinct", u"else", u"end", u"except",
    u"foreign", u"from", u"group", u"having", u"in", u"insert", u"intersect", u"into", u"is",
    u"join", u"limit", u"not", u"null", u"on", u"or", u"order", u"primary", u"references",
    u"select", u"set", u"table", u"then", u"union", u"where"};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The first character outside ASCII.
constexpr char16_t kFirstWide = 0x80;

bool isPlain(std::u16string_view part)
{
    if (part.empty() || isDigit(part[0]))
        return false;
    std::u16string lower;
    for (char16_t c : part) {
        if (!isAsciiLetter(c) && c != u'_' && !isDigit(c))
            return false;
        lower += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
    // The list is lower case and sorted. Folding first makes "Order" match "order", and
    // binary_search misses words if a new one is added out of order.
    return !std::binary_search(kReserved.begin(), kReserved.end(), lower);
}

}  // namespace

std::u16string driverMappedName(std::u16string_view name)
{
    std::u16string out;
    bool changed = false;
    bool first = true;
    for (std::u16string_view part : dbiNameParts(name)) {
        if (!first)
            out += u'.';
        first = false;
        // For "order.id" the first part is reserved and gets quotes, while "id" is copied as it
        // stands. An empty part is not plain, so it goes to the quoting branch.
        if ((!part.empty() && part[0] == u'"') || isPlain(part)) {
            out += part;
        } else {
            changed = true;
            out += dbiQuotedPart(part);
        }
    }
    return changed ? out : std::u16string();
}

bool driverIsExpression(std::u16string_view part)
{
    if (part.empty() || part[0] == u'"')
        return false;
    // Covers numbers such as "10", whose characters would all pass the test below.
    if (isDigit(part[0]))
        return true;
    // Letters of other scripts and "$" are name characters in both
    // databases.
    return std::any_of(part.begin(), part.end(), [](char16_t c) {
        return !isAsciiLetter(c) && !isDigit(c) && c != u'_' && c != u'$' && c < kFirstWide;
    });
}
