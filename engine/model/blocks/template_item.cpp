/*
 * Reads the parts of Describe and Modify requests that deal with templates and named choices. The
 * functions take tokens from the context's lexer as they go, and a failure does not put back what
 * was already taken. rfDescribeTemplatePath knows templates only through the two function
 * pointers, so one body serves both template types.
 */
#include "engine/model/blocks/template_item.h"

#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"

int16_t rfDescribeTemplatePath(RFParseContext* ctx, const RFKeywordEntry* keywords, int32_t count,
    const void* first, RFHeldString& (*fieldOf)(const void* t, int field),
    const void* (*next)(const void* t))
{
    if (!first) {
        RFObject::DescribeText(ctx, u"?");
        return 0;
    }
    RFLexer* lx = ctx->lexer;
    RFToken* open = rfLexGetToken(lx, TK_OPERATOR);
    if (!open)
        return 0;
    if (crt::wcscmp(open->text(), u"[") != 0) {
        // Another operator belongs to whatever follows, so it goes back to the lexer.
        rfLexPushBack(lx, open, TK_OPERATOR);
        return 1;
    }
    rfTokenRelease(lx->context, open);
    RFToken* number = rfLexGetToken(lx, TK_INTEGER);
    if (!number)
        return 0;
    int64_t n = 0;
    const WCHAR* digits = number->text();
    // Reading at most ten digits keeps n below 10^10, well inside 64 bits.
    for (int i = 0; i < 10 && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
        n = n * 10 + (digits[i] - u'0');
    rfTokenRelease(lx->context, number);
    if (!rfReadOperator(ctx, u"]") || !rfLexSkipToken(lx, TK_DOT))
        return 0;
    RFToken* name = rfLexGetToken(lx, TK_NAME);
    if (!name)
        return 0;
    int16_t field = rfKeywordSearch(name->text(), keywords, count);
    rfTokenRelease(lx->context, name);
    if (field < 0)
        return 0;
    const void* t = first;
    // For n = 3, next runs twice; a chain that ends earlier leaves t null and the request fails.
    for (int64_t i = 1; t && i < n; ++i)
        t = next(t);
    if (!t)
        return 0;
    RFObject::DescribeText(ctx, fieldOf(t, field).Text());
    return 1;
}

int16_t rfModifyUseTemplate(RFParseContext* ctx, CRF_DataTemplateList* list)
{
    if (!rfReadEquals(ctx))
        return 0;
    int error = 0;
    RFValueCell* cell = RFObject::ParseAttrValue(ctx, &error, RF_KIND_STRING);
    if (error || !cell)
        return 0;
    if (!list) {
        // Without a list the value is still read and then freed, so the request's tokens are used
        // up.
        RFObject::FreeValue(ctx, cell);
        return 1;
    }
    // A plain name that no template has changes nothing and fails, so the
    // caller learns that the value was not taken.
    if (!list->AcceptUseTemplate(cell)) {
        RFObject::FreeValue(ctx, cell);
        return 0;
    }
    // setUseTemplate overwrites the cell pointer without freeing it, so the old cell must go
    // first, and only once the new one is accepted.
    RFObject::FreeValue(ctx, list->UseTemplateValue());
    list->setUseTemplate(cell);
    return 1;
}

int rfParseNamedChoice(RFParseContext* ctx, const WCHAR* const* names, int32_t last, int32_t* value)
{
    RFLexer* lx = ctx->lexer;
    if (rfLexPeekKind(lx) == TK_NAME) {
        RFToken* word = rfLexGetToken(lx, TK_NAME);
        int32_t found = -1;
        for (int32_t i = 0; i <= last && found < 0; ++i)
            if (crt::_wcsicmp(word->text(), names[i]) == 0)
                found = i;
        rfTokenRelease(lx->context, word);
        if (found < 0 || !rfLexSkipToken(lx, TK_OPERATOR))
            return 0;
        *value = found;
        return 1;
    }
    int32_t n = 0;
    if (RFObject::ParseSignedLong(ctx, &n) != 1 || n < 0 || n > last)
        return 0;
    *value = n;
    return 1;
}
