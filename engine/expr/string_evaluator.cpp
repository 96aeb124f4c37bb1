// The string evaluator and the string functions, the number-valued ones
// (len, pos, lastpos, asc and their byte forms) included.  Results are new
// strings owned by the caller, except where a function hands on the
// reference of the string it evaluated.  No result is longer than
// RF_MAX_STRING characters: a longer one is null, found before it is built.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/aggregate_refs.h"
#include "engine/expr/argument_refs.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/grouping_calls.h"
#include "engine/expr/lookup_display.h"
#include "engine/expr/operator_chain.h"
#include "engine/expr/profile_functions.h"
#include "platform/base/wide_string.h"
#include "platform/nls/code_pages.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/wide_text.h"

namespace {

using Ctx = const RFEvalContext*;

size_t lengthOf(const RFExprString* text) { return std::char_traits<char16_t>::length(text->text); }

// The text of a string column's item; null for none or another type.
const char16_t* columnText(const RFColumnItem& item)
{
    if (item.type() != 1 && item.type() != 6)
        return nullptr;
    return static_cast<const char16_t*>(item.value());
}

RFExprString* make(Ctx context, const std::u16string& text)
{
    return rfEvalNewString(context, text.data(), text.size());
}

const RFExprNode* arg(const RFExprNode* node, int index)
{
    switch (rfExprKindInfo(node->kind).shape) {
    case RFExprShape::Unary:
        return index == 0 ? static_cast<const RFExprUnary*>(node)->operand : nullptr;
    case RFExprShape::Binary:
        return index == 0 ? static_cast<const RFExprBinary*>(node)->left
            : index == 1  ? static_cast<const RFExprBinary*>(node)->right
                          : nullptr;
    case RFExprShape::Ternary: {
        auto* t = static_cast<const RFExprTernary*>(node);
        return index == 0 ? t->first : index == 1 ? t->second : index == 2 ? t->third : nullptr;
    }
    case RFExprShape::Quad:
        return index < 4 ? static_cast<const RFExprQuad*>(node)->operands[index] : nullptr;
    default:
        return nullptr;
    }
}

// A count argument truncated toward zero and held to a range that every
// caller handles without overflow.
bool count(const RFExprNode* node, Ctx context, int64_t* out)
{
    long double value = rfExprEvalNumber(node, context);
    if (rfIsNullNumber(value))
        return false;
    value = std::trunc(value);
    *out = static_cast<int64_t>(std::clamp(value, -1e12L, 1e12L));
    return true;
}

// --- The ANSI code page ---------------------------------------------------

// The bytes of the text in the ANSI code page; false when a character has
// no byte form there (the conversion substitutes nothing).
bool toBytes(const std::u16string& text, std::string* out)
{
    out->assign(2 * text.size() + 1, '\0');
    if (text.empty()) {
        out->clear();
        return true;
    }
    BOOL substituted = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out->data(),
        static_cast<int>(out->size()), nullptr, &substituted);
    if (n <= 0 || substituted)
        return false;
    out->resize(static_cast<size_t>(n));
    return true;
}

std::u16string fromBytes(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    std::u16string out(bytes.size(), u'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
        static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// --- Substrings on code units or bytes --------------------------------------

template <typename S>
S leftOf(const S& s, int64_t n)
{
    return n < 1 ? S() : s.substr(0, static_cast<size_t>(std::min<int64_t>(n, s.size())));
}

template <typename S>
S rightOf(const S& s, int64_t n)
{
    if (n == 0)
        return S();
    if (n < 0 || n >= static_cast<int64_t>(s.size()))
        return s;
    return s.substr(s.size() - static_cast<size_t>(n));
}

template <typename S>
S midOf(const S& s, int64_t start, bool hasLength, int64_t length)
{
    size_t skip = start <= 1 ? 0 : static_cast<size_t>(std::min<int64_t>(start - 1, s.size()));
    if (hasLength && length <= 0)
        return S();
    size_t take = hasLength ? static_cast<size_t>(std::min<int64_t>(length, s.size())) : s.size();
    return s.substr(skip, take);
}

template <typename S>
S replaceIn(const S& s, int64_t start, int64_t n, const S& with)
{
    size_t head = start <= 1 ? 0 : static_cast<size_t>(std::min<int64_t>(start - 1, s.size()));
    size_t skip = static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(n, 0), s.size()));
    S out = s.substr(0, head) + with;
    if (head + skip < s.size())
        out += s.substr(head + skip);
    return out;
}

