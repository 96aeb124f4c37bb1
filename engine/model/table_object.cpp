// RFTable: Describe and Modify of the "table." attributes, and the table
// section's registration with the report frame.

#include <cstring>
#include <string>

#include "engine/data/row_buffer.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/report_record.h"
#include "engine/model/table_section.h"
#include "engine/model/token_readers.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

const WCHAR* argumentTypeWord(int16_t type)
{
    switch (type) {
    case RF_TYPE_CHAR:
        return u"string";
    case RF_TYPE_NUMBER:
        return u"number";
    case RF_TYPE_DATETIME:
        return u"datetime";
    case RF_TYPE_DATE:
        return u"date";
    case RF_TYPE_TIME:
        return u"time";
    case RF_TYPE_DECIMAL:
        return u"decimal";
    default:
        return u"";
    }
}

RFUpdateMethod** methodSlot(RFTableRecord* table, int16_t id)
{
    RFUpdateMethods* m = table->updateMethods;
    if (!m)
        return nullptr;
    switch (id) {
    case RF_TBL_DELETE_METHOD:
    case RF_TBL_DELETE_ARGUMENTS:
    case RF_TBL_DELETE_TYPE:
        return &m->deleteMethod;
    case RF_TBL_INSERT_METHOD:
    case RF_TBL_INSERT_ARGUMENTS:
    case RF_TBL_INSERT_TYPE:
        return &m->insertMethod;
    default:
        return &m->updateMethod;
    }
}

RFUpdateMethod* methodOf(RFTableRecord* table, int16_t id)
{
    RFUpdateMethod** slot = methodSlot(table, id);
    return slot ? *slot : nullptr;
}

void describeEscaped(RFParseContext* ctx, const WCHAR* text)
{
    WCHAR* escaped = RFObject::EscapeText(ctx, text);
    RFObject::DescribeText(ctx, escaped);
    if (escaped)
        memFree(ctx->context, escaped);
}

// Reads a string value of a Modify into the record's memory context.
WCHAR* readString(RFParseContext* ctx) { return rfReadString(ctx); }

void replaceText(MemContext* mc, WCHAR** slot, WCHAR* text)
{
    if (*slot)
        memFree(mc, *slot);
    *slot = text;
}

void freeCell(MemContext* mc, RFValueCell* cell)
{
    if (cell)
        rfExprFree(mc, cell);
}

void buildTable(RFReportflow* report)
{
    RFReportRecord* record = report->Record();
    if (record->table)
        report->SetPart(RF_CLAUSE_TABLE, new RFTable(record, record->table));
}

void writeTable(RFReportflow* report, RFParseContext* ctx)
{
    if (RFObject* table = report->Part(RF_CLAUSE_TABLE))
        table->WriteSyntax(ctx);
}

int parseTableClause(RFParseContext* ctx, int32_t) { return rfParseTable(ctx); }

int addTableColumn(RFParseContext* ctx, int32_t) { return rfTableAddColumn(ctx); }

int16_t modifyTable(RFReportflow* report, RFParseContext* ctx)
{
    auto* table = static_cast<RFTable*>(report->Part(RF_CLAUSE_TABLE));
    return table ? table->ModifyTable(ctx) : 1;
}

// Computed columns compile their expressions once every column is known;
// the result's type and width become the column's.
int compileComputedColumns(RFParseContext* ctx)
{
    RFTableRecord* table = ctx->record->table;
    if (!table)
        return 0;
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        if (!def.computeText || def.compute)
            continue;
        RFExprSymbols* symbols = rfReportSymbols(ctx->record);
        RFValueCell* cell = rfCompileText(ctx->record, def.computeText, RF_KIND_ANY);
        if (!cell)
            cell = rfNewEmptyCell(ctx, RF_KIND_ANY, def.computeText);
        def.compute = cell;
        if (cell && symbols && !(cell->marks & RF_CELL_MADE_EMPTY)) {
            def.type = symbols->resultColumnType;
            def.length = symbols->resultWidth;
        }
    }
    return 0;
}

int copyTableTexts(RFParseContext* ctx)
{
    RFTableRecord* table = ctx->record->table;
    if (!table)
        return 0;
    if (ctx->oleClientClass)
        table->oleClientClass = rfRecordStrDup(ctx, ctx->oleClientClass);
    if (ctx->oleClientName)
        table->oleClientName = rfRecordStrDup(ctx, ctx->oleClientName);
    return 0;
}

}  // namespace

