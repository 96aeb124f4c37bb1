// Bitmap resources through LoadBitmapW and LoadImageW.

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"
#include "resources/bitmap_resources.h"

namespace {

// One number is loaded and its pixels checked, then three requests fail: an unknown number, an
// unknown name, and a known number asked for as another type. The last has its own error code.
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
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);

    // Clearing the last error before each refusal keeps a code left by the previous call from
    // passing the check, which matters most where the same code is expected twice.
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(9999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(nullptr, u"NAMED"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    SetLastError(0);
    // Number 25 was just loaded as a bitmap, so the failure comes from the type and not from the
    // number.
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(25), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(BitmapResource, LoadImageGivesADibSectionWithTheFileTable)
{
    auto b = static_cast<HBITMAP>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(23), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(b, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(b, sizeof ds, &ds), static_cast<int>(sizeof ds));
    // LR_CREATEDIBSECTION keeps the depth of the stored bitmap, here 4 bits, where a plain load
    // may convert it to the screen format.
    EXPECT_EQ(ds.dsBmih.biBitCount, 4);
    EXPECT_EQ(ds.dsBmih.biWidth, 13);
    DeleteObject(b);
}

TEST(BitmapResource, NamedBitmapsLoadByTheirNameInAnyCase)
{
    for (const char16_t* name : {u"BGRSOLCR", u"bgrSolCr"}) {
        // The owner holds the handle for one round of the loop, so there is no DeleteObject here,
        // also not for an early return from an ASSERT.
        vx::gdi::GdiObject<HBITMAP> b(static_cast<HBITMAP>(
            LoadImageW(nullptr, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        ASSERT_NE(b, nullptr);
        DIBSECTION ds{};
        ASSERT_EQ(GetObjectW(b, sizeof ds, &ds), static_cast<int>(sizeof ds));
        EXPECT_EQ(ds.dsBmih.biBitCount, 8);
        EXPECT_EQ(ds.dsBmih.biWidth, 32);
    }
    // A named bitmap has no number, and a number names no named bitmap.
    EXPECT_EQ(vx::resources::findNamedBitmap("nprfe110", u"BGRSOLC"), nullptr);
    EXPECT_NE(vx::resources::findNamedBitmap("", u"BGRSOLPL"), nullptr);
    EXPECT_EQ(vx::resources::findBitmap("nprfe110", 0), nullptr);
}

TEST(BitmapResource, LoadImageATakesAnAnsiNameOrANumber)
{
    // The ANSI form takes a number in place of the name pointer just as the wide form does.
    auto b = static_cast<HBITMAP>(LoadImageA(nullptr, MAKEINTRESOURCEA(25), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(b, nullptr);
    DeleteObject(b);

    // "\xE4" is a-umlaut in the ANSI code page: the file name holds its UTF-8 form.
    const vx::resources::BitmapResource* r = vx::resources::findBitmap("nprfe110", 25);
    ASSERT_NE(r, nullptr);
    // The process id in the name keeps test runs going on at the same time from using the same
    // file.
    std::string base = ::testing::TempDir() + "box_" + std::to_string(getpid());
    std::string utf8 = base + "\xC3\xA4.bmp";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is loaded.
    std::ofstream(utf8, std::ios::binary)
        .write(reinterpret_cast<const char*>(r->data), static_cast<std::streamsize>(r->size));
    std::string ansi = base + "\xE4.bmp";
    b = static_cast<HBITMAP>(
        LoadImageA(nullptr, ansi.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    // Removing the file before the assertion leaves nothing behind when the load fails.
    std::remove(utf8.c_str());
    ASSERT_NE(b, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(b, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 13);
    DeleteObject(b);
}

}  // namespace
