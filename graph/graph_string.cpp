/*
 * Implements the graph engine's counted string, whose blocks come from the string's own memory
 * context. Changing the text builds a new exact-size block, copies into it and only then frees the
 * old one, so the source may overlap the text being replaced. When no block comes, an append
 * leaves the string as it was, while assigning or setting leaves it without text. Setting also
 * drops the second block; assigning and appending keep it. Comparisons go by code unit, without
 * regard to locale.
 */
#include "graph/graph_string.h"

#include <cstring>

#include "engine/api/handle_functions.h"
#include "platform/resources/load_string.h"

namespace {

// The resource and item-text requests' buffer.
constexpr int kRequestUnits = 512;

// The text must not be null; callers test for that first.
int32_t unitsOf(const WCHAR* text)
{
    int32_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Resetting both fields keeps text and length in step and makes a repeated call harmless.
void freeText(BGRString* s)
{
    if (s->text)
        memFree(s->context(), const_cast<WCHAR*>(s->text));
    s->text = nullptr;
    s->length = 0;
}

void freeSecond(BGRString* s)
{
    if (s->second)
        memFree(s->context(), s->second);
    s->second = nullptr;
}

// Appends `count` units; leaves the string as it was when no block comes.
void appendUnits(BGRString* s, const WCHAR* text, int32_t count)
{
    if (count <= 0)
        return;
    const size_t units = static_cast<size_t>(s->length) + static_cast<size_t>(count);
    // One extra unit is requested, and since the block arrives zeroed it serves as the terminator:
    // "ab" plus "cde" asks for 5 units and one more.
    auto* block =
        static_cast<WCHAR*>(bgrAllocIn(s->place(), units * sizeof(WCHAR) + sizeof(WCHAR)));
    if (!block)
        return;
    if (s->text)
        std::memcpy(block, s->text, static_cast<size_t>(s->length) * sizeof(WCHAR));
    std::memcpy(block + s->length, text, static_cast<size_t>(count) * sizeof(WCHAR));
    // Computed before freeText, which sets the length to 0. The old text is released only after
    // both copies, so a string can be appended to itself.
    const int32_t length = s->length + count;
    freeText(s);
    s->text = block;
    s->length = length;
}

// An exact-size copy of the text in the string's place, or null.
WCHAR* copyOf(const BGRString* s, const WCHAR* text)
{
    const int32_t n = unitsOf(text);
    auto* block = static_cast<WCHAR*>(
        bgrAllocIn(s->place(), static_cast<size_t>(n) * sizeof(WCHAR) + sizeof(WCHAR)));
    if (!block)
        return nullptr;
    for (int32_t i = 0; i < n; ++i)
        block[i] = text[i];
    return block;
}

// Null sorts before any text, even an empty one. When one text is a prefix of the other, its
// terminator decides: "ab" against "abc" gives 0 minus 'c', which is negative.
int compareTexts(const WCHAR* a, const WCHAR* b)
{
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

}  // namespace

BGRString::BGRString(BGRPlace place, const WCHAR* text) : BGRObject(place)
{
    bgrStrAppendText(this, text);
}

// Only the text is copied; the new string starts without a second block.
BGRString::BGRString(BGRPlace place, const BGRString& other) : BGRObject(place)
{
    bgrStrInitFrom(this, &other);
}

BGRString::~BGRString()
{
    freeText(this);
    freeSecond(this);
}

// Clears the fields without freeing anything, so it is meant for a string that holds no blocks;
// otherwise they can no longer be reached through it.
void bgrStrInit(BGRString* string)
{
    string->text = nullptr;
    string->length = 0;
    string->second = nullptr;
}

void bgrStrInitCopy(BGRString* string, const WCHAR* text)
{
    bgrStrInit(string);
    bgrStrSetText(string, text);
}

// Given itself as the source, the string ends up empty, since the fields are cleared before the
// test.
void bgrStrInitFrom(BGRString* string, const BGRString* other)
{
    bgrStrInit(string);
    if (other != string)
        bgrStrAppend(string, other);
}

void bgrStrAppend(BGRString* string, const BGRString* other)
{
    if (other && other->text && other->length > 0)
        appendUnits(string, other->text, other->length);
}

void bgrStrAppendText(BGRString* string, const WCHAR* text)
{
    if (text)
        appendUnits(string, text, unitsOf(text));
}

// Keeps the second block, unlike bgrStrSetText. A null or empty source leaves no text.
void bgrStrAssign(BGRString* string, const BGRString* other)
{
    if (other == string)
        return;
    freeText(string);
    bgrStrAppend(string, other);
}

void bgrStrAssignText(BGRString* string, const WCHAR* text)
{
    if (text && text == string->text)
        return;
    // Copied before the old text goes, so the source may point into the middle of it.
    WCHAR* copy = text ? copyOf(string, text) : nullptr;
    freeText(string);
    if (copy) {
        string->text = copy;
        string->length = unitsOf(copy);
    }
}

void bgrStrSetText(BGRString* string, const WCHAR* text)
{
    // Passing the start of either of the string's own blocks changes nothing: the text stays, and
    // so does the second block. A null text clears both.
    if (text && (text == string->text || text == string->second))
        return;
    // The copy is made first: the text may lie inside the string's own.
    WCHAR* copy = text ? copyOf(string, text) : nullptr;
    freeText(string);
    freeSecond(string);
    if (copy) {
        string->text = copy;
        string->length = unitsOf(copy);
    }
}

// A string without text gets a zeroed block on first request, so the caller receives an empty text
// and sees null only when the allocation fails. From then on the string no longer counts as null
// in comparisons.
const WCHAR* bgrStrGetText(BGRString* string)
{
    if (!string->text) {
        string->text = static_cast<WCHAR*>(
            bgrAllocIn(string->place(), (static_cast<size_t>(string->length) + 1) * sizeof(WCHAR)));
    }
    return string->text;
}

// The result is a separate object in the first string's context and sub-pool, to be released with
// delete. If the append gets no block, it holds the first text alone.
BGRString* bgrStrConcat(const BGRString* string, const BGRString* other)
{
    BGRString* result = bgrNew<BGRString>(string, *string);
    if (result)
        bgrStrAppend(result, other);
    return result;
}

int bgrStrLoadResource(BGRString* string, HINSTANCE instance, UINT id)
{
    WCHAR buffer[kRequestUnits] = {};
    const int n = LoadStringW(instance, id, buffer, kRequestUnits);
    // A missing resource sets an empty text rather than a null one, and the previous text is lost
    // either way.
    bgrStrSetText(string, n > 0 ? buffer : u"");
    return n > 0 ? n : 0;
}

// Leaves the string unchanged when the resource is missing.
int bgrStrAppendResource(BGRString* string, HINSTANCE instance, UINT id)
{
    WCHAR buffer[kRequestUnits] = {};
    const int n = LoadStringW(instance, id, buffer, kRequestUnits);
    if (n > 0)
        bgrStrAppendText(string, buffer);
    return n > 0 ? n : 0;
}

int32_t bgrStrSetItemText(BGRString* string, HWND window, int32_t row, int32_t column)
{
    // The request fills at most the buffer less its terminator.
    WCHAR buffer[kRequestUnits] = {};
    const int32_t result = rfHwndGetItemText(window, row, column, buffer, kRequestUnits, 0, 0);
    buffer[kRequestUnits - 1] = 0;
    // Set whatever the request returned; the buffer starts zeroed, so a request that writes
    // nothing gives an empty text.
    bgrStrSetText(string, buffer);
    return result;
}

int bgrStrEqual(const BGRString* a, const BGRString* b) { return bgrStrEqual(a->text, b); }
int bgrStrEqual(const BGRString* a, const WCHAR* b) { return bgrStrEqual(b, a); }
// Null equals only null, so a string without text differs from "".
int bgrStrEqual(const WCHAR* a, const BGRString* b)
{
    if (!a || !b->text)
        return !a && !b->text ? 1 : 0;
    return compareTexts(a, b->text) == 0 ? 1 : 0;
}

int bgrStrLess(const BGRString* a, const BGRString* b)
{
    return compareTexts(a->text, b->text) < 0 ? 1 : 0;
}
int bgrStrLess(const BGRString* a, const WCHAR* b) { return compareTexts(a->text, b) < 0 ? 1 : 0; }
int bgrStrLess(const WCHAR* a, const BGRString* b) { return compareTexts(a, b->text) < 0 ? 1 : 0; }

int bgrStrGreater(const BGRString* a, const BGRString* b)
{
    return compareTexts(a->text, b->text) > 0 ? 1 : 0;
}
int bgrStrGreater(const BGRString* a, const WCHAR* b)
{
    return compareTexts(a->text, b) > 0 ? 1 : 0;
}
int bgrStrGreater(const WCHAR* a, const BGRString* b)
{
    return compareTexts(a, b->text) > 0 ? 1 : 0;
}
