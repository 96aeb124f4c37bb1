#include "runtime/imagelist/image_list.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/kernel/module.h"

// The own list record.
struct ShImageList {
    char magic[4];      // "IMAG"
    HBITMAP image;      // the strip of images
    HBITMAP mask;       // monochrome strip of masks, with ILC_MASK only
    HDC imageDc;        // memory DCs holding the strips
    HDC maskDc;
    HGDIOBJ oldImage;
    HGDIOBJ oldMask;
    int width, height;  // of one image
    int count;
    int allocated;      // images the strips have room for
    int grow;
    UINT flags;
    COLORREF background;
    int overlays[4];
};

namespace {

std::mutex g_lock;
std::set<ShImageList*> g_lists;

// A live list of this implementation.
ShImageList* own(HIMAGELIST list)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!list || !g_lists.count(list) || !std::equal(list->magic, list->magic + 4, "IMAG"))
        return nullptr;
    return list;
}

// The library's entries that the lists use, when it was loaded.
struct Library {
    HMODULE module = nullptr;
    bool tried = false;
    decltype(&shImageList_Create) create = nullptr;
    decltype(&shImageList_Destroy) destroy = nullptr;
    decltype(&shImageList_GetImageCount) getImageCount = nullptr;
    decltype(&shImageList_Add) add = nullptr;
    decltype(&shImageList_AddMasked) addMasked = nullptr;
    decltype(&shImageList_Replace) replace = nullptr;
    decltype(&shImageList_Remove) remove = nullptr;
    decltype(&shImageList_SetBkColor) setBkColor = nullptr;
    decltype(&shImageList_GetBkColor) getBkColor = nullptr;
    decltype(&shImageList_SetOverlayImage) setOverlayImage = nullptr;
    decltype(&shImageList_Draw) draw = nullptr;
    decltype(&shImageList_DrawEx) drawEx = nullptr;
    decltype(&shImageList_GetIconSize) getIconSize = nullptr;
    decltype(&shImageList_SetIconSize) setIconSize = nullptr;
    decltype(&shImageList_GetImageInfo) getImageInfo = nullptr;
};
Library g_library;

template <typename F>
void lookUp(F& entry, const char* name)
{
    // A library entry is called with the type it is documented with.
    entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(g_library.module, name)));
}

HDC screenCompatibleDc()
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    return dc;
}

// Selects a new strip into its memory DC (made on first use), deleting the
// strip it replaces.
void installStrip(HDC& dc, HGDIOBJ& original, HBITMAP& current, HBITMAP strip)
{
    if (!dc) {
        dc = screenCompatibleDc();
        original = SelectObject(dc, strip);
    } else {
        DeleteObject(SelectObject(dc, strip));
    }
    current = strip;
}

