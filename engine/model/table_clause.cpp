// The "table(" clause: column definitions, the statement and its retrieval
// arguments, the update settings, sort and filter.

#include <cstring>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_sort.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/group.h"
#include "engine/model/select_services.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"
#include "runtime/strings/context_strings.h"

// Several spellings share one id, such as UPDATE and UPDATETABLE or DELETE.TYPE and
// DELETE.METHOD.TYPE, so the reader needs one case for each meaning. The entries stand in
// ascending order of their names, and a new one should keep that order.
const RFKeywordEntry kRFTableKeywords[] = {
    {u"ARGUMENTS", RF_TBL_ARGUMENTS, 1},
    {u"COLUMN", RF_TBL_COLUMN, 0},
    {u"COLUMNS", RF_TBL_COLUMNS, 1},
    {u"CROSSTABDATA", RF_TBL_CROSSTABDATA, 1},
    {u"DATA", RF_TBL_DATA, 0},
    {u"DATA.STORAGE", RF_TBL_DATA_STORAGE, 1},
    {u"DELETE.ARGUMENTS", RF_TBL_DELETE_ARGUMENTS, 1},
    {u"DELETE.METHOD", RF_TBL_DELETE_METHOD, 1},
    {u"DELETE.METHOD.ARGUMENTS", RF_TBL_DELETE_ARGUMENTS, 0},
    {u"DELETE.METHOD.TYPE", RF_TBL_DELETE_TYPE, 0},
    {u"DELETE.TYPE", RF_TBL_DELETE_TYPE, 1},
    {u"FILTER", RF_TBL_FILTER, 1},
    {u"GRIDCOLUMNS", RF_TBL_GRIDCOLUMNS, 1},
    {u"INSERT.ARGUMENTS", RF_TBL_INSERT_ARGUMENTS, 1},
    {u"INSERT.METHOD", RF_TBL_INSERT_METHOD, 1},
    {u"INSERT.METHOD.ARGUMENTS", RF_TBL_INSERT_ARGUMENTS, 0},
    {u"INSERT.METHOD.TYPE", RF_TBL_INSERT_TYPE, 0},
    {u"INSERT.TYPE", RF_TBL_INSERT_TYPE, 1},
    {u"LANGUAGE", RF_TBL_LANGUAGE, 0},
    {u"PROCEDURE", RF_TBL_PROCEDURE, 1},
    {u"RETRIEVE", RF_TBL_RETRIEVE, 0},
    {u"RETRIEVE.ASNEEDED", RF_TBL_RETRIEVE_ASNEEDED, 0},
    {u"SELECT", RF_TBL_SELECT, 1},
    {u"SELECT.ATTRIBUTE", RF_TBL_SELECT_ATTRIBUTE, 1},
    {u"SORT", RF_TBL_SORT, 1},
    {u"SORT.SEQUENCE", RF_TBL_SORT_SEQUENCE, 0},
    {u"SQLSELECT", RF_TBL_SQLSELECT, 1},
    {u"UNBOUND", RF_TBL_UNBOUND, 0},
    {u"UPDATE", RF_TBL_UPDATE, 0},
    {u"UPDATE.ARGUMENTS", RF_TBL_UPDATE_ARGUMENTS, 1},
    {u"UPDATE.METHOD", RF_TBL_UPDATE_METHOD, 1},
    {u"UPDATE.METHOD.ARGUMENTS", RF_TBL_UPDATE_ARGUMENTS, 0},
    {u"UPDATE.METHOD.TYPE", RF_TBL_UPDATE_TYPE, 0},
    {u"UPDATE.TYPE", RF_TBL_UPDATE_TYPE, 1},
    {u"UPDATEKEYINPLACE", RF_TBL_UPDATEKEYINPLACE, 1},
    {u"UPDATETABLE", RF_TBL_UPDATE, 1},
    {u"UPDATEWHERE", RF_TBL_UPDATEWHERE, 1},
    {u"WORKCOLUMN", RF_TBL_WORKCOLUMN, 0},
};
// Taken from the array, so it follows when an entry is added. The smaller tables below have their
// counts written out as 16, 12 and 9 where they are searched, and those must be changed by hand.
const int32_t kRFTableKeywordCount = sizeof(kRFTableKeywords) / sizeof(kRFTableKeywords[0]);

