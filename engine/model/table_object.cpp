// RFTable: Describe and Modify of the "table." attributes, and the table
// section's registration with the report frame.

#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_filter.h"
#include "engine/data/row_sort.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

namespace {

// A type outside the six cases gives an empty word, so describeArguments still writes the
// argument's name and its tab.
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

// Returns the address of the pointer, not the method itself, so that modifyMethodType can fill an
// empty slot in place. Null means the record has no method set at all; a slot that exists may
// still hold null. The default branch takes every id not listed, so pass nothing but method,
// arguments and type ids.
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

// Folds both kinds of absence, no method set and an empty slot, into one null, so callers need a
// single test.
RFUpdateMethod* methodOf(RFTableRecord* table, int16_t id)
{
    RFUpdateMethod** slot = methodSlot(table, id);
    return slot ? *slot : nullptr;
}

// The escaped copy belongs to this function and comes from the parse context's memory, so it goes
// back there once DescribeText has used it.
void describeEscaped(RFParseContext* ctx, const WCHAR* text)
{
    WCHAR* escaped = RFObject::EscapeText(ctx, text);
    RFObject::DescribeText(ctx, escaped);
    if (escaped)
        memFree(ctx->context, escaped);
}

// Reads a string value of a Modify into the record's memory context.
WCHAR* readString(RFParseContext* ctx) { return rfReadString(ctx); }

// Takes over text, which must come from mc, because the next replacement frees it there. The old
// text is freed before the new one is stored, so text must not be the pointer already in the slot.
void replaceText(MemContext* mc, WCHAR** slot, WCHAR* text)
{
    if (*slot)
        memFree(mc, *slot);
    *slot = text;
}

void buildTable(RFReportflow* report)
{
    RFReportRecord* record = report->Record();
    // The RFTable constructor links itself into record->table, so the record must already hold its
    // table when the part is made.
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
    // The cast relies on buildTable putting an RFTable in this part. With no table part the answer
    // is 1 and nothing is read from the context.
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
    // Columns are numbered from 1, so slot 0 is passed over, as in describeColumnNames.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        // This function is registered for two compile steps. A column that already has its compute
        // cell is skipped, so a later pass picks up just the ones still without a cell.
        if (!def.computeText || def.compute)
            continue;
        RFExprSymbols* symbols = rfReportSymbols(ctx->record);
        RFValueCell* cell = rfCompileText(ctx->record, def.computeText, RF_KIND_ANY);
        // An expression that does not compile gets an empty cell carrying its text, and the loop
        // goes on to the next column. The step itself returns 0 either way.
        if (!cell)
            cell = rfNewEmptyCell(ctx, RF_KIND_ANY, def.computeText);
        def.compute = cell;
        // The result type and width are taken from the symbols right after this column's compile,
        // before the next column is compiled. A cell marked as made empty has no result to
        // describe, so the column keeps the type and length it had.
        if (cell && symbols && !(cell->marks & RF_CELL_MADE_EMPTY)) {
            def.type = symbols->resultColumnType;
            def.length = symbols->resultWidth;
        }
    }
    return 0;
}

// Copies the OLE texts gathered in the parse context into the record. A text that was not given
// leaves the record's field as it is.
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

// The table argument serves just to set the back pointer that Of reads. MakeStrategy goes through
// Current, so report->table has to be set before construction for a strategy to be chosen.
RFTable::RFTable(RFReportRecord* report, RFTableRecord* table) : report_(report)
{
    if (table)
        table->object = this;
    MakeStrategy();
}

