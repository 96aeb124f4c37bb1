/*
 * Prepares a parse context, keeps the first error met while it is in use, grows its output text
 * and fills its two lists of changed objects. The first character of errorText is the error flag:
 * the error functions test it before storing, so later messages are dropped. A context must pass
 * through rfContextInit before the other functions read it.
 */
#include "engine/base/parse_context.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/text_buffer.h"

void rfContextInit(RFParseContext* ctx, RFContextKind kind, MemContext* context,
    MemSubPool* subPool, RFLexer* lexer, RFReportRecord* record)
{
    // The zero fill leaves the context with no error, no text and no lists, so the assignments
    // have to follow it.
    std::memset(ctx, 0, sizeof(*ctx));
    ctx->kind = kind;
    ctx->context = context;
    ctx->subPool = subPool;
    ctx->lexer = lexer;
    ctx->record = record;
    ctx->textRecord = record;
    ctx->requestRecord = record;
}

namespace {

void storeError(RFParseContext* ctx, const std::u16string& text)
{
    // At most 256 characters are kept. A message of 300 is cut to 256 and its terminator goes to
    // errorText[256], the last element.
    size_t n =
        text.size() < static_cast<size_t>(kRFErrorTextChars) ? text.size() : kRFErrorTextChars;
    std::memcpy(ctx->errorText, text.data(), n * sizeof(WCHAR));
    ctx->errorText[n] = 0;
    if (n == 0) {  // an empty message still counts as an error
        ctx->errorText[0] = u'?';
        ctx->errorText[1] = 0;
    }
}

}  // namespace

void rfSyntaxError(RFParseContext* ctx)
{
    if (rfHasError(ctx))
        return;
    int32_t line = ctx->lexer ? rfLexLine(ctx->lexer) : 0;
    int32_t column = ctx->lexer ? rfLexColumn(ctx->lexer) : 0;
    storeError(ctx, rfMessage(kRFMsgSyntax, line, column));
}

void rfContextErrorMessage(RFParseContext* ctx, uint32_t messageId)
{
    if (!rfHasError(ctx))
        storeError(ctx, rfMessage(messageId));
}

namespace {

MemContext* textContext(RFParseContext* ctx)
{
    // With a null textRecord the text comes from the context's own memory.
    return ctx->textRecord ? ctx->textRecord->context : ctx->context;
}

}  // namespace

void rfContextAppend(RFParseContext* ctx, const WCHAR* text)
{
    rfBufAppendString(textContext(ctx), nullptr, &ctx->text, &ctx->capacity, &ctx->length, text);
}

void rfContextAppendChar(RFParseContext* ctx, WCHAR c)
{
    rfBufAppendChar(textContext(ctx), nullptr, &ctx->text, &ctx->capacity, &ctx->length, c);
}

void rfContextAppendFormat(RFParseContext* ctx, const char* format, ...)
{
    char narrow[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(narrow, sizeof narrow, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length it wanted, not the length it wrote. A result of 600 gives count
    // 511, which leaves wide[511] for the terminator.
    size_t count =
        static_cast<size_t>(n) < sizeof narrow ? static_cast<size_t>(n) : sizeof narrow - 1;
    WCHAR wide[512];
    // Going through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < count; ++i)
        wide[i] = static_cast<unsigned char>(narrow[i]);
    wide[count] = 0;
    rfContextAppend(ctx, wide);
}

namespace {

void noteOnce(RFParseContext* ctx, ShList** list, RFObjectRecord* object)
{
    if (!object || ctx->crosstabRecord)
        return;
    // The list is made on first use, so a request that changes nothing leaves it null.
    if (!*list) {
        *list = shListCreate(ctx->record->context, nullptr);
        if (!*list)
            return;
    }
    for (void* e = shListFirst(*list); e; e = shListNext(*list)) {
        if (e == object)
            return;
    }
    shListAppend(*list, object);
}

}  // namespace

void rfNoteChangedObject(RFParseContext* ctx, RFObjectRecord* object)
{
    noteOnce(ctx, &ctx->changedObjects, object);
}

void rfModifyListEditRebuild(RFParseContext* ctx, RFObjectRecord* object)
{
    noteOnce(ctx, &ctx->editRebuild, object);
}
