#pragma once
// Save-as of a report's rows as an HTML table (save-as type 14: the title
// element and the table, no page around it) or as an HTML page (type 16:
// the page around the report's web page, no title unless the report is no
// web report), in the chosen text encoding with its byte-order mark.  The
// file replaces the target only once it is written whole.

#include <cstdint>

#include "platform/base/types.h"

struct RFReportRecord;

// The primary buffer's row count, or -1 (the report's export error tells
// why).
int32_t rfSaveAsHTMLTable(
    RFReportRecord* report, const WCHAR* path, bool withPage, int32_t encoding);
