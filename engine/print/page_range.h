#pragma once
// RFPageRange: the pages a print job prints, read from the text of
// print.page.range ("2,5,8-10"): numbers and from-to pairs separated by
// commas, read with the engine's tokenizer.  Reading stops at the first
// thing that is no number (the entries read before stay) and drops a pair
// not followed by a comma or the end.  An empty list means every page.  A
// number too large for a page number counts as the largest one; a pair
// whose end lies before its start holds no page.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;

struct RFPageRangeEntry {
    int32_t from;
    int32_t to;
};

class RFPageRange {
public:
    RFPageRange() = default;
    ~RFPageRange();
    RFPageRange(const RFPageRange&) = delete;
    RFPageRange& operator=(const RFPageRange&) = delete;

    // Reads the text (null or empty: every page); the list lives in the
    // report's memory context.  False when memory ran out (every page).
    bool Parse(RFReportRecord* report, const WCHAR* text);
    // The entries as read.
    int32_t Count() const { return count_; }
    const RFPageRangeEntry* Entries() const { return entries_; }
    // Every page when the list is empty, else whether an entry holds it.
    bool Contains(int32_t page) const;
    // Gives the list's memory back.
    void Free();

private:
    RFReportRecord* report_ = nullptr;
    int32_t count_ = 0;
    RFPageRangeEntry* entries_ = nullptr;
    // The entries' pages as sorted, disjoint intervals, for the lookups.
    int32_t mergedCount_ = 0;
    RFPageRangeEntry* merged_ = nullptr;
};
