/*
 * Turns attribute texts into value cells and looks after those cells while a definition is being
 * parsed. Every compile goes through compileAs, which lends the text to the report's symbols for
 * the length of the call. When rfParseExpression meets a text that does not compile, it puts an
 * empty cell on a list in the parse context, and rfRetryEmptyCells later fills that same cell in
 * place. Equal constants can be merged through an intern table in the same context. Both
 * structures hold plain pointers to cells, which is why freeing a cell has to be reported to them.
 */
#include "engine/model/value_cells.h"

#include <cstring>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/definition_object.h"
#include "platform/base/wide_string.h"

namespace {

// Holds what a retry needs besides the text, which is read from the cell's own source.
struct EmptyCell {
    RFValueCell* cell;
    int16_t kind;
    bool whole;  // compiled as a whole expression whatever its kind
};

bool wholeExpression(int16_t kind)
{
    return kind == RF_KIND_ANY || kind == RF_KIND_REAL || kind == RF_KIND_BOOLEAN;
}

// The source text is state shared by all users of the symbols, so the former value is put back
// even when the compile fails. The error message stays in the local buffer; callers learn of a
// failure only through null.
RFValueCell* compileAs(RFReportRecord* record, const WCHAR* text, int16_t kind, bool whole)
{
    RFExprSymbols* symbols = rfReportSymbols(record);
    if (!symbols || !text)
        return nullptr;
    WCHAR error[RF_EXPR_ERROR_CHARS] = {};
    const char16_t* saved = symbols->sourceText;
    symbols->sourceText = text;
    RFValueCell* cell = rfExprCompile(symbols, kind, whole ? 0 : 1, error);
    symbols->sourceText = saved;
    return cell;
}

void* sourceKey(void* data, void*) { return static_cast<RFValueCell*>(data)->source; }

void forgetCell(void* data, RFValueCell* cell)
{
    auto* ctx = static_cast<RFParseContext*>(data);
    if (ShHashTable* interned = ctx->internTable; interned && cell->source) {
        // Cells with the same text but another kind or unit share a key, so the cell to remove is
        // told apart by its address.
        for (void* e = shHashFind(interned, cell->source); e;
             e = shHashFindNext(interned, cell->source)) {
            if (e == cell) {
                shHashRemoveCurrent(interned);
                break;
            }
        }
    }
    // The list's position is left where it was: the retry may be walking it.
    ShList* empty = ctx->emptyCells;
    if (!empty || !(cell->marks & RF_CELL_MADE_EMPTY))
        return;
    ShListNode* node = empty->head;
    // The nodes are walked directly because shListFirst and shListNext would move the list's
    // position.
    for (uint32_t i = 0; node && i < empty->count; ++i, node = node->next) {
        if (static_cast<EmptyCell*>(node->data)->cell != cell)
            continue;
        // Removal works on the current position, so that is moved to the node and then put back.
        // If the walker stood on the removed node, there is nothing to go back to.
        ShListNode* walking = shListGetPosition(empty);
        shListSetPosition(empty, node);
        void* entry = shListRemoveCurrent(empty);
        if (walking != node)
            shListSetPosition(empty, walking);
        memFree(ctx->context, entry);
        return;
    }
}

}  // namespace

// The watch in force before is kept and put back by the destructor, so watches must end in the
// reverse order of their creation.
RFCellWatch::RFCellWatch(RFParseContext* ctx)
    : previous_(rfExprWatchFrees(RFExprFreeWatch{forgetCell, ctx}))
{
}

RFCellWatch::~RFCellWatch() { rfExprWatchFrees(previous_); }

RFValueCell* rfCompileText(RFReportRecord* record, const WCHAR* text, int16_t kind)
{
    return compileAs(record, text, kind, kind == RF_KIND_ANY || kind == RF_KIND_REAL);
}

RFValueCell* rfCompileWholeText(RFReportRecord* record, const WCHAR* text, int16_t kind)
{
    return compileAs(record, text, kind, true);
}

RFValueCell* rfNewEmptyCell(RFParseContext* ctx, int16_t kind, const WCHAR* text, bool whole)
{
    RFExprSymbols* symbols = rfReportSymbols(ctx->record);
    if (!symbols)
        return nullptr;
    const char16_t* saved = symbols->sourceText;
    symbols->sourceText = text ? text : u"";
    RFValueCell* cell = rfExprNewCell(symbols, kind);
    symbols->sourceText = saved;
    if (!cell)
        return nullptr;
    // The mark keeps rfInternValue from sharing the cell and tells forgetCell that the list may
    // hold it.
    cell->marks |= RF_CELL_MADE_EMPTY;
    if (!ctx->emptyCells)
        ctx->emptyCells = shListCreate(ctx->context, ctx->subPool);
    auto* entry = static_cast<EmptyCell*>(memAlloc(ctx->context, sizeof(EmptyCell), ctx->subPool));
    // If the list or the entry cannot be allocated, the cell is still returned but is not retried.
    if (ctx->emptyCells && entry) {
        *entry = EmptyCell{cell, kind, whole};
        shListAppend(ctx->emptyCells, entry);
    }
    return cell;
}

