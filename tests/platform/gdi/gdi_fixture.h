/*
 * Gives each test a fresh memory DC with a white bitmap selected into it, and takes both down
 * afterwards. SetUp opens 200 x 120 pixels; a test that wants another size calls close() before
 * open(), because open() overwrites the handles. The counting helpers read through the DC, so its
 * current clip and mapping affect what they see.
 */
#pragma once
// A memory device context with a white bitmap of a given size.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

class MemoryDc : public ::testing::Test {
protected:
    void SetUp() override { open(200, 120); }
    void TearDown() override { close(); }

    void open(int w, int h)
    {
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        bitmap = CreateBitmap(w, h, 1, 32, nullptr);
        ASSERT_NE(bitmap, nullptr);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void close()
    {
        if (!dc)
            return;
        // The bitmap has to leave the DC before it is deleted, which is why open() kept the one it
        // replaced.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        dc = nullptr;
    }
    // Pixels of a colour inside a rectangle.
    int count(const RECT& r, COLORREF c) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetPixel(dc, x, y) == c;
        return n;
    }

    // Pixels that are not white inside a rectangle.
    int inked(const RECT& r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetPixel(dc, x, y) != RGB(255, 255, 255);
        return n;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
