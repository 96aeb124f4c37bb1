#pragma once
// The rows of a report as an HTML page, for Describe of
// "reportflow.data.htmltable", "htmltable.stylesheet" and
// "reportflow.data.html": the generation arguments made from the report,
// the report laid out by a page renderer (or, for a style without a page,
// the plain row table) through the tag writer of the report's HTML level,
// and, unless the report is a web report, a title element in front.

#include <cstdint>
#include <string>

#include "runtime/strings/str_buf.h"

struct RFParseContext;
struct RFReportRecord;

// `readOnly` makes the page without input fields; `noWebRF` treats the
// report as no web report; `positioned` lets an HTML 4.0 page place its
// bands and controls absolutely instead of in a table.  The title element
// (or nothing) goes to `title`, the page to `body`.  0, or -1 without a
// report.
int32_t rfGenerateHTMLTable(RFReportRecord* report, bool readOnly, bool noWebRF, bool positioned,
    std::u16string& title, ShStrBuf* body);
// The Describe answers, the title and the page: "reportflow.data.htmltable"
// (a table in every HTML level) and "reportflow.data.html" (an HTML 4.0
// page positioned); 1 when answered.
int rfDescribeHTMLTable(RFParseContext* ctx, RFReportRecord* report);

// Where the page of a drop-down report column's child goes in its parent's
// page: the parent's object name, the column's name and the parent row's
// text, the frame's width and height in the parent's lengths (as style
// lengths), its background colour, the parent's events of the frame and
// the frame's script.
struct RFHTMLDropDownFrame {
    std::u16string parentObject;
    std::u16string column;
    std::u16string rowText;
    std::u16string width;
    std::u16string height;
    std::u16string background;
    std::u16string events;
    std::u16string script;
};
// The child's own page (no input form, no web report, a drop-down child
// page) framed for its parent: a hidden iframe and a hidden division
// holding the child's rows, appended to `out`.  0.
int32_t rfGenerateDropDownHTML(
    RFReportRecord* child, const RFHTMLDropDownFrame& frame, std::u16string& out);
int rfDescribeHTMLPage(RFParseContext* ctx, RFReportRecord* report);
