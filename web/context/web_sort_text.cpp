/*
 * Rebuilds a posted sort text from the table's own column names, so that none of the posted
 * wording is passed on. The text is cut at commas; each part is split into a column word, resolved
 * by columnOf, and an order word. One bad part refuses the whole text.
 */
#include "web/context/web_sort_text.h"

#include <vector>

#include "engine/base/table_record.h"
#include "platform/base/ascii_case.h"

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trimmed(std::u16string_view t)
{
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    return t;
}

// The column a word names: its number, or 0.
int32_t columnOf(const RFTableRecord* table, std::u16string_view word)
{
    // Columns are numbered from 1, so slot 0 is not counted.
    const int32_t count = table->columnSlots - 1;
    if (word.size() > 1 && word[0] == u'#') {
        int32_t n = 0;
        for (char16_t c : word.substr(1)) {
            // Testing n against the count before each further digit stops a long run early: with
            // 20 columns "#999" gives up at its third digit, when n is 99.
            if (c < u'0' || c > u'9' || n > count)
                return 0;
            n = n * 10 + (c - u'0');
        }
        return n >= 1 && n <= count ? n : 0;
    }
    // With duplicate names the lowest column number wins.
    for (int32_t n = 1; n <= count; ++n) {
        const WCHAR* name = table->columns[n].name;
        if (name && vx::asciiEqualNoCase<char16_t>(word, std::u16string_view(name)))
            return n;
    }
    return 0;
}

}  // namespace

std::optional<std::u16string> rfWebSortText(const RFTableRecord* table, std::u16string_view text)
{
    if (!table || table->columnSlots < 2)
        return std::nullopt;
    if (trimmed(text).empty())
        return std::u16string();
    std::u16string rebuilt;
    while (true) {
        const size_t comma = text.find(u',');
        std::u16string_view part = trimmed(text.substr(0, comma));
        // The word ends at the first blank, so a column whose name holds a blank can be given only
        // as "#N".
        const size_t gap = part.find_first_of(u" \t");
        const std::u16string_view word = part.substr(0, gap);
        const std::u16string_view order =
            gap == part.npos ? std::u16string_view() : trimmed(part.substr(gap));
        const int32_t column = columnOf(table, word);
        if (!column)
            return std::nullopt;
        bool descending = false;
        if (!order.empty()) {
            if (vx::asciiEqualNoCase<char16_t>(order, u"d") ||
                vx::asciiEqualNoCase<char16_t>(order, u"desc"))
                descending = true;
            else if (!vx::asciiEqualNoCase<char16_t>(order, u"a") &&
                !vx::asciiEqualNoCase<char16_t>(order, u"asc"))
                return std::nullopt;
        }
        if (!rebuilt.empty())
            rebuilt += u", ";
        if (const WCHAR* name = table->columns[column].name) {
            rebuilt += name;
        } else {
            rebuilt += u'#';
            for (char c : std::to_string(column))
                rebuilt += static_cast<char16_t>(c);
        }
        rebuilt += descending ? u" D" : u" A";
        if (comma == text.npos)
            break;
        // A trailing comma leaves an empty part for the next round, which is then looked up like
        // any other word.
        text.remove_prefix(comma + 1);
    }
    return rebuilt;
}