// Derives the strategy from the record's retrieveKind, so it must be called again whenever that
// kind changes, as modifyStatement does. Select and unbound tables share the SQL strategy; with no
// table or another kind the strategy stays null.
void RFTable::MakeStrategy()
{
    // The strategies hold no state: every table shares the one of each kind.
    static const RFRetrieveDbiSql selectStrategy;
    static const RFRetrieveDbiSP procedureStrategy;
    strategy_ = nullptr;
    RFTableRecord* table = Current();
    uint8_t kind = table ? table->retrieveKind : RF_RETRIEVE_NONE;
    if (kind == RF_RETRIEVE_SELECT || kind == RF_RETRIEVE_UNBOUND)
        strategy_ = &selectStrategy;
    else if (kind == RF_RETRIEVE_PROCEDURE)
        strategy_ = &procedureStrategy;
}

RFTable::~RFTable()
{
    // The buffers and rows live in the report's memory context; the buffers
    // are freed here when the report object goes first.
    if (RFTableRecord* table = Current()) {
        // The record can outlive this object, so each freed buffer pointer is cleared, and so is
        // the back pointer, after which Of answers 0 for this table. Current reads through
        // report_, so the report record must still exist when the destructor runs.
        tblDeleteBuffer(table->primary);
        tblDeleteBuffer(table->deleteBuffer);
        tblDeleteBuffer(table->filterBuffer);
        table->primary = nullptr;
        table->deleteBuffer = nullptr;
        table->filterBuffer = nullptr;
        table->object = nullptr;
    }
}

// Looks the table up in the report record on each call instead of keeping a pointer, so the object
// follows whatever table the record holds at that moment.
RFTableRecord* RFTable::Current() const { return report_ ? report_->table : nullptr; }

// Writes *object in both cases: the linked object with 1, or null with 0 when the table is null or
// has no object.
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

namespace {

// One Describe or Modify of a table section attribute.  Describe answers 1
// done or 0 failed; Modify the same.
struct TableCall {
    // Carried along because modifyStatement has to have the object choose its strategy again.
    RFTable* object;
    RFReportRecord* report;
    RFParseContext* ctx;
    RFTableRecord* table;
    int16_t id;
    // Zero-based, and 0 when no index was written.
    int32_t index;  // "crosstab.data(n)"
};

using TableHandler = int16_t (*)(const TableCall& c);

void answer(const TableCall& c, const WCHAR* text) { RFObject::DescribeText(c.ctx, text); }

// An escaped text, or "?" without one.
int16_t answerText(const TableCall& c, const WCHAR* text)
{
    // Only a null pointer gives "?"; an empty text is described as it is.
    if (text)
        describeEscaped(c.ctx, text);
    else
        answer(c, u"?");
    return 1;
}

// Writes one line for each argument: name, tab, type word, with "list" joined to the word for a
// list argument. A number argument id and a string list codes give "id", tab, "number", then on
// the next line "codes", tab, "stringlist".
int16_t describeArguments(const TableCall& c)
{
    const RFRetrieveArgList* arguments = c.table->arguments;
    if (!arguments || arguments->count == 0) {
        answer(c, u"?");
        return 1;
    }
    std::u16string lines;
    for (int16_t i = 0; i < arguments->count; ++i) {
        const RFRetrieveArg& a = arguments->args[i];
        if (i)
            lines += u'\n';
        lines += a.name ? a.name : u"";
        lines += u'\t';
        lines += argumentTypeWord(a.type);
        if (a.list)
            lines += u"list";
    }
    answer(c, lines.c_str());
    return 1;
}

// Answers the names separated by tabs, leaving out dropped columns. This Describe can change the
// record, since a column without a name is given a lasting one here.
int16_t describeColumnNames(const TableCall& c)
{
    RFTableRecord* table = c.table;
    std::u16string names;
    // A flag is used instead of testing n == 1 because the first column may be dropped. With
    // column 1 dropped and columns 2 and 3 named a and b, the answer is a, tab, b, with no leading
    // tab.
    bool first = true;
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        if (def.flags & RF_COL_DROPPED)
            continue;
        if (!def.name) {
            // A column without a name gets one that no object or column
            // has yet; the symbols learn it when they are built again.
            def.name = rfObjectNameFor(c.ctx, nullptr);
            if (c.ctx->record->symbols) {
                rfExprSymbolsFree(c.ctx->record->symbols);
                c.ctx->record->symbols = nullptr;
            }
        }
        if (!first)
            names += u'\t';
        first = false;
        names += def.name ? def.name : u"";
    }
    answer(c, names.c_str());
    return 1;
}

