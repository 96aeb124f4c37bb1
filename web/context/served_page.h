#pragma once
// RFServedPage: what a server knows of the last page it made of a report,
// taken right after the page was generated: the page's generation number,
// the first row it showed, how many rows a page holds and the id numbers
// of the rows it showed.  A posted context is checked against it: a
// context of another generation or another first row is stale, and the
// rows and row ids its actions name must be rows of that page.

#include <cstdint>
#include <vector>

struct RFReportRecord;

struct RFServedPage {
    bool known = false;           // a page was generated
    uint32_t generation = 0;      // its generation number
    int32_t firstRow = 0;         // the first row it showed (from 0)
    int32_t pageRows = 0;         // rows a page shows; 0 when every row is on it
    std::vector<int32_t> rowIds;  // the ids of the rows it showed, in order

    // Whether a row (from 0) is on the page, `extra` rows inserted since
    // included; `end` also admits the place just after the page's last row
    // (where a row may be inserted).
    bool holds(int32_t row, int32_t rowCount, int32_t extra, bool end) const;
    bool showsRowId(int32_t id) const;
};

// The page the report's state describes now: its latest generation number
// and first row on the page, its page size times its rows per detail, and
// the ids of those rows.  Not known before the report's first generation.
RFServedPage rfServedPageOf(RFReportRecord* report);

// The report's page size (rows, 0 for no paging) from its "htmlgen" state,
// evaluated and kept there when not known yet; rows per detail not counted.
int32_t rfWebPageSize(RFReportRecord* report);
// The first row on the page (from 0) in the state; -1 when unset.
int32_t rfWebFirstRow(const RFReportRecord* report);
void rfSetWebFirstRow(RFReportRecord* report, int32_t row);
// The report's rows per detail (at least 1).
int32_t rfWebRowsPerDetail(const RFReportRecord* report);
