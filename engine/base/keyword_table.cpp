/*
 * Maps words to ids by a caseless binary search, and holds the truth words in the order that
 * search needs.
 */
#include "engine/base/keyword_table.h"

#include "platform/base/wide_string.h"

const RFKeywordEntry kRFTruthWords[4] = {
    {u"FALSE", 0, 1},
    {u"NO", 0, 1},
    {u"TRUE", 1, 1},
    {u"YES", 1, 1},
};

int16_t rfKeywordSearch(const WCHAR* text, const RFKeywordEntry* table, int32_t count)
{
    if (!text || !table)
        return -1;
    int32_t low = 0;
    // A count of 0 makes this -1, so the loop is skipped and the answer is -1.
    int32_t high = count - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int order = crt::_wcsicmp(text, table[middle].name);
        if (order == 0)
            return table[middle].id;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}
