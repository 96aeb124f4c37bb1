/*
 * Turns a text of name="expression" pairs into an RFArgumentList whose names and compiled
 * expressions are freed through the record's context. Both entry points run parse and differ only
 * in whether a compiled cell passes through rfInternValue. parse empties or makes the list, then
 * appends pairs one at a time, so an error leaves the pairs read before it in the list. clearPairs
 * frees the contents but keeps the list itself for reuse.
 */
#include "engine/model/argument_list.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/definition_object.h"
#include "engine/model/value_cells.h"

namespace {

void clearPairs(RFReportRecord* record, RFArgumentList* list)
{
    for (int16_t i = 0; i < list->count; ++i) {
        memFree(record->context, list->pairs[i].name);
        rfExprFree(record->context, list->pairs[i].expression);
    }
    memFree(record->context, list->pairs);
    list->pairs = nullptr;
    list->count = 0;
}

// Takes over name and cell only when it answers true; after false the caller still owns both. The
// limit keeps the int16_t count from going past 32767.
bool appendPair(RFReportRecord* record, RFArgumentList* list, WCHAR* name, RFValueCell* cell)
{
    if (list->count == INT16_MAX)
        return false;
    size_t bytes = (static_cast<size_t>(list->count) + 1) * sizeof(RFArgumentPair);
    auto* grown = static_cast<RFArgumentPair*>(list->pairs
            ? memRealloc(record->context, list->pairs, bytes, nullptr)
            : memAlloc(record->context, bytes, nullptr));
    if (!grown)
        return false;
    list->pairs = grown;
    list->pairs[list->count++] = RFArgumentPair{name, cell};
    return true;
}

// Answers null only when a new list cannot be allocated. *error is set to 1 on failure but never
// cleared, so the caller must start it at 0.
RFArgumentList* parse(
    RFParseContext* ctx, int* error, const WCHAR* text, RFArgumentList* list, bool intern)
{
    RFReportRecord* record = ctx->record;
    if (!list) {
        list = static_cast<RFArgumentList*>(
            memAlloc(record->context, sizeof(RFArgumentList), nullptr));
        if (!list) {
            *error = 1;
            return nullptr;
        }
        std::memset(list, 0, sizeof(*list));
    } else {
        clearPairs(record, list);
    }
    // A second lexer over the text, in the request's pools.
    RFParseContext sub = *ctx;
    // sub differs from ctx only in its lexer, so reading the pairs does not move the caller's own
    // lexer.
    sub.lexer = rfLexCreate(ctx->context, ctx->subPool, text ? text : u"");
    if (!sub.lexer) {
        *error = 1;
        return list;
    }
    // An empty text is an empty list; after a "|" another pair must follow.
    bool more = rfLexPeekKind(sub.lexer) != TK_END;
    while (more) {
        RFToken* name = rfLexGetToken(sub.lexer, TK_NAME);
        if (!name || !rfParseEquals(&sub)) {
            rfTokenRelease(sub.lexer->context, name);
            *error = 1;
            break;
        }
        WCHAR* copy = rfRecordStrDup(&sub, name->text());
        rfTokenRelease(sub.lexer->context, name);
        RFToken* value = rfLexGetToken(sub.lexer, TK_STRING);
        // The string token's text is itself the source of the expression, compiled with no type
        // demanded.
        RFValueCell* cell = value ? rfCompileText(record, value->text(), RF_KIND_ANY) : nullptr;
        rfTokenRelease(sub.lexer->context, value);
        if (!cell || !copy) {
            memFree(record->context, copy);
            *error = 1;
            break;
        }
        if (intern)
            cell = rfInternValue(ctx, cell);
        if (!appendPair(record, list, copy, cell)) {
            memFree(record->context, copy);
            rfExprFree(record->context, cell);
            *error = 1;
            break;
        }
        // The end is accepted only straight after a pair: a="1"| goes round again, finds no name
        // and sets the error, with a kept in the list.
        if (rfLexPeekKind(sub.lexer) == TK_END)
            break;
        if (!rfReadOperator(&sub, u"|")) {
            *error = 1;
            break;
        }
        more = true;
    }
    rfLexFree(sub.lexer);
    return list;
}

}  // namespace

RFArgumentList* rfParseSubSyntax(
    RFParseContext* ctx, int* error, const WCHAR* text, RFArgumentList* list)
{
    return parse(ctx, error, text, list, true);
}

RFArgumentList* rfParseArgumentList(
    RFParseContext* ctx, int* error, const WCHAR* text, RFArgumentList* list)
{
    return parse(ctx, error, text, list, false);
}

void rfFreeArgumentList(RFReportRecord* record, RFArgumentList* list)
{
    if (!list)
        return;
    clearPairs(record, list);
    memFree(record->context, list);
}
