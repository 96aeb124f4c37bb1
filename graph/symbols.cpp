/*
 * Loads symbol bitmaps by resource name, shares them through a counted list on the drawing context
 * and draws them on a target DC. bgrCacheSymbol turns a name into a list node, and a BGRSymbolRef
 * holds one count on that node until it is set to another name or destroyed. bgrDrawSymbol works
 * from the size and depth stored in the node: one-bit bitmaps go through two raster passes, deeper
 * ones are copied out as a DIB so that a colour table entry can be replaced.
 */
#include "graph/symbols.h"

#include <vector>

#include "graph/draw_context.h"
#include "graph/fill_selection.h"
#include "graph/graph_color.h"
#include "graph/graph_module.h"
#include "platform/resources/load_string.h"

namespace {

constexpr UINT kSymbolNames = 2500;
constexpr int kSymbolNameUnits = 30;
constexpr int32_t kAskReference = -1;
constexpr int kMostColours = 256;
constexpr WORD kMostTableBits = 8;

// Overwritten by the next bgrSymbolName call that loads a string, so a caller that keeps a name
// has to copy it.
WCHAR g_symbolName[kSymbolNameUnits + 1];

int32_t stretch(const BGRSymbolBitmap* s, HDC target, int32_t left, int32_t top, int32_t width,
    int32_t height, DWORD rop)
{
    vx::gdi::MemoryDc source(CreateCompatibleDC(target));
    if (!source)
        return -1;
    vx::gdi::Selection held(source, s->bitmap.get());
    StretchBlt(
        target, left, top, width, height, source, 0, 0, s->info.bmWidth, s->info.bmHeight, rop);
    return 0;
}

void pass(const BGRSymbolBitmap* s, HDC target, int32_t left, int32_t top, int32_t width,
    int32_t height, COLORREF text, COLORREF back, DWORD rop)
{
    const COLORREF oldText = SetTextColor(target, text);
    const COLORREF oldBack = SetBkColor(target, back);
    stretch(s, target, left, top, width, height, rop);
    SetTextColor(target, oldText);
    SetBkColor(target, oldBack);
}

}  // namespace

BGRSymbolBitmap::BGRSymbolBitmap(
    BGRPlace place, BGRListNode** head, HBITMAP handle, const WCHAR* name)
    : BGRListNode(place, head, false), bitmap(handle), name(place, name)
{
    GetObjectW(handle, sizeof info, &info);
}

// The cast in the walk requires that the list hold nothing but BGRSymbolBitmap nodes.
BGRSymbolBitmap* bgrCacheSymbol(
    HINSTANCE instance, BGRListNode** list, const WCHAR* name, const BGRObject* parent)
{
    if (!name)
        return nullptr;
    for (BGRListNode* n = *list; n; n = n->next) {
        auto* symbol = static_cast<BGRSymbolBitmap*>(n);
        if (bgrStrEqual(&symbol->name, name)) {
            bgrNodeAddRef(symbol);
            return symbol;
        }
    }
    // Zero sizes without LR_DEFAULTSIZE load the bitmap at its resource's own size.
    vx::gdi::GdiObject<HBITMAP> handle(
        static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!handle)
        return nullptr;
    auto* symbol = bgrNew<BGRSymbolBitmap>(parent, list, handle.get(), name);
    // The new node owns the bitmap from here; when no node was made, the local owner still deletes
    // it.
    if (symbol)
        handle.release();
    return symbol;
}

BGRSymbolRef::BGRSymbolRef(
    BGRPlace place, HINSTANCE instance, BGRDrawContext* context, const WCHAR* name)
    : BGRObject(place)
{
    if (context)
        bitmap = bgrCacheSymbol(instance, &context->symbols, name, context);
}

BGRSymbolRef::~BGRSymbolRef()
{
    if (bitmap)
        bgrNodeRelease(bitmap);
}

