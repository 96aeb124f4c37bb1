// Control bitmaps from the system's check-box bitmap and the module's tree
// buttons.

#include "engine/pictures/control_bitmaps.h"

#include <mutex>

#include "engine/paint/theme_help.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/gdi/system_bitmaps.h"
#include "platform/resources/resource_name.h"
#include "runtime/module/module_instance.h"

namespace {

constexpr int kColumns = 4, kRows = 3;
constexpr WORD kOwnCheckBoxes = 5;
// Index 0 is the collapsed button and 1 the expanded one.
constexpr WORD kTreeThemed[2] = {31, 32}, kTreeClassic[2] = {28, 29};

HBITMAP loadCheckBoxes(bool ownBitmap)
{
    if (ownBitmap) {
        OSVERSIONINFOW version{};
        // GetVersionExW fails unless the structure's size is set first, and the system's bitmap
        // would then be used.
        version.dwOSVersionInfoSize = sizeof version;
        if (GetVersionExW(&version) && version.dwMajorVersion <= 3)
            return LoadBitmapW(shInstance(), MAKEINTRESOURCEW(kOwnCheckBoxes));
    }
    return LoadBitmapW(nullptr, MAKEINTRESOURCEW(OBM_CHECKBOXES));
}

SIZE cellSize(HBITMAP bitmap)
{
    // A bitmap that failed to load gives a size of 0 by 0, which osCheckBoxCellBitmap takes as
    // failure.
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm))
        return {0, 0};
    return {bm.bmWidth / kColumns, bm.bmHeight / kRows};
}

}  // namespace

HBITMAP osCheckBoxCellBitmap(uint32_t cell, COLORREF background, bool ownBitmap)
{
    vx::gdi::GdiObject<HBITMAP> boxes(loadCheckBoxes(ownBitmap));
    const SIZE size = cellSize(boxes.get());
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    // A cell of 0x00020001 is column 2, row 1; with cells of 13 by 13 pixels the copy starts at
    // 26, 13.
    const int column = HIWORD(cell), row = LOWORD(cell);
    vx::gdi::ScreenDc screen(GetDC(nullptr));
    vx::gdi::MemoryDc source(CreateCompatibleDC(screen.get()));
    vx::gdi::MemoryDc target(CreateCompatibleDC(screen.get()));
    // The bitmap is made from the screen's DC because a new memory DC holds a monochrome bitmap,
    // and one compatible with it would be monochrome too.
    vx::gdi::GdiObject<HBITMAP> result(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
    if (!source || !target || !result)
        return nullptr;
    {
        vx::gdi::Selection from(source.get(), boxes.get());
        vx::gdi::Selection to(target.get(), result.get());
        vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(background));
        const RECT all{0, 0, size.cx, size.cy};
        FillRect(target.get(), &all, brush.get());
        BitBlt(target.get(), 0, 0, size.cx, size.cy, source.get(), column * size.cx, row * size.cy,
            SRCCOPY);
    }
    return result.release();
}

void osGetCheckBoxBitmapSize(int32_t* height, int32_t* width)
{
    static std::once_flag once;
    static SIZE size{};
    // A failed load is not retried: the size then stays 0 by 0 for the life of the process.
    std::call_once(once, [] {
        vx::gdi::GdiObject<HBITMAP> boxes(loadCheckBoxes(false));
        size = cellSize(boxes.get());
    });
    // Either pointer may be null when the caller wants one side only.
    if (height)
        *height = size.cy;
    if (width)
        *width = size.cx;
}

HBITMAP osLoadTreeBitmap(int32_t flag)
{
    const WORD* ids = xpThemedSystem() ? kTreeThemed : kTreeClassic;
    return LoadBitmapW(shInstance(), MAKEINTRESOURCEW(ids[flag ? 1 : 0]));
}
