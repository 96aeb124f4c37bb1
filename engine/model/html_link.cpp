/*
 * Reads a link's arguments from text made of name="expression" pairs, frees a link with all it
 * holds, and describes the link's stored form. Parsing builds a separate list and puts it into the
 * link only when the whole text was good. One helper frees argument lists in all three cases: a
 * failed parse, a replaced list and a link being freed.
 */
#include "engine/model/html_link.h"

#include <iterator>
#include <string>

#include "engine/base/lexer.h"
#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "engine/expr/expr_blocks.h"
#include "engine/model/definition_object.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"

namespace {

void freeArguments(RFParseContext* ctx, RFHtmlArgument* arguments, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        memFree(ctx->record->context, arguments[i].name);
        RFObject::FreeValue(ctx, arguments[i].value);
    }
    if (arguments)
        memFree(ctx->record->context, arguments);
}

}  // namespace

// For example Id="#1", Name="name" gives two arguments, id and name, each value compiled as a
// string expression. Returns false on failure, and the link then keeps its old arguments.
bool rfGobParseLinkArguments(RFParseContext* ctx, RFHtmlLink* link, const WCHAR* text)
{
    RFLexer* lx = rfLexCreate(ctx->context, ctx->subPool, text);
    if (!lx)
        return false;
    std::u16string input;
    RFHtmlArgument* list = nullptr;
    int32_t count = 0;
    bool ok = true;
    while (ok && rfLexPeekKind(lx) != TK_END) {
        RFToken* name = rfLexGetToken(lx, TK_NAME);
        RFToken* op = name ? rfLexGetToken(lx, TK_OPERATOR) : nullptr;
        // Each step yields null once an earlier one failed, so a single test of the grown array
        // below catches a missing name, sign, value or memory.
        RFToken* value =
            op && crt::wcscmp(op->text(), u"=") == 0 ? rfLexGetToken(lx, TK_STRING) : nullptr;
        RFValueCell* cell =
            value ? rfCompileText(ctx->record, value->text(), RF_KIND_STRING) : nullptr;
        auto* grown = cell ? static_cast<RFHtmlArgument*>(memRealloc(ctx->record->context, list,
                                 (count + 1) * sizeof(RFHtmlArgument), nullptr))
                           : nullptr;
        if (grown) {
            // The list pointer is replaced only after the array has grown, and the count rises
            // only once the entry is filled, so freeArguments can clean up at any point.
            list = grown;
            list[count].name = rfRecordStrDup(ctx, name->text());
            list[count].value = cell;
            rfLowerInPlace(list[count].name);
            ++count;
        } else {
            ok = false;
            RFObject::FreeValue(ctx, cell);
        }
        rfTokenRelease(lx->context, name);
        rfTokenRelease(lx->context, op);
        rfTokenRelease(lx->context, value);
        // A separator is optional and may also end the text; an operator other than a comma or a
        // bar fails the parse.
        if (rfLexPeekKind(lx) == TK_OPERATOR) {
            RFToken* separator = rfLexGetToken(lx, TK_OPERATOR);
            ok = ok &&
                (crt::wcscmp(separator->text(), u",") == 0 ||
                    crt::wcscmp(separator->text(), u"|") == 0);
            rfTokenRelease(lx->context, separator);
        }
    }
    rfLexFree(lx);
    if (!ok) {
        freeArguments(ctx, list, count);
        return false;
    }
    // Empty text counts as good: it leaves a null list and a count of 0, which clears the link's
    // arguments.
    freeArguments(ctx, link->arguments, link->argumentCount);
    link->arguments = list;
    link->argumentCount = count;
    return true;
}

// Frees the parts before the record that points to them and nulls the caller's pointer, so calling
// it again does nothing.
void rfGobFreeLink(RFParseContext* ctx, RFHtmlLink** link)
{
    if (!*link)
        return;
    RFObject::FreeValue(ctx, (*link)->link);
    RFObject::FreeValue(ctx, (*link)->target);
    if ((*link)->argumentText)
        memFree(ctx->record->context, (*link)->argumentText);
    freeArguments(ctx, (*link)->arguments, (*link)->argumentCount);
    memFree(ctx->record->context, *link);
    *link = nullptr;
}

namespace {

// The offsets advance by 4 bytes per field, and the zero fill at 20 completes the 24 bytes given
// as storedSize below. The native size is stated separately, so the two forms may differ.
const StoredField kLinkFields[] = {
    VX_STORED_FIELD(RFHtmlLink, link, 0, StoredKind::Expr),
    VX_STORED_FIELD(RFHtmlLink, target, 4, StoredKind::Expr),
    VX_STORED_FIELD(RFHtmlLink, argumentText, 8, StoredKind::Text),
    VX_STORED_FIELD(RFHtmlLink, argumentCount, 12, StoredKind::ClearOnRead),
    VX_STORED_FIELD(RFHtmlLink, arguments, 16, StoredKind::ZeroOnWrite),
    storedZero(20, 4),
};

bool linkAfterRead(void* native, void*) { return rfImageCellsOnly(kRFHtmlLinkLayout, native); }

}  // namespace

const StoredLayout kRFHtmlLinkLayout = {.name = "html link",
    .storedSize = 24,
    .nativeSize = sizeof(RFHtmlLink),
    .fields = kLinkFields,
    .fieldCount = static_cast<uint32_t>(std::size(kLinkFields)),
    .afterRead = linkAfterRead,
    .afterReadAlone = true};