int16_t describeCrosstabData(const TableCall& c)
{
    const RFCrosstabData* data = c.table->crosstabData;
    // A negative index fails, while an index past the end or an entry without text answers "?".
    // With a count of 2, indexes 0 and 1 reach the texts and 2 gives "?".
    if (c.index < 0)
        return 0;
    answer(
        c, !data || c.index >= data->count || !data->texts[c.index] ? u"?" : data->texts[c.index]);
    return 1;
}

int16_t describeStorage(const TableCall& c)
{
    answer(c, c.table->dataStorage == 1 ? u"disk" : u"memory");
    return 1;
}

int16_t describeFilter(const TableCall& c)
{
    // The filter is read back from the source text of the expression held by the filter buffer; a
    // table without that buffer or expression answers "?".
    const RFTableRecord* table = c.table;
    return answerText(c,
        table->filterBuffer && table->filterBuffer->expression
            ? table->filterBuffer->expression->source
            : nullptr);
}

// The retrieve statement of the kind asked for, with its argument references.
int16_t describeStatement(const TableCall& c)
{
    RFTableRecord* table = c.table;
    // Every id except RF_TBL_PROCEDURE asks for the select statement.
    uint8_t want = c.id == RF_TBL_PROCEDURE ? RF_RETRIEVE_PROCEDURE : RF_RETRIEVE_SELECT;
    // For an unbound table just this id answers "?"; the others fall through to "!" because the
    // kind does not match.
    if (c.id == RF_TBL_SELECT_ATTRIBUTE && table->retrieveKind == RF_RETRIEVE_UNBOUND) {
        answer(c, u"?");
        return 1;
    }
    // The text is built only when the table retrieves in the way asked for. It is owned here and
    // freed below in the report's context, the raw answer for the select attribute included.
    WCHAR* text = table->retrieveKind == want ? rfSelectTextWithArgs(c.report, 1) : nullptr;
    if (!text) {
        answer(c, u"!");
        return 1;
    }
    if (c.id == RF_TBL_SELECT_ATTRIBUTE)
        answer(c, text);
    else
        describeEscaped(c.ctx, text);
    memFree(c.report->context, text);
    return 1;
}

int16_t describeMethod(const TableCall& c)
{
    RFUpdateMethod* method = methodOf(c.table, c.id);
    if (!method || !method->name) {
        answer(c, u"!");
        return 1;
    }
    // The name is escaped before the outer quotes are added, so those quotes stay plain in the
    // answer.
    WCHAR* escaped = RFObject::EscapeText(c.ctx, method->name);
    std::u16string quoted = u"\"" + std::u16string(escaped ? escaped : u"") + u"\"";
    if (escaped)
        memFree(c.ctx->context, escaped);
    answer(c, quoted.c_str());
    return 1;
}

int16_t describeMethodArguments(const TableCall& c)
{
    RFUpdateMethod* method = methodOf(c.table, c.id);
    if (!method || !method->arguments) {
        answer(c, u"!");
        return 1;
    }
    // The answer is started empty and the arguments are then appended to it, so the order of these
    // two calls matters.
    answer(c, u"");
    rfAppendProcUpdateArgs(c.ctx, method->arguments);
    return 1;
}

int16_t describeMethodType(const TableCall& c)
{
    RFUpdateMethod* method = methodOf(c.table, c.id);
    // Unlike the name and the arguments, a missing method does not answer "!" here: it counts as
    // "SQL".
    answer(c, method && method->type == 1 ? u"SP" : u"SQL");
    return 1;
}

