/*
 * Gives the definition classes their common tools: allocation from the engine heap, Describe
 * answers, Modify value readers and the writing of text attributes. Nothing is kept here between
 * calls; answers and source text are appended to the parse context, and values are read from its
 * lexer. The readers release each token they take, once its text has been used.
 */
#include "engine/model/definition_object.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/token_readers.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/heap.h"

// Derived classes inherit this, so `size` is the full size of the derived object. Being noexcept,
// a null result makes the new expression yield null without running the constructor.
void* RFObject::operator new(size_t size) noexcept
{
    static const VxTypeRecord record{
        "RFObject", "RFObject::new", "RFObject::delete", __FILE__, __LINE__};
    return VxHeap_alloc(size, &record, nullptr);
}

void RFObject::operator delete(void* block) noexcept { VxHeap_free(block); }

namespace {

void startAnswer(RFParseContext* ctx)
{
    if (ctx->length > 0)
        rfContextAppendChar(ctx, u'\n');
}

}  // namespace

void RFObject::DescribeLong(RFParseContext* ctx, int32_t value)
{
    startAnswer(ctx);
    rfContextAppendFormat(ctx, "%d", value);
}

void RFObject::DescribeText(RFParseContext* ctx, const WCHAR* text)
{
    startAnswer(ctx);
    rfContextAppend(ctx, text ? text : u"");
}

void RFObject::DescribeString(RFParseContext* ctx, const WCHAR* text) { DescribeText(ctx, text); }

void RFObject::DescribeYesNo(RFParseContext* ctx, bool flag)
{
    DescribeText(ctx, flag ? u"yes" : u"no");
}

void RFObject::DescribeQuoted(RFParseContext* ctx, const WCHAR* text)
{
    if (!text)
        text = u"";
    // A leading quote forces quoting, since a bare answer would look like a quoted one. A text
    // such as a?"b is answered as "a?~"b", while a"b stays bare.
    bool quote = text[0] == u'"';
    for (const WCHAR* p = text; *p && !quote; ++p)
        quote = *p == u'?' || *p == u'!' || *p == u'\t' || *p == u'\n';
    if (!quote) {
        DescribeText(ctx, text);
        return;
    }
    startAnswer(ctx);
    rfContextAppendChar(ctx, u'"');
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == u'"')
            rfContextAppendChar(ctx, u'~');
        rfContextAppendChar(ctx, *p);
    }
    rfContextAppendChar(ctx, u'"');
}

int RFObject::ParseSignedLong(RFParseContext* ctx, int32_t* value)
{
    bool negate = false;
    // Whatever operator stands here is consumed, but only "-" changes the result: -12 gives -12
    // and +12 gives 12.
    if (RFToken* op = rfLexGetToken(ctx->lexer, TK_OPERATOR)) {
        negate = crt::wcscmp(op->text(), u"-") == 0;
        rfTokenRelease(ctx->lexer->context, op);
    }
    int32_t v = 0;
    if (rfReadUnsigned(ctx, &v) == 0) {
        *value = negate ? static_cast<int32_t>(-static_cast<int64_t>(v)) : v;
        return 1;
    }
    return rfReadNumberInString(ctx, value);
}

int16_t RFObject::ParseBoolean(RFParseContext* ctx, int* error)
{
    RFToken* token = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!token)
        token = rfLexGetToken(ctx->lexer, TK_STRING);
    if (!token) {
        *error = 1;
        // Zero is also returned on failure, so the caller must test the error flag, and must clear
        // it beforehand because it is only ever set here.
        return 0;
    }
    int16_t value = rfKeywordSearch(token->text(), kRFTruthWords, 4);
    rfTokenRelease(ctx->lexer->context, token);
    if (value < 0) {
        *error = 1;
        return 0;
    }
    return value;
}

WCHAR* RFObject::EscapeText(RFParseContext* ctx, const WCHAR* text)
{
    if (!text)
        text = u"";
    size_t n = 0;
    // Measures first, then writes. This test and the one in the copy loop must name the same
    // characters, or the copy overruns the block. The text a"b counts 4 units plus the terminator
    // and becomes a~"b. The caller frees the result with memFree.
    for (const WCHAR* p = text; *p; ++p)
        n += (*p == u'~' || *p == u'\\' || *p == u'"') ? 2 : 1;
    auto* out = static_cast<WCHAR*>(memAlloc(ctx->context, (n + 1) * sizeof(WCHAR), nullptr));
    if (!out)
        return nullptr;
    WCHAR* q = out;
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == u'~' || *p == u'\\' || *p == u'"')
            *q++ = u'~';
        *q++ = *p;
    }
    *q = 0;
    return out;
}

void RFObject::WriteTextAttr(RFParseContext* ctx, const WCHAR* name, const WCHAR* text)
{
    if (!text)
        return;
    rfContextAppend(ctx, name);
    rfContextAppend(ctx, u"=\"");
    // Most texts hold nothing to escape: they are written without a copy.
    const WCHAR* p = text;
    // The stop characters must match those of EscapeText; one added only there would be written
    // unescaped.
    while (*p && *p != u'~' && *p != u'\\' && *p != u'"')
        ++p;
    if (*p) {
        WCHAR* escaped = EscapeText(ctx, text);
        rfContextAppend(ctx, escaped);
        memFree(ctx->context, escaped);
    } else {
        rfContextAppend(ctx, text);
    }
    rfContextAppend(ctx, u"\" ");
}

void RFVisualObject::DescribeAttributeNames(RFParseContext* ctx, const RFKeywordEntry* table,
    int32_t count, bool newAnswer, const WCHAR* prefix)
{
    if (newAnswer && ctx->length > 0)
        rfContextAppendChar(ctx, u'\n');
    // When a list is being continued, even the first name gets a tab before it, so several tables
    // can share one answer line.
    bool first = newAnswer;
    for (int32_t i = 0; i < count; ++i) {
        if (!table[i].listed)
            continue;
        std::u16string name;
        // With a prefix given, this one name takes a fixed path instead, lower-cased below like
        // the others.
        if (prefix && crt::_wcsicmp(table[i].name, u"treenodeiconname") == 0)
            name = u"Tree.Leaf.TreeNodeIconName";
        else
            name = std::u16string(prefix ? prefix : u"") + table[i].name;
        CharLowerW(name.data());
        if (!first)
            rfContextAppendChar(ctx, u'\t');
        first = false;
        rfContextAppend(ctx, name.c_str());
    }
}

int32_t rfCountChar(const WCHAR* text, WCHAR c)
{
    int32_t n = 0;
    // A null text counts as 0.
    for (; text && *text; ++text)
        n += *text == c;
    return n;
}