template <typename S>
S filled(const S& s, int64_t n)
{
    S out;
    if (s.empty())
        return out;
    out.reserve(static_cast<size_t>(n));
    while (static_cast<int64_t>(out.size()) < n)
        out += s.substr(0, static_cast<size_t>(n) - out.size());
    return out;
}

// --- Formatting -----------------------------------------------------------

constexpr int kFormatRoom = RF_EVAL_FORMAT_ROOM;

int compileFor(int16_t type, WCHAR* out, const char16_t* format)
{
    switch (type) {
    case RFT_NUMBER:
    case RFT_DECIMAL:
        return fmtCompileNumber(out, format, kFormatRoom);
    case RFT_STRING:
        return fmtCompileString(out, format, kFormatRoom);
    default:
        return fmtCompileDateTime(out, format, kFormatRoom);
    }
}

// The format text compiled for the value type; a text that does not compile
// gives the fallback's compilation (none for strings).
bool compiled(int16_t type, const char16_t* text, const char16_t* fallback, WCHAR* out)
{
    if (compileFor(type, out, text) == 0)
        return true;
    return fallback && compileFor(type, out, fallback) == 0;
}

// A formatted value: at most kFormatRoom characters and the terminator.
struct Formatted {
    WCHAR text[kFormatRoom + 1];
};

RFExprString* make(Ctx context, const Formatted& value)
{
    return rfEvalNewString(context, value.text, std::char_traits<char16_t>::length(value.text));
}

Formatted formatNumber(long double value, const char16_t* format)
{
    WCHAR program[kFormatRoom];
    Formatted result;
    WCHAR* out = result.text;
    out[0] = 0;
    if (compiled(RFT_NUMBER, format, u"[GENERAL]", program))
        fmtFormatDouble(out, kFormatRoom, program, static_cast<double>(value),
            rfIsNullNumber(value) ? FMT_KIND_NULL : FMT_KIND_VALUE);
    return result;
}

Formatted formatDecimal(const ShDecimal& value, const char16_t* format)
{
    WCHAR program[kFormatRoom];
    Formatted result;
    WCHAR* out = result.text;
    out[0] = 0;
    if (compiled(RFT_NUMBER, format, u"[GENERAL]", program))
        fmtFormatDecimal(out, kFormatRoom, program, &value,
            rfEvalIsNullDecimal(value) ? FMT_KIND_NULL : FMT_KIND_VALUE);
    return result;
}

// Date-time formats without a bracketed keyword compile the same whatever
// the locale, so the last few are kept compiled: a report formats the same
// texts for every row.  The slots own nothing (no destructor at thread
// exit), so a library that holds this code can be unloaded.
struct CachedFormat {
    WCHAR text[kFormatRoom];
    size_t length = 0;
    bool valid = false;
    WCHAR program[kFormatRoom];
};

const WCHAR* cachedDateTimeProgram(std::u16string_view format)
{
    constexpr int kSlots = 4;
    thread_local CachedFormat slots[kSlots];
    thread_local int next = 0;
    if (format.size() >= static_cast<size_t>(kFormatRoom))
        return nullptr;
    for (CachedFormat& slot : slots)
        if (slot.valid && std::u16string_view(slot.text, slot.length) == format)
            return slot.program;
    CachedFormat& slot = slots[next];
    next = (next + 1) % kSlots;
    std::copy(format.begin(), format.end(), slot.text);
    slot.text[format.size()] = 0;
    slot.length = format.size();
    slot.valid = compileFor(RFT_DATE, slot.program, slot.text) == 0;
    return slot.valid ? slot.program : nullptr;
}

// Writes at most kFormatRoom characters and the terminator to `out`.
void formatDateTimeInto(
    WCHAR* out, const ShDateTime& value, const char16_t* format, const char16_t* fallback)
{
    WCHAR program[kFormatRoom];
    out[0] = 0;
    std::u16string_view text(format);  // measured once for the search and the cache
    const WCHAR* cached =
        text.find(u'[') != std::u16string_view::npos ? nullptr : cachedDateTimeProgram(text);
    if (cached)
        fmtFormatDateTime(out, kFormatRoom, cached, &value, FMT_KIND_VALUE);
    else if (compiled(RFT_DATE, format, fallback, program))
        fmtFormatDateTime(out, kFormatRoom, program, &value, FMT_KIND_VALUE);
}