// Only grid-style reports keep a grid column list.
int16_t describeGridColumns(const TableCall& c)
{
    RFReportflow* report = c.report ? c.report->object : nullptr;
    RFGridFacet* grid = report ? report->GridService() : nullptr;
    const std::u16string numbers = grid ? grid->ColumnNumbers() : std::u16string();
    answer(c, numbers.empty() ? u"?" : numbers.c_str());
    return 1;
}

int16_t describeLanguage(const TableCall& c) { return answerText(c, c.table->language); }
int16_t describeUpdateTable(const TableCall& c) { return answerText(c, c.table->updateTable); }

// Writes the keys in sorting order, each with its direction. An ascending name followed by a
// descending salary reads "name A, salary D".
int16_t describeSort(const TableCall& c)
{
    const RFSortSpec* sort = c.table->sort;
    if (!sort || sort->count == 0) {
        answer(c, u"?");
        return 1;
    }
    std::u16string keys;
    for (int16_t i = 0; i < sort->count; ++i) {
        const RFSortKey& k = sort->keys[i];
        if (i)
            keys += u", ";
        keys += k.cell && k.cell->source ? k.cell->source : u"";
        keys += k.descending ? u" D" : u" A";
    }
    answer(c, keys.c_str());
    return 1;
}

int16_t describeUpdateWhere(const TableCall& c)
{
    RFObject::DescribeLong(c.ctx, c.table->updateWhere);
    return 1;
}

int16_t describeKeyInPlace(const TableCall& c)
{
    RFObject::DescribeYesNo(c.ctx, (c.table->flags & RF_TABLE_UPDATEKEYINPLACE) != 0);
    return 1;
}

// A crosstab's request applied to its source report does not reach the
// source's crosstab data.
int16_t modifyCrosstabData(const TableCall& c)
{
    if (c.ctx->crosstabRecord)
        return 0;
    // On success the text stays with the crosstab data; it is freed here only when
    // rfSetCrosstabData refuses it.
    WCHAR* text = readString(c.ctx);
    if (!text)
        return 0;
    if (!rfSetCrosstabData(c.ctx, &c.table->crosstabData, c.index, text)) {
        memFree(c.ctx->record->context, text);
        return 0;
    }
    c.ctx->relayout = 1;
    return 1;
}

// Rows are kept in memory either way; the word is kept so that the
// definition writes back what was asked.
int16_t modifyStorage(const TableCall& c)
{
    RFLexer* lexer = c.ctx->lexer;
    // The word may be bare or quoted, and its case does not matter.
    RFToken* word = rfLexGetToken(lexer, TK_NAME);
    if (!word)
        word = rfLexGetToken(lexer, TK_STRING);
    if (!word)
        return 0;
    // The word is compared before the token is released, because its text is read from the token.
    // Any other word gives -1, which leaves the stored setting unchanged.
    int16_t v = crt::_wcsicmp(word->text(), u"memory") == 0 ? 0
        : crt::_wcsicmp(word->text(), u"disk") == 0         ? 1
                                                            : -1;
    rfTokenRelease(lexer->context, word);
    if (v < 0)
        return 0;
    c.table->dataStorage = v;
    return 1;
}

int16_t modifyFilter(const TableCall& c)
{
    MemContext* mc = c.ctx->record->context;
    WCHAR* text = readString(c.ctx);
    if (!text)
        return 0;
    // tblSetFilter reports success as 0, the reverse of what a handler answers, so the result is
    // turned round below. The text is freed in both cases.
    const int32_t set = tblSetFilter(c.ctx->record, text);
    memFree(mc, text);
    return set == 0 ? 1 : 0;
}

void freeRefs(MemContext* mc, RFArgRefList* refs)
{
    if (!refs)
        return;
    // The texts are reached through the array and the array through the list, so they are freed
    // from the inside out.
    for (int16_t i = 0; i < refs->count; ++i)
        memFree(mc, refs->refs[i].text);
    memFree(mc, refs->refs);
    memFree(mc, refs);
}