// New strips for `images` images holding the old strips' images.
bool resize(ShImageList* l, int images)
{
    HDC screen = GetDC(nullptr);
    HBITMAP image = CreateCompatibleBitmap(screen, images * l->width, l->height);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = (l->flags & ILC_MASK) ? CreateBitmap(images * l->width, l->height, 1, 1, nullptr) : nullptr;
    if (!image || ((l->flags & ILC_MASK) && !mask)) {
        DeleteObject(image);
        DeleteObject(mask);
        return false;
    }
    HDC dc = screenCompatibleDc();
    int kept = std::min(l->count, images) * l->width;
    HGDIOBJ old = SelectObject(dc, image);
    if (l->imageDc)
        BitBlt(dc, 0, 0, kept, l->height, l->imageDc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    if (mask) {
        old = SelectObject(dc, mask);
        PatBlt(dc, 0, 0, images * l->width, l->height, WHITENESS);
        if (l->maskDc)
            BitBlt(dc, 0, 0, kept, l->height, l->maskDc, 0, 0, SRCCOPY);
        SelectObject(dc, old);
    }
    DeleteDC(dc);

    installStrip(l->imageDc, l->oldImage, l->image, image);
    if (mask)
        installStrip(l->maskDc, l->oldMask, l->mask, mask);
    l->allocated = images;
    return true;
}

bool ensureRoom(ShImageList* l, int needed)
{
    if (needed <= l->allocated)
        return true;
    return resize(l, std::max(needed, l->allocated + l->grow));
}

// Copies images from a bitmap (and mask) into the strips at `index`.
void putImages(ShImageList* l, int index, int n, HBITMAP image, HBITMAP mask)
{
    HDC dc = screenCompatibleDc();
    HGDIOBJ old = SelectObject(dc, image);
    BitBlt(l->imageDc, index * l->width, 0, n * l->width, l->height, dc, 0, 0, SRCCOPY);
    if (l->maskDc) {
        if (mask) {
            SelectObject(dc, mask);
            BitBlt(l->maskDc, index * l->width, 0, n * l->width, l->height, dc, 0, 0, SRCCOPY);
        } else {
            PatBlt(l->maskDc, index * l->width, 0, n * l->width, l->height, BLACKNESS);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
}

int bitmapWidth(HBITMAP bitmap)
{
    BITMAP bm{};
    return GetObjectW(bitmap, sizeof bm, &bm) ? static_cast<int>(bm.bmWidth) : 0;
}

// Paints the masked-out pixels of the images with a colour: where the mask
// is white the brush, elsewhere the image (S ? P : D).
void paintMaskedOut(ShImageList* l, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(l->imageDc, brush);
    COLORREF oldText = SetTextColor(l->imageDc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(l->imageDc, RGB(255, 255, 255));
    constexpr DWORD kBrushWhereSourceSet = 0x00E20746;
    BitBlt(l->imageDc, 0, 0, l->count * l->width, l->height, l->maskDc, 0, 0, kBrushWhereSourceSet);
    SetTextColor(l->imageDc, oldText);
    SetBkColor(l->imageDc, oldBack);
    SelectObject(l->imageDc, old);
    DeleteObject(brush);
}

// Draws one image through its mask, or opaque.
void drawImage(ShImageList* l, int index, HDC dc, int x, int y, int width, int height, COLORREF background,
               UINT style)
{
    int sx = index * l->width;
    if (style & ILD_MASK) {
        if (l->maskDc)
            BitBlt(dc, x, y, width, height, l->maskDc, sx, 0, SRCCOPY);
        return;
    }
    bool transparent = l->maskDc && !(style & ILD_IMAGE) &&
                       ((style & ILD_TRANSPARENT) || background == CLR_NONE);
    if (!transparent) {
        if (l->maskDc && background != CLR_NONE && !(style & ILD_IMAGE)) {
            HBRUSH brush = CreateSolidBrush(background);
            RECT r{x, y, x + width, y + height};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            transparent = true;
        } else {
            BitBlt(dc, x, y, width, height, l->imageDc, sx, 0, SRCCOPY);
            return;
        }
    }
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, width, height, l->maskDc, sx, 0, SRCAND);
    BitBlt(dc, x, y, width, height, l->imageDc, sx, 0, SRCPAINT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

}  // namespace

void shImageListLoad(bool newShell)
{
    if (g_library.tried || !newShell)
        return;
    g_library.tried = true;
    g_library.module = LoadLibraryW(u"COMCTL32.DLL");
    if (!g_library.module)
        return;
    if (auto init = reinterpret_cast<void (*)()>(
            reinterpret_cast<void*>(GetProcAddress(g_library.module, "InitCommonControls"))))
        init();
    lookUp(g_library.create, "ImageList_Create");
    lookUp(g_library.destroy, "ImageList_Destroy");
    lookUp(g_library.getImageCount, "ImageList_GetImageCount");
    lookUp(g_library.add, "ImageList_Add");
    lookUp(g_library.addMasked, "ImageList_AddMasked");
    lookUp(g_library.replace, "ImageList_Replace");
    lookUp(g_library.remove, "ImageList_Remove");
    lookUp(g_library.setBkColor, "ImageList_SetBkColor");
    lookUp(g_library.getBkColor, "ImageList_GetBkColor");
    lookUp(g_library.setOverlayImage, "ImageList_SetOverlayImage");
    lookUp(g_library.draw, "ImageList_Draw");
    lookUp(g_library.drawEx, "ImageList_DrawEx");
    lookUp(g_library.getIconSize, "ImageList_GetIconSize");
    lookUp(g_library.setIconSize, "ImageList_SetIconSize");
    lookUp(g_library.getImageInfo, "ImageList_GetImageInfo");
}

void shImageListFree()
{
    if (g_library.module)
        FreeLibrary(g_library.module);
    g_library = Library{};
}

HIMAGELIST shImageList_Create(int width, int height, UINT flags, int initial, int grow)
{
    if (g_library.create)
        return g_library.create(width, height, flags, initial, grow);
    if (width <= 0 || height <= 0 || initial < 0)
        return nullptr;
    auto* l = new ShImageList{};
    std::copy_n("IMAG", 4, l->magic);
    l->width = width;
    l->height = height;
    l->flags = flags;
    l->grow = std::max(grow, 1);
    l->background = CLR_NONE;
    std::fill(std::begin(l->overlays), std::end(l->overlays), -1);
    if (!resize(l, initial + 1)) {
        if (l->imageDc) {
            DeleteObject(SelectObject(l->imageDc, l->oldImage));
            DeleteDC(l->imageDc);
        }
        delete l;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    g_lists.insert(l);
    return l;
}

BOOL shImageList_Destroy(HIMAGELIST list)
{
    if (g_library.destroy)
        return g_library.destroy(list);
    ShImageList* l = own(list);
    if (!l)
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_lists.erase(l);
    }
    DeleteObject(SelectObject(l->imageDc, l->oldImage));
    DeleteDC(l->imageDc);
    if (l->maskDc) {
        DeleteObject(SelectObject(l->maskDc, l->oldMask));
        DeleteDC(l->maskDc);
    }
    delete l;
    return TRUE;
}

int shImageList_GetImageCount(HIMAGELIST list)
{
    if (g_library.getImageCount)
        return g_library.getImageCount(list);
    ShImageList* l = own(list);
    return l ? l->count : 0;
}

int shImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    if (g_library.add)
        return g_library.add(list, image, mask);
    ShImageList* l = own(list);
    int n = l ? bitmapWidth(image) / l->width : 0;
    if (n <= 0 || !ensureRoom(l, l->count + n))
        return -1;
    putImages(l, l->count, n, image, mask);
    int first = l->count;
    l->count += n;
    if (l->maskDc && l->background != CLR_NONE)
        paintMaskedOut(l, l->background);
    return first;
}

int shImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour)
{
    if (g_library.addMasked)
        return g_library.addMasked(list, image, maskColour);
    ShImageList* l = own(list);
    BITMAP bm{};
    if (!l || !GetObjectW(image, sizeof bm, &bm))
        return -1;
    if (!(l->flags & ILC_MASK))
        return shImageList_Add(list, image, nullptr);
    // The mask is white where the image has the mask colour; those pixels
    // of a copy of the image become black, so that drawing can OR it in.
    int w = static_cast<int>(bm.bmWidth), h = static_cast<int>(bm.bmHeight);
    HDC dc = screenCompatibleDc();
    HDC copyDc = screenCompatibleDc();
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldSource = SelectObject(dc, image);
    HGDIOBJ oldCopy = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, mask);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool masked = GetPixel(copyDc, x, y) == (maskColour & 0xFFFFFF);
            SetPixelV(dc, x, y, masked ? RGB(255, 255, 255) : RGB(0, 0, 0));
            if (masked)
                SetPixelV(copyDc, x, y, RGB(0, 0, 0));
        }
    }
    SelectObject(dc, oldSource);
    SelectObject(copyDc, oldCopy);
    DeleteDC(dc);
    DeleteDC(copyDc);
    int first = shImageList_Add(list, copy, mask);
    DeleteObject(copy);
    DeleteObject(mask);
    return first;
}

