#pragma once
// The top-level clause keywords of a report's source: the id of each clause
// and the sorted keyword table that the source parser, Modify's CREATE and
// the report's own attributes look them up in.

#include <cstdint>

#include "engine/base/keyword_table.h"

// Ids of the 40 top-level clause keywords.
enum RFClauseId : int16_t {
    RF_CLAUSE_BITMAP = 0,
    RF_CLAUSE_BUTTON = 1,
    RF_CLAUSE_COLUMN = 2,
    RF_CLAUSE_COMBINE = 3,
    RF_CLAUSE_COMPUTE = 4,
    RF_CLAUSE_CROSSTAB = 5,
    RF_CLAUSE_CSSGEN = 6,
    RF_CLAUSE_DATA = 7,
    RF_CLAUSE_REPORTFLOW = 8,
    RF_CLAUSE_DETAIL = 9,
    RF_CLAUSE_ELLIPSE = 10,  // also "OVAL"
    RF_CLAUSE_EXPORT_PDF = 11,
    RF_CLAUSE_EXPORT_XHTML = 12,
    RF_CLAUSE_EXPORT_XML = 13,
    RF_CLAUSE_FOOTER = 14,
    RF_CLAUSE_GRAPH = 15,
    RF_CLAUSE_GROUP = 16,
    RF_CLAUSE_GROUPBOX = 17,
    RF_CLAUSE_HEADER = 18,
    RF_CLAUSE_HTMLGEN = 19,
    RF_CLAUSE_HTMLTABLE = 20,
    RF_CLAUSE_IMPORT_XML = 21,
    RF_CLAUSE_INKPIC = 22,
    RF_CLAUSE_JSGEN = 23,
    RF_CLAUSE_LINE = 24,
    RF_CLAUSE_OLE = 25,
    RF_CLAUSE_RECTANGLE = 26,
    RF_CLAUSE_REPORT = 27,
    RF_CLAUSE_ROUNDRECTANGLE = 28,
    RF_CLAUSE_SPARSE = 29,
    RF_CLAUSE_SUMMARY = 30,
    RF_CLAUSE_TABLE = 31,
    RF_CLAUSE_TABLEBLOB = 32,
    RF_CLAUSE_TABLECOLUMN = 33,
    RF_CLAUSE_TEXT = 34,
    RF_CLAUSE_TREE = 35,
    RF_CLAUSE_XHTMLGEN = 36,
    RF_CLAUSE_XMLGEN = 37,
    RF_CLAUSE_XSLTGEN = 38,
    RF_CLAUSE_COUNT = 39,
};

// The sorted table of the top-level keywords (40 entries).
extern const RFKeywordEntry kRFClauseKeywords[];
extern const int32_t kRFClauseKeywordCount;