RFTable::RFTable(RFReportRecord* report, RFTableRecord* table) : m_report(report)
{
    if (table)
        table->object = this;
    MakeStrategy();
}

void RFTable::MakeStrategy()
{
    delete m_strategy;
    m_strategy = nullptr;
    RFTableRecord* table = Current();
    uint8_t kind = table ? table->retrieveKind : RF_RETRIEVE_NONE;
    if (kind == RF_RETRIEVE_SELECT || kind == RF_RETRIEVE_UNBOUND)
        m_strategy = new RFRetrieveDbiSql;
    else if (kind == RF_RETRIEVE_PROCEDURE)
        m_strategy = new RFRetrieveDbiSP;
}

RFTable::~RFTable()
{
    delete m_strategy;
    // The buffers and rows live in the report's memory context; the buffers
    // are freed here when the report object goes first.
    if (RFTableRecord* table = Current()) {
        tblDeleteBuffer(table->primary);
        tblDeleteBuffer(table->deleteBuffer);
        tblDeleteBuffer(table->filterBuffer);
        table->primary = nullptr;
        table->deleteBuffer = nullptr;
        table->filterBuffer = nullptr;
        table->object = nullptr;
    }
}

RFTableRecord* RFTable::Current() const { return m_report ? m_report->table : nullptr; }

int RFTable::Of(RFTableRecord* table, RFTable** object)
{
    *object = table ? table->object : nullptr;
    return *object ? 1 : 0;
}

bool RFTable::IsShareSecondary() const
{
    RFTableRecord* table = Current();
    return table && table->sharePrimary;
}

bool RFTable::HasSharePeers() const
{
    RFTableRecord* table = Current();
    return table && table->sharePeers;
}

void RFTable::DescribeArguments(RFParseContext* ctx, const RFTableRecord* table)
{
    if (!table->arguments || table->arguments->count == 0) {
        DescribeText(ctx, u"?");
        return;
    }
    std::u16string lines;
    for (int16_t i = 0; i < table->arguments->count; ++i) {
        const RFRetrieveArg& a = table->arguments->args[i];
        if (i)
            lines += u'\n';
        lines += a.name ? a.name : u"";
        lines += u'\t';
        lines += argumentTypeWord(a.type);
        if (a.list)
            lines += u"list";
    }
    DescribeText(ctx, lines.c_str());
}

void RFTable::DescribeColumnNames(RFParseContext* ctx, RFTableRecord* table)
{
    std::u16string names;
    bool first = true;
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        if (def.flags & RF_COL_DROPPED)
            continue;
        if (!def.name) {
            // A column without a name gets one that no column has yet.
            for (uint32_t seed = 1;; ++seed) {
                char buffer[32];
                std::snprintf(buffer, sizeof(buffer), "obj_%u", seed);
                std::u16string candidate(buffer, buffer + std::strlen(buffer));
                bool taken = false;
                for (int32_t k = 1; k < table->columnSlots && !taken; ++k)
                    taken = table->columns[k].name &&
                        crt::_wcsicmp(table->columns[k].name, candidate.c_str()) == 0;
                if (!taken) {
                    def.name = rfRecordStrDup(ctx, candidate.c_str());
                    break;
                }
            }
            // The symbols learn the new name when they are built again.
            if (ctx->record->symbols) {
                rfExprSymbolsFree(ctx->record->symbols);
                ctx->record->symbols = nullptr;
            }
        }
        if (!first)
            names += u'\t';
        first = false;
        names += def.name ? def.name : u"";
    }
    DescribeText(ctx, names.c_str());
}

