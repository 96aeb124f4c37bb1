#pragma once
// The select-syntax and query-mode services that the table section and the
// report attributes use: SQL from a graphic select, the switches of query
// mode and the carry-over of its criteria when the table section is
// replaced.  engine/sql builds them and installs them here; without them a
// graphic select stays as it is written and the query-mode attributes are
// refused.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;
struct RFTableRecord;

struct RFSelectServices {
    // The SQL of a graphic select for the driver of the table's transaction
    // block: a new text in the report's memory context (a copy of the
    // select when it cannot be converted).
    WCHAR* (*toSql)(RFReportRecord* report, const WCHAR* select);
    // The select with the criteria and sort choices of query mode merged
    // into it: a new text in the report's memory context, or null when
    // there are none (or they cannot be merged).
    WCHAR* (*withQuery)(RFReportRecord* report, const WCHAR* select);
    // 1 when query mode could be switched (QueryMode).
    int32_t (*toggleQueryMode)(RFReportRecord* report, int32_t redisplay);
    void (*querySortToggle)(RFReportRecord* report);  // QuerySort
    void (*queryClear)(RFReportRecord* report);       // QueryClear
    // Modify TABLE: before the new section replaces the previous one (the
    // report's section during the call; answers whether the report was in
    // query mode), and after, with the successor of each old column (0 for
    // none).
    bool (*tableLeave)(RFReportRecord* report);
    void (*tableCarry)(RFReportRecord* report, RFTableRecord* previous, const int32_t* successor);
};

// Null until engine/sql installs its services.
const RFSelectServices* rfSelectServices();
void rfSetSelectServices(const RFSelectServices* services);
