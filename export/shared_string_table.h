#pragma once
// The shared string table of a BIFF8 workbook: every text once, in the
// order first met, as SST and CONTINUE records of UTF-16 text.  A record
// never exceeds 8228 bytes with its head: a text that does not fit goes on
// in a CONTINUE record after a fresh flag byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "export/biff_record_buffer.h"

class RFSharedStringTable {
public:
    // The index of the text, entered with the next index when it is new;
    // every later occurrence gives the index of the first.
    uint32_t add(std::u16string_view text);
    // The records with their lengths and counts filled in; empty when no
    // text was entered.
    const RFBiffRecordBuffer& records();
    uint32_t uniqueCount() const { return unique_; }
    void clear();

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const
        {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    void startRecord(uint16_t number);
    void closeRecord();

    std::unordered_map<std::u16string, uint32_t, Hash, std::equal_to<>> index_;
    RFBiffRecordBuffer records_;
    size_t recordStart_ = 0;
    uint32_t unique_ = 0;
    uint32_t total_ = 0;
};