RFValueCell* rfParseExpression(RFParseContext* ctx, int* error, int16_t kind)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_STRING);
    if (!token) {
        *error = 1;
        return nullptr;
    }
    RFValueCell* cell = rfCompileText(ctx->record, token->text(), kind);
    if (!cell)
        cell = rfNewEmptyCell(ctx, kind, token->text());
    // The token is released only now because both the compile and the empty cell read its text.
    rfTokenRelease(ctx->lexer->context, token);
    if (cell && kind != RF_KIND_ANY && kind != RF_KIND_REAL && cell->expression)
        ctx->record->stateA |= RF_A_HAS_EXPRESSIONS;
    return cell;
}

// The caller must go on with the returned pointer, since the cell passed in may have been freed.
// Only constants of the four kinds tested below are merged.
RFValueCell* rfInternValue(RFParseContext* ctx, RFValueCell* cell)
{
    if (!cell || !cell->source || cell->expression || (cell->marks & RF_CELL_MADE_EMPTY))
        return cell;
    int16_t kind = cell->kind;
    if (kind != RF_KIND_NUMBER && kind != RF_KIND_STRING && kind != 38 && kind != RF_KIND_POINTER)
        return cell;
    if (!ctx->internTable) {
        ctx->internTable = shHashCreate(503, sourceKey, 0, 0, ctx->context, ctx->subPool);
        if (!ctx->internTable)
            return cell;
    }
    for (void* e = shHashFind(ctx->internTable, cell->source); e;
         e = shHashFindNext(ctx->internTable, cell->source)) {
        auto* found = static_cast<RFValueCell*>(e);
        if (found->kind != kind || found->expression)
            continue;
        // The text alone does not make two numbers equal: "10" in one unit must not stand for "10"
        // in another.
        if (kind == RF_KIND_NUMBER && found->unit != cell->unit)
            continue;
        if (kind == 38 && found->valueType != cell->valueType)
            continue;
        // Freeing may call forgetCell, which searches this same table, so the search here is not
        // continued afterwards.
        rfExprFree(ctx->record->context, cell);
        // Counts one more user of the kept cell: three equal cells interned in turn raise it by
        // two.
        ++found->shared;
        return found;
    }
    shHashInsert(ctx->internTable, cell);
    return cell;
}

void rfRetryEmptyCells(RFParseContext* ctx)
{
    if (!ctx->emptyCells)
        return;
    // Each pass compiles what the previous ones made nameable (computed
    // fields that name fields made later compile one a pass); the passes
    // stop at the depth beyond which such references give null anyway.
    constexpr int kMostPasses = 64;
    int passes = 0;
    uint32_t before;
    do {
        // The count tells whether a pass achieved anything. If 5 cells become 3 and the next pass
        // leaves 3, the loop ends and those three stay empty.
        before = shListCount(ctx->emptyCells);
        for (void* e = shListFirst(ctx->emptyCells); e;) {
            auto* entry = static_cast<EmptyCell*>(e);
            RFValueCell* fresh = compileAs(ctx->record, entry->cell->source, entry->kind,
                entry->whole || wholeExpression(entry->kind));
            if (!fresh) {
                e = shListNext(ctx->emptyCells);
                continue;
            }
            // The new contents move into the empty cell, which the
            // definition already points to.
            rfExprMoveCell(ctx->record->context, entry->cell, fresh);
            shListRemoveCurrent(ctx->emptyCells);
            memFree(ctx->context, entry);
            // After a removal the walk goes on from the list's current entry; asking for the next
            // one could skip a cell.
            e = shListCurrent(ctx->emptyCells);
        }
    } while (shListCount(ctx->emptyCells) != before && shListCount(ctx->emptyCells) > 0 &&
        ++passes < kMostPasses);
}

// RFObject's value helpers.

