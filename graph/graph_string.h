#pragma once
// The graph engine's wide string: exact-size UTF-16 text in the string's
// memory context, or no text at all for a string never given one.

#include <cstdint>

#include "graph/graph_object.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

class BGRString : public BGRObject {
public:
    explicit BGRString(BGRPlace place) : BGRObject(place) { }
    BGRString(BGRPlace place, const WCHAR* text);
    BGRString(BGRPlace place, const BGRString& other);
    BGRString(const BGRString&) = delete;
    ~BGRString() override;

    const WCHAR* text = nullptr;  // zero-terminated, or null
    int32_t length = 0;           // units before the terminator
    WCHAR* second = nullptr;      // a second buffer the string owns
};

// Construction: bgrStrInit is the plain constructor; the others as their
// names say (a null text leaves the string empty).
void bgrStrInit(BGRString* string);
void bgrStrInitCopy(BGRString* string, const WCHAR* text);
void bgrStrInitFrom(BGRString* string, const BGRString* other);

// Appends the other's text (nothing when it has none or is empty).
void bgrStrAppend(BGRString* string, const BGRString* other);
// Appends zero-terminated text; nothing for null.
void bgrStrAppendText(BGRString* string, const WCHAR* text);
// Replaces the text by a copy of the other's; nothing for the same object.
void bgrStrAssign(BGRString* string, const BGRString* other);
// Replaces the text by a copy of `text`, keeping the second buffer; nothing
// when `text` is the string's own text.
void bgrStrAssignText(BGRString* string, const WCHAR* text);
// Frees both buffers, then copies `text`; nothing when `text` is one of the
// string's own buffers.
void bgrStrSetText(BGRString* string, const WCHAR* text);
// The text; a string without one first gets an empty, zero-filled buffer.
const WCHAR* bgrStrGetText(BGRString* string);
// A new string in the string's place holding its text followed by the other's;
// null when memory runs out.
BGRString* bgrStrConcat(const BGRString* string, const BGRString* other);

// Loads string resource `id` (at most 511 characters) as the text, or
// appends it; the number of characters loaded (0 when it is missing).
int bgrStrLoadResource(BGRString* string, HINSTANCE instance, UINT id);
int bgrStrAppendResource(BGRString* string, HINSTANCE instance, UINT id);
// Sets the text of the item at row and column of the report in the window
// (at most 511 characters); the item request's result (-5 without report).
int32_t bgrStrSetItemText(BGRString* string, HWND window, int32_t row, int32_t column);

// Comparisons by code units; an absent text is less than any present one.
int bgrStrEqual(const BGRString* a, const BGRString* b);
int bgrStrEqual(const BGRString* a, const WCHAR* b);
int bgrStrEqual(const WCHAR* a, const BGRString* b);
int bgrStrLess(const BGRString* a, const BGRString* b);
int bgrStrLess(const BGRString* a, const WCHAR* b);
int bgrStrLess(const WCHAR* a, const BGRString* b);
int bgrStrGreater(const BGRString* a, const BGRString* b);
int bgrStrGreater(const BGRString* a, const WCHAR* b);
int bgrStrGreater(const WCHAR* a, const BGRString* b);
