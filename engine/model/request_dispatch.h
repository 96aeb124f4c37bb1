#pragma once
// The Describe and Modify dispatchers: they split a request into items and
// route each to the object that owns it.

#include <cstdint>

#include "engine/base/parse_context.h"

class RFReportflow;

// 0 when every item was answered; 1 after the first failing item, whose
// answer is "!" (the items after it are not answered).
int16_t rfDescribeDispatch(RFReportflow* report, RFParseContext* ctx);
// 0 when every statement was applied, else the failing statement's status
// with the error text in ctx->errorResult.
int16_t rfModifyDispatch(RFReportflow* report, RFParseContext* ctx);

// Special paths.
int16_t rfDescribeBands(RFParseContext* ctx);
// Tab-separated names of the columns (unless `objectsOnly`) and the
// controls; columns and controls without a name get one first.
int16_t rfDescribeObjects(RFParseContext* ctx, bool objectsOnly);
// Every primary row as text: rows separated by CR LF, items by a tab
// (blob and dropped columns left out).
int16_t rfDescribeRowsText(RFParseContext* ctx);
// evaluate("expression", row): the expression's value for the row (from 1;
// 0 and rows past the last read the first and the last row).
int16_t rfDescribeEvaluate(RFParseContext* ctx);
int16_t rfDescribeColumnNumber(RFParseContext* ctx, int16_t* status);
int16_t rfDescribeEnd(RFParseContext* ctx);
int16_t rfModifyCreate(RFReportflow* report, RFParseContext* ctx);
int16_t rfModifyDestroy(RFReportflow* report, RFParseContext* ctx);
int16_t rfModifyColumnNumber(RFReportflow* report, RFParseContext* ctx, int16_t* status);
int16_t rfModifyAllObjects(RFReportflow* report, RFParseContext* ctx, int16_t* status);
void rfModifyError(RFReportflow* report, RFParseContext* ctx);
int16_t rfModifyEnd(RFParseContext* ctx);

// A new name "obj_N" in the report's memory context that no control and no
// column has, N counting on from the request's name seed (the millisecond
// tick count at its first use); null when none is found.
WCHAR* rfObjectNameFor(RFParseContext* ctx, struct RFObjectRecord* object);

inline constexpr int kRFPathChars = 127;

// A lower-cased copy of at most kRFPathChars characters of a token's text
// into `path`, which holds kRFPathChars + 1 characters.
void rfPathOfToken(const RFToken* token, WCHAR* path);