Formatted formatDateTime(const ShDateTime& value, const char16_t* format, const char16_t* fallback)
{
    Formatted result;
    formatDateTimeInto(result.text, value, format, fallback);
    return result;
}

// The optional format operand of string() into `*format` (null when absent);
// false when it is given and null.
bool formatOf(const RFExprBinary* node, Ctx context, RFExprString** format)
{
    *format = node->right ? rfExprEvalString(node->right, context) : nullptr;
    return *format || !node->right;
}

// string(date or time [, format]) (kinds 140 and 141) written to `out`, which
// has room for kFormatRoom characters and the terminator; false for a null
// value or format.
bool dateTimeText(const RFExprNode* node, Ctx context, WCHAR* out)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    RFExprString* format;
    if (!formatOf(binary, context, &format))
        return false;
    ShDateTime value;
    rfExprEvalDateTime(&value, binary->left, context);
    const bool written =
        rfEvalDateTimeText(node->kind, value, format ? format->text : nullptr, out);
    rfEvalRelease(context, format);
    return written;
}

// The case mapping of a copy of `operand`, which it releases.
RFExprString* caseMappedCopy(int16_t kind, RFExprString* operand, Ctx context)
{
    if (!operand)
        return nullptr;
    size_t length = lengthOf(operand);
    RFExprString* out = rfEvalNewString(context, operand->text, length);
    rfEvalRelease(context, operand);
    if (out)
        rfEvalMapCase(kind, out->text, length);
    return out;
}

// The default formats of dates, datetimes and times in text.
const char16_t* defaultDateFormat(const ShDateTime& value)
{
    if (rfEvalNoDate(value))
        return u"[time]";
    return rfEvalNoTime(value) ? u"[shortdate]" : u"[shortdate] [time]";
}

// Any value as text, for the operands of concatenation: null for a null value
// and for a type that has no text.
RFExprString* anyAsText(const RFExprNode* node, Ctx context)
{
    switch (rfExprResultType(node)) {
    case RFT_STRING:
        return rfExprEvalString(node, context);
    case RFT_NUMBER: {
        long double value = rfExprEvalNumber(node, context);
        if (rfIsNullNumber(value))
            return nullptr;
        return make(context, formatNumber(value, u"[GENERAL]"));
    }
    case RFT_BOOLEAN:
        return make(context, rfExprEvalBool(node, context) ? u"true" : u"false");
    case RFT_TIME: {
        ShDateTime value;
        rfExprEvalDateTime(&value, node, context);
        if (rfEvalNoTime(value))
            return nullptr;
        return make(context, formatDateTime(value, u"[time]", u"[time]"));
    }
    case RFT_DATE: {
        ShDateTime value;
        rfExprEvalDateTime(&value, node, context);
        if (rfEvalNoDate(value))
            return nullptr;
        return make(context, formatDateTime(value, defaultDateFormat(value), u"[GENERAL]"));
    }
    default:
        return nullptr;
    }
}

// One operand of a concatenation: a string result (`text`), or `length`
// characters at `at` of the concatenation's local buffer.
// (No member initializers: a concatenation's array of them is not cleared.)
struct TextPart {
    RFExprString* text;
    size_t at;
    size_t length;
};

struct LocalText {
    static constexpr size_t kRoom = 2 * kFormatRoom;
    char16_t text[kRoom + 1];
    size_t used = 0;

    TextPart take(size_t length)
    {
        TextPart part{nullptr, used, length};
        used += length;
        return part;
    }
};

