#pragma once
// Retrieve.  Rows never come from a database in this system: they come from
// report sources and report files, imports, the row operations of the
// control interface and shared data.  The retrieve request therefore
// answers -1; the events of a retrieval and the binding of a result's
// columns to a report's columns (which the crosstab's source data uses) are
// here with the behaviour a retrieval would give them.

#include <cstdint>

#include "engine/database/transaction.h"

struct RFReportRecord;
struct RFRetrieveArgList;

// Answers -1: a retrieval that brought no rows.
int32_t tblRetrieve(RFReportRecord* report);

// The retrieve events; nothing is sent for the child of a nested report.
// Event 768: the host's answer (non-zero cancels), 0 when not sent.
int32_t rfRetrieveStartEvent(RFReportRecord* report);
// Event 769 with the rows of the primary and filter buffers: the host's
// answer (non-zero stops), 0 when not sent.
int32_t rfRetrieveRowEvent(RFReportRecord* report);
// Event 2319 for the select (retrieve, select statement, the text).
int32_t rfRetrievePreviewEvent(RFReportRecord* report, const char16_t* sql);
// Event 1536 with the database code, the value, the text.
int32_t rfRetrieveDbErrorEvent(
    RFReportRecord* report, int32_t code, int32_t value, const char16_t* text);

// Lets the user act during a long operation: dispatches the thread's waiting
// messages; a WM_QUIT ends the loop and is posted again for the host's loop.
// 1 when WM_QUIT was seen.
int32_t rfRetrievePump(RFReportRecord* report);

// Checks the descriptions in the block's result list against the report's
// columns (computed, blob and dropped columns skipped) and gives each a
// fetch buffer in the report's memory context; 1, or 0 after reporting a
// column list that does not match (message 14049).  Descriptions left over
// after the last column get buffers too.  The buffers are freed with
// rfRetrieveFreeBuffers.
int32_t rfRetrieveBindColumns(RFReportRecord* report, DBITransaction* block);
void rfRetrieveFreeBuffers(RFReportRecord* report, DBITransaction* block);

// Frees a list of retrieval arguments with their values.
void tblFreeArgumentArray(RFReportRecord* report, RFRetrieveArgList* arguments);
