#pragma once
// Where a large-object control (the database blob and the ink picture)
// keeps its value: the blob column of the report's table it binds to, and
// the database table and key clause that locate the stored value.  The
// two texts are kept as the source gave them: whoever builds a blob
// statement from them checks the table as an identifier and binds the key
// values.

#include <cstdint>

#include "engine/base/parse_context.h"
#include "engine/base/table_record.h"

struct RFObjectRecord;

// The blob column a large-object control binds to: the column `id` of the
// report's table when it holds blobs (type 7 or 8), else null.
RFColumnDef* rfGobBlobColumn(RFReportRecord* report, int32_t id);
// Reads the column number of a clause: 0, or 1 when no number follows or
// it does not fit.
int rfGobParseBlobId(RFParseContext* ctx, int16_t* id);
// The column holds the control (the row data and blob code find it there);
// a destroyed control leaves it.
void rfGobBindBlobColumn(RFReportRecord* report, RFObjectRecord* record, int16_t id);
void rfGobUnbindBlobColumn(RFReportRecord* report, RFObjectRecord* record, int16_t id);

// Replaces `slot` by `text` (from rfParseString or rfReadString); false,
// keeping the old text, when there is none.
bool rfGobReplaceText(RFParseContext* ctx, WCHAR*& slot, WCHAR* text);
// Describe's answer for a text: escaped, "" for none.
void rfGobDescribeEscaped(RFParseContext* ctx, const WCHAR* text);
// Writes `table="..." keyclause="..." ` with both texts escaped.
void rfGobWriteBlobLocation(RFParseContext* ctx, const WCHAR* table, const WCHAR* keyClause);
// Frees both texts and clears them.
void rfGobFreeBlobLocation(RFParseContext* ctx, WCHAR** table, WCHAR** keyClause);