// A new select or procedure statement; the previous one stays when the new
// one does not read or its argument references do not check.
int16_t modifyStatement(const TableCall& c)
{
    RFParseContext* ctx = c.ctx;
    RFTableRecord* table = c.table;
    WCHAR* text = readString(ctx);
    if (!text)
        return 0;
    MemContext* mc = ctx->record->context;
    // Both old pointers are held because rfExtractArgRefs puts its references into table->argRefs.
    // Until the check has passed, every failure path restores them and nothing old is freed.
    WCHAR* oldStatement = table->statement;
    RFArgRefList* oldRefs = table->argRefs;
    WCHAR* statement = rfExtractArgRefs(ctx, table, text);
    memFree(mc, text);
    if (!statement) {
        table->argRefs = oldRefs;
        return 0;
    }
    // The new statement goes into the table before the check, since rfCheckArgRefs is handed only
    // the context and the table.
    table->statement = statement;
    if (!rfCheckArgRefs(ctx, table)) {
        freeRefs(mc, table->argRefs);
        memFree(mc, statement);
        table->statement = oldStatement;
        table->argRefs = oldRefs;
        return 0;
    }
    // From here the new statement stands, so the old one and its references can be freed.
    if (oldStatement)
        memFree(mc, oldStatement);
    freeRefs(mc, oldRefs);
    // The kind has to be set before MakeStrategy, which reads it. Giving a procedure to a select
    // table thus also switches the table to the procedure strategy.
    table->retrieveKind = c.id == RF_TBL_PROCEDURE ? RF_RETRIEVE_PROCEDURE : RF_RETRIEVE_SELECT;
    c.object->MakeStrategy();
    return 1;
}

int16_t modifyMethod(const TableCall& c)
{
    // This handler does not create a method. modifyMethodType does, so on a table without this
    // method the type has to be set before its name or arguments.
    RFUpdateMethod* method = methodOf(c.table, c.id);
    if (!method)
        return 0;
    WCHAR* text = readString(c.ctx);
    if (!text)
        return 0;
    replaceText(c.ctx->record->context, &method->name, text);
    return 1;
}

int16_t modifyMethodArguments(const TableCall& c)
{
    RFUpdateMethod* method = methodOf(c.table, c.id);
    if (!method)
        return 0;
    RFProcUpdateArgList* list = rfParseProcUpdateArgs(c.ctx);
    if (!list)
        return 0;
    // The list is parsed and resolved against the table before the method gets it; a list that
    // does not parse leaves the method as it was.
    rfResolveProcUpdateArgs(c.table, list);
    method->arguments = list;
    return 1;
}

// A zero-filled block of the report's memory context, or null.
template <typename T>
T* zeroed(MemContext* mc)
{
    // No constructor runs on the block, so T must be a plain record for which all zeros is a valid
    // start.
    auto* block = static_cast<T*>(memAlloc(mc, sizeof(T), nullptr));
    if (block)
        std::memset(block, 0, sizeof(T));
    return block;
}

int16_t modifyMethodType(const TableCall& c)
{
    MemContext* mc = c.ctx->record->context;
    RFTableRecord* table = c.table;
    // The type is read from the input before the host is asked, so a bad type and a host that does
    // not allow the change both end in 0 with the table untouched.
    int16_t type = rfParseMethodType(c.ctx);
    if (type < 0)
        return 0;
    // Only a host that allows it may change how rows are written back.
    const auto* host = static_cast<const RFHostRecord*>(c.ctx->record->host);
    if (!host || !(host->capabilities & RF_HOST_METHOD_TYPES))
        return 0;
    // The set and the method are made on first use. Zero filling leaves the other two slots null,
    // so their names and arguments still describe as "!".
    if (!table->updateMethods && !(table->updateMethods = zeroed<RFUpdateMethods>(mc)))
        return 0;
    // The slot address cannot be null here, because the set was made sure of just above; only what
    // it points to may be missing.
    RFUpdateMethod** slot = methodSlot(table, c.id);
    if (!*slot && !(*slot = zeroed<RFUpdateMethod>(mc)))
        return 0;
    (*slot)->type = type;
    return 1;
}

