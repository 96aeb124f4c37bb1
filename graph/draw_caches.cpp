/*
 * Finds or makes the brushes and pens of a drawing context and turns pen styles into names and
 * back. A lookup walks the context's list for an equal colour and pattern or style word; a hit
 * gains a reference, a miss makes a node whose constructor creates the GDI handle. The names are
 * loaded from string resources into one static buffer.
 */
#include "graph/draw_caches.h"

#include <string_view>

#include "graph/draw_context.h"
#include "graph/graph_color.h"
#include "graph/graph_module.h"
#include "platform/resources/load_string.h"

namespace {

constexpr UINT kPenStyleNames = 5700;
constexpr int32_t kLastPenStyle = 5;
constexpr int kPenNameUnits = 26;

// Each successful load overwrites this buffer, so a caller that keeps a name past the next
// bgrPenStyleName call has to copy it.
WCHAR g_penName[kPenNameUnits + 1];

}  // namespace

BGRCachedBrush::BGRCachedBrush(BGRPlace place, BGRListNode** head, uint32_t colour, int32_t pattern)
    : BGRListNode(place, head, false), colour(colour), pattern(pattern),
      handle(
          pattern == kBgrSolid ? CreateSolidBrush(colour) : CreateHatchBrush(pattern - 1, colour))
{
}

// A style word of 0x0302 gives pen style 2 and width 3. The cast to int16_t keeps bits 8 to 23, so
// the word's top byte does not reach the pen.
BGRCachedPen::BGRCachedPen(BGRPlace place, BGRListNode** head, uint32_t colour, uint32_t style)
    : BGRListNode(place, head, false), colour(colour), style(style),
      handle(CreatePen(static_cast<int>(style & kBgrPenStyleMask),
          static_cast<int16_t>(style >> kBgrPenWidthShift), colour))
{
}

BGRCachedBrush* bgrCacheBrush(BGRDrawContext* context, uint32_t colour, int32_t pattern)
{
    // Masked before the search, so colours that differ only in the high byte share one brush.
    colour &= kBgrRgbMask;
    for (BGRListNode* n = context->brushes; n; n = n->next) {
        auto* brush = static_cast<BGRCachedBrush*>(n);
        if (brush->colour == colour && brush->pattern == pattern) {
            bgrNodeAddRef(brush);
            return brush;
        }
    }
    return bgrNew<BGRCachedBrush>(context, &context->brushes, colour, pattern);
}

BGRCachedPen* bgrCachePen(BGRDrawContext* context, uint32_t colour, uint32_t style)
{
    colour &= kBgrRgbMask;
    for (BGRListNode* n = context->pens; n; n = n->next) {
        auto* pen = static_cast<BGRCachedPen*>(n);
        // The whole style word is compared, so pens of equal style but different width are
        // separate entries.
        if (pen->colour == colour && pen->style == style) {
            bgrNodeAddRef(pen);
            return pen;
        }
    }
    return bgrNew<BGRCachedPen>(context, &context->pens, colour, style);
}

BGRHandleArray* bgrCachePair(
    BGRDrawContext* context, BGRCachedBrush* brush, BGRCachedPen* pen, bool addReference)
{
    auto* pair = bgrNew<BGRHandleArray>(context, kBgrPairStep);
    if (!pair)
        return nullptr;
    bgrPtrArraySet(pair, 1, brush);
    bgrPtrArraySet(pair, 2, pen);
    // Without the flag the counts stay as they are, although the array now holds both pointers.
    if (addReference) {
        if (brush)
            bgrNodeAddRef(brush);
        if (pen)
            bgrNodeAddRef(pen);
    }
    return pair;
}

int32_t bgrPenStyleCode(int32_t value)
{
    return value >= 0 && value <= kLastPenStyle ? value : kBgrStyleUnknown;
}

const WCHAR* bgrPenStyleName(int32_t style)
{
    if (style < 0 || style > kLastPenStyle)
        return nullptr;
    const int n = LoadStringW(bgrStyleInstance(), kPenStyleNames + static_cast<UINT>(style),
        g_penName, kPenNameUnits + 1);
    return n > 0 ? g_penName : nullptr;
}

int32_t bgrPenStyleFromName(const WCHAR* text)
{
    if (!text)
        return kBgrStyleUnknown;
    for (int32_t style = 0; style <= kLastPenStyle; ++style) {
        const WCHAR* name = bgrPenStyleName(style);
        // A missing string ends the search: later styles are not tried and the result is 99.
        if (!name)
            break;
        if (std::u16string_view(name) == std::u16string_view(text))
            return style;
    }
    return kBgrStyleUnknown;
}

int32_t bgrSplitPenStyle(uint32_t style, int32_t* penStyle, int32_t* width)
{
    if (penStyle)
        *penStyle = static_cast<int32_t>(style & kBgrPenStyleMask);
    if (width)
        *width = static_cast<int16_t>(style >> kBgrPenWidthShift);
    return 0;
}