namespace {

// The ids are independent of the positions in kColumnKeywords: COL_CRITERIA_DIALOG is 9, yet its
// keyword stands third.
enum ColumnKeyword : int16_t {
    COL_BINARYHEX = 0,
    COL_COMPUTE = 1,
    COL_DBALIAS = 2,
    COL_DBNAME = 3,
    COL_ID = 4,
    COL_IDENTITY = 5,
    COL_INITIAL = 6,
    COL_KEY = 7,
    COL_NAME = 8,
    COL_CRITERIA_DIALOG = 9,
    COL_TYPE = 10,
    COL_UPDATE = 11,
    COL_UPDATEWHERECLAUSE = 12,
    COL_VALIDATION = 13,
    COL_VALIDATIONMSG = 14,
    COL_VALUES = 15,
};

const RFKeywordEntry kColumnKeywords[] = {
    {u"BINARYHEX", COL_BINARYHEX, 1},
    {u"COMPUTE", COL_COMPUTE, 1},
    {u"CRITERIA.DIALOG", COL_CRITERIA_DIALOG, 1},
    {u"DBALIAS", COL_DBALIAS, 1},
    {u"DBNAME", COL_DBNAME, 1},
    {u"ID", COL_ID, 1},
    {u"IDENTITY", COL_IDENTITY, 1},
    {u"INITIAL", COL_INITIAL, 1},
    {u"KEY", COL_KEY, 1},
    {u"NAME", COL_NAME, 1},
    {u"TYPE", COL_TYPE, 1},
    {u"UPDATE", COL_UPDATE, 1},
    {u"UPDATEWHERECLAUSE", COL_UPDATEWHERECLAUSE, 1},
    {u"VALIDATION", COL_VALIDATION, 1},
    {u"VALIDATIONMSG", COL_VALIDATIONMSG, 1},
    {u"VALUES", COL_VALUES, 1},
};

// Column types: keyword, code, item length (CHAR and DECIMAL take a size).
const RFKeywordEntry kTypeKeywords[] = {
    {u"BLOB", 0, 1},
    {u"CHAR", 1, 1},
    {u"DATE", 2, 1},
    {u"DATETIME", 3, 1},
    {u"DECIMAL", 4, 1},
    {u"LONG", 6, 1},
    {u"NUMBER", 7, 1},
    {u"REAL", 8, 1},
    {u"TIME", 9, 1},
    {u"TIMESTAMP", 10, 1},
    {u"ULONG", 11, 1},
    {u"UNSIGNEDLONG", 11, 1},
};
// What a type keyword stands for in a column: the stored type code and the item length in the row.
struct TypeForm {
    uint8_t code;
    int32_t length;
};
// Indexed by the id of kTypeKeywords, so LONG with id 6 gives RF_TYPE_LONG and length 4. No
// keyword has id 5, and its row only keeps the later ones in place. The zero length of CHAR is
// replaced once its size has been read.
const TypeForm kTypeForms[12] = {
    {RF_TYPE_BLOB, 0},
    {RF_TYPE_CHAR, 0},
    {RF_TYPE_DATE, 12},
    {RF_TYPE_DATETIME, 12},
    {RF_TYPE_DECIMAL, 16},
    {0, 0},
    {RF_TYPE_LONG, 4},
    {RF_TYPE_NUMBER, 8},
    {RF_TYPE_REAL, 4},
    {RF_TYPE_TIME, 12},
    {RF_TYPE_TIMESTAMP, 0},
    {RF_TYPE_ULONG, 4},
};

// Each scalar type has an even id and its list form the next odd one. rfParseRetrieveArgs takes
// the list flag from the lowest bit, so a new type must be added as such a pair.
const RFKeywordEntry kArgumentTypes[] = {
    {u"DATE", 0, 1},
    {u"DATELIST", 1, 1},
    {u"DATETIME", 2, 1},
    {u"DATETIMELIST", 3, 1},
    {u"DECIMAL", 4, 1},
    {u"DECIMALLIST", 5, 1},
    {u"NUMBER", 6, 1},
    {u"NUMBERLIST", 7, 1},
    {u"STRING", 8, 1},
    {u"STRINGLIST", 9, 1},
    {u"TIME", 10, 1},
    {u"TIMELIST", 11, 1},
};
// Indexed by the id of kArgumentTypes, with the same code for a type and its list: DATE (0) and
// DATELIST (1) both give 4.
const int16_t kArgumentCodes[12] = {4, 4, 3, 3, 10, 10, 2, 2, 1, 1, 5, 5};

// One set of ids serves both the word that opens a parameter and the words inside "column=(...)".
// Which words fit at which place is checked by rfParseProcUpdateArgs.
enum ParamKeyword : int16_t {
    PK_COLUMN = 0,
    PK_ORIG = 1,
    PK_NEW = 2,
    PK_COMPUTE = 3,
    PK_EXPRESSION = 4,
    PK_IN = 5,
    PK_INOUT = 6,
    PK_OUT = 7,
    PK_UNUSED = 8,
};
const RFKeywordEntry kParamKeywords[] = {
    {u"COLUMN", PK_COLUMN, 1},
    {u"COMPUTE", PK_COMPUTE, 1},
    {u"EXPRESSION", PK_EXPRESSION, 1},
    {u"IN", PK_IN, 1},
    {u"INOUT", PK_INOUT, 1},
    {u"NEW", PK_NEW, 1},
    {u"ORIG", PK_ORIG, 1},
    {u"OUT", PK_OUT, 1},
    {u"UNUSED", PK_UNUSED, 1},
};

template <typename T>
T* newZeroed(RFParseContext* ctx, size_t count = 1)
{
    // The memory comes from the record's context and holds all zero bytes, with no constructor
    // run. T must therefore be a plain structure for which zeros are a valid empty state. Null
    // means the allocation failed, and callers test for it.
    auto* p = static_cast<T*>(memAlloc(ctx->record->context, sizeof(T) * count, nullptr));
    if (p)
        std::memset(static_cast<void*>(p), 0, sizeof(T) * count);
    return p;
}

// A keyword of `table` read as a name token; -1 when missing or unknown.
int16_t keywordToken(RFParseContext* ctx, const RFKeywordEntry* table, int32_t count)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token)
        return -1;
    int16_t id = rfKeywordSearch(token->text(), table, count);
    // Released only after the search, which reads the token's text.
    rfTokenRelease(ctx->lexer->context, token);
    return id;
}

bool takeComma(RFParseContext* ctx) { return rfParseComma(ctx) != 0; }

bool isRefChar(WCHAR c)
{
    // The characters that continue an argument reference: ASCII letters, digits, "_" and "$". A
    // dot or any other character ends the name.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'_' || c == u'$';
}

// An argument reference must start with a letter, so the ":30" in an unquoted 12:30 stays plain
// text.
bool isLetter(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Compiles a "validation" or "validationmsg" text against the report's
// symbols; a text that does not compile gives an empty deferred cell.
RFValueCell* compileColumnCell(
    RFParseContext* ctx, const WCHAR* text, int16_t kind, bool whole = false)
{
    if (!text)
        return nullptr;
    // A null text gives no cell at all, while a text that fails to compile still gives one. A null
    // result therefore means that the column had no such text, or that the empty cell could not be
    // made.
    RFValueCell* cell = whole ? rfCompileWholeText(ctx->record, text, kind)
                              : rfCompileText(ctx->record, text, kind);
    return cell ? cell : rfNewEmptyCell(ctx, kind, text, whole);
}

// What the clause said about the three update methods, gathered separately because name, type and
// arguments may come in any order. The arrays are indexed by methodIndex. A method whose type is
// not given keeps 0, the value rfParseMethodType returns for SQL.
struct Methods {
    WCHAR* name[3] = {};
    int16_t type[3] = {};
    RFProcUpdateArgList* args[3] = {};
};

// Index of a method keyword: 0 delete, 1 insert, 2 update.
int methodIndex(int16_t id)
{
    switch (id) {
    case RF_TBL_DELETE_METHOD:
    case RF_TBL_DELETE_ARGUMENTS:
    case RF_TBL_DELETE_TYPE:
        return 0;
    case RF_TBL_INSERT_METHOD:
    case RF_TBL_INSERT_ARGUMENTS:
    case RF_TBL_INSERT_TYPE:
        return 1;
    // Stands for the three update ids. The callers pass only method, arguments and type ids, so
    // nothing else arrives here.
    default:
        return 2;
    }
}

}  // namespace