// The text of one operand of a concatenation; false for a null operand.
// Formatted dates and times and case mappings are written straight into the
// local buffer while it has room, so they need no string of their own.
bool textPart(const RFExprNode* node, Ctx context, LocalText& local, TextPart* part)
{
    const int16_t kind = node->kind;
    if ((kind == RFK_STRING_DATE || kind == RFK_STRING_TIME) &&
        LocalText::kRoom - local.used >= kFormatRoom) {
        WCHAR* out = local.text + local.used;
        if (!dateTimeText(node, context, out))
            return false;
        *part = local.take(std::char_traits<char16_t>::length(out));
        return true;
    }
    RFExprString* text = nullptr;
    if (kind == RFK_LOWER || kind == RFK_UPPER || kind == RFK_WORDCAP) {
        RFExprString* operand = rfExprEvalString(arg(node, 0), context);
        if (!operand)
            return false;
        size_t length = lengthOf(operand);
        if (length <= LocalText::kRoom - local.used) {
            std::memcpy(local.text + local.used, operand->text, length * sizeof(char16_t));
            rfEvalMapCase(kind, local.text + local.used, length);
            rfEvalRelease(context, operand);
            *part = local.take(length);
            return true;
        }
        text = caseMappedCopy(kind, operand, context);
    } else {
        text = anyAsText(node, context);
    }
    if (!text)
        return false;
    *part = TextPart{text, 0, lengthOf(text)};
    return true;
}

// A chain of concatenations (a + b + c ...) is built in one allocation: the
// operands are taken left first, and any null operand, or a total beyond
// RF_MAX_STRING, gives null (the operands after it are not evaluated).  Not
// inlined, like toText: their buffers stay out of the frame of the
// evaluator, which every nested operand enters.
[[gnu::noinline]] RFExprString* concatenate(const RFExprNode* node, Ctx context)
{
    RFOperatorChain<const RFExprBinary> chain(
        node, [](const RFExprNode* n) { return n->kind == RFK_CONCAT; });
    const size_t count = chain.size() + 1;
    constexpr size_t kParts = 16;
    TextPart localParts[kParts];
    std::vector<TextPart> moreParts(count > kParts ? count : 0);
    TextPart* parts = count > kParts ? moreParts.data() : localParts;
    LocalText local;
    size_t total = 0;
    size_t taken = 0;
    bool null = false;
    for (size_t i = 0; i < count && !null; ++i) {
        const RFExprNode* operand = i == 0 ? chain.bottom() : chain[count - 1 - i]->right;
        if (textPart(operand, context, local, &parts[taken])) {
            total += parts[taken++].length;
            null = static_cast<int64_t>(total) > RF_MAX_STRING;
        } else {
            null = true;
        }
    }
    RFExprString* result = nullptr;
    if (!null) {
        result = rfEvalAllocString(context, total);
        for (size_t i = 0, at = 0; result && i < taken; ++i) {
            const TextPart& part = parts[i];
            const char16_t* text = part.text ? part.text->text : local.text + part.at;
            std::memcpy(result->text + at, text, part.length * sizeof(char16_t));
            at += part.length;
        }
    }
    for (size_t i = 0; i < taken; ++i)
        rfEvalRelease(context, parts[i].text);
    return result;
}

// string( x [, format] ): kinds 139 number, 140 date, 141 time, 180 string,
// 332 decimal.
[[gnu::noinline]] RFExprString* toText(const RFExprNode* node, Ctx context)
{
    if (node->kind == RFK_STRING_DATE || node->kind == RFK_STRING_TIME) {
        Formatted text;
        return dateTimeText(node, context, text.text) ? make(context, text) : nullptr;
    }
    auto* binary = static_cast<const RFExprBinary*>(node);
    RFExprString* format;
    if (!formatOf(binary, context, &format))
        return nullptr;
    const char16_t* formatText = format ? format->text : nullptr;
    RFExprString* result = nullptr;
    switch (node->kind) {
    case RFK_STRING: {
        long double value = rfExprEvalNumber(binary->left, context);
        if (format || !rfIsNullNumber(value))
            result = make(context, formatNumber(value, format ? formatText : u"[GENERAL]"));
        break;
    }
    case RFK_STRING_DECIMAL: {
        ShDecimal value;
        rfExprEvalDecimal(&value, binary->left, context);
        if (format || !rfEvalIsNullDecimal(value))
            result = make(context, formatDecimal(value, format ? formatText : u"[GENERAL]"));
        break;
    }
    default: {
        RFExprString* value = rfExprEvalString(binary->left, context);
        WCHAR program[kFormatRoom];
        if (!format) {
            result = value;  // handed on
            break;
        }
        if (!compiled(RFT_STRING, formatText, nullptr, program)) {
            result = value;  // a format that does not compile leaves the text unchanged
            break;
        }
        size_t room = std::max<size_t>(
            {value ? 2 * lengthOf(value) : 0, 200, std::char_traits<char16_t>::length(formatText)});
        std::u16string out(room + 1, u'\0');
        fmtFormatString(out.data(), static_cast<int>(room), program, value ? value->text : u"",
            value ? FMT_KIND_VALUE : FMT_KIND_NULL);
        result =
            rfEvalNewString(context, out.c_str(), std::char_traits<char16_t>::length(out.c_str()));
        rfEvalRelease(context, value);
        break;
    }
    }
    rfEvalRelease(context, format);
    return result;
}

