#pragma once
// The connection of a report's database operation: the host's handed-over
// block, or a connection of the report's own made from the connection
// texts its table holds (the driver loaded by DBMS name); the small request
// sequences several callers share; and the report of a failed connection.

#include <cstdint>

#include "engine/database/transaction.h"

struct RFReportRecord;

// Fills `connection` for the report and answers it, or null (after the
// failure was reported) when no connection can be had.
DBIConnection* rfDbConnect(RFReportRecord* report, DBIConnection* connection);
// Closes the second block (request 71) and releases the block of a
// connection the report opened itself; answers 1.
int32_t rfDbDisconnect(DBIConnection* connection);
// Request 58; 1 without error.
int32_t rfDbPostConnect(DBIConnection* connection);
int32_t rfDbCommit(DBIConnection* connection);
int32_t rfDbRollback(DBIConnection* connection);
// Prepares and executes `text` (no result); 1 without error.
int32_t rfDbExecute(DBIConnection* connection, const char16_t* text);
// Leaves the descriptions of the columns `first` up to (not including) `end`
// in the block's result list.  When the driver asks for it (request 275) and
// `own` is set (and the report is no crosstab), the engine builds them: the
// list is then the caller's (*built set), to free with rfDbFreeDescriptions.
// Otherwise the driver describes its prepared statement (request 22).
int32_t rfDbDescribeColumns(RFReportRecord* report, DBITransaction* block, int32_t first,
    int32_t end, bool own, bool* built);
void rfDbFreeDescriptions(DBITransaction* block, ShList* list);
// Reports a transaction error (message 14094 with the block's text).
void rfDbTransactionError(RFReportRecord* report, DBITransaction* block);