BOOL shImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    if (g_library.replace)
        return g_library.replace(list, index, image, mask);
    ShImageList* l = own(list);
    if (!l || index < 0 || index >= l->count || !image)
        return FALSE;
    putImages(l, index, 1, image, mask);
    return TRUE;
}

BOOL shImageList_Remove(HIMAGELIST list, int index)
{
    if (g_library.remove)
        return g_library.remove(list, index);
    ShImageList* l = own(list);
    if (!l || index < -1 || index >= l->count)
        return FALSE;
    if (index == -1) {
        l->count = 0;
        return TRUE;
    }
    int after = (l->count - index - 1) * l->width;
    BitBlt(l->imageDc, index * l->width, 0, after, l->height, l->imageDc, (index + 1) * l->width, 0, SRCCOPY);
    if (l->maskDc)
        BitBlt(l->maskDc, index * l->width, 0, after, l->height, l->maskDc, (index + 1) * l->width, 0, SRCCOPY);
    --l->count;
    return TRUE;
}

COLORREF shImageList_SetBkColor(HIMAGELIST list, COLORREF colour)
{
    if (g_library.setBkColor)
        return g_library.setBkColor(list, colour);
    ShImageList* l = own(list);
    if (!l)
        return CLR_NONE;
    COLORREF previous = l->background;
    l->background = colour;
    if (l->maskDc && l->count > 0)
        paintMaskedOut(l, colour == CLR_NONE ? RGB(0, 0, 0) : colour);
    return previous;
}