int16_t RFTable::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFTableKeywords, kRFTableKeywordCount);
    if (id < 0)
        return -1;
    RFTableRecord* table = Current();
    int32_t index = 0;
    if (id == RF_TBL_CROSSTABDATA && rfLexSkipToken(ctx->lexer, TK_LPAREN)) {
        if (RFObject::ParseSignedLong(ctx, &index) != 1 || !rfLexSkipToken(ctx->lexer, TK_RPAREN))
            return 0;
    }
    if (!table) {
        DescribeText(ctx, u"?");
        return 1;
    }
    switch (id) {
    case RF_TBL_ARGUMENTS:
        DescribeArguments(ctx, table);
        return 1;
    case RF_TBL_COLUMNS:
        DescribeColumnNames(ctx, table);
        return 1;
    case RF_TBL_CROSSTABDATA:
        if (index < 0)
            return 0;
        if (!table->crosstabData || index >= table->crosstabData->count ||
            !table->crosstabData->texts[index])
            DescribeText(ctx, u"?");
        else
            DescribeText(ctx, table->crosstabData->texts[index]);
        return 1;
    case RF_TBL_DATA_STORAGE:
        DescribeText(ctx, table->dataStorage == 1 ? u"disk" : u"memory");
        return 1;
    case RF_TBL_FILTER:
        if (table->filterBuffer && table->filterBuffer->expression &&
            table->filterBuffer->expression->source)
            describeEscaped(ctx, table->filterBuffer->expression->source);
        else
            DescribeText(ctx, u"?");
        return 1;
    case RF_TBL_PROCEDURE:
    case RF_TBL_SELECT:
    case RF_TBL_SQLSELECT:
    case RF_TBL_SELECT_ATTRIBUTE: {
        uint8_t want = id == RF_TBL_PROCEDURE ? RF_RETRIEVE_PROCEDURE : RF_RETRIEVE_SELECT;
        if (id == RF_TBL_SELECT_ATTRIBUTE && table->retrieveKind == RF_RETRIEVE_UNBOUND) {
            DescribeText(ctx, u"?");
            return 1;
        }
        WCHAR* text = table->retrieveKind == want ? rfStatementText(ctx, table) : nullptr;
        if (!text) {
            DescribeText(ctx, u"!");
            return 1;
        }
        if (id == RF_TBL_SELECT_ATTRIBUTE)
            DescribeText(ctx, text);
        else
            describeEscaped(ctx, text);
        memFree(ctx->record->context, text);
        return 1;
    }
    case RF_TBL_DELETE_METHOD:
    case RF_TBL_INSERT_METHOD:
    case RF_TBL_UPDATE_METHOD: {
        RFUpdateMethod* method = methodOf(table, id);
        if (!method || !method->name) {
            DescribeText(ctx, u"!");
            return 1;
        }
        WCHAR* escaped = EscapeText(ctx, method->name);
        std::u16string quoted = u"\"" + std::u16string(escaped ? escaped : u"") + u"\"";
        if (escaped)
            memFree(ctx->context, escaped);
        DescribeText(ctx, quoted.c_str());
        return 1;
    }
    case RF_TBL_DELETE_ARGUMENTS:
    case RF_TBL_INSERT_ARGUMENTS:
    case RF_TBL_UPDATE_ARGUMENTS: {
        RFUpdateMethod* method = methodOf(table, id);
        if (!method || !method->arguments) {
            DescribeText(ctx, u"!");
            return 1;
        }
        DescribeText(ctx, u"");
        rfAppendProcUpdateArgs(ctx, method->arguments);
        return 1;
    }
    case RF_TBL_DELETE_TYPE:
    case RF_TBL_INSERT_TYPE:
    case RF_TBL_UPDATE_TYPE: {
        RFUpdateMethod* method = methodOf(table, id);
        DescribeText(ctx, method && method->type == 1 ? u"SP" : u"SQL");
        return 1;
    }
    case RF_TBL_GRIDCOLUMNS:
        // Only grid-style reports keep a grid column list.
        DescribeText(ctx, u"?");
        return 1;
    case RF_TBL_LANGUAGE:
        if (table->language)
            describeEscaped(ctx, table->language);
        else
            DescribeText(ctx, u"?");
        return 1;
    case RF_TBL_SORT: {
        if (!table->sort || table->sort->count == 0) {
            DescribeText(ctx, u"?");
            return 1;
        }
        std::u16string keys;
        for (int16_t i = 0; i < table->sort->count; ++i) {
            const RFSortKey& k = table->sort->keys[i];
            if (i)
                keys += u", ";
            keys += k.cell && k.cell->source ? k.cell->source : u"";
            keys += k.descending ? u" D" : u" A";
        }
        DescribeText(ctx, keys.c_str());
        return 1;
    }
    case RF_TBL_UPDATE:
        if (table->updateTable)
            describeEscaped(ctx, table->updateTable);
        else
            DescribeText(ctx, u"?");
        return 1;
    case RF_TBL_UPDATEWHERE:
        DescribeLong(ctx, table->updateWhere);
        return 1;
    case RF_TBL_UPDATEKEYINPLACE:
        DescribeYesNo(ctx, (table->flags & RF_TABLE_UPDATEKEYINPLACE) != 0);
        return 1;
    default:
        return 0;
    }
}

