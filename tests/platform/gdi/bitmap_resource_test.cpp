// Bitmap resources through LoadBitmapW and LoadImageW.

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

TEST(BitmapResource, LoadsANumberedBitmapAndRefusesUnknownOnes)
{
    HBITMAP b = LoadBitmapW(nullptr, MAKEINTRESOURCEW(25));
    ASSERT_NE(b, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(b, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 13);
    EXPECT_EQ(info.bmHeight, 13);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 128));  // the shadow edge of the box
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);

    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(9999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(nullptr, u"NAMED"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(25), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(BitmapResource, LoadImageGivesADibSectionWithTheFileTable)
{
    auto b = static_cast<HBITMAP>(LoadImageW(nullptr, MAKEINTRESOURCEW(23), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(b, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(b, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBmih.biBitCount, 4);
    EXPECT_EQ(ds.dsBmih.biWidth, 13);
    DeleteObject(b);
}

}  // namespace
