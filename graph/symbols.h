#pragma once
// The symbols that mark the data points of line and scatter graphs: small
// bitmaps of this library's resources, loaded by name, cached per drawing
// context and drawn centred on a point in the symbol's colour.

#include <cstdint>

#include "graph/graph_string.h"
#include "graph/list_node.h"
#include "platform/gdi/gdi_owners.h"

class BGRDrawContext;

// Symbol codes: none, the built-in ones, a bitmap given by name, and (for a
// data point) the series' symbol.
inline constexpr int32_t kBgrNoSymbol = 0;
inline constexpr int32_t kBgrLastSymbol = 13;
inline constexpr int32_t kBgrNamedSymbol = 77;
inline constexpr int32_t kBgrSeriesSymbol = 88;

class BGRSymbolBitmap : public BGRListNode {
public:
    BGRSymbolBitmap(BGRPlace place, BGRListNode** head, HBITMAP bitmap, const WCHAR* name);
    vx::gdi::GdiObject<HBITMAP> bitmap;
    BITMAP info = {};
    BGRString name;
};

// The cached bitmap of the name, its count raised; else the bitmap resource
// loaded as a DIB section and linked at the head; null when it cannot be
// loaded.
BGRSymbolBitmap* bgrCacheSymbol(
    HINSTANCE instance, BGRListNode** list, const WCHAR* name, const BGRObject* parent);

// One reference to a cached symbol bitmap, released with the reference.
class BGRSymbolRef : public BGRObject {
public:
    BGRSymbolRef(BGRPlace place, HINSTANCE instance, BGRDrawContext* context, const WCHAR* name);
    BGRSymbolRef(const BGRSymbolRef&) = delete;
    ~BGRSymbolRef() override;
    BGRSymbolBitmap* bitmap = nullptr;
};

// Refers to the named bitmap instead, dropping the old one; -1 (the old one
// kept) when it cannot be loaded, else 0.
int32_t bgrSymbolRefSet(BGRSymbolRef* ref, BGRDrawContext* context, const WCHAR* name);
// The referenced bitmap's name, or null.
const WCHAR* bgrSymbolRefName(const BGRSymbolRef* ref);
// The bitmap name of code 0 to 13 in a shared buffer, or null.
const WCHAR* bgrSymbolName(int32_t code);
// 0 to 13 stay; above 13 the thirteen symbols repeat; negative gives 99.
int32_t bgrSymbolCode(int32_t value);
// Draws the symbol centred on (x, y), stretched to width x height, in the
// colour (-1: the reference DC's text colour); 0.
int32_t bgrDrawSymbol(const BGRSymbolBitmap* symbol, HDC reference, HDC target, int32_t x,
    int32_t y, int32_t width, int32_t height, int32_t colour);
