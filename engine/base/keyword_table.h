#pragma once
// Keyword tables: constant arrays sorted case-insensitively by name, shared
// by a class's clause parser, Describe and Modify.

#include <cstdint>

#include "platform/base/types.h"

struct RFKeywordEntry {
    const WCHAR* name;
    int16_t id;
    uint16_t listed;  // 1 when "attributes" names the entry
};

// The id of `text` in `table`, or -1 (case-insensitive binary search).
int16_t rfKeywordSearch(const WCHAR* text, const RFKeywordEntry* table, int32_t count);

// "FALSE", "NO", "TRUE", "YES" with their values 0 and 1.
extern const RFKeywordEntry kRFTruthWords[4];