// Puts a text into slot index, creating the list on first use and growing it as needed. On success
// the list owns the text; on false it was not stored and still belongs to the caller.
bool rfSetCrosstabData(RFParseContext* ctx, RFCrosstabData** data, int32_t index, WCHAR* text)
{
    if (index < 0 || index >= RF_MAX_CROSSTAB_DATA)
        return false;
    MemContext* mc = ctx->record->context;
    if (!*data) {
        *data = static_cast<RFCrosstabData*>(memAlloc(mc, sizeof(RFCrosstabData), nullptr));
        if (!*data)
            return false;
        (*data)->count = 0;
        (*data)->texts = nullptr;
    }
    RFCrosstabData* d = *data;
    if (index >= d->count) {
        // The result is held apart so that a failed allocation does not overwrite d->texts, and
        // the list stays as it was.
        auto* grown = static_cast<WCHAR**>(
            memRealloc(mc, d->texts, sizeof(WCHAR*) * static_cast<size_t>(index + 1), nullptr));
        if (!grown)
            return false;
        // Slots may be set in any order. Setting index 3 in a list of one makes it four long, and
        // slots 1 to 3 are nulled first, so that the test below does not free a stray pointer.
        for (int32_t i = d->count; i <= index; ++i)
            grown[i] = nullptr;
        d->texts = grown;
        // Index is below RF_MAX_CROSSTAB_DATA, so that limit has to fit in 16 bits.
        d->count = static_cast<int16_t>(index + 1);
    }
    // A slot given twice keeps the later text, and the earlier one is freed.
    if (d->texts[index])
        memFree(mc, d->texts[index]);
    d->texts[index] = text;
    return true;
}

RFColumnDef* rfParseColumnDef(RFParseContext* ctx)
{
    // Reads the bracketed form of a column. The parentheses are handled here and the attributes in
    // rfParseColumnBody, which stops before the closing one.
    if (!rfLexSkipToken(ctx->lexer, TK_LPAREN))
        return nullptr;
    RFColumnDef* def = rfParseColumnBody(ctx);
    if (!def || !rfLexSkipToken(ctx->lexer, TK_RPAREN))
        return nullptr;
    return def;
}

RFColumnDef* rfParseColumnBody(RFParseContext* ctx)
{
    // Attributes may come in any order, and a repeated one replaces the earlier value. The loop
    // ends at the first token that is not a name and leaves it to the caller. Null means a syntax
    // error, an incomplete column or no memory.
    auto* def = newZeroed<RFColumnDef>(ctx);
    if (!def)
        return nullptr;
    bool typed = false;
    int error = 0;
    while (rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = keywordToken(ctx, kColumnKeywords, 16);
        if (id < 0 || !rfParseEquals(ctx))
            return nullptr;
        switch (id) {
        case COL_BINARYHEX:
        case COL_CRITERIA_DIALOG:
        case COL_IDENTITY:
        case COL_KEY:
        case COL_UPDATE:
        case COL_UPDATEWHERECLAUSE: {
            int16_t v = rfParseBoolean(ctx, &error);
            uint16_t flag = id == COL_BINARYHEX ? RF_COL_BINARYHEX
                : id == COL_CRITERIA_DIALOG     ? RF_COL_CRITERIA_DIALOG
                : id == COL_IDENTITY            ? RF_COL_IDENTITY
                : id == COL_KEY                 ? RF_COL_KEY
                : id == COL_UPDATE              ? RF_COL_UPDATE
                                                : RF_COL_NO_WHERECLAUSE;
            // The stored bit has the opposite sense: updatewhereclause=no sets
            // RF_COL_NO_WHERECLAUSE and yes clears it. A column that does not mention the
            // attribute has the bit clear, the same as yes.
            if (id == COL_UPDATEWHERECLAUSE)
                v = !v;
            // The bit is cleared as well as set, so a later key=no undoes an earlier key=yes. A
            // failed read may change the flags too, but the error test after the switch then
            // rejects the column.
            def->flags = static_cast<uint16_t>(v ? def->flags | flag : def->flags & ~flag);
            break;
        }
        case COL_COMPUTE:
            error = !(def->computeText = rfParseString(ctx));
            break;
        case COL_DBALIAS:
            error = !(def->dbAlias = rfParseString(ctx));
            break;
        case COL_DBNAME:
            error = !(def->dbName = rfParseString(ctx));
            break;
        case COL_INITIAL:
            error = !(def->initial = rfParseString(ctx));
            break;
        case COL_VALUES:
            error = !(def->values = rfParseString(ctx));
            break;
        case COL_VALIDATION:
            // The field holds raw characters and not a cell until rfTableSettleColumn has compiled
            // it. Nothing may use validation or validationMsg as a cell before that.
            error = !(def->validation = reinterpret_cast<RFValueCell*>(
                          rfParseString(ctx)));  // text until compiled
            break;
        case COL_VALIDATIONMSG:
            error = !(def->validationMsg = reinterpret_cast<RFValueCell*>(rfParseString(ctx)));
            break;
        case COL_ID:
            error = rfParseLong(ctx, &def->number);
            break;
        case COL_NAME:
            // The name may be written bare or as a quoted string.
            if (rfLexPeekKind(ctx->lexer) == TK_NAME)
                def->name = rfParseName(ctx, &error);
            else
                error = !(def->name = rfParseString(ctx));
            break;
        case COL_TYPE: {
            int16_t t = keywordToken(ctx, kTypeKeywords, 12);
            if (t < 0)
                return nullptr;
            def->type = kTypeForms[t].code;
            def->length = kTypeForms[t].length;
            if (def->type == RF_TYPE_CHAR || def->type == RF_TYPE_DECIMAL) {
                // CHAR and DECIMAL need a size in parentheses. CHAR(10) gets length 11, one more
                // than its size. DECIMAL(2) keeps the length of 16 and gets scale 2, and a scale
                // above 30 is cut to 30.
                int32_t size = 0;
                if (!rfLexSkipToken(ctx->lexer, TK_LPAREN) || rfParseLong(ctx, &size) != 0 ||
                    !rfLexSkipToken(ctx->lexer, TK_RPAREN) || size < 0)
                    return nullptr;
                if (def->type == RF_TYPE_CHAR) {
                    // The largest size let through is 0x7FFFFFFE, so adding one reaches 0x7FFFFFFF
                    // without overflowing the 32-bit length.
                    if (size > 0x7FFFFFFE)
                        return nullptr;
                    def->length = size + 1;
                } else {
                    def->scale = static_cast<uint8_t>(size > 30 ? 30 : size);
                }
            }
            typed = true;
            break;
        }
        }
        if (error)
            return nullptr;
    }
    // A stored column needs both a type and a database name. A computed one needs neither, because
    // its expression stands in for both.
    if (!(typed || def->computeText) || !(def->dbName || def->computeText))
        return nullptr;
    // A type given next to an expression is dropped, whichever of the two came first, which is why
    // this is done after the loop.
    if (def->computeText) {
        def->type = 0;
        def->length = 0;
    }
    return def;
}