void RFObject::DescribeValue(RFParseContext* ctx, const RFValueCell* cell)
{
    bool valueKind = cell &&
        ((cell->kind >= RFK_CELL_BOOLEAN && cell->kind <= RFK_CELL_POINTER) ||
            cell->kind == RFK_EXPR_LIST || cell->kind == RFK_CELL_DECIMAL);
    if (!valueKind || !cell->source) {
        DescribeText(ctx, u"?");
        return;
    }
    DescribeQuoted(ctx, cell->source);
}

void RFObject::WriteAttr(RFParseContext* ctx, const RFValueCell* cell, const WCHAR* name)
{
    // No cell writes no attribute, while a cell without text writes an empty one.
    if (!cell)
        return;
    WriteTextAttr(ctx, name, cell->source ? cell->source : u"");
}

void RFObject::FreeValue(RFParseContext* ctx, RFValueCell* cell)
{
    if (!cell)
        return;
    rfExprFree(ctx->record->context, cell);
}

// Tries a number with an optional minus, then a string, then a yes or no word, as far as the kind
// allows them. The text found is compiled in one place at the end, so a minus and 5 are compiled
// as "-5".
RFValueCell* RFObject::ParseAttrValue(RFParseContext* ctx, int* error, int16_t kind)
{
    RFLexer* lx = ctx->lexer;
    std::u16string text;
    bool have = false;
    if (kind == RF_KIND_NUMBER || kind == RF_KIND_REAL) {
        RFToken* minus = rfLexGetToken(lx, TK_OPERATOR);
        if (minus && crt::wcscmp(minus->text(), u"-") != 0) {
            // Another operator is not part of this value, so it goes back for the next reader.
            rfLexPushBack(lx, minus, TK_OPERATOR);
            minus = nullptr;
        }
        RFToken* number = rfLexGetToken(lx, TK_INTEGER);
        // A real also takes real and decimal tokens; a plain number takes integers only.
        if (!number && kind == RF_KIND_REAL) {
            number = rfLexGetToken(lx, TK_REAL);
            if (!number)
                number = rfLexGetToken(lx, TK_DECIMAL);
        }
        if (minus) {
            rfTokenRelease(lx->context, minus);
            // The minus is already used up here, so a sign without a number is an error and no
            // string is tried.
            if (!number) {
                *error = 1;
                return nullptr;
            }
            text = u"-";
        }
        if (number) {
            text += number->text();
            rfTokenRelease(lx->context, number);
            have = true;
        }
    }
    if (!have) {
        if (RFToken* string = rfLexGetToken(lx, TK_STRING)) {
            text = string->text();
            rfTokenRelease(lx->context, string);
            have = true;
        }
    }
    if (!have && (kind == RF_KIND_BOOLEAN || kind == RF_KIND_REAL || kind == RF_KIND_NUMBER)) {
        if (RFToken* word = rfLexGetToken(lx, TK_NAME)) {
            const WCHAR* w = word->text();
            bool yes = crt::_wcsicmp(w, u"TRUE") == 0 || crt::_wcsicmp(w, u"yes") == 0;
            bool no = crt::_wcsicmp(w, u"FALSE") == 0 || crt::_wcsicmp(w, u"no") == 0;
            if (yes || no) {
                // A Boolean keeps the word as written, but the numeric kinds need a digit: "yes"
                // becomes "1" and "no" becomes "0".
                text = kind == RF_KIND_BOOLEAN ? std::u16string(w) : (yes ? u"1" : u"0");
                have = true;
            }
            rfTokenRelease(lx->context, word);
        }
    }
    if (!have) {
        *error = 1;
        return nullptr;
    }
    RFValueCell* cell = rfCompileText(ctx->record, text.c_str(), kind);
    // Unlike in rfParseExpression, a text that does not compile is an error here and leaves no
    // empty cell to retry.
    if (!cell) {
        *error = 1;
        return nullptr;
    }
    if (kind != RF_KIND_ANY && cell->expression)
        ctx->record->stateA |= RF_A_HAS_EXPRESSIONS;
    return cell;
}

// Compiles the cell again from its own text, either as its present kind or as a whole expression
// of any kind. If that fails, the old cell is still freed and the slot becomes null.
void RFObject::CompileValue(RFReportRecord* record, RFValueCell** slot, bool keepKind)
{
    RFValueCell* old = *slot;
    if (!old)
        return;
    int16_t kind = keepKind ? old->kind : RF_KIND_ANY;
    RFValueCell* fresh = compileAs(record, old->source, kind, !keepKind);
    // The unit is not passed to the compile, so it is carried over by hand. The old cell must live
    // until this is done.
    if (fresh && kind == RF_KIND_NUMBER)
        fresh->unit = old->unit;
    rfExprFree(record->context, old);
    *slot = fresh;
}
