// Writing and reading the crosstab's header key texts.

#include "engine/crosstab/header_keys.h"

#include <cstddef>
#include <string>

namespace {

constexpr char16_t kSeparator = u'\t';
constexpr char16_t kSpanMark = u' ';

// A key as an item of a text: its tabs become blanks.
std::u16string item(const std::u16string& key)
{
    std::u16string text = key;
    for (char16_t& c : text)
        if (c == kSeparator)
            c = kSpanMark;
    return text;
}

std::u16string number(size_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::vector<std::u16string> split(const std::u16string& text)
{
    // There is always at least one piece: an empty text gives one empty piece, and a trailing tab
    // adds an empty piece at the end.
    std::vector<std::u16string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find(kSeparator, start);
        pieces.push_back(text.substr(start, tab == std::u16string::npos ? tab : tab - start));
        if (tab == std::u16string::npos)
            return pieces;
        start = tab + 1;
    }
}

// A span: decimal digits only.
bool readSpan(const std::u16string& text, int64_t* span)
{
    // Nine digits at most keep the number below 1,000,000,000, so neither the sum here nor the
    // caller's at + span can overflow.
    if (text.empty() || text.size() > 9)
        return false;
    int64_t n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
    }
    *span = n;
    return true;
}

}  // namespace

std::vector<std::u16string> rfCrosstabHeaderTexts(
    const std::vector<std::vector<std::u16string>>& keys, int32_t levels)
{
    // Each key list needs at least `levels` entries, as they are indexed unchecked. Without value
    // columns there are still `levels` texts, all empty.
    std::vector<std::u16string> texts;
    if (levels <= 0)
        return texts;
    std::u16string inner;
    for (size_t c = 0; c < keys.size(); ++c) {
        // The column number decides on the separator, not the text so far, because a first key may
        // be empty and must still keep its place.
        if (c)
            inner += kSeparator;
        inner += item(keys[c][static_cast<size_t>(levels - 1)]);
    }
    texts.push_back(inner);
    // Line n: level levels - 1 - n; a span ends where the key tuple up to
    // that level changes.
    for (int32_t n = 1; n < levels; ++n) {
        const auto level = static_cast<size_t>(levels - 1 - n);
        std::u16string line;
        size_t count = 0;
        for (size_t c = 0; c < keys.size(); ++c) {
            ++count;
            bool ends = c + 1 == keys.size();
            // All levels from the outermost to this one are compared. For the columns A/x/p and
            // B/x/p the middle line is "x 1", tab, "x 1" and not "x 2", since the outer key
            // changes between them.
            for (size_t l = 0; l <= level && !ends; ++l)
                ends = keys[c][l] != keys[c + 1][l];
            if (!ends)
                continue;
            if (!line.empty())
                line += kSeparator;
            line += item(keys[c][level]) + kSpanMark + number(count);
            count = 0;
        }
        texts.push_back(line);
    }
    return texts;
}

bool rfCrosstabReadHeaderTexts(const std::vector<std::u16string>& texts, int32_t columns,
    std::vector<std::vector<std::u16string>>* keys)
{
    // The result is cleared first but may be partly filled when a later test fails, so it counts
    // only with a true return.
    keys->clear();
    if (texts.empty() || columns < 0)
        return false;
    const size_t levels = texts.size();
    keys->assign(static_cast<size_t>(columns), std::vector<std::u16string>(levels));
    const std::vector<std::u16string> inner = split(texts[0]);
    // Surplus keys in text 0 are ignored; too few are an error.
    if (inner.size() < static_cast<size_t>(columns))
        return false;
    for (size_t c = 0; c < static_cast<size_t>(columns); ++c)
        (*keys)[c][levels - 1] = inner[c];
    for (size_t n = 1; n < levels; ++n) {
        const size_t level = levels - 1 - n;
        int64_t at = 0;
        for (const std::u16string& piece : split(texts[n])) {
            // The last blank parts key and span, so a key may hold blanks itself: "New York 2"
            // gives "New York" over two columns.
            const size_t blank = piece.rfind(kSpanMark);
            if (blank == std::u16string::npos)
                continue;
            int64_t span = 0;
            if (!readSpan(piece.substr(blank + 1), &span) || span > columns || at + span > columns)
                return false;
            for (int64_t c = at; c < at + span; ++c)
                (*keys)[static_cast<size_t>(c)][level] = piece.substr(0, blank);
            at += span;
        }
        // For 3 columns "A 2", tab, "B 1" moves `at` to 2 and then 3, which fits; "A 2" alone
        // stops at 2 and fails.
        if (at != columns)
            return false;
    }
    return true;
}