RFExprString* stringCell(const RFValueCell* cell, bool withDefault, Ctx context)
{
    RFExprString* text = cell->expression ? rfExprEvalString(cell->expression, context) : nullptr;
    if (!text && withDefault && cell->textDefault)
        text = rfEvalNewString(
            context, cell->textDefault, std::char_traits<char16_t>::length(cell->textDefault));
    return text;
}

// The functions of one string and counts: fill, left, right, mid, replace,
// their byte forms, and the one-string functions.
RFExprString* stringFunction(const RFExprNode* node, Ctx context)
{
    const int16_t kind = node->kind;
    const bool bytes = kind >= RFK_FILLA && kind <= RFK_REPLACEA;
    RFExprString* first = rfExprEvalString(arg(node, 0), context);
    if (!first)
        return nullptr;
    std::u16string s(first->text);
    rfEvalRelease(context, first);

    // The numbers and strings after the first argument.
    int64_t a = 0, b = 0;
    bool hasB = false;
    std::u16string with;
    switch (kind) {
    case RFK_FILL:
    case RFK_LEFT:
    case RFK_RIGHT:
    case RFK_FILLA:
    case RFK_LEFTA:
    case RFK_RIGHTA:
        if (!count(arg(node, 1), context, &a))
            return nullptr;
        break;
    case RFK_MID:
    case RFK_MIDA:
        if (!count(arg(node, 1), context, &a))
            return nullptr;
        if (arg(node, 2)) {
            if (!count(arg(node, 2), context, &b))
                return nullptr;
            hasB = true;
        }
        break;
    case RFK_REPLACE:
    case RFK_REPLACEA: {
        if (!count(arg(node, 1), context, &a) || !count(arg(node, 2), context, &b))
            return nullptr;
        RFExprString* replacement = rfExprEvalString(arg(node, 3), context);
        if (!replacement)
            return nullptr;
        with = replacement->text;
        rfEvalRelease(context, replacement);
        break;
    }
    default:
        break;
    }

    if (bytes) {
        std::string sb, wb;
        if (!toBytes(s, &sb) || (kind == RFK_REPLACEA && !toBytes(with, &wb)))
            return make(context, u"");
        std::string out;
        switch (kind) {
        case RFK_FILLA:
            if (a < 0 || a > 2 * RF_MAX_STRING)
                return nullptr;
            out = filled(sb, a);
            break;
        case RFK_LEFTA:
            out = leftOf(sb, a);
            break;
        case RFK_RIGHTA:
            out = rightOf(sb, a);
            break;
        case RFK_MIDA:
            out = midOf(sb, a, true, hasB ? b : 2 * static_cast<int64_t>(s.size()));
            break;
        default:
            out = replaceIn(sb, a, b, wb);
            break;
        }
        std::u16string text = fromBytes(out);
        if (static_cast<int64_t>(text.size()) > RF_MAX_STRING)
            return nullptr;
        return make(context, text);
    }

    std::u16string out;
    switch (kind) {
    case RFK_FILL:
        if (a < 0 || a > RF_MAX_STRING)
            return nullptr;
        out = filled(s, a);
        break;
    case RFK_LEFT:
        out = leftOf(s, a);
        break;
    case RFK_RIGHT:
        out = rightOf(s, a);
        break;
    case RFK_MID:
        out = midOf(s, a, hasB, b);
        break;
    case RFK_REPLACE:
        if (std::min<int64_t>(a <= 1 ? 0 : a - 1, s.size()) + with.size() > RF_MAX_STRING)
            return nullptr;
        out = replaceIn(s, a, b, with);
        break;
    case RFK_LEFT_TRIM:
        out = s.substr(std::min(s.find_first_not_of(u' '), s.size()));
        break;
    case RFK_RIGHT_TRIM:
        out = s;
        out.resize(std::char_traits<char16_t>::length(osStrTrimRight(out.data())));
        break;
    case RFK_TRIM: {
        out = s.substr(std::min(s.find_first_not_of(u' '), s.size()));
        const char16_t* trimmed = osStrTrim(out.data());
        out = std::u16string(trimmed);
        break;
    }
    default:
        return nullptr;
    }
    if (static_cast<int64_t>(out.size()) > RF_MAX_STRING)
        return nullptr;
    return make(context, out);
}