int16_t modifyText(const TableCall& c)
{
    WCHAR* text = readString(c.ctx);
    if (!text)
        return 0;
    // The attribute table sends two ids here, so any id other than RF_TBL_LANGUAGE means the
    // update table's name.
    replaceText(c.ctx->record->context,
        c.id == RF_TBL_LANGUAGE ? &c.table->language : &c.table->updateTable, text);
    return 1;
}

int16_t modifySort(const TableCall& c)
{
    RFReportRecord* record = c.ctx->record;
    WCHAR* text = readString(c.ctx);
    if (!text)
        return 0;
    // Here 1 is success, unlike tblSetFilter, where it is 0. The report's symbols are passed so
    // that the sort keys can be read as expressions.
    const int32_t parsed = tblParseSortSpec(record, rfReportSymbols(record), text, &c.table->sort);
    memFree(record->context, text);
    return parsed == 1 ? 1 : 0;
}

int16_t modifyUpdateWhere(const TableCall& c)
{
    int32_t value = 0;
    // The range 0 to 2 is checked on the 32-bit value, before it is narrowed to the field's 16
    // bits.
    if (RFObject::ParseSignedLong(c.ctx, &value) != 1 || value < 0 || value > 2)
        return 0;
    c.table->updateWhere = static_cast<int16_t>(value);
    return 1;
}

int16_t modifyKeyInPlace(const TableCall& c)
{
    int error = 0;
    int16_t value = RFObject::ParseBoolean(c.ctx, &error);
    // Failure comes through error and not through the value, since 0 is a valid "no".
    if (error)
        return 0;
    c.table->flags = value ? c.table->flags | RF_TABLE_UPDATEKEYINPLACE
                           : c.table->flags & ~RF_TABLE_UPDATEKEYINPLACE;
    return 1;
}

// Ties an attribute id to its two handlers. Several ids may share a handler, which then tells them
// apart by TableCall::id.
struct TableAttr {
    int16_t id;
    TableHandler describe;  // null: not answered
    TableHandler modify;    // null: not changed by Modify
};

// clang-format off
const TableAttr kTableAttrs[] = {
    {RF_TBL_ARGUMENTS, describeArguments, nullptr},
    {RF_TBL_COLUMNS, describeColumnNames, nullptr},
    {RF_TBL_CROSSTABDATA, describeCrosstabData, modifyCrosstabData},
    {RF_TBL_DATA_STORAGE, describeStorage, modifyStorage},
    {RF_TBL_FILTER, describeFilter, modifyFilter},
    {RF_TBL_PROCEDURE, describeStatement, modifyStatement},
    {RF_TBL_SELECT, describeStatement, modifyStatement},
    {RF_TBL_SQLSELECT, describeStatement, nullptr},
    {RF_TBL_SELECT_ATTRIBUTE, describeStatement, nullptr},
    {RF_TBL_DELETE_METHOD, describeMethod, modifyMethod},
    {RF_TBL_INSERT_METHOD, describeMethod, modifyMethod},
    {RF_TBL_UPDATE_METHOD, describeMethod, modifyMethod},
    {RF_TBL_DELETE_ARGUMENTS, describeMethodArguments, modifyMethodArguments},
    {RF_TBL_INSERT_ARGUMENTS, describeMethodArguments, modifyMethodArguments},
    {RF_TBL_UPDATE_ARGUMENTS, describeMethodArguments, modifyMethodArguments},
    {RF_TBL_DELETE_TYPE, describeMethodType, modifyMethodType},
    {RF_TBL_INSERT_TYPE, describeMethodType, modifyMethodType},
    {RF_TBL_UPDATE_TYPE, describeMethodType, modifyMethodType},
    {RF_TBL_GRIDCOLUMNS, describeGridColumns, nullptr},
    {RF_TBL_LANGUAGE, describeLanguage, modifyText},
    {RF_TBL_SORT, describeSort, modifySort},
    {RF_TBL_UPDATE, describeUpdateTable, modifyText},
    {RF_TBL_UPDATEWHERE, describeUpdateWhere, modifyUpdateWhere},
    {RF_TBL_UPDATEKEYINPLACE, describeKeyInPlace, modifyKeyInPlace},
};
// clang-format on

