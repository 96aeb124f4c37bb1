#pragma once
// Link-argument lists: pairs of a name and an expression written in one text
// as name="expression" pairs separated by "|" (the arguments of a control's
// link).  The list lives in the report's memory context.

#include <cstdint>

#include "engine/base/parse_context.h"

struct RFArgumentPair {
    WCHAR* name;
    RFValueCell* expression;  // an expression of any type
};

struct RFArgumentList {
    int16_t count;
    RFArgumentPair* pairs;
};

// Reads the pairs of `text` into `list` (made when null; its earlier pairs
// are freed first).  The error flag is set, and reading stops, at anything
// that is not a pair or a "|" between pairs.  At compile time the
// expressions are interned.
RFArgumentList* rfParseSubSyntax(
    RFParseContext* ctx, int* error, const WCHAR* text, RFArgumentList* list);
RFArgumentList* rfParseArgumentList(
    RFParseContext* ctx, int* error, const WCHAR* text, RFArgumentList* list);
// Frees the pairs and the list.
void rfFreeArgumentList(RFReportRecord* record, RFArgumentList* list);