template <typename S>
int64_t positionOf(const S& s, const S& t, int64_t start)
{
    int64_t index = start <= 1 ? 0 : start > 32767 ? 32766 : start - 1;
    if (s.empty() || t.empty() || index >= static_cast<int64_t>(s.size()))
        return 0;
    size_t found = s.find(t, static_cast<size_t>(index));
    return found == S::npos ? 0 : static_cast<int64_t>(found) + 1;
}

// upper, lower and wordcap: the case mapping of a copy of the operand.
RFExprString* caseMapped(const RFExprNode* node, Ctx context)
{
    return caseMappedCopy(node->kind, rfExprEvalString(arg(node, 0), context), context);
}

// The text the referenced column shows in the context row (the row offset
// applied); null outside the primary buffer.
RFExprString* lookupDisplay(const RFExprNode* operand, Ctx context)
{
    auto* reference = static_cast<const RFExprColumnRef*>(operand);
    const int32_t row = context->row + reference->rowOffset;
    std::u16string text;
    if (!context->report || !rfEvalRow(context, row) ||
        !rfLookupDisplay(context->report, row, reference->column, &text))
        return nullptr;
    return make(context, text);
}

// describe() calls that may be under way at once.  A computed field whose
// expression describes an evaluation of itself would otherwise call Describe
// without end; the call past the limit gives null.
constexpr int kMostNestedDescribes = 16;

// describe( s ): the report's answer to the Describe request s.
RFExprString* describe(const RFExprNode* operand, Ctx context)
{
    thread_local int nested = 0;
    RFReportRecord* report = context->report;
    if (!report || !report->object || nested >= kMostNestedDescribes)
        return nullptr;
    RFExprString* request = rfExprEvalString(operand, context);
    if (!request)
        return nullptr;
    ++nested;
    WCHAR* answer = rfPortOf(report).describe(report, request->text);
    --nested;
    rfEvalRelease(context, request);
    if (!answer)
        return nullptr;
    RFExprString* result =
        rfEvalNewString(context, answer, std::char_traits<char16_t>::length(answer));
    memFree(report->context, answer);
    return result;
}

}  // namespace

void rfEvalMapCase(int16_t kind, char16_t* text, size_t length)
{
    if (kind == RFK_UPPER) {
        CharUpperBuffW(text, static_cast<DWORD>(length));
    } else if (kind == RFK_LOWER) {
        CharLowerBuffW(text, static_cast<DWORD>(length));
    } else {
        bool wordStart = true;
        for (size_t i = 0; i < length; ++i) {
            char16_t& c = text[i];
            if (c == u' ') {
                wordStart = true;
                continue;
            }
            c = wordStart ? CharUpperW(static_cast<WCHAR>(c)) : CharLowerW(static_cast<WCHAR>(c));
            wordStart = false;
        }
    }
}

bool rfEvalDateTimeText(
    int16_t kind, const ShDateTime& value, const char16_t* format, char16_t* out)
{
    const bool time = kind == RFK_STRING_TIME;
    if (time ? rfEvalNoTime(value) : rfEvalNoDate(value))
        return false;
    const bool timeOfDay =
        !rfEvalNoTime(value) && (value.hour || value.minute || value.second || value.microseconds);
    const char16_t* fallback = time ? u"[time]" : timeOfDay ? u"[shortdate] [time]" : u"[GENERAL]";
    formatDateTimeInto(out, value, format ? format : fallback, fallback);
    return true;
}