RFRetrieveArgList* rfParseRetrieveArgs(RFParseContext* ctx)
{
    // Reads a list such as (("from", date), ("ids", numberlist)). An empty pair of parentheses is
    // valid and gives a list with count 0 and no array, so null always means failure.
    if (!rfLexSkipToken(ctx->lexer, TK_LPAREN))
        return nullptr;
    std::vector<RFRetrieveArg> args;
    while (rfLexSkipToken(ctx->lexer, TK_LPAREN)) {
        RFRetrieveArg arg{};
        arg.name = rfParseString(ctx);
        if (!arg.name || !takeComma(ctx))
            return nullptr;
        int16_t t = keywordToken(ctx, kArgumentTypes, 12);
        if (t < 0 || !rfLexSkipToken(ctx->lexer, TK_RPAREN))
            return nullptr;
        arg.type = kArgumentCodes[t];
        // For "numberlist" the id is 7, which gives code 2 and list 1; "number" with id 6 gives
        // code 2 and list 0.
        arg.list = static_cast<int16_t>(t & 1);
        args.push_back(arg);
        // The comma between arguments may be missing, and one after the last argument is accepted.
        rfParseOptionalComma(ctx);
        // The count is stored in 16 bits, so a list of more than 32767 arguments is refused.
        if (args.size() > 0x7FFF)
            return nullptr;
    }
    if (!rfLexSkipToken(ctx->lexer, TK_RPAREN))
        return nullptr;
    auto* list = newZeroed<RFRetrieveArgList>(ctx);
    if (!list)
        return nullptr;
    list->count = static_cast<int16_t>(args.size());
    if (!args.empty()) {
        list->args = newZeroed<RFRetrieveArg>(ctx, args.size());
        if (!list->args)
            return nullptr;
        // The entries are copied as they are, so the name strings gathered in the vector now
        // belong to the list.
        std::memcpy(
            static_cast<void*>(list->args), args.data(), sizeof(RFRetrieveArg) * args.size());
    }
    return list;
}

RFProcUpdateArgList* rfParseProcUpdateArgs(RFParseContext* ctx)
{
    // Reads the parameters of an update method, for example (("id", column=("emp_id", orig, in)),
    // ("note", unused)). Column names are only recorded here; rfResolveProcUpdateArgs turns them
    // into numbers once the table has its columns.
    if (!rfLexSkipToken(ctx->lexer, TK_LPAREN))
        return nullptr;
    std::vector<RFProcUpdateArg> params;
    while (rfLexSkipToken(ctx->lexer, TK_LPAREN)) {
        RFProcUpdateArg p{};
        p.paramName = rfParseString(ctx);
        if (!p.paramName || !takeComma(ctx))
            return nullptr;
        int16_t k = keywordToken(ctx, kParamKeywords, 9);
        switch (k) {
        case PK_COLUMN: {
            if (!rfParseEquals(ctx) || !rfLexSkipToken(ctx->lexer, TK_LPAREN))
                return nullptr;
            p.columnName = rfParseString(ctx);
            if (!p.columnName || !takeComma(ctx))
                return nullptr;
            // The shared keyword table would accept any of its words here, so each place checks
            // for the ones that fit: orig or new first, then in, out or inout.
            int16_t value = keywordToken(ctx, kParamKeywords, 9);
            if (value != PK_ORIG && value != PK_NEW)
                return nullptr;
            if (!takeComma(ctx))
                return nullptr;
            int16_t dir = keywordToken(ctx, kParamKeywords, 9);
            if (dir != PK_IN && dir != PK_OUT && dir != PK_INOUT)
                return nullptr;
            if (!rfLexSkipToken(ctx->lexer, TK_RPAREN))
                return nullptr;
            p.kind = RF_PARAM_COLUMN;
            p.valueKind = value == PK_ORIG ? RF_PARAM_ORIG : RF_PARAM_NEW;
            // The codes work as bits: 1 for in, 2 for out, and 3 for both.
            p.direction = dir == PK_IN ? 1 : dir == PK_OUT ? 2 : 3;
            break;
        }
        case PK_COMPUTE:
        case PK_EXPRESSION: {
            if (!rfParseEquals(ctx) || !rfLexSkipToken(ctx->lexer, TK_LPAREN))
                return nullptr;
            WCHAR* text = rfParseString(ctx);
            if (!text || !rfLexSkipToken(ctx->lexer, TK_RPAREN))
                return nullptr;
            // Both forms keep their source text in columnName. For an expression the compiled form
            // is stored beside it.
            if (k == PK_COMPUTE) {
                p.kind = RF_PARAM_COMPUTE;
                p.columnName = text;
            } else {
                p.kind = RF_PARAM_EXPRESSION;
                // Compiled without columns: the expression names none.
                RFExprSymbols* symbols =
                    rfExprSymbolsCreate(ctx->record->context, nullptr, nullptr, 0);
                if (!symbols)
                    return nullptr;
                WCHAR message[RF_EXPR_ERROR_CHARS] = {};
                symbols->sourceText = text;
                p.expression = rfExprCompile(symbols, RF_KIND_ANY, 0, message);
                rfExprSymbolsFree(symbols);
                p.columnName = text;
            }
            break;
        }
        case PK_UNUSED:
            p.kind = RF_PARAM_UNUSED;
            break;
        case PK_ORIG:
        case PK_NEW:
        case PK_IN:
        case PK_OUT:
        case PK_INOUT:
            // Accepted without further text; such a parameter is unused.
            p.kind = RF_PARAM_UNUSED;
            break;
        // Reached when the word is missing or unknown, for which keywordToken returns -1.
        default:
            return nullptr;
        }
        if (!rfLexSkipToken(ctx->lexer, TK_RPAREN))
            return nullptr;
        params.push_back(p);
        if (params.size() > 0x7FFF)
            return nullptr;
        // Without a comma the list must end here. A comma after the last parameter is accepted,
        // since the loop then finds no opening parenthesis and stops.
        if (!takeComma(ctx))
            break;
    }
    if (!rfLexSkipToken(ctx->lexer, TK_RPAREN))
        return nullptr;
    auto* list = newZeroed<RFProcUpdateArgList>(ctx);
    if (!list)
        return nullptr;
    list->count = static_cast<int16_t>(params.size());
    if (!params.empty()) {
        list->args = newZeroed<RFProcUpdateArg>(ctx, params.size());
        if (!list->args)
            return nullptr;
        std::memcpy(
            static_cast<void*>(list->args), params.data(), sizeof(RFProcUpdateArg) * params.size());
    }
    return list;
}

