#pragma once
// The table section: the "table(" clause parser and its value readers, the
// RFTable object that answers Describe and Modify of "table." attributes and
// writes the clause back, and the statement helpers shared by both.

#include <cstdint>

#include "engine/base/table_record.h"
#include "engine/model/definition_object.h"

struct RFReportRecord;
class RFReportflow;

// Keyword ids of the table clause (shared by Describe and Modify).
enum RFTableKeyword : int16_t {
    RF_TBL_ARGUMENTS = 0,
    RF_TBL_COLUMN = 1,
    RF_TBL_COLUMNS = 2,
    RF_TBL_CROSSTABDATA = 3,
    RF_TBL_DATA = 4,
    RF_TBL_DATA_STORAGE = 5,
    RF_TBL_FILTER = 6,
    RF_TBL_PROCEDURE = 7,
    RF_TBL_DELETE_METHOD = 8,
    RF_TBL_DELETE_ARGUMENTS = 9,
    RF_TBL_DELETE_TYPE = 10,
    RF_TBL_GRIDCOLUMNS = 11,
    RF_TBL_INSERT_METHOD = 12,
    RF_TBL_INSERT_ARGUMENTS = 13,
    RF_TBL_INSERT_TYPE = 14,
    RF_TBL_UPDATE_METHOD = 15,
    RF_TBL_UPDATE_ARGUMENTS = 16,
    RF_TBL_UPDATE_TYPE = 17,
    RF_TBL_RETRIEVE = 18,
    RF_TBL_LANGUAGE = 19,
    RF_TBL_UNBOUND = 20,
    RF_TBL_RETRIEVE_ASNEEDED = 21,
    RF_TBL_SELECT = 22,
    RF_TBL_SELECT_ATTRIBUTE = 23,
    RF_TBL_SORT = 24,
    RF_TBL_SORT_SEQUENCE = 25,
    RF_TBL_SQLSELECT = 26,
    RF_TBL_UPDATE = 27,
    RF_TBL_UPDATEWHERE = 28,
    RF_TBL_UPDATEKEYINPLACE = 29,
    RF_TBL_WORKCOLUMN = 30,
};

extern const RFKeywordEntry kRFTableKeywords[];
extern const int32_t kRFTableKeywordCount;

// The most crosstab data texts a table keeps (indexes 0 .. cap - 1).
inline constexpr int32_t RF_MAX_CROSSTAB_DATA = 1000;

// Reads the attributes of a "table(" clause; 0, or 1 on a syntax error.  On
// success the new record is the report record's table section.
int rfParseTable(RFParseContext* ctx);
// As rfParseTable, but the previous table record is handed back in
// `previous` instead of being freed.  On failure the previous record stays
// the table section.
int rfParseTableSection(RFParseContext* ctx, RFTableRecord** previous);
// Counts a parsed column definition among the computed and blob columns
// and compiles its "validation" and "validationmsg" texts.
void rfTableSettleColumn(RFParseContext* ctx, RFTableRecord* table, RFColumnDef& def);
// Value readers of the clause: a new record, or null on a syntax error.
RFColumnDef* rfParseColumnDef(RFParseContext* ctx);
// The attributes of a column definition without its parentheses; the
// number is the "id" given (0 without one).
RFColumnDef* rfParseColumnBody(RFParseContext* ctx);
RFRetrieveArgList* rfParseRetrieveArgs(RFParseContext* ctx);
RFProcUpdateArgList* rfParseProcUpdateArgs(RFParseContext* ctx);
// 0 "SQL", 1 "SP", -1 for anything else.
int16_t rfParseMethodType(RFParseContext* ctx);
// Stores `text` at `index` of the crosstab data; false for a negative index
// or one at or beyond RF_MAX_CROSSTAB_DATA.
bool rfSetCrosstabData(RFParseContext* ctx, RFCrosstabData** data, int32_t index, WCHAR* text);