int32_t bgrSymbolRefSet(BGRSymbolRef* ref, BGRDrawContext* context, const WCHAR* name)
{
    // The new count is taken before the old one is dropped, so setting the name already held
    // cannot release the shared node in between.
    BGRSymbolBitmap* next =
        context ? bgrCacheSymbol(bgrGraphInstance(), &context->symbols, name, context) : nullptr;
    if (!next)
        return -1;
    if (ref->bitmap)
        bgrNodeRelease(ref->bitmap);
    ref->bitmap = next;
    return 0;
}

const WCHAR* bgrSymbolRefName(const BGRSymbolRef* ref)
{
    return ref && ref->bitmap ? ref->bitmap->name.text : nullptr;
}

const WCHAR* bgrSymbolName(int32_t code)
{
    if (code < kBgrNoSymbol || code > kBgrLastSymbol)
        return nullptr;
    const int n = LoadStringW(bgrGraphInstance(), kSymbolNames + static_cast<UINT>(code),
        g_symbolName, kSymbolNameUnits + 1);
    return n > 0 ? g_symbolName : nullptr;
}

int32_t bgrSymbolCode(int32_t value)
{
    if (value < 0)
        return kBgrStyleUnknown;
    if (value <= kBgrLastSymbol)
        return value;
    // Shifting by one keeps 0 out of the cycle: 14 gives 1, 26 gives 13, 27 gives 1. Codes 77 and
    // 88 would wrap too, to 12 and 10, so they must be handled before this call.
    return (value - 1) % kBgrLastSymbol + 1;
}

int32_t bgrDrawSymbol(const BGRSymbolBitmap* symbol, HDC reference, HDC target, int32_t x,
    int32_t y, int32_t width, int32_t height, int32_t colour)
{
    const COLORREF ink = colour == kAskReference ? GetTextColor(reference)
                                                 : static_cast<COLORREF>(colour) & kBgrRgbMask;
    const int32_t left = x - width / 2;
    const int32_t top = y - height / 2;
    const BITMAP& b = symbol->info;
    if (b.bmPlanes == 1 && b.bmBitsPixel == 1) {
        // ANDing with white keeps the target and with black clears it; ORing then adds the ink,
        // and black changes nothing. A monochrome reference gets the first pass alone.
        pass(symbol, target, left, top, width, height, kBgrBlack, kBgrWhite, SRCAND);
        if (!bgrIsMonochrome(reference))
            pass(symbol, target, left, top, width, height, ink, kBgrBlack, SRCPAINT);
        return 0;
    }
    const int colours = b.bmBitsPixel <= kMostTableBits ? 1 << b.bmBitsPixel : 0;
    // Room for a full 256-entry table, because GetDIBits writes the colour table behind the
    // header.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * kMostColours);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = b.bmWidth;
    bi->bmiHeader.biHeight = b.bmHeight;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = b.bmBitsPixel;
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biSizeImage = static_cast<DWORD>(b.bmWidthBytes) * static_cast<DWORD>(b.bmHeight);
    // The bitmap's own colour table, of the length it has.
    DIBSECTION section = {};
    // GetObjectW returns the full DIBSECTION size only for a DIB section; otherwise biClrUsed
    // stays 0, which means the full table for the depth.
    if (colours > 0 && GetObjectW(symbol->bitmap.get(), sizeof section, &section) == sizeof section)
        bi->bmiHeader.biClrUsed = section.dsBmih.biClrUsed;
    std::vector<BYTE> bits(bi->bmiHeader.biSizeImage);
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    if (!GetDIBits(screen, symbol->bitmap.get(), 0, static_cast<UINT>(b.bmHeight), bits.data(), bi,
            DIB_RGB_COLORS))
        return 0;
    // Pixels of index 0 take the symbol's colour and the other entries keep theirs. Above 8 bits
    // there is no table, so the bitmap's own colours are drawn.
    if (colours > 0) {
        bi->bmiColors[0].rgbRed = GetRValue(ink);
        bi->bmiColors[0].rgbGreen = GetGValue(ink);
        bi->bmiColors[0].rgbBlue = GetBValue(ink);
    }
    StretchDIBits(target, left, top, width, height, 0, 0, b.bmWidth, b.bmHeight, bits.data(), bi,
        DIB_RGB_COLORS, SRCCOPY);
    return 0;
}