const TableAttr* tableAttrOf(int16_t id)
{
    for (const TableAttr& attr : kTableAttrs)
        if (attr.id == id)
            return &attr;
    return nullptr;
}

}  // namespace

// Answers -1 when the name is no table attribute, 0 when a known one fails, and 1 when the answer
// was written.
int16_t RFTable::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFTableKeywords, kRFTableKeywordCount);
    if (id < 0)
        return -1;
    RFTableRecord* table = Current();
    int32_t index = 0;
    // The index in brackets is optional and is read for this attribute alone. It is read before
    // the test for a table, so the lexer moves past the brackets even when the answer is just "?".
    if (id == RF_TBL_CROSSTABDATA && rfLexSkipToken(ctx->lexer, TK_LPAREN)) {
        if (RFObject::ParseSignedLong(ctx, &index) != 1 || !rfLexSkipToken(ctx->lexer, TK_RPAREN))
            return 0;
    }
    if (!table) {
        DescribeText(ctx, u"?");
        return 1;
    }
    const TableAttr* attr = tableAttrOf(id);
    return attr && attr->describe ? attr->describe({this, report_, ctx, table, id, index})
                                  : int16_t(0);
}

int16_t RFTable::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFTableKeywords, kRFTableKeywordCount);
    if (id < 0)
        return -1;
    RFTableRecord* table = Current();
    // Without a table there is nothing to change, so this fails where Describe would answer "?".
    if (!table)
        return 0;
    int32_t index = 0;
    if (rfLexSkipToken(ctx->lexer, TK_LPAREN)) {
        // A bracket after any other attribute is an error, where Describe leaves it unread.
        if (id != RF_TBL_CROSSTABDATA || ParseSignedLong(ctx, &index) != 1 ||
            !rfLexSkipToken(ctx->lexer, TK_RPAREN))
            return 0;
    }
    // The equals sign is consumed here, so each modify handler starts reading right at its value.
    if (!rfReadEquals(ctx))
        return 0;
    const TableAttr* attr = tableAttrOf(id);
    return attr && attr->modify ? attr->modify({this, report_, ctx, table, id, index}) : int16_t(0);
}

void rfRegisterTableSection()
{
    // The functions registered here are local to this source file, so these calls are how the
    // report frame reaches them. They must be made before a report with a table section is parsed.
    rfRegisterClauseParser(RF_CLAUSE_TABLE, parseTableClause);
    rfRegisterSyntaxWriter(RF_WRITE_TABLE, writeTable);
    rfRegisterObjectBuilder(RF_BUILD_TABLE, buildTable);
    rfRegisterCompileStep(RF_STEP_DEFERRED, compileComputedColumns);
    rfRegisterCompileStep(RF_STEP_COMPUTED_TYPES, compileComputedColumns);
    rfRegisterCompileStep(RF_STEP_TABLE_TEXTS, copyTableTexts);
    rfRegisterAttributeNames(RF_NAMES_TABLE, kRFTableKeywords, kRFTableKeywordCount);
    rfRegisterClauseParser(RF_CLAUSE_TABLECOLUMN, addTableColumn);
    rfRegisterTableVerb(modifyTable);
}
