// Keyword and colour lookup and the bracket reader of the format compilers.

#include "platform/base/wide_string.h"
#include "runtime/format/format_compiler_support.h"

// Reads and writes the bracket, escape and quote forms that the format compilers share. The
// readers take the text with an index and leave it after what they consumed; output goes through
// UnitSink, and errors leave by fail(). A bracket goes from readBracket to writeColor, whose false
// answer lets the caller try its own keywords. This table must stay sorted by name, since
// fmtKeywordLookup halves it.
const FmtKeyword fmtColorTable[] = {
    {u"BLACK", 0x000000},
    {u"BLUE", 0xFF0000},
    {u"CYAN", 0xFFFF00},
    {u"GREEN", 0x00FF00},
    {u"MAGENTA", 0xFF00FF},
    {u"RED", 0x0000FF},
    {u"WHITE", 0xFFFFFF},
    {u"YELLOW", 0x00FFFF},
};
const int fmtColorCount = static_cast<int>(std::size(fmtColorTable));

int32_t fmtKeywordLookup(const FmtKeyword* table, int count, const WCHAR* name)
{
    // "RED" in the eight colours tests GREEN at index 3, then RED at 5.
    int low = 0, high = count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = crt::_wcsicmp(name, table[mid].name);
        if (c == 0)
            return table[mid].value;
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

namespace vx::format {

Bracket readBracket(std::u16string_view text, size_t& i, bool openAtEnd)
{
    Bracket b;
    ++i;  // "["
    if (i >= text.size() && !openAtEnd)
        fail(FMT_ERR_END);
    b.colorDigits = i < text.size() && isDigit(text[i]);
    size_t j = i;
    for (; j < text.size() && text[j] != u']'; ++j) {
        if (b.colorDigits && !isDigit(text[j]))
            fail(FMT_ERR_COLOR);
        if (!b.colorDigits && j - i >= 19)
            fail(FMT_ERR_KEYWORD);
    }
    if (j >= text.size() && !openAtEnd)
        fail(FMT_ERR_END);
    b.content.assign(text.substr(i, j - i));
    // With an open end i stops at the text's size, since there is no "]" to step over.
    i = j < text.size() ? j + 1 : j;
    return b;
}

bool writeColor(UnitSink& sink, const Bracket& bracket, WCHAR open, WCHAR close)
{
    // Digits are copied as typed, while a name is converted: RED is 0x0000FF and comes out as 255.
    if (bracket.colorDigits) {
        sink.put(open);
        for (WCHAR d : bracket.content)
            sink.put(d);
        sink.put(close);
        return true;
    }
    const int32_t color = fmtKeywordLookup(fmtColorTable, fmtColorCount, bracket.content.c_str());
    if (color < 0)
        return false;
    sink.put(open);
    sink.putNumber(static_cast<uint32_t>(color));
    sink.put(close);
    return true;
}

void escapedLiteral(UnitSink& sink, std::u16string_view text, size_t& i)
{
    if (i + 1 >= text.size())
        fail(FMT_ERR_END);
    sink.put(text[i + 1]);
    i += 2;
}

void quotedLiteral(UnitSink& sink, std::u16string_view text, size_t& i, WCHAR quote, bool doubling)
{
    ++i;
    for (;;) {
        if (i >= text.size())
            fail(FMT_ERR_END);
        const WCHAR c = text[i++];
        if (c == quote) {
            // With doubling, 'a''b' gives a'b; without it, the second quote ends the literal and
            // the third is left for the caller.
            if (doubling && i < text.size() && text[i] == quote) {
                sink.put(quote);
                ++i;
                continue;
            }
            return;
        }
        sink.put(c);
    }
}

void startSection(UnitSink& sink, int& sections, int most, WCHAR first)
{
    if (sections == most)
        fail(FMT_ERR_SECTIONS);
    sink.put(static_cast<WCHAR>(first + sections));
    ++sections;
}

}  // namespace vx::format
