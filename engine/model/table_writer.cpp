// The writer of the "table(" clause.

#include <string>

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/model/code_table_text.h"
#include "engine/model/table_section.h"

namespace {

// Appends `prefix`, the escaped text and `suffix`.
void appendEscaped(RFParseContext* ctx, const WCHAR* prefix, const WCHAR* text, const WCHAR* suffix)
{
    // EscapeText hands back a buffer that belongs to ctx->context and is freed there below. A null
    // result is written as empty text, so the prefix and suffix still go out and the quotes stay
    // paired.
    WCHAR* escaped = RFObject::EscapeText(ctx, text);
    rfContextAppend(ctx, prefix);
    rfContextAppend(ctx, escaped ? escaped : u"");
    rfContextAppend(ctx, suffix);
    if (escaped)
        memFree(ctx->context, escaped);
}

// Null stands for both a missing cell and a cell without source text, so callers can test one
// pointer to decide whether to write the attribute.
const WCHAR* cellSource(const RFValueCell* cell) { return cell ? cell->source : nullptr; }

// Writes one column entry. Each attribute ends with a space so the next can follow directly, and
// most are left out when unset. WriteSyntax must have set def.number first, because the code table
// is looked up by it.
void writeColumn(RFParseContext* ctx, const RFColumnDef& def)
{
    rfContextAppend(ctx, u"column=(");
    // A compute expression takes the place of the type: a column that has one gets no type
    // attribute.
    if (def.computeText) {
        appendEscaped(ctx, u"compute=\"", def.computeText, u"\" ");
    } else {
        switch (def.type) {
        case RF_TYPE_CHAR:
            // The written length is one less than the stored one, so a def.length of 21 gives
            // "type=char(20) ".
            rfContextAppendFormat(ctx, "type=char(%d) ", def.length - 1);
            break;
        case RF_TYPE_NUMBER:
            rfContextAppend(ctx, u"type=number ");
            break;
        case RF_TYPE_DATETIME:
            rfContextAppend(ctx, u"type=datetime ");
            break;
        case RF_TYPE_DATE:
            rfContextAppend(ctx, u"type=date ");
            break;
        case RF_TYPE_TIME:
            rfContextAppend(ctx, u"type=time ");
            break;
        case RF_TYPE_TIMESTAMP:
            rfContextAppend(ctx, u"type=timestamp ");
            break;
        case RF_TYPE_BLOB:
            rfContextAppend(ctx, u"type=blob ");
            break;
        case RF_TYPE_DECIMAL:
            rfContextAppendFormat(ctx, "type=decimal(%d) ", def.scale);
            break;
        case RF_TYPE_REAL:
            rfContextAppend(ctx, u"type=real ");
            break;
        case RF_TYPE_LONG:
            rfContextAppend(ctx, u"type=long ");
            break;
        case RF_TYPE_ULONG:
            rfContextAppend(ctx, u"type=ulong ");
            break;
        // Any other type code writes no type attribute, and the rest of the entry still follows.
        default:
            break;
        }
    }
    if (def.flags & RF_COL_KEY)
        rfContextAppend(ctx, u"key=yes ");
    if (def.flags & RF_COL_IDENTITY)
        rfContextAppend(ctx, u"identity=yes ");
    if (def.flags & RF_COL_UPDATE)
        rfContextAppend(ctx, u"update=yes ");
    if (def.flags & RF_COL_BINARYHEX)
        rfContextAppend(ctx, u"binaryhex=yes ");
    // Unlike the flags around it, this one is written in both states; the flag bit itself means
    // "no".
    rfContextAppend(ctx,
        (def.flags & RF_COL_NO_WHERECLAUSE) ? u"updatewhereclause=no " : u"updatewhereclause=yes ");
    if (def.flags & RF_COL_CRITERIA_DIALOG)
        rfContextAppend(ctx, u"criteria.dialog=yes ");
    if (const WCHAR* text = cellSource(def.validation))
        appendEscaped(ctx, u"validation=\"", text, u"\" ");
    if (const WCHAR* text = cellSource(def.validationMsg))
        appendEscaped(ctx, u"validationmsg=\"", text, u"\" ");
    if (def.initial)
        appendEscaped(ctx, u"initial=\"", def.initial, u"\" ");
    if (def.name) {
        // A name that is not a plain name token is written as a string, so
        // that it reads back the same.
        bool plain = (def.name[0] >= u'a' && def.name[0] <= u'z');
        // The first character must be a lower-case letter, and the loop stops at the first
        // character outside the set. So dept_id goes out bare, while Dept, 2nd and an empty name
        // are quoted and escaped.
        for (const WCHAR* p = def.name; *p && plain; ++p)
            plain = (*p >= u'a' && *p <= u'z') || (*p >= u'0' && *p <= u'9') || *p == u'_' ||
                *p == u'$' || *p == u'#';
        if (plain) {
            rfContextAppend(ctx, u"name=");
            rfContextAppend(ctx, def.name);
            rfContextAppend(ctx, u" ");
        } else {
            appendEscaped(ctx, u"name=\"", def.name, u"\" ");
        }
    }
    if (def.dbName)
        appendEscaped(ctx, u"dbname=\"", def.dbName, u"\" ");
    // The code table as the column keeps it, unless its first control is a
    // check box, whose table follows the box; else the values text.
    auto* control = static_cast<RFObjectRecord*>(def.controls);
    // The null test must come first, since a column may have no controls. Only the head of the
    // control list is looked at.
    const bool checkBox = control && control->type == RF_GOB_COLUMN &&
        rfColumnStyleBit(rfColumnRecord(control)->style) == RF_STYLE_CHECKBOX;
    WCHAR* table = checkBox ? nullptr : rfCodeTableText(ctx, def.number);
    // An empty table text counts as none, so def.values is the fallback both for a check box and
    // for a column whose code table yields nothing.
    const WCHAR* values = table && *table ? table : def.values;
    if (values && *values)
        appendEscaped(ctx, u"\r\n values=\"", values, u"\" ");
    // This buffer goes back to the record's context, not to ctx->context as the escaped texts do.
    // It is freed only now because values may point into it.
    if (table)
        memFree(ctx->record->context, table);
    rfContextAppend(ctx, u" )\r\n");
}

// Writes the type, name and optional arguments of one update method, with the prefix as the first
// part of each attribute name, as in " insert.method.type = SP".
void writeMethod(RFParseContext* ctx, const WCHAR* prefix, const RFUpdateMethod* method)
{
    if (!method)
        return;
    std::u16string p = prefix;
    rfContextAppend(ctx, (u" " + p + u".method.type = ").c_str());
    // Type 1 is a stored procedure; every other value is written as SQL.
    rfContextAppend(ctx, method->type == 1 ? u"SP" : u"SQL");
    appendEscaped(ctx, (u" " + p + u".method = \"").c_str(), method->name, u"\"");
    if (method->arguments) {
        rfContextAppend(ctx, (u" " + p + u".method.arguments = ").c_str());
        rfAppendProcUpdateArgs(ctx, method->arguments);
    }
    rfContextAppend(ctx, u"\r\n");
}

}  // namespace