COLORREF shImageList_GetBkColor(HIMAGELIST list)
{
    if (g_library.getBkColor)
        return g_library.getBkColor(list);
    ShImageList* l = own(list);
    return l ? l->background : CLR_NONE;
}

BOOL shImageList_SetOverlayImage(HIMAGELIST list, int index, int overlay)
{
    if (g_library.setOverlayImage)
        return g_library.setOverlayImage(list, index, overlay);
    ShImageList* l = own(list);
    if (!l || overlay < 1 || overlay > 4 || index < 0 || index >= l->count)
        return FALSE;
    l->overlays[overlay - 1] = index;
    return TRUE;
}

BOOL shImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    if (g_library.draw)
        return g_library.draw(list, index, dc, x, y, style);
    return shImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL shImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height,
                        COLORREF background, COLORREF foreground, UINT style)
{
    if (g_library.drawEx)
        return g_library.drawEx(list, index, dc, x, y, width, height, background, foreground, style);
    ShImageList* l = own(list);
    if (!l || !dc || index < 0 || index >= l->count)
        return FALSE;
    width = width <= 0 ? l->width : std::min(width, l->width);
    height = height <= 0 ? l->height : std::min(height, l->height);
    if (background == CLR_DEFAULT)
        background = l->background;
    drawImage(l, index, dc, x, y, width, height, background, style);
    UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay >= 1 && overlay <= 4) {
        int o = l->overlays[overlay - 1];
        if (o >= 0 && o < l->count)
            drawImage(l, o, dc, x, y, width, height, CLR_NONE, ILD_TRANSPARENT);
    }
    return TRUE;
}

BOOL shImageList_GetIconSize(HIMAGELIST list, int* width, int* height)
{
    if (g_library.getIconSize)
        return g_library.getIconSize(list, width, height);
    ShImageList* l = own(list);
    if (!l || !width || !height)
        return FALSE;
    *width = l->width;
    *height = l->height;
    return TRUE;
}

BOOL shImageList_SetIconSize(HIMAGELIST list, int width, int height)
{
    if (g_library.setIconSize)
        return g_library.setIconSize(list, width, height);
    ShImageList* l = own(list);
    if (!l || width <= 0 || height <= 0)
        return FALSE;
    l->count = 0;
    l->width = width;
    l->height = height;
    return resize(l, l->allocated) ? TRUE : FALSE;
}

BOOL shImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    if (g_library.getImageInfo)
        return g_library.getImageInfo(list, index, info);
    ShImageList* l = own(list);
    if (!l || !info || index < 0 || index >= l->count)
        return FALSE;
    info->hbmImage = l->image;
    info->hbmMask = l->mask;
    info->rcImage = RECT{index * l->width, 0, (index + 1) * l->width, l->height};
    return TRUE;
}
