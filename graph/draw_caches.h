#pragma once
// The drawing objects a drawing context caches: one brush per (colour,
// pattern) and one pen per (colour, style word), shared by reference count
// by every colour that draws with them.

#include <cstdint>

#include "graph/list_node.h"
#include "graph/ptr_array.h"
#include "platform/gdi/gdi_owners.h"

class BGRDrawContext;

class BGRCachedBrush : public BGRListNode {
public:
    BGRCachedBrush(BGRPlace place, BGRListNode** head, uint32_t colour, int32_t pattern);
    uint32_t colour;
    int32_t pattern;
    vx::gdi::GdiObject<HBRUSH> handle;
};

class BGRCachedPen : public BGRListNode {
public:
    BGRCachedPen(BGRPlace place, BGRListNode** head, uint32_t colour, uint32_t style);
    uint32_t colour;
    uint32_t style;  // pen style word
    vx::gdi::GdiObject<HPEN> handle;
};

// The pen style word: the GDI pen style in the low byte, the width above.
inline constexpr uint32_t kBgrPenStyleMask = 0xFFu;
inline constexpr int kBgrPenWidthShift = 8;
inline constexpr int32_t kBgrPenNone = 5;
inline constexpr int32_t kBgrStyleUnknown = 99;

// The cached brush of the colour (low 24 bits) and pattern, its count
// raised; else a new one at the head of the context's brushes (solid for
// pattern 0, else the hatch of style pattern - 1).  Null when none can be
// made.
BGRCachedBrush* bgrCacheBrush(BGRDrawContext* context, uint32_t colour, int32_t pattern);
// The same for pens of a colour and style word.
BGRCachedPen* bgrCachePen(BGRDrawContext* context, uint32_t colour, uint32_t style);
// A two-slot array holding a brush and a pen (both counts raised with
// addReference).
BGRHandleArray* bgrCachePair(
    BGRDrawContext* context, BGRCachedBrush* brush, BGRCachedPen* pen, bool addReference);

// Pen styles and their names ("Solid", "Dash", "Dot", "Dash-Dot",
// "Dash-Dot-Dot", "(None)").
int32_t bgrPenStyleCode(int32_t value);
// The style's name, or null for a style outside 0 to 5 or a missing string.
const WCHAR* bgrPenStyleName(int32_t style);
// The style whose name equals the text, or 99.
int32_t bgrPenStyleFromName(const WCHAR* text);
// The pen style (low byte) and width of a style word; 0.
int32_t bgrSplitPenStyle(uint32_t style, int32_t* penStyle, int32_t* width);
