// Picture files loaded from outside bytes: Windows bitmaps, icons and
// cursors (with DIB or PNG images).  The first byte picks the kind, the
// size asked for and the flags; the rest is the file.

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    static const fuzz::ScratchFile file(".img");
    file.write(data + 1, size - 1);
    const uint8_t pick = data[0];
    const UINT type = pick % 3 == 0 ? IMAGE_BITMAP : pick % 3 == 1 ? IMAGE_ICON : IMAGE_CURSOR;
    const int side = (pick & 0x04) ? 32 : 0;
    UINT flags = LR_LOADFROMFILE;
    if (pick & 0x08)
        flags |= LR_CREATEDIBSECTION;
    if (pick & 0x10)
        flags |= LR_MONOCHROME;
    if (pick & 0x20)
        flags |= LR_DEFAULTSIZE;
    HANDLE h = LoadImageW(nullptr, file.wide(), type, side, side, flags);
    if (!h)
        return 0;
    // Draw what was loaded, so its pixels are read.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    if (type == IMAGE_BITMAP) {
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(source, static_cast<HBITMAP>(h));
        BitBlt(dc, 0, 0, 40, 40, source, 0, 0, SRCCOPY);
        SelectObject(source, previous);
        DeleteDC(source);
        DeleteObject(static_cast<HBITMAP>(h));
    } else {
        DrawIconEx(dc, 0, 0, static_cast<HICON>(h), 0, 0, 0, nullptr, DI_NORMAL);
        DestroyIcon(static_cast<HICON>(h));
    }
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return 0;
}
