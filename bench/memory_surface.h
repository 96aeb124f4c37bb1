#pragma once
// A memory device context with a 32-bit bitmap of the given size selected,
// for benchmarks that paint.

#include "platform/gdi/gdi.h"

struct MemorySurface {
    MemorySurface(int width, int height)
        : bitmap(CreateBitmap(width, height, 1, 32, nullptr)), old(SelectObject(dc, bitmap))
    {
    }
    ~MemorySurface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
};