// Builds the argument list as text in a new string made by rfRecordStrDup. The caller owns it and
// frees it with ctx->record->context, as rfAppendProcUpdateArgs does.
WCHAR* rfProcUpdateArgsText(RFParseContext* ctx, const RFProcUpdateArgList* list)
{
    // An empty list is "()", the form the argument parser reads back.
    if (!list || list->count == 0)
        return rfRecordStrDup(ctx, u"()");
    std::u16string text = u"( ";
    // Copies the escaped text into a string so that the engine's buffer can be freed at once and
    // the result used inside a longer concatenation.
    auto escaped = [ctx](const WCHAR* t) {
        WCHAR* e = RFObject::EscapeText(ctx, t);
        std::u16string s = e ? e : u"";
        if (e)
            memFree(ctx->context, e);
        return s;
    };
    for (int16_t i = 0; list && i < list->count; ++i) {
        const RFProcUpdateArg& a = list->args[i];
        text += u"( \"" + escaped(a.paramName) + u"\", ";
        // Each case closes the parenthesis of its own argument and ends with a comma and a space;
        // the trimming after the loop counts on those two characters. An unknown valueKind or
        // direction leaves its place empty but keeps the commas.
        switch (a.kind) {
        case RF_PARAM_COLUMN:
            text += u"COLUMN=(\"" + escaped(a.columnName) + u"\", ";
            text += a.valueKind == RF_PARAM_ORIG ? u"ORIG"
                : a.valueKind == RF_PARAM_NEW    ? u"NEW"
                                                 : u"";
            text += u", ";
            text += a.direction == 1 ? u"IN"
                : a.direction == 2   ? u"OUT"
                : a.direction == 3   ? u"INOUT"
                                     : u"";
            text += u")), ";
            break;
        case RF_PARAM_COMPUTE:
            text += u"COMPUTE=(\"" + escaped(a.columnName) + u"\")), ";
            break;
        case RF_PARAM_EXPRESSION:
            text += u"EXPRESSION=(\"" + escaped(a.columnName) + u"\")), ";
            break;
        default:
            text += u"UNUSED), ";
            break;
        }
    }
    // Drops the separator after the last argument. One compute argument p on column c ends up as (
    // ( "p", COMPUTE=("c")) ).
    text.resize(text.size() - 2);
    text += u" )";
    return rfRecordStrDup(ctx, text.c_str());
}

// Appends nothing when no text could be made; a null or empty list still appends "()".
void rfAppendProcUpdateArgs(RFParseContext* ctx, const RFProcUpdateArgList* list)
{
    if (WCHAR* text = rfProcUpdateArgsText(ctx, list)) {
        rfContextAppend(ctx, text);
        memFree(ctx->record->context, text);
    }
}