int16_t rfParseMethodType(RFParseContext* ctx)
{
    // Returns 0 for SQL and 1 for SP in any letter case, and -1 for any other word or when no name
    // follows.
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token)
        return -1;
    int16_t type = crt::_wcsicmp(token->text(), u"SQL") == 0 ? 0
        : crt::_wcsicmp(token->text(), u"SP") == 0           ? 1
                                                             : -1;
    rfTokenRelease(ctx->lexer->context, token);
    return type;
}

namespace {

// Takes the place of one argument reference in the stored statement. The marks carry no number:
// the first belongs to refs[0], the second to refs[1], and so on, so marks and list must stay in
// the same order.
constexpr WCHAR kRefMark = 0x0001;

}  // namespace

WCHAR* rfExtractArgRefs(RFParseContext* ctx, RFTableRecord* table, const WCHAR* text)
{
    // Splits a statement into text with marks and a list of references. From "a = :id and b =
    // ':x'" the result is "a = ", one mark and " and b = ':x'", with ":id" as the only reference.
    // The result is a new string; the text passed in is not changed or freed.
    MemContext* mc = ctx->record->context;
    size_t length = crt::wcslen(text);
    // U+0001 marks where a reference stood: a statement that holds one of
    // its own could not be given back as it was written.
    if (std::char_traits<char16_t>::find(text, length, kRefMark))
        return nullptr;
    // The result never outgrows the source, because a reference of two or more characters shrinks
    // to a single mark.
    auto* out = static_cast<WCHAR*>(memAlloc(mc, (length + 1) * sizeof(WCHAR), nullptr));
    if (!out)
        return nullptr;
    std::vector<RFArgRef> refs;
    size_t o = 0;
    for (size_t i = 0; i < length;) {
        WCHAR c = text[i];
        if (c == u'\'') {
            // A quoted part is copied as it is; '' stands for one quote.
            out[o++] = text[i++];
            // A colon inside quotes is no reference. A quote that is never closed runs to the end
            // of the statement, and the copy then simply stops there.
            while (i < length) {
                if (text[i] == u'\'' && i + 1 < length && text[i + 1] == u'\'') {
                    out[o++] = text[i++];
                    out[o++] = text[i++];
                } else if (text[i] == u'\'') {
                    out[o++] = text[i++];
                    break;
                } else {
                    out[o++] = text[i++];
                }
            }
            continue;
        }
        // The reference takes in the colon and the longest run of name characters after it. For
        // ":id)" n is 3, and copying goes on at the parenthesis.
        if (c == u':' && i + 1 < length && isLetter(text[i + 1])) {
            size_t end = i + 1;
            while (end < length && isRefChar(text[end]))
                ++end;
            size_t n = end - i;
            auto* ref = static_cast<WCHAR*>(memAlloc(mc, (n + 1) * sizeof(WCHAR), nullptr));
            if (!ref)
                return nullptr;
            std::memcpy(ref, text + i, n * sizeof(WCHAR));
            ref[n] = 0;
            // The colon stays in the stored text, so the statement can be put together again
            // unchanged. The index 0 is only a placeholder until rfCheckArgRefs finds the
            // argument.
            refs.push_back(RFArgRef{ref, 0});
            out[o++] = kRefMark;
            i = end;
            continue;
        }
        out[o++] = text[i++];
    }
    out[o] = 0;
    // A statement without references leaves the list null, which rfCheckArgRefs takes as nothing
    // to check.
    table->argRefs = nullptr;
    if (!refs.empty() && refs.size() <= 0x7FFF) {
        auto* list = newZeroed<RFArgRefList>(ctx);
        if (list)
            list->refs = newZeroed<RFArgRef>(ctx, refs.size());
        if (!list || !list->refs)
            return nullptr;
        list->count = static_cast<int16_t>(refs.size());
        std::memcpy(static_cast<void*>(list->refs), refs.data(), sizeof(RFArgRef) * refs.size());
        table->argRefs = list;
    }
    return out;
}

int rfCheckArgRefs(RFParseContext*, RFTableRecord* table)
{
    // Ties each reference to the retrieval argument of the same name and stores the argument's
    // position, counted from 0. It returns 0 when a reference names no declared argument, and 1
    // otherwise. It must run after both the statement and the arguments are in the table.
    RFArgRefList* refs = table->argRefs;
    if (!refs || refs->count == 0)
        return 1;
    if (!table->arguments)
        return 0;
    for (int16_t r = 0; r < refs->count; ++r) {
        bool found = false;
        for (int16_t a = 0; a < table->arguments->count && !found; ++a) {
            // The +1 steps over the colon, so ":ID" matches an argument named "id". If two
            // arguments share a name the first one is taken, because the loop stops at a match.
            if (crt::_wcsicmp(refs->refs[r].text + 1, table->arguments->args[a].name) == 0) {
                refs->refs[r].index = a;
                found = true;
            }
        }
        if (!found)
            return 0;
    }
    return 1;
}

WCHAR* rfTableStatementText(MemContext* context, const RFTableRecord* table)
{
    // The reverse of rfExtractArgRefs: each mark is replaced by the next reference text, colon
    // included. A table without a statement gives null; otherwise the text is a new string from
    // the given context, and the caller frees it.
    if (!table || !table->statement)
        return nullptr;
    std::u16string text;
    int16_t next = 0;
    for (const WCHAR* p = table->statement; *p; ++p) {
        if (*p == kRefMark && table->argRefs && next < table->argRefs->count)
            text += table->argRefs->refs[next++].text;
        else
            text += *p;
    }
    return osStrDup(context, text.c_str(), nullptr);
}

WCHAR* rfStatementText(RFParseContext* ctx, const RFTableRecord* table)
{
    // The context may have no record yet, and its own memory is used in that case. Whoever frees
    // the text has to use the same one.
    return rfTableStatementText(ctx->record ? ctx->record->context : ctx->context, table);
}

