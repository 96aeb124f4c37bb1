#pragma once
// Template items of the "export.xml(" and "export.xhtml(" clauses: reading a
// "template=(" item into a new template, writing it back, and answering a
// Describe path "template[n].keyword".  The XML and XHTML templates share
// the form and differ in their keyword tables.

#include <new>

#include "engine/base/token_readers.h"
#include "engine/model/blocks/property_block.h"
#include "engine/model/blocks/template_list.h"
#include "engine/model/definition_object.h"
#include "engine/model/request_dispatch.h"

// A keyword of a template and the text its clause item writes.
struct RFTemplateWrite {
    int field;
    const WCHAR* head;  // u"comment=\""
    const WCHAR* tail;  // u"\" ", or u"\"" for the template document
};

// After "template" and "=": "(", items (keyword, "=", string) while a name
// follows, ")".  The new template, or null when any part is missing or
// wrong (nothing is kept then).
template <class T>
T* rfParseTemplateItem(RFParseContext* ctx, const RFKeywordEntry* keywords, int32_t count)
{
    if (!rfLexSkipToken(ctx->lexer, TK_LPAREN))
        return nullptr;
    T* t = new (std::nothrow) T;
    if (!t)
        return nullptr;
    bool ok = true;
    while (ok && rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = rfReadItemKeyword(ctx, keywords, count);
        RFToken* value = id >= 0 ? rfLexGetToken(ctx->lexer, TK_STRING) : nullptr;
        if (!value) {
            ok = false;
            break;
        }
        t->FieldOf(id).PutText(value->text());
        rfTokenRelease(ctx->lexer->context, value);
    }
    if (!ok || !rfLexSkipToken(ctx->lexer, TK_RPAREN)) {
        delete t;
        return nullptr;
    }
    return t;
}

// Appends " template=(" and the template's set texts in the order given, each
// escaped, then ")".
template <class T>
void rfWriteTemplateItem(RFParseContext* ctx, T* t, const RFTemplateWrite* order, int32_t count)
{
    rfContextAppend(ctx, u" template=(");
    for (int32_t i = 0; i < count; ++i) {
        const WCHAR* text = t->FieldOf(order[i].field).Text();
        if (!text)
            continue;
        WCHAR* escaped = RFObject::EscapeText(ctx, text);
        rfContextAppend(ctx, order[i].head);
        rfContextAppend(ctx, escaped ? escaped : u"");
        rfContextAppend(ctx, order[i].tail);
        memFree(ctx->context, escaped);
    }
    rfContextAppend(ctx, u")");
}

// The rest of a Describe path after "template": "[", n, "]", "." and a
// template keyword; answers the n-th template's text (n of 0 or 1 is the
// first).  Without "[" nothing is answered and the item counts as
// answered.  1 answered, 0 failed.
int16_t rfDescribeTemplatePath(RFParseContext* ctx, const RFKeywordEntry* keywords, int32_t count,
    const void* first, RFHeldString& (*fieldOf)(const void* t, int field),
    const void* (*next)(const void* t));

template <class T>
int16_t rfDescribeTemplate(
    RFParseContext* ctx, T* first, const RFKeywordEntry* keywords, int32_t count)
{
    return rfDescribeTemplatePath(
        ctx, keywords, count, first,
        [](const void* t, int field) -> RFHeldString& {
            return const_cast<T*>(static_cast<const T*>(t))->FieldOf(field);
        },
        [](const void* t) -> const void* { return static_cast<const T*>(t)->GetNext(); });
}

// Links the templates of a clause in order: the first, and each after the
// previous one.
template <class T>
void rfAppendTemplate(T** first, T** last, T* t)
{
    if (*last)
        (*last)->InsertAfter(t);
    else
        *first = t;
    *last = t;
}

// Deletes a chain of templates that was never given to a list.
template <class T>
void rfDeleteTemplates(T* first)
{
    while (first) {
        T* next = first->GetNext();
        first->Remove();
        first = next;
    }
}

// The Modify value of a list's "usetemplate": a string cell that replaces
// the old one when the list accepts it.  1 stored (or no list), 0 failed:
// no value, or a plain name that names no template (nothing changes).
int16_t rfModifyUseTemplate(RFParseContext* ctx, CRF_DataTemplateList* list);

// A named choice of Modify: a number in [0, last], or one of `names`
// (ignoring case) followed by one operator token.  1 and the value, or 0.
int rfParseNamedChoice(
    RFParseContext* ctx, const WCHAR* const* names, int32_t last, int32_t* value);
