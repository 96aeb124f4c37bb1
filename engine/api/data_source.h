#pragma once
// The data-source operations of the control interface: the eight
// connection texts, the last database error, the host's transaction block,
// and the SQL syntax with the row of the statement that failed.  Password
// texts are never handed out: the two password texts read back empty and
// the items that carry a password are left out of the connection
// parameters (and the connect forgets them once connected).

#include <cstdint>

#include "platform/base/types.h"

struct DBITransaction;
struct RFInterfaceState;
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
// Closes the statement of the connected transaction (the block of a
// running update, else the report's block) and marks the transaction
// released: 1, RF_CTL_BAD_EXPRESSION when the driver reports an error,
// RF_CTL_WRONG_STATE without a connected transaction.
int32_t rfCtlReleaseTransaction(RFReportRecord* report);
// Releases a transaction of a single-instance table first, then drops the
// report's transaction block: 0.
int32_t rfCtlClearTransaction(RFReportRecord* report);

// The report's SQL syntax: its select as SQL (a graphic select converted
// for the driver of the report's block), made when first asked, or the
// text the host stored.  Null when the table reads no select or procedure.
const WCHAR* rfCtlGetSqlSyntax(RFInterfaceState* state);
// Replaces the SQL syntax (in place when the text fits its room): 0,
// RF_CTL_UNUSABLE for a null text or a report without SQL syntax.
int32_t rfCtlSetSqlSyntax(RFInterfaceState* state, const WCHAR* text);
// The buffer code and the row (from 1) of the statement that failed in the
// last update; RF_CTL_UNUSABLE when none failed.
int32_t rfCtlSqlBufferCode(RFReportRecord* report);
int32_t rfCtlSqlRow(RFReportRecord* report);
