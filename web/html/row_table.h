#pragma once
// The plain row table: a heading row of the table's column names, then one
// row per row of the primary buffer with each item's display text, written
// through a tag writer.  The HTML entry points write it in place of a laid
// out page for reports a page renderer does not serve.

#include "runtime/strings/str_buf.h"

class RFHTML32;
struct RFReportRecord;

void rfHtmlWriteRowTable(RFHTML32& writer, RFReportRecord* report, ShStrBuf* out);