WCHAR* rfSelectTextWithArgs(RFReportRecord* record, int convert)
{
    // Gives the select as it is to be run: the statement with its references, then the query
    // criteria, then SQL if asked for. Each step that yields a new text frees the one before, so a
    // single string is handed to the caller.
    RFTableRecord* table = record ? record->table : nullptr;
    if (!table)
        return nullptr;
    WCHAR* text = rfTableStatementText(record->context, table);
    const RFSelectServices* services = rfSelectServices();
    // The criteria typed in query mode join the select.
    if (text && services) {
        // A null answer means there is nothing to merge, and the statement goes on as it was.
        if (WCHAR* merged = services->withQuery(record, text)) {
            memFree(record->context, text);
            text = merged;
        }
    }
    // Conversion needs the caller's request, a transaction, the select services and a text that
    // starts with VXSELECT in any letter case. In all other cases the text is returned as it
    // stands, null included.
    if (!text || !convert || !table->transaction || !services ||
        crt::_wcsnicmp(text, u"VXSELECT", 8) != 0)
        return text;
    WCHAR* sql = services->toSql(record, text);
    // When the conversion gives nothing the unconverted text is returned, so the caller still gets
    // a statement.
    if (!sql)
        return text;
    memFree(record->context, text);
    return sql;
}

void rfResolveProcUpdateArgs(RFTableRecord* table, RFProcUpdateArgList* list)
{
    if (!list)
        return;
    for (int16_t i = 0; i < list->count; ++i) {
        RFProcUpdateArg& p = list->args[i];
        if (p.kind != RF_PARAM_COLUMN)
            continue;
        // Column numbers start at 1, so 0 marks a name that was not found. Resetting it first lets
        // the function run again after the columns have changed.
        p.column = 0;
        // The comparison ignores case only against a data source that asks
        // for it; without a transaction block it is exact.
        bool ignoreCase = table->transaction != nullptr;
        for (int32_t n = 1; n < table->columnSlots; ++n) {
            const RFColumnDef& def = table->columns[n];
            auto same = [&](const WCHAR* name) {
                return name && p.columnName &&
                    (ignoreCase ? crt::_wcsicmp(name, p.columnName) == 0
                                : crt::wcscmp(name, p.columnName) == 0);
            };
            // Either the column's own name or its database name will do. The loop does not stop at
            // a match, so among several matching columns the last one counts.
            if (same(def.name) || same(def.dbName))
                p.column = static_cast<int16_t>(n);
        }
    }
}

void rfTableCreateBuffers(RFReportRecord* report, RFTableRecord* table)
{
    // Only the buffers that are missing are made, so a second call leaves existing ones and their
    // rows alone.
    if (!table->primary)
        table->primary = tblNewPrimaryBuffer(table, report);
    if (!table->deleteBuffer)
        table->deleteBuffer = tblNewDeleteBuffer(table, report);
}

void rfTableSettleColumn(RFParseContext* ctx, RFTableRecord* table, RFColumnDef& def)
{
    // Must run exactly once for each column. It takes validation and validationMsg as raw text and
    // leaves cells there, so a second run would read and free cells as if they were text, and
    // would count the column twice.
    if (def.computeText)
        ++table->computedCount;
    if (def.type == RF_TYPE_BLOB || def.type == RF_TYPE_BLOBCELL)
        ++table->blobCount;
    auto* validation = reinterpret_cast<WCHAR*>(def.validation);
    auto* message = reinterpret_cast<WCHAR*>(def.validationMsg);
    // A rule is a whole boolean expression (as SetColumnValidation takes
    // it), not a constant with an expression after a tab.
    def.validation = compileColumnCell(ctx, validation, RF_KIND_BOOLEAN, true);
    // An empty message gives no cell. An empty validation text is still passed on, because
    // compileColumnCell returns early only for a null one.
    def.validationMsg =
        message && *message ? compileColumnCell(ctx, message, RF_KIND_STRING) : nullptr;
    // The raw texts are freed here because the fields that held them now point to the cells. The
    // two local pointers are the last ones to the texts.
    if (validation)
        memFree(ctx->record->context, validation);
    if (message)
        memFree(ctx->record->context, message);
}

