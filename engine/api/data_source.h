#pragma once
// The data-source operations of the control interface: the eight
// connection texts, the last database error, and the host's transaction
// block.  Password texts are never handed out: the two password texts read
// back empty and "PWD=" and "Password=" items are left out of the
// connection parameters.

#include <cstdint>

#include "platform/base/types.h"

struct DBITransaction;
struct RFReportRecord;

// Texts 1 to 8 in the table's order: DBMS, user, database password,
// server, database, log id, log password, parameters.  RF_CTL_UNUSABLE for
// another number or a table that is not read by a select or a procedure.
int32_t rfCtlGetConnectionText(RFReportRecord* report, int32_t n, WCHAR* text, int32_t length);
int32_t rfCtlConnectionTextLength(RFReportRecord* report, int32_t n);
int32_t rfCtlSetConnectionText(RFReportRecord* report, int32_t n, const WCHAR* text);
// Copies the last database error text; answers its code.
int32_t rfCtlGetDbError(RFReportRecord* report, WCHAR* text, int32_t length);
int32_t rfCtlDbErrorTextLength(RFReportRecord* report);
// The host's transaction block becomes the report's; null drops it.
int32_t rfCtlSetTransaction(RFReportRecord* report, DBITransaction* block);
