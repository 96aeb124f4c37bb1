// Icons and cursors: an AND mask and a colour (XOR) image drawn with
// DrawIconEx as the platform does: the mask ANDed, then the image XORed.

#include "platform/gdi/icon.h"

#include "platform/base/error_codes.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"

namespace vx::gdi {

// The size is read before the surfaces are moved into the icon. With no colour image the mask
// holds the AND and XOR halves stacked, so its height is halved: a 32 by 64 mask makes a 32 by 32
// icon.
HICON newIcon(CairoSurface mask, CairoSurface color, bool isIcon, DWORD xHotspot, DWORD yHotspot)
{
    auto icon = std::make_unique<Icon>();
    icon->isIcon = isIcon;
    icon->width = cairo_image_surface_get_width(mask);
    icon->height =
        color ? cairo_image_surface_get_height(color) : cairo_image_surface_get_height(mask) / 2;
    icon->mask = std::move(mask);
    icon->color = std::move(color);
    // For an icon the hotspot passed in is ignored and the centre is used, (16, 16) for 32 by 32;
    // a cursor keeps the caller's values.
    icon->xHotspot = isIcon ? static_cast<DWORD>(icon->width / 2) : xHotspot;
    icon->yHotspot = isIcon ? static_cast<DWORD>(icon->height / 2) : yHotspot;
    return reinterpret_cast<HICON>(addObject(std::move(icon)));
}

}  // namespace vx::gdi

using namespace vx::gdi;

HICON CreateIconIndirect(ICONINFO* info)
{
    Bitmap* mask = info ? findBitmap(info->hbmMask) : nullptr;
    Bitmap* color = info ? findBitmap(info->hbmColor) : nullptr;
    // A colour handle that is set but names no bitmap is refused, not treated as absent. A mask on
    // its own needs two rows at least, since newIcon splits its height into two halves.
    if (!mask || (info->hbmColor && !color) || (!color && mask->height < 2)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return newIcon(copyOfBitmap(*mask), color ? copyOfBitmap(*color) : CairoSurface(),
        info->fIcon != 0, info->xHotspot, info->yHotspot);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    Icon* i = findIcon(icon);
    if (!i || !info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    info->fIcon = i->isIcon ? TRUE : FALSE;
    info->xHotspot = i->xHotspot;
    info->yHotspot = i->yHotspot;
    // The caller receives bitmaps of its own and has to delete them. Without a colour image
    // hbmColor is null and the mask comes back at double height.
    info->hbmMask = bitmapOfSurface(i->mask, 1);
    info->hbmColor = i->color ? bitmapOfSurface(i->color, 32) : nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    // The lookup also checks the object kind, so the handle of a pen or brush is refused here
    // instead of being destroyed.
    if (!findIcon(icon)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    destroyObject(icon);
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags)
{
    DeviceContext* d = findDc(dc);
    Icon* i = findIcon(icon);
    if (!d || !i) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if ((flags & DI_NORMAL) == 0)
        flags |= DI_NORMAL;
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : i->width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : i->height;
    // Both corners are mapped, not the size, so the extents of the mapping mode scale the icon; a
    // reversed axis gives a negative width or height.
    POINT a = toDevice(d->state, {x, y});
    POINT b = toDevice(d->state, {x + width, y + height});
    const COLORREF black = 0, white = 0xFFFFFF;
    BlitSource mask;
    mask.surface = i->mask;
    mask.width = i->width;
    mask.height = i->height;
    mask.mono = true;
    // With both parts asked for, the AND blackens the destination where the mask is black and
    // keeps it where the mask is white. The XOR then puts the image on the blackened pixels, while
    // black image pixels leave the kept ones unchanged. A part drawn alone is simply copied.
    BOOL ok = TRUE;
    if (flags & DI_MASK)
        ok = blit(*d, a.x, a.y, b.x - a.x, b.y - a.y, mask, (flags & DI_IMAGE) ? SRCAND : SRCCOPY,
            &black, &white);
    if (ok && (flags & DI_IMAGE)) {
        BlitSource image = mask;
        if (i->color) {
            image.surface = i->color;
            image.mono = false;
        } else {
            image.y = i->height;  // the XOR half under the AND half
        }
        ok = blit(*d, a.x, a.y, b.x - a.x, b.y - a.y, image,
            (flags & DI_MASK) ? SRCINVERT : SRCCOPY, &black, &white);
    }
    return ok;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