RFExprString* rfExprEvalString(const RFExprNode* node, const RFEvalContext* context)
{
    if (!node || rfEvalStackLow())
        return nullptr;
    switch (node->kind) {
    case RFK_AGGR_RESULT:
    case RFK_AGGR_RESULT_CUMULATIVE:
    case RFK_AGGR_RESULT_CUMULATIVE_DECIMAL:
    case RFK_AGGR_RESULT_DECIMAL:
        return rfGroupingCalls().aggregateString(node, context);
    case RFK_CONST_STRING: {
        RFExprString* text = static_cast<const RFExprStringConst*>(node)->text;
        if (text)
            ++text->refs;
        return text;
    }
    case RFK_COLUMN_STRING: {
        RFColumnItem item(node, context);
        const char16_t* value = columnText(item);
        return value ? rfEvalNewString(context, value, std::char_traits<char16_t>::length(value))
                     : nullptr;
    }
    case RFK_CELL_STRING:
    case RFK_CELL_FORMAT:
    case RFK_CELL_POINTER:
        return stringCell(static_cast<const RFValueCell*>(node), true, context);
    case RFK_CELL_PICTURE:
        return stringCell(static_cast<const RFValueCell*>(node), false, context);
    case RFK_CHAR: {
        long double value =
            rfExprEvalNumber(static_cast<const RFExprUnary*>(node)->operand, context);
        if (rfIsNullNumber(value))
            return nullptr;
        char16_t c = static_cast<char16_t>(
            static_cast<int64_t>(std::trunc(std::clamp(value, -1e12L, 1e12L))));
        return rfEvalNewString(context, &c, c ? 1 : 0);
    }
    case RFK_CHARA: {
        long double value =
            rfExprEvalNumber(static_cast<const RFExprUnary*>(node)->operand, context);
        if (rfIsNullNumber(value))
            return nullptr;
        char byte = static_cast<char>(rfEvalTruncate32(value) & 0xFF);
        WCHAR c = 0;
        int n = byte ? MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &c, 1) : 0;
        return rfEvalNewString(context, &c, n == 1 ? 1 : 0);
    }
    case RFK_CONCAT:
        return concatenate(node, context);
    case RFK_SPACE: {
        int64_t n = 0;
        if (!count(static_cast<const RFExprUnary*>(node)->operand, context, &n))
            return nullptr;
        if (n > RF_MAX_STRING)
            return nullptr;
        return make(context, std::u16string(static_cast<size_t>(std::max<int64_t>(n, 0)), u' '));
    }
    case RFK_DAY_NAME: {
        ShDateTime value;
        rfExprEvalDateTime(&value, static_cast<const RFExprUnary*>(node)->operand, context);
        if (rfEvalNoDate(value))
            return nullptr;
        WCHAR name[128] = {};
        dtDayName(dtDayOfWeek(&value), name);
        return make(context, name);
    }
    case RFK_STRING:
    case RFK_STRING_DATE:
    case RFK_STRING_TIME:
    case RFK_STRING_STRING:
    case RFK_STRING_DECIMAL:
        return toText(node, context);
    case RFK_IF_STRING: {
        auto* branches = static_cast<const RFExprTernary*>(node);
        return rfExprEvalString(
            rfExprEvalBool(branches->first, context) ? branches->second : branches->third, context);
    }
    case RFK_BITMAP:
        return rfExprEvalString(static_cast<const RFExprUnary*>(node)->operand, context);
    case RFK_CASE_STRING: {
        auto* selection = static_cast<const RFExprCase*>(node);
        uint16_t index = rfExprCaseSelect(selection, context);
        return rfExprEvalString(
            index == RF_CASE_NO_MATCH ? selection->elseNode : selection->pairs[2 * index + 1],
            context);
    }
    case RFK_LOWER:
    case RFK_UPPER:
    case RFK_WORDCAP:
        return caseMapped(node, context);
    case RFK_FILL:
    case RFK_LEFT:
    case RFK_LEFT_TRIM:
    case RFK_MID:
    case RFK_REPLACE:
    case RFK_RIGHT:
    case RFK_RIGHT_TRIM:
    case RFK_TRIM:
    case RFK_FILLA:
    case RFK_LEFTA:
    case RFK_RIGHTA:
    case RFK_MIDA:
    case RFK_REPLACEA:
        return stringFunction(node, context);
    case RFK_ARG_REF_STRING:
        return rfEvalArgString(node, context);
    case RFK_GETTEXT: {
        // The in-place edit field's own text comes with the edit field.
        const char16_t* text = rfEvalEditText(context->report);
        return text ? rfEvalNewString(context, text, std::char_traits<char16_t>::length(text))
                    : nullptr;
    }
    case RFK_VALUE_REF_STRING: {
        RFNamedField field(node, context);
        return rfExprEvalString(field.expression(), context);
    }
    case RFK_LOOKUP_DISPLAY:
        return lookupDisplay(static_cast<const RFExprUnary*>(node)->operand, context);
    case RFK_DESCRIBE:
        return describe(static_cast<const RFExprUnary*>(node)->operand, context);
    case RFK_PROFILE_STRING:
        return rfEvalProfileString(node, context);
    default:
        return nullptr;
    }
}