void RFTable::WriteArguments(RFParseContext* ctx, const RFTableRecord* table)
{
    if (!table->arguments)
        return;
    rfContextAppend(ctx, u" arguments=(");
    for (int16_t i = 0; i < table->arguments->count; ++i) {
        const RFRetrieveArg& a = table->arguments->args[i];
        if (i)
            rfContextAppend(ctx, u", ");
        appendEscaped(ctx, u"(\"", a.name, u"\", ");
        // A type that is not in this chain is written as "decimal".
        const WCHAR* word = a.type == RF_TYPE_CHAR ? u"string"
            : a.type == RF_TYPE_NUMBER             ? u"number"
            : a.type == RF_TYPE_DATETIME           ? u"datetime"
            : a.type == RF_TYPE_DATE               ? u"date"
            : a.type == RF_TYPE_TIME               ? u"time"
                                                   : u"decimal";
        rfContextAppend(ctx, word);
        // The suffix joins the type word without a space, as in "numberlist".
        if (a.list)
            rfContextAppend(ctx, u"list");
        rfContextAppend(ctx, u")");
    }
    rfContextAppend(ctx, u")\r\n");
}

void RFTable::WriteSort(RFParseContext* ctx, const RFTableRecord* table)
{
    if (!table->sort)
        return;
    // One pair of quotes encloses all keys, so they are written outside the loop while each key's
    // text is escaped on its own. Two keys give sort="dept A, salary D".
    rfContextAppend(ctx, u" sort=\"");
    for (int16_t i = 0; i < table->sort->count; ++i) {
        const RFSortKey& k = table->sort->keys[i];
        if (i)
            rfContextAppend(ctx, u", ");
        appendEscaped(ctx, u"", cellSource(k.cell), k.descending ? u" D" : u" A");
    }
    rfContextAppend(ctx, u"\"\r\n");
}

// Writes the whole clause for the current table, and also renumbers its columns as it goes, so a
// call changes the column definitions and not just the output.
void RFTable::WriteSyntax(RFParseContext* ctx)
{
    RFTableRecord* table = Current();
    if (!table)
        return;
    rfContextAppend(ctx, u"table(");
    int32_t dropped = 0;
    // Column slots count from 1; slot 0 is never written.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        if (def.flags & RF_COL_DROPPED) {
            ++dropped;
            def.number = 0;
            continue;
        }
        // Closes the gaps left by dropped columns. With slot 2 of four dropped, slots 1, 3 and 4
        // become numbers 1, 2 and 3, and the dropped one becomes 0. It must precede writeColumn,
        // which uses the number.
        def.number = n - dropped;
        writeColumn(ctx, def);
    }
    // Both kinds carry a statement and differ only in the attribute name. An unbound table writes
    // a marker instead, and any other kind writes nothing here.
    if (table->retrieveKind == RF_RETRIEVE_SELECT || table->retrieveKind == RF_RETRIEVE_PROCEDURE) {
        WCHAR* statement = rfStatementText(ctx, table);
        appendEscaped(ctx,
            table->retrieveKind == RF_RETRIEVE_SELECT ? u" retrieve=\"" : u" procedure=\"",
            statement, u"\"\r\n ");
        if (statement)
            memFree(ctx->record->context, statement);
    } else if (table->retrieveKind == RF_RETRIEVE_UNBOUND) {
        rfContextAppend(ctx, u" unbound = \"yes\"\r\n ");
    }
    if (table->language)
        appendEscaped(ctx, u" language=\"", table->language, u"\"\r\n ");
    if (RFUpdateMethods* m = table->updateMethods) {
        writeMethod(ctx, u"insert", m->insertMethod);
        writeMethod(ctx, u"delete", m->deleteMethod);
        writeMethod(ctx, u"update", m->updateMethod);
    }
    // The where mode and the key-in-place setting mean something only with an update table, so
    // they are written only along with it.
    if (table->updateTable) {
        appendEscaped(ctx, u" update=\"", table->updateTable, u"\"");
        rfContextAppendFormat(ctx, " updatewhere=%d updatekeyinplace=%s\r\n ", table->updateWhere,
            (table->flags & RF_TABLE_UPDATEKEYINPLACE) ? "yes" : "no");
    }
    if (table->flags & RF_TABLE_RETRIEVE_ASNEEDED)
        rfContextAppend(ctx, u" retrieve.asneeded=yes\r\n ");
    if (table->dataStorage == 1)
        rfContextAppend(ctx, u" data.storage=disk\r\n ");
    WriteArguments(ctx, table);
    WriteSort(ctx, table);
    if (table->filterBuffer && table->filterBuffer->expression)
        appendEscaped(ctx, u" filter=\"", table->filterBuffer->expression->source, u"\"\r\n ");
    rfContextAppend(ctx, u")\r\n");
}