// The statement with each argument reference replaced by U+0001; the
// references are stored in the table record (null when there are none).
WCHAR* rfExtractArgRefs(RFParseContext* ctx, RFTableRecord* table, const WCHAR* text);
// 1 when every reference has a retrieval argument (and takes its index).
int rfCheckArgRefs(RFParseContext* ctx, RFTableRecord* table);
// The statement with its references put back, in the context's memory.
WCHAR* rfStatementText(RFParseContext* ctx, const RFTableRecord* table);
// The same in a memory context; null without a statement.
WCHAR* rfTableStatementText(MemContext* context, const RFTableRecord* table);
// The report's statement with its references put back and the criteria and
// sort choices of query mode merged into it; with `convert`, a graphic select of a table that has a
// transaction block is converted into the SQL of its driver (select_services.h).  Null without a
// statement.
WCHAR* rfSelectTextWithArgs(RFReportRecord* record, int convert);
// Gives each column parameter the number of its column (0 when none).
void rfResolveProcUpdateArgs(RFTableRecord* table, RFProcUpdateArgList* list);
// The text of a stored-procedure argument list as the clause writes it
// ("()" for an empty list), new in the record's memory context; null
// without memory.
WCHAR* rfProcUpdateArgsText(RFParseContext* ctx, const RFProcUpdateArgList* list);
// The same text appended to the context's output text.
void rfAppendProcUpdateArgs(RFParseContext* ctx, const RFProcUpdateArgList* list);

// Frees the texts and cells of a column entry (not the entry).
void rfColumnDefFreeParts(MemContext* context, RFColumnDef* def);
// Frees a table record and what it owns.
void rfTableRecordFree(MemContext* context, RFTableRecord* table);
// Creates the primary buffer (and the delete buffer) over a table record.
void rfTableCreateBuffers(RFReportRecord* report, RFTableRecord* table);

// Registers the table section's parser, writer, object builder, compile
// step and attribute names.
void rfRegisterTableSection();

// How rows would be retrieved for a retrieve kind: by a select statement
// (kinds 2 and 4) or by a stored procedure (kind 3).  The report's retrieve
// request answers before it reaches a strategy, so the strategies only say
// which they are.
class RFRetrieveBase {
public:
    virtual ~RFRetrieveBase() = default;
    // 0 for the select strategy, 1 for the procedure strategy.
    virtual int32_t Kind() const = 0;
};

class RFRetrieveDbiSql : public RFRetrieveBase {
public:
    int32_t Kind() const override { return 0; }
};

class RFRetrieveDbiSP : public RFRetrieveBase {
public:
    int32_t Kind() const override { return 1; }
};

class RFTable : public RFObject {
public:
    RFTable(RFReportRecord* report, RFTableRecord* table);
    ~RFTable() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

    // The verb TABLE: replaces the table section by the clause that follows
    // (the lexer stands before "("); 0, or 1 when the section stays.
    int16_t ModifyTable(RFParseContext* ctx);
    // The retrieval strategy of the current retrieve kind, or null.
    const RFRetrieveBase* Strategy() const { return strategy_; }

    // The table object of a record: 1 and the object, 0 and null.
    static int Of(RFTableRecord* table, RFTable** object);
    bool IsShareSecondary() const;
    bool HasSharePeers() const;
    // Chooses the strategy of the current retrieve kind again.
    void MakeStrategy();

private:
    RFTableRecord* Current() const;
    void WriteArguments(RFParseContext* ctx, const RFTableRecord* table);
    void WriteSort(RFParseContext* ctx, const RFTableRecord* table);

    RFReportRecord* report_;
    const RFRetrieveBase* strategy_ = nullptr;
};

// Adds the column definition that follows (the verb CREATE with
// TABLECOLUMN; the lexer stands after the definition's "("): a dropped
// entry is reused, else every row gains an item.  0, or 1 when the
// definition does not read or its name is taken.
int rfTableAddColumn(RFParseContext* ctx);

// The sort keys of a sort text ("expression A, expression D"); a text with no
// key gives one ascending key whose cell holds the text.  Null when memory
// runs out.
RFSortSpec* rfParseSortSpec(RFParseContext* ctx, const WCHAR* text);
void rfTableFreeSort(MemContext* context, RFSortSpec* sort);
