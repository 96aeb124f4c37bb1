/*
 * Draws a bitmap with one colour left out, by way of two opposite one-bit masks. One mask blackens
 * the target where the bitmap is opaque, the other blackens the bitmap where it is transparent,
 * and or-ing the two gives the picture. The caller's bitmap is changed on the way and restored
 * from a copy at the end.
 */
#include "engine/pictures/transparent_bitmap.h"

#include "platform/gdi/gdi_owners.h"

using vx::gdi::GdiObject;
using vx::gdi::MemoryDc;
using vx::gdi::Selection;

void osDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent)
{
    // Keeps the low 16 bits with their sign, so 65535 counts as -1.
    x = static_cast<int16_t>(x);
    y = static_cast<int16_t>(y);
    BITMAP bm{};
    if (!dc || !GetObjectW(bitmap, sizeof bm, &bm))
        return;
    MemoryDc source(CreateCompatibleDC(dc));
    MemoryDc save(CreateCompatibleDC(dc));
    MemoryDc back(CreateCompatibleDC(dc));
    MemoryDc object(CreateCompatibleDC(dc));
    MemoryDc work(CreateCompatibleDC(dc));
    Selection selected(source, bitmap);
    POINT size{bm.bmWidth, bm.bmHeight};
    DPtoLP(source, &size, 1);
    SetMapMode(source, GetMapMode(dc));

    GdiObject<HBITMAP> backMask(CreateBitmap(size.x, size.y, 1, 1, nullptr));
    GdiObject<HBITMAP> objectMask(CreateBitmap(size.x, size.y, 1, 1, nullptr));
    GdiObject<HBITMAP> workBitmap(CreateCompatibleBitmap(dc, size.x, size.y));
    GdiObject<HBITMAP> saveBitmap(CreateCompatibleBitmap(dc, size.x, size.y));
    Selection s1(back, backMask), s2(object, objectMask), s3(work, workBitmap),
        s4(save, saveBitmap);
    SetMapMode(work, GetMapMode(dc));

    // Keep the bitmap: the steps below change its pixels.
    BitBlt(save, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
    // The object mask is white where the bitmap has the transparent colour.
    const COLORREF oldBack = SetBkColor(source, transparent);
    BitBlt(object, 0, 0, size.x, size.y, source, 0, 0, SRCCOPY);
    SetBkColor(source, oldBack);
    BitBlt(back, 0, 0, size.x, size.y, object, 0, 0, NOTSRCCOPY);

    // A one-bit mask copied to a colour bitmap takes the text colour for 0 and the background
    // colour for 1. Black and white make the masks below clear or keep whole pixels.
    SetTextColor(work, RGB(0, 0, 0));
    SetBkColor(work, RGB(255, 255, 255));
    SetTextColor(source, RGB(0, 0, 0));
    SetBkColor(source, RGB(255, 255, 255));
    BitBlt(work, 0, 0, size.x, size.y, dc, x, y, SRCCOPY);
    // At an opaque pixel the object mask is black and work becomes 0, while the back mask is white
    // and source keeps its colour; the or gives that colour. At a transparent pixel it is the
    // other way round and the target's colour remains.
    BitBlt(work, 0, 0, size.x, size.y, object, 0, 0, SRCAND);
    BitBlt(source, 0, 0, size.x, size.y, back, 0, 0, SRCAND);
    BitBlt(work, 0, 0, size.x, size.y, source, 0, 0, SRCPAINT);
    // The target is written just once, with the finished picture, so no half-done step shows on
    // it.
    BitBlt(dc, x, y, size.x, size.y, work, 0, 0, SRCCOPY);
    BitBlt(source, 0, 0, size.x, size.y, save, 0, 0, SRCCOPY);
}