int16_t RFTable::ReplaceStatement(RFParseContext* ctx, RFTableRecord* table, uint8_t kind)
{
    WCHAR* text = readString(ctx);
    if (!text)
        return 0;
    MemContext* mc = ctx->record->context;
    WCHAR* oldStatement = table->statement;
    RFArgRefList* oldRefs = table->argRefs;
    WCHAR* statement = rfExtractArgRefs(ctx, table, text);
    memFree(mc, text);
    if (!statement) {
        table->argRefs = oldRefs;
        return 0;
    }
    table->statement = statement;
    auto freeRefs = [mc](RFArgRefList* refs) {
        if (!refs)
            return;
        for (int16_t i = 0; i < refs->count; ++i)
            memFree(mc, refs->refs[i].text);
        memFree(mc, refs->refs);
        memFree(mc, refs);
    };
    if (!rfCheckArgRefs(ctx, table)) {
        // The previous statement stays.
        freeRefs(table->argRefs);
        memFree(mc, statement);
        table->statement = oldStatement;
        table->argRefs = oldRefs;
        return 0;
    }
    if (oldStatement)
        memFree(mc, oldStatement);
    freeRefs(oldRefs);
    table->retrieveKind = kind;
    MakeStrategy();
    return 1;
}

int16_t RFTable::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFTableKeywords, kRFTableKeywordCount);
    if (id < 0)
        return -1;
    RFTableRecord* table = Current();
    if (!table)
        return 0;
    int32_t index = 0;
    if (rfLexSkipToken(ctx->lexer, TK_LPAREN)) {
        if (id != RF_TBL_CROSSTABDATA || ParseSignedLong(ctx, &index) != 1 ||
            !rfLexSkipToken(ctx->lexer, TK_RPAREN))
            return 0;
    }
    if (!rfReadEquals(ctx))
        return 0;
    MemContext* mc = ctx->record->context;
    switch (id) {
    case RF_TBL_CROSSTABDATA: {
        // A crosstab's request applied to its source report does not reach
        // the source's crosstab data.
        if (ctx->crosstabRecord)
            return 0;
        WCHAR* text = readString(ctx);
        if (!text)
            return 0;
        if (!rfSetCrosstabData(ctx, &table->crosstabData, index, text)) {
            memFree(mc, text);
            return 0;
        }
        ctx->relayout = 1;
        return 1;
    }
    case RF_TBL_DATA_STORAGE: {
        RFToken* word = rfLexGetToken(ctx->lexer, TK_NAME);
        if (!word)
            word = rfLexGetToken(ctx->lexer, TK_STRING);
        if (!word)
            return 0;
        int16_t v = crt::_wcsicmp(word->text(), u"memory") == 0 ? 0
            : crt::_wcsicmp(word->text(), u"disk") == 0         ? 1
                                                                : -1;
        rfTokenRelease(ctx->lexer->context, word);
        if (v < 0)
            return 0;
        // Rows are kept in memory either way; the word is kept so that the
        // definition writes back what was asked.
        table->dataStorage = v;
        return 1;
    }
    case RF_TBL_FILTER: {
        WCHAR* text = readString(ctx);
        if (!text)
            return 0;
        RFValueCell* cell = rfCompileText(ctx->record, text, RF_KIND_ANY);
        memFree(mc, text);
        if (!cell)
            return 0;
        if (!table->filterBuffer)
            table->filterBuffer = tblNewFilterBuffer(table, ctx->record);
        if (!table->filterBuffer) {
            freeCell(mc, cell);
            return 0;
        }
        freeCell(mc, table->filterBuffer->expression);
        table->filterBuffer->expression = cell;
        table->filterBuffer->pending = 1;
        return 1;
    }
    case RF_TBL_PROCEDURE:
        return ReplaceStatement(ctx, table, RF_RETRIEVE_PROCEDURE);
    case RF_TBL_SELECT:
        return ReplaceStatement(ctx, table, RF_RETRIEVE_SELECT);
    case RF_TBL_DELETE_METHOD:
    case RF_TBL_INSERT_METHOD:
    case RF_TBL_UPDATE_METHOD: {
        RFUpdateMethod* method = methodOf(table, id);
        if (!method)
            return 0;
        WCHAR* text = readString(ctx);
        if (!text)
            return 0;
        replaceText(mc, &method->name, text);
        return 1;
    }
    case RF_TBL_DELETE_ARGUMENTS:
    case RF_TBL_INSERT_ARGUMENTS:
    case RF_TBL_UPDATE_ARGUMENTS: {
        RFUpdateMethod* method = methodOf(table, id);
        if (!method)
            return 0;
        RFProcUpdateArgList* list = rfParseProcUpdateArgs(ctx);
        if (!list)
            return 0;
        rfResolveProcUpdateArgs(table, list);
        method->arguments = list;
        return 1;
    }
    case RF_TBL_DELETE_TYPE:
    case RF_TBL_INSERT_TYPE:
    case RF_TBL_UPDATE_TYPE: {
        int16_t type = rfParseMethodType(ctx);
        if (type < 0)
            return 0;
        if (!table->updateMethods) {
            table->updateMethods =
                static_cast<RFUpdateMethods*>(memAlloc(mc, sizeof(RFUpdateMethods), nullptr));
            if (!table->updateMethods)
                return 0;
            std::memset(table->updateMethods, 0, sizeof(RFUpdateMethods));
        }
        RFUpdateMethod** slot = methodSlot(table, id);
        if (!*slot) {
            *slot = static_cast<RFUpdateMethod*>(memAlloc(mc, sizeof(RFUpdateMethod), nullptr));
            if (!*slot)
                return 0;
            std::memset(*slot, 0, sizeof(RFUpdateMethod));
        }
        (*slot)->type = type;
        return 1;
    }
    case RF_TBL_LANGUAGE:
    case RF_TBL_UPDATE: {
        WCHAR* text = readString(ctx);
        if (!text)
            return 0;
        replaceText(mc, id == RF_TBL_LANGUAGE ? &table->language : &table->updateTable, text);
        return 1;
    }
    case RF_TBL_SORT: {
        WCHAR* text = readString(ctx);
        if (!text)
            return 0;
        RFSortSpec* sort = rfParseSortSpec(ctx, text);
        memFree(mc, text);
        if (!sort)
            return 0;
        rfTableFreeSort(mc, table->sort);
        table->sort = sort;
        return 1;
    }
    case RF_TBL_UPDATEWHERE: {
        int32_t value = 0;
        if (ParseSignedLong(ctx, &value) != 1 || value < 0 || value > 2)
            return 0;
        table->updateWhere = static_cast<int16_t>(value);
        return 1;
    }
    case RF_TBL_UPDATEKEYINPLACE: {
        int error = 0;
        int16_t value = ParseBoolean(ctx, &error);
        if (error)
            return 0;
        table->flags = value ? table->flags | RF_TABLE_UPDATEKEYINPLACE
                             : table->flags & ~RF_TABLE_UPDATEKEYINPLACE;
        return 1;
    }
    default:
        return 0;
    }
}

void rfRegisterTableSection()
{
    rfRegisterClauseParser(RF_CLAUSE_TABLE, parseTableClause);
    rfRegisterSyntaxWriter(RF_WRITE_TABLE, writeTable);
    rfRegisterObjectBuilder(RF_BUILD_TABLE, buildTable);
    rfRegisterCompileStep(RF_STEP_DEFERRED, compileComputedColumns);
    rfRegisterCompileStep(RF_STEP_COMPUTED_TYPES, compileComputedColumns);
    rfRegisterCompileStep(RF_STEP_TABLE_TEXTS, copyTableTexts);
    rfRegisterSymbolsBuilder(rfTableSymbols);
    rfRegisterAttributeNames(RF_NAMES_TABLE, kRFTableKeywords, kRFTableKeywordCount);
    rfRegisterClauseParser(RF_CLAUSE_TABLECOLUMN, addTableColumn);
    rfRegisterTableVerb(modifyTable);
}