long double rfEvalStringLength(const RFExprNode* node, const RFEvalContext* context)
{
    auto measure = [kind = node->kind](const char16_t* text) -> long double {
        if (!text)
            return RF_NULL_NUMBER;
        return kind == RFK_LEN ? static_cast<long double>(std::char_traits<char16_t>::length(text))
                               : text[0];
    };
    // A constant's text and a column's item are read in place, without a
    // copy or a reference (a column's text is a string result only with a
    // report).
    const RFExprNode* operand = static_cast<const RFExprUnary*>(node)->operand;
    if (operand && operand->kind == RFK_CONST_STRING) {
        const RFExprString* text = static_cast<const RFExprStringConst*>(operand)->text;
        return measure(text ? text->text : nullptr);
    }
    if (operand && operand->kind == RFK_COLUMN_STRING && context->report) {
        RFColumnItem item(operand, context);
        return measure(columnText(item));
    }
    RFExprString* text = rfExprEvalString(operand, context);
    long double value = measure(text ? text->text : nullptr);
    rfEvalRelease(context, text);
    return value;
}

long double rfEvalStringNumber(const RFExprNode* node, const RFEvalContext* context)
{
    const int16_t kind = node->kind;
    RFExprString* first = rfExprEvalString(arg(node, 0), context);
    if (!first)
        return RF_NULL_NUMBER;
    std::u16string s(first->text);
    rfEvalRelease(context, first);
    std::u16string t;
    if (kind == RFK_POS || kind == RFK_LAST_POS || kind == RFK_POSA) {
        RFExprString* second = rfExprEvalString(arg(node, 1), context);
        if (!second)
            return RF_NULL_NUMBER;
        t = second->text;
        rfEvalRelease(context, second);
    }
    std::string sb, tb;
    bool bytes = kind == RFK_LENA || kind == RFK_POSA || kind == RFK_ASCA;
    if (bytes && (!toBytes(s, &sb) || (kind == RFK_POSA && !toBytes(t, &tb))))
        return -1;
    switch (kind) {
    case RFK_LENA:
        return static_cast<long double>(sb.size());
    case RFK_ASCA:
        return sb.empty() ? 0 : static_cast<unsigned char>(sb[0]);
    case RFK_POS:
    case RFK_POSA: {
        int64_t start = 1;
        if (arg(node, 2) && !count(arg(node, 2), context, &start))
            return RF_NULL_NUMBER;
        return static_cast<long double>(
            kind == RFK_POS ? positionOf(s, t, start) : positionOf(sb, tb, start));
    }
    case RFK_LAST_POS: {
        int64_t limit = 32767;
        if (arg(node, 2) && !count(arg(node, 2), context, &limit))
            limit = 32767;
        limit = std::clamp<int64_t>(limit, 0, 32767);
        size_t cut = std::min<size_t>(static_cast<size_t>(limit), s.size());
        if (cut == 0 || t.empty() || t.size() > cut)
            return 0;
        size_t found = s.substr(0, cut).rfind(t);
        return found == std::u16string::npos ? 0 : static_cast<long double>(found + 1);
    }
    }
    return RF_NULL_NUMBER;
}
