#pragma once
// The rows of a report as an HTML table, for Describe of
// "reportflow.data.htmltable" and "htmltable.stylesheet" and for the HTML
// table saves: the generation arguments made from the report, its rows
// written through the tag writer of the report's HTML level, and, unless
// the report is a web report, a title element in front.

#include <cstdint>
#include <string>

#include "runtime/strings/str_buf.h"

struct RFParseContext;
struct RFReportRecord;

// `readOnly` makes the page without input fields; `noWebRF` treats the
// report as no web report.  The title element (or nothing) goes to
// `title`, the table to `body`.  0, or -1 without a report.
int32_t rfGenerateHTMLTable(
    RFReportRecord* report, bool readOnly, bool noWebRF, std::u16string& title, ShStrBuf* body);
// The Describe answer: the title and the table; 1 when answered.
int rfDescribeHTMLTable(RFParseContext* ctx, RFReportRecord* report);