namespace {

// What the clause gave, before the table record is made from it.
struct TableClause {
    // Collected as pointers because the number of columns is known only at the end of the clause.
    // installTableRecord copies them into one array and frees the single definitions.
    std::vector<RFColumnDef*> columns;
    RFRetrieveArgList* arguments = nullptr;
    RFCrosstabData* crosstab = nullptr;
    WCHAR* retrieve = nullptr;
    WCHAR* procedure = nullptr;
    WCHAR* language = nullptr;
    WCHAR* sortText = nullptr;
    WCHAR* sortSequence = nullptr;
    WCHAR* filterText = nullptr;
    WCHAR* updateTable = nullptr;
    bool unbound = false;
    int16_t storage = 0;
    // Held in 32 bits because rfParseLong fills it. It is narrowed to 16 bits for the table only
    // after the range check has limited it to 0 to 2.
    int32_t updateWhere = 0;
    uint32_t flags = 0;
    Methods methods;
};

// The value of attribute `id` (`index` the bracketed number of
// "crosstab.data"): 0 read, 1 the clause fails.
int readTableAttribute(RFParseContext* ctx, TableClause& c, int16_t id, int32_t index)
{
    RFReportRecord* record = ctx->record;
    int error = 0;
    switch (id) {
    case RF_TBL_ARGUMENTS:
        error = !(c.arguments = rfParseRetrieveArgs(ctx));
        break;
    case RF_TBL_COLUMN:
    case RF_TBL_WORKCOLUMN: {
        RFColumnDef* def = rfParseColumnDef(ctx);
        if (!def || static_cast<int32_t>(c.columns.size()) >= RF_MAX_COLUMNS)
            return 1;
        c.columns.push_back(def);
        // The position in the clause becomes the column's number, counted from 1, and replaces a
        // number given by "id". Ordinary and work columns share this one sequence.
        def->number = static_cast<int32_t>(c.columns.size());
        break;
    }
    case RF_TBL_CROSSTABDATA: {
        WCHAR* text = rfParseString(ctx);
        error = !text || !rfSetCrosstabData(ctx, &c.crosstab, index, text);
        break;
    }
    case RF_TBL_DATA: {
        // The value must be a string for the clause to go on, but its content is dropped.
        WCHAR* ignored = rfParseString(ctx);
        error = !ignored;
        if (ignored)
            memFree(record->context, ignored);
        break;
    }
    case RF_TBL_DATA_STORAGE: {
        RFToken* word = rfLexGetToken(ctx->lexer, TK_NAME);
        if (!word)
            return 1;
        // Storage is 0 for memory and 1 for disk. The word has to be compared before its token is
        // released on the next line.
        int16_t v = crt::_wcsicmp(word->text(), u"memory") == 0 ? 0
            : crt::_wcsicmp(word->text(), u"disk") == 0         ? 1
                                                                : -1;
        rfTokenRelease(ctx->lexer->context, word);
        if (v < 0)
            return 1;
        c.storage = v;
        break;
    }
    case RF_TBL_DELETE_ARGUMENTS:
    case RF_TBL_INSERT_ARGUMENTS:
    case RF_TBL_UPDATE_ARGUMENTS:
        error = !(c.methods.args[methodIndex(id)] = rfParseProcUpdateArgs(ctx));
        break;
    case RF_TBL_DELETE_METHOD:
    case RF_TBL_INSERT_METHOD:
    case RF_TBL_UPDATE_METHOD:
        error = !(c.methods.name[methodIndex(id)] = rfParseString(ctx));
        break;
    case RF_TBL_DELETE_TYPE:
    case RF_TBL_INSERT_TYPE:
    case RF_TBL_UPDATE_TYPE: {
        int16_t t = rfParseMethodType(ctx);
        error = t < 0;
        // A failed read stores -1 here, but the error set just above ends the clause before the
        // value is used.
        c.methods.type[methodIndex(id)] = t;
        break;
    }
    case RF_TBL_FILTER:
        error = !(c.filterText = rfParseString(ctx));
        break;
    case RF_TBL_LANGUAGE:
        error = !(c.language = rfParseString(ctx));
        break;
    case RF_TBL_PROCEDURE:
        error = !(c.procedure = rfParseString(ctx));
        break;
    case RF_TBL_RETRIEVE:
        error = !(c.retrieve = rfParseString(ctx));
        break;
    case RF_TBL_RETRIEVE_ASNEEDED:
    case RF_TBL_UPDATEKEYINPLACE: {
        uint32_t flag =
            id == RF_TBL_RETRIEVE_ASNEEDED ? RF_TABLE_RETRIEVE_ASNEEDED : RF_TABLE_UPDATEKEYINPLACE;
        // The flag is cleared as well as set, so the last of several mentions decides.
        c.flags = rfParseBoolean(ctx, &error) ? c.flags | flag : c.flags & ~flag;
        break;
    }
    case RF_TBL_SORT:
        error = !(c.sortText = rfParseString(ctx));
        break;
    case RF_TBL_SORT_SEQUENCE:
        error = !(c.sortSequence = rfParseString(ctx));
        break;
    case RF_TBL_UNBOUND: {
        WCHAR* ignored = rfParseString(ctx);
        error = !ignored;
        // Only the presence of the attribute counts, and only when the clause has neither a
        // retrieve statement nor a procedure; see finishTableRecord.
        c.unbound = true;
        if (ignored)
            memFree(record->context, ignored);
        break;
    }
    case RF_TBL_UPDATE:
        error = !(c.updateTable = rfParseString(ctx));
        break;
    case RF_TBL_UPDATEWHERE:
        // The range is tested after a successful read; 0, 1 and 2 are accepted and any other value
        // fails the clause.
        error = rfParseLong(ctx, &c.updateWhere) != 0 || c.updateWhere < 0 || c.updateWhere > 2;
        break;
    default:
        // "columns", "gridcolumns", "select", "select.attribute" and
        // "sqlselect" are answers, not clause attributes.
        return 1;
    }
    return error ? 1 : 0;
}

// The clause's attributes: 0, or 1 when one fails.
int readTableClause(RFParseContext* ctx, TableClause& c)
{
    // Attributes are read until a token is not a name, and that token is left to the caller. An
    // unknown keyword fails the clause and is not skipped.
    while (rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = keywordToken(ctx, kRFTableKeywords, kRFTableKeywordCount);
        if (id < 0)
            return 1;
        int32_t index = 0;
        if (rfLexSkipToken(ctx->lexer, TK_LPAREN)) {
            // The text of crosstab.data(2)="..." goes to slot 2; without a bracketed number it
            // goes to slot 0.
            if (id == RF_TBL_CROSSTABDATA &&
                (rfParseLong(ctx, &index) != 0 || !rfLexSkipToken(ctx->lexer, TK_RPAREN)))
                return 1;
        }
        if (!rfParseEquals(ctx) || readTableAttribute(ctx, c, id, index) != 0)
            return 1;
    }
    return 0;
}

// The new table record with the clause's columns and settings, installed as
// the report's table section; null when memory runs out.
RFTableRecord* installTableRecord(RFParseContext* ctx, TableClause& c)
{
    RFReportRecord* record = ctx->record;
    int32_t n = static_cast<int32_t>(c.columns.size());
    auto* table = newZeroed<RFTableRecord>(ctx);
    if (!table)
        return nullptr;
    // One slot more than there are columns, since slot 0 is reserved: three columns give four
    // slots, numbered 0 to 3. Loops over real columns therefore start at 1.
    table->columns = newZeroed<RFColumnDef>(ctx, static_cast<size_t>(n + 1));
    if (!table->columns)
        return nullptr;
    table->ready = 1;
    table->columnSlots = static_cast<int16_t>(n + 1);
    table->createdSlots = table->columnSlots;
    table->layoutSlots = 1;
    table->columns[0].type = RF_TYPE_TRAILER;
    table->columns[0].length = 26;
    table->updateTable = c.updateTable;
    table->crosstabData = c.crosstab;
    table->arguments = c.arguments;
    table->dataStorage = c.storage;
    table->updateWhere = static_cast<int16_t>(c.updateWhere);
    table->language = c.language;
    table->sortSequence = c.sortSequence;
    table->flags = c.flags;
    table->report = record;
    for (int32_t i = 0; i < n; ++i) {
        // The definition is copied whole, so its strings and texts now belong to the table. Only
        // the empty shell is freed, not what it points to.
        table->columns[i + 1] = *c.columns[static_cast<size_t>(i)];
        memFree(record->context, c.columns[static_cast<size_t>(i)]);
        // Slot 0 gathers the flag, so one look there tells whether any column asks for the
        // criteria dialog.
        if (table->columns[i + 1].flags & RF_COL_CRITERIA_DIALOG)
            table->columns[0].flags |= RF_COL_CRITERIA_DIALOG;
    }
    // From here on the record points to the new table, and a later failure must be undone by the
    // caller. The compile steps that follow work on ctx->record and so find the new columns.
    record->table = table;
    // The symbols follow the new columns.
    if (record->symbols) {
        // Symbols kept from before describe the previous table's columns, so they are dropped
        // before any text is compiled against the new ones.
        rfExprSymbolsFree(record->symbols);
        record->symbols = nullptr;
    }
    return table;
}

// Settles the columns and lists the key columns: false when memory runs out.
bool settleColumns(RFParseContext* ctx, RFTableRecord* table)
{
    int32_t n = table->columnSlots - 1;
    int16_t keys = 0;
    for (int32_t c = 1; c <= n; ++c) {
        RFColumnDef& def = table->columns[c];
        // Computed columns do not count as keys even when they carry the flag. The filling loop
        // below repeats this very test; if the two differed, the array would be too short or left
        // partly unused.
        if (!def.computeText && (def.flags & RF_COL_KEY))
            ++keys;
        rfTableSettleColumn(ctx, table, def);
    }
    // A table without keys has a null keyColumns and not an empty list.
    if (keys == 0)
        return true;
    // The count starts at 0 from the zeroed memory and serves as the write position below, so the
    // key numbers end up in column order.
    table->keyColumns = newZeroed<RFKeyColumns>(ctx);
    if (table->keyColumns)
        table->keyColumns->numbers = newZeroed<int16_t>(ctx, static_cast<size_t>(keys));
    if (!table->keyColumns || !table->keyColumns->numbers)
        return false;
    for (int32_t c = 1; c <= n; ++c)
        if (!table->columns[c].computeText && (table->columns[c].flags & RF_COL_KEY))
            table->keyColumns->numbers[table->keyColumns->count++] = static_cast<int16_t>(c);
    return true;
}

// The delete, insert and update methods named: false when memory runs out.
bool makeUpdateMethods(RFParseContext* ctx, RFTableRecord* table, const Methods& methods)
{
    // When no method is named, updateMethods stays null. A type or an argument list given without
    // a name is left unused, here and in the loop below.
    if (!methods.name[0] && !methods.name[1] && !methods.name[2])
        return true;
    table->updateMethods = newZeroed<RFUpdateMethods>(ctx);
    if (!table->updateMethods)
        return false;
    // The order must match methodIndex: delete, insert, update.
    RFUpdateMethod** slots[3] = {&table->updateMethods->deleteMethod,
        &table->updateMethods->insertMethod, &table->updateMethods->updateMethod};
    for (int m = 0; m < 3; ++m) {
        if (!methods.name[m])
            continue;
        auto* method = newZeroed<RFUpdateMethod>(ctx);
        if (!method)
            return false;
        method->type = methods.type[m];
        method->name = methods.name[m];
        method->arguments = methods.args[m];
        // Looks the names up in table->columns, so the columns must be installed first. Names that
        // match none get 0.
        rfResolveProcUpdateArgs(table, method->arguments);
        *slots[m] = method;
    }
    return true;
}

// The retrieve statement, sort and filter, the buffers and the check of the
// argument references: 0, or 1 on failure.
int finishTableRecord(RFParseContext* ctx, RFTableRecord* table, const TableClause& c)
{
    // If the clause gives both, the retrieve statement wins and the procedure is not used.
    const WCHAR* statement = c.retrieve ? c.retrieve : c.procedure;
    if (statement) {
        // Stores the statement with marks and fills table->argRefs at the same time, the list that
        // the check at the end goes through.
        table->statement = rfExtractArgRefs(ctx, table, statement);
        if (!table->statement)
            return 1;
        table->retrieveKind = c.retrieve ? RF_RETRIEVE_SELECT : RF_RETRIEVE_PROCEDURE;
    } else {
        table->retrieveKind = c.unbound ? RF_RETRIEVE_UNBOUND : RF_RETRIEVE_NONE;
    }
    if (c.sortText) {
        // The sort reads as a Modify of the sort reads it; keys that name
        // what is not known yet (a computed field further on) are kept as
        // key texts and compiled again when the definition is finished.
        RFExprSymbols* symbols = rfReportSymbols(ctx->record);
        // Any result other than 1 falls back to key texts. Only a sort that rfParseSortSpec cannot
        // read either fails the clause.
        if (!symbols || tblParseSortSpec(ctx->record, symbols, c.sortText, &table->sort) != 1) {
            table->sort = rfParseSortSpec(ctx, c.sortText);
            if (!table->sort)
                return 1;
        }
    }
    if (c.filterText) {
        table->filterBuffer = tblNewFilterBuffer(table, ctx->record);
        if (table->filterBuffer)
            table->filterBuffer->expression = compileColumnCell(ctx, c.filterText, RF_KIND_ANY);
    }
    rfTableCreateBuffers(ctx->record, table);
    // Comes last because it needs both the arguments and the references. A statement that mentions
    // an undeclared argument fails the whole clause.
    return rfCheckArgRefs(ctx, table) ? 0 : 1;
}

// Reads the clause; on success the new record is the report record's table
// section (the previous one is left to the caller).  A failure after the
// new record was installed leaves it installed for the caller to undo.
int parseTableBody(RFParseContext* ctx)
{
    TableClause c;
    if (readTableClause(ctx, c) != 0)
        return 1;
    RFTableRecord* table = installTableRecord(ctx, c);
    // The order matters: settling needs the installed columns, and resolving method arguments
    // looks up their names. Evaluation stops at the first step that fails.
    if (!table || !settleColumns(ctx, table) || !makeUpdateMethods(ctx, table, c.methods))
        return 1;
    return finishTableRecord(ctx, table, c);
}

}  // namespace

int rfParseTableSection(RFParseContext* ctx, RFTableRecord** previousOut)
{
    RFReportRecord* record = ctx->record;
    // Remembered before parsing, because a successful install overwrites record->table.
    RFTableRecord* previous = record->table;
    if (parseTableBody(ctx) != 0) {
        // The pointers differ only if the failure came after the new record was installed. That
        // record is then freed and the previous one put back, so a failed parse leaves the report
        // with the table it had.
        if (record->table != previous) {
            rfTableRecordFree(record->context, record->table);
            record->table = previous;
        }
        return 1;
    }
    // With previousOut the caller receives the old table, possibly null, and becomes responsible
    // for freeing it. Without it the old table is freed here. After a failure previousOut is left
    // untouched.
    if (previousOut)
        *previousOut = previous;
    else if (previous)
        rfTableRecordFree(record->context, previous);
    return 0;
}

// For callers with no use for the previous table, which is freed on success.
int rfParseTable(RFParseContext* ctx) { return rfParseTableSection(ctx, nullptr); }
