// The classic check boxes and radio buttons: a sunken two-pixel frame
// around a white well (grey while pushed), the seven-pixel check mark, and
// the round button with its dot.

#include "platform/gdi/system_bitmaps.h"

#include <cstdint>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/gdi/gdi.h"

namespace vx::gdi {

namespace {

constexpr int kCell = 13;
constexpr int kColumns = 4, kRows = 3;

constexpr uint32_t kBlack = 0x000000, kDark = 0x404040, kShadow = 0x808080, kFace = 0xC0C0C0,
                   kWhite = 0xFFFFFF;

// Top-down 32-bit pixels (0x00RRGGBB) of the whole bitmap.
class Pixels {
public:
    Pixels() : pixels_(kColumns * kCell * kRows * kCell, kFace) { }
    void set(int x, int y, uint32_t color) { pixels_[y * kColumns * kCell + x] = color; }
    const uint32_t* data() const { return pixels_.data(); }

private:
    std::vector<uint32_t> pixels_;
};

// The check mark of the classic box, rows of (x, top y) with three pixels
// downwards each.
void checkMark(Pixels& p, int x0, int y0, uint32_t color)
{
    constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        for (int d = 0; d < 3; ++d)
            p.set(x0 + 3 + i, y0 + 3 + kTop[i] + d, color);
}

void box(Pixels& p, int x0, int y0, bool checked, bool pushed, bool threeState)
{
    for (int i = 0; i < kCell; ++i) {
        p.set(x0 + i, y0, kShadow);
        p.set(x0, y0 + i, kShadow);
        p.set(x0 + i, y0 + kCell - 1, kWhite);
        p.set(x0 + kCell - 1, y0 + i, kWhite);
    }
    for (int i = 1; i < kCell - 1; ++i) {
        p.set(x0 + i, y0 + 1, kDark);
        p.set(x0 + 1, y0 + i, kDark);
        p.set(x0 + i, y0 + kCell - 2, kFace);
        p.set(x0 + kCell - 2, y0 + i, kFace);
    }
    p.set(x0 + kCell - 1, y0, kWhite);
    p.set(x0, y0 + kCell - 1, kWhite);
    const uint32_t well = pushed || threeState ? kFace : kWhite;
    for (int y = 2; y < kCell - 2; ++y)
        for (int x = 2; x < kCell - 2; ++x)
            p.set(x0 + x, y0 + y, well);
    if (checked)
        checkMark(p, x0, y0, threeState ? kShadow : kBlack);
}

void radio(Pixels& p, int x0, int y0, bool checked, bool pushed)
{
    // Squared distances from the centre: the outer ring is the frame, the
    // top-left half dark, the bottom-right half light.
    const double c = (kCell - 1) / 2.0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const double dx = x - c, dy = y - c, r2 = dx * dx + dy * dy;
            const bool upperLeft = dx + dy < 0;
            if (r2 > 6.5 * 6.5)
                continue;
            uint32_t color;
            if (r2 > 5.3 * 5.3)
                color = upperLeft ? kShadow : kWhite;
            else if (r2 > 4.3 * 4.3)
                color = upperLeft ? kDark : kFace;
            else
                color = pushed ? kFace : kWhite;
            if (checked && r2 <= 1.8 * 1.8)
                color = kBlack;
            p.set(x0 + x, y0 + y, color);
        }
}

HBITMAP checkBoxes()
{
    Pixels p;
    for (int column = 0; column < kColumns; ++column) {
        const bool checked = column == 1 || column == 3, pushed = column >= 2;
        const int x0 = column * kCell;
        box(p, x0, 0, checked, pushed, false);
        radio(p, x0, kCell, checked, pushed);
        box(p, x0, 2 * kCell, checked, pushed, true);
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kColumns * kCell;
    header.biHeight = -kRows * kCell;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, p.data(),
        reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

}  // namespace

HBITMAP systemBitmap(UINT id)
{
    if (id == OBM_CHECKBOXES)
        return checkBoxes();
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

}  // namespace vx::gdi
