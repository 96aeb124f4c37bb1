// Logical palettes.  The display has true colour: a palette only resolves
// PALETTEINDEX colours and DIB_PAL_COLORS tables of the DC it is selected into.

#include <algorithm>
#include <utility>

#include "platform/base/error_codes.h"
#include "platform/gdi/device_context.h"

using namespace vx::gdi;

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    // Version 0x300 is the one accepted layout, and an empty palette is refused, so palettes made
    // here have at least one entry.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_unique<Palette>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return handleOf<HPALETTE>(addObject(std::move(p)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    DeviceContext* d = findDc(dc);
    if (!d || !findPalette(palette)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HPALETTE old = d->state.palette;
    d->state.palette = palette;
    // The new handle is noted before the old one is released, so reselecting the current palette
    // never passes through a state where it counts as unselected.
    noteSelected(palette);
    noteDeselected(old);
    return old;
}

// No system colours are remapped; the result is the entry count of the selected palette, or 0
// without one.
UINT RealizePalette(HDC dc)
{
    DeviceContext* d = findDc(dc);
    if (!d)
        return GDI_ERROR;
    Palette* p = findPalette(d->state.palette);
    return p ? static_cast<UINT>(p->entries.size()) : 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    Palette* p = findPalette(palette);
    if (!p)
        return 0;
    UINT size = static_cast<UINT>(p->entries.size());
    // A null buffer asks for the size alone; start and count are then ignored.
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // The check above keeps size - start from wrapping. With 16 entries, start 10 and count 20, 6
    // entries are copied.
    UINT n = std::min(count, size - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    Palette* p = findPalette(palette);
    if (!p || p->entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        int dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color),
            db = e.peBlue - GetBValue(color);
        int dist = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie. The largest possible distance, 3
        // * 255 * 255 = 195075, fits easily in an int.
        if (dist < bestDistance) {
            bestDistance = dist;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}
