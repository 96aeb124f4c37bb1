#pragma once
// RFGroupRecord: one group level of a report.  The group records form a list
// of the report record ordered by level (the first is the outermost); each
// has a header band before and a trailer band after each run of rows that
// share the values of its break keys.

#include <cstdint>

struct RFBandRecord;
struct RFReportRecord;
struct RFSortSpec;
struct RFValueCell;

struct RFGroupRecord {
    RFGroupRecord* next;  // the next inner level
    RFGroupRecord* previous;
    RFBandRecord* header;
    RFBandRecord* trailer;
    RFSortSpec* sort;
    void* expressions;  // kept by the expression engine
    int16_t level;      // as given while parsing; the 0-based position afterwards
    int16_t keyCount;
    uint8_t newPage;
    uint8_t resetPageCount;
    uint8_t headerSuppress;
    RFValueCell** keys;  // one cell per break key
};

// The number of group levels.
int32_t rfGroupCount(const RFReportRecord* report);
// The header or trailer band record of the group at 0-based `level`.
RFBandRecord* rfGroupBandByLevel(RFReportRecord* report, int32_t level, bool header);
