/*
 * Keeps lists of equally sized images as horizontal strips: one colour bitmap and, with ILC_MASK,
 * a monochrome mask, both held selected in memory DCs, with image i at x = i * width. Each
 * shImageList_ call goes to the COMCTL32 entry when shImageListLoad found one, and otherwise runs
 * the GDI code here. That choice is made per call, so loading belongs before the first list is
 * created. The local calls pass the handle through own, which accepts the lists that createList
 * registered and destroyList has not yet removed. Adding goes through ensureRoom and resize, which
 * replace the strips; drawing goes through drawImage.
 */
#include "runtime/imagelist/image_list.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/gdi/gdi_owners.h"
#include "platform/kernel/module.h"
#include "platform/window/window.h"
#include "runtime/imagelist/image_list_record.h"

using namespace vx::imagelist;
using vx::gdi::GdiObject;
using vx::gdi::MemoryDc;
using vx::gdi::ScreenDc;
using vx::gdi::Selection;

namespace {

// Guards the set below, not the contents of the lists in it.
std::mutex g_lock;
// The local lists now alive; being in this set is what makes a handle valid.
std::set<ShImageList*> g_lists;

// A null entry means that the local code does that call.
ImageListLibrary g_library;

// F is deduced from the table's field, so the cast matches the signature declared there. A name
// the module does not export leaves the entry null.
template <typename F>
void lookUp(F& entry, const char* name)
{
    // A library entry is called with the type it is documented with.
    entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(g_library.module, name)));
}

// The screen's DC is used because a bitmap compatible with a fresh memory DC would be monochrome.
HBITMAP screenCompatibleBitmap(int width, int height)
{
    ScreenDc screen(GetDC(nullptr));
    return CreateCompatibleBitmap(screen, width, height);
}

// Monochrome masks turn black into black and white into white on a colour
// DC while this is alive.
class MaskColours {
public:
    // GDI paints the 0 bits of a monochrome source in the target's text colour and the 1 bits in
    // its background colour. The setters return the former colours, which the destructor puts
    // back.
    explicit MaskColours(HDC dc)
        : dc_(dc), text_(SetTextColor(dc, RGB(0, 0, 0))), back_(SetBkColor(dc, RGB(255, 255, 255)))
    {
    }
    ~MaskColours()
    {
        SetTextColor(dc_, text_);
        SetBkColor(dc_, back_);
    }
    // A copy would restore the colours a second time, at the wrong moment.
    MaskColours(const MaskColours&) = delete;
    MaskColours& operator=(const MaskColours&) = delete;

private:
    HDC dc_;
    COLORREF text_, back_;
};

// The raster operation that keeps the target where the source is black.
constexpr DWORD kDestinationAndNotSource = 0x00220326;

// Selects a new strip into its memory DC (made on first use), deleting the
// strip it replaces.
void installStrip(HDC& dc, HGDIOBJ& original, HBITMAP& current, HBITMAP strip)
{
    // On first use SelectObject returns the DC's own initial bitmap, kept for the destructor to
    // select back. Later it returns the old strip, which the temporary owner deletes.
    if (!dc) {
        dc = CreateCompatibleDC(nullptr);
        original = SelectObject(dc, strip);
    } else {
        const vx::gdi::GdiObject<HGDIOBJ> replaced(SelectObject(dc, strip));
    }
    current = strip;
}

// New strips for `images` images holding the old strips' images.
bool resize(ShImageList* l, int images)
{
    // The width is worked out in 64 bits: 70000 images of 40000 pixels make 2800000000, which does
    // not fit in an int.
    int64_t stripWidth = static_cast<int64_t>(images) * l->width;
    if (stripWidth > INT_MAX)
        return false;
    int w = static_cast<int>(stripWidth);
    // Both new bitmaps exist before either old strip is touched, so a failure here leaves the
    // list's strips as they were.
    GdiObject<HBITMAP> image(screenCompatibleBitmap(w, l->height));
    GdiObject<HBITMAP> mask(
        (l->flags & ILC_MASK) ? CreateBitmap(w, l->height, 1, 1, nullptr) : nullptr);
    if (!image || ((l->flags & ILC_MASK) && !mask))
        return false;
    {
        MemoryDc dc(CreateCompatibleDC(nullptr));
        // When the list shrinks, the images past the new end are dropped; for a new list count is
        // 0 and nothing is copied.
        int kept = std::min(l->count, images) * l->width;
        {
            Selection selected(dc, image);
            if (l->imageDc)
                BitBlt(dc, 0, 0, kept, l->height, l->imageDc, 0, 0, SRCCOPY);
        }
        if (mask) {
            Selection selected(dc, mask);
            // White means see-through. Cells not yet filled must start that way, because paste
            // ANDs its mask into them.
            PatBlt(dc, 0, 0, w, l->height, WHITENESS);
            if (l->maskDc)
                BitBlt(dc, 0, 0, kept, l->height, l->maskDc, 0, 0, SRCCOPY);
        }
    }

    // The scopes above have ended, so the new strips are out of the temporary DC; GDI lets a
    // bitmap be selected into just one DC at a time.
    installStrip(l->imageDc, l->oldImage, l->image, image.release());
    if (mask)
        installStrip(l->maskDc, l->oldMask, l->mask, mask.release());
    l->allocated = images;
    return true;
}

bool ensureRoom(ShImageList* l, int needed)
{
    if (needed <= l->allocated)
        return true;
    // Grows by at least the list's step: with 5 allocated and a step of 4, needing 6 gives 9 and
    // needing 12 gives 12. Near INT_MAX the sum is capped instead of overflowing.
    return resize(
        l, std::max(needed, l->allocated > INT_MAX - l->grow ? INT_MAX : l->allocated + l->grow));
}

}  // namespace

ShImageList* vx::imagelist::createList(int width, int height, UINT flags, int initial, int grow)
{
    // INT_MAX is refused because one more image than initial is allocated below.
    if (width <= 0 || height <= 0 || initial < 0 || initial == INT_MAX)
        return nullptr;
    auto l = std::make_unique<ShImageList>();
    std::copy_n("IMAG", 4, l->magic);
    l->width = width;
    l->height = height;
    l->flags = flags;
    // A step of at least 1 also keeps INT_MAX - grow in ensureRoom from overflowing.
    l->grow = std::max(grow, 1);
    l->background = CLR_NONE;
    // -1 stands for no overlay, since 0 is a valid image index.
    std::fill(std::begin(l->overlays), std::end(l->overlays), -1);
    // The extra image means that strips exist even when initial is 0; mergeImages and BeginDrag
    // paste straight into it.
    if (!resize(l.get(), initial + 1))
        return nullptr;
    // Registered once the strips exist; until then the unique_ptr destroys a half-made list.
    std::lock_guard<std::mutex> lock(g_lock);
    g_lists.insert(l.get());
    return l.release();
}

void vx::imagelist::destroyList(ShImageList* l)
{
    {
        // Taken out of the set before the delete, so that own cannot accept a pointer to freed
        // memory.
        std::lock_guard<std::mutex> lock(g_lock);
        g_lists.erase(l);
    }
    delete l;
}

ShImageList::~ShImageList()
{
    // Each strip is selected out of its DC and goes before the DC does.
    for (const auto& [dc, original] : {std::pair{imageDc, oldImage}, std::pair{maskDc, oldMask}}) {
        // A DC is missing for a list without masks or one whose first resize failed.
        if (!dc)
            continue;
        // Locals are destroyed in reverse order: strip, which SelectObject has just freed from the
        // DC, is deleted first and the DC after it.
        const vx::gdi::MemoryDc owned(dc);
        const vx::gdi::GdiObject<HGDIOBJ> strip(SelectObject(owned, original));
    }
    vx::gdi::dropHeld(dragSaved);
}

namespace {

// Copies images from a bitmap (and mask) into the strips at `index`.
void putImages(ShImageList* l, int index, int n, HBITMAP image, HBITMAP mask)
{
    // The caller has made sure that the strips have room for n images from index on.
    MemoryDc dc(CreateCompatibleDC(nullptr));
    {
        Selection selected(dc, image);
        BitBlt(l->imageDc, index * l->width, 0, n * l->width, l->height, dc, 0, 0, SRCCOPY);
    }
    if (!l->maskDc)
        return;
    if (mask) {
        Selection selected(dc, mask);
        BitBlt(l->maskDc, index * l->width, 0, n * l->width, l->height, dc, 0, 0, SRCCOPY);
    } else {
        // With no mask given the images become fully opaque, which is black in the mask.
        PatBlt(l->maskDc, index * l->width, 0, n * l->width, l->height, BLACKNESS);
    }
}

int bitmapWidth(HBITMAP bitmap)
{
    BITMAP bm{};
    // A bitmap that cannot be read counts as 0 wide, which makes addImages return -1.
    return GetObjectW(bitmap, sizeof bm, &bm) ? static_cast<int>(bm.bmWidth) : 0;
}

// Paints the masked-out pixels of the images with a colour: where the mask
// is white the brush, elsewhere the image (S ? P : D).
void paintMaskedOut(ShImageList* l, COLORREF colour)
{
    // Works on the first count images of the strip, so addImages raises count before it calls
    // this.
    GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    Selection selected(l->imageDc, brush);
    MaskColours colours(l->imageDc);
    constexpr DWORD kBrushWhereSourceSet = 0x00E20746;
    BitBlt(l->imageDc, 0, 0, l->count * l->width, l->height, l->maskDc, 0, 0, kBrushWhereSourceSet);
}

int addImages(ShImageList* l, HBITMAP image, HBITMAP mask)
{
    // Columns that do not fill a whole image are ignored: a bitmap 40 wide in a list of width 16
    // adds 2 images.
    int n = bitmapWidth(image) / l->width;
    // The count is checked before the sum is formed, and ensureRoom may replace the strips, so
    // both come before the copying.
    if (n <= 0 || l->count > INT_MAX - n || !ensureRoom(l, l->count + n))
        return -1;
    putImages(l, l->count, n, image, mask);
    int first = l->count;
    l->count += n;
    if (l->maskDc && l->background != CLR_NONE)
        paintMaskedOut(l, l->background);
    return first;
}

int addMaskedImages(ShImageList* l, HBITMAP image, COLORREF maskColour)
{
    BITMAP bm{};
    if (!GetObjectW(image, sizeof bm, &bm))
        return -1;
    // A list without masks has nowhere to record the mask colour, so the image is added unchanged.
    if (!(l->flags & ILC_MASK))
        return addImages(l, image, nullptr);
    // The mask is white where the image has the mask colour; those pixels
    // of a copy of the image become black, so that drawing can OR it in.
    int w = static_cast<int>(bm.bmWidth), h = static_cast<int>(bm.bmHeight);
    GdiObject<HBITMAP> mask(CreateBitmap(w, h, 1, 1, nullptr));
    // Work is done on a copy, so the caller's bitmap keeps its pixels.
    GdiObject<HBITMAP> copy(screenCompatibleBitmap(w, h));
    if (!mask || !copy)
        return -1;
    {
        MemoryDc dc(CreateCompatibleDC(nullptr));
        MemoryDc copyDc(CreateCompatibleDC(nullptr));
        Selection copySelected(copyDc, copy);
        {
            Selection sourceSelected(dc, image);
            BitBlt(copyDc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
        }
        // dc is used again for the mask, which is possible because the scope above has already
        // released the source image.
        Selection maskSelected(dc, mask);
        // Copying colour to monochrome turns the source's background colour
        // white and every other colour black: the mask.
        SetBkColor(copyDc, maskColour & 0xFFFFFF);
        BitBlt(dc, 0, 0, w, h, copyDc, 0, 0, SRCCOPY);
        // Comes after the mask is made, because it replaces the background colour that decided
        // which pixels turned white.
        MaskColours colours(copyDc);
        BitBlt(copyDc, 0, 0, w, h, dc, 0, 0, kDestinationAndNotSource);
    }
    // Both bitmaps have left their DCs by now; putImages has to select them into its own.
    return addImages(l, copy, mask);
}

}  // namespace

void vx::imagelist::drawImage(ShImageList* l, int index, HDC dc, int x, int y, int width,
    int height, COLORREF background, UINT style)
{
    // Image 3 of a list of width 16 starts at x = 48.
    int sx = index * l->width;
    MaskColours colours(dc);
    if (style & ILD_MASK) {
        // Asked for the mask of a list without masks, this draws nothing.
        if (l->maskDc)
            BitBlt(dc, x, y, width, height, l->maskDc, sx, 0, SRCCOPY);
        return;
    }
    // The mask counts unless ILD_IMAGE is set; then either the style or the absence of a
    // background colour makes the drawing see-through.
    bool transparent =
        l->maskDc && !(style & ILD_IMAGE) && ((style & ILD_TRANSPARENT) || background == CLR_NONE);
    if (!transparent) {
        // With a background colour the area is filled first and the masked drawing below puts the
        // image on top of it.
        if (l->maskDc && background != CLR_NONE && !(style & ILD_IMAGE)) {
            GdiObject<HBRUSH> brush(CreateSolidBrush(background));
            RECT r{x, y, x + width, y + height};
            FillRect(dc, &r, brush);
        } else {
            // Reached without masks or with ILD_IMAGE: the whole rectangle is copied.
            BitBlt(dc, x, y, width, height, l->imageDc, sx, 0, SRCCOPY);
            return;
        }
    }
    // Target ^ image, kept only where the mask is white, ^ image: the target
    // where the mask is white, the image elsewhere, whatever colour the
    // image's masked-out pixels have.
    BitBlt(dc, x, y, width, height, l->imageDc, sx, 0, SRCINVERT);
    // For target 0x0F and image 0x3C the first step gives 0x33. White keeps 0x33, and 0x33 ^ 0x3C
    // is 0x0F again; black makes 0, and 0 ^ 0x3C is 0x3C.
    BitBlt(dc, x, y, width, height, l->maskDc, sx, 0, SRCAND);
    BitBlt(dc, x, y, width, height, l->imageDc, sx, 0, SRCINVERT);
}

namespace {

// Draws an image and the overlay image the style names; ILD_MASK draws
// their masks together.
void drawWithOverlay(ShImageList* l, int index, HDC dc, int x, int y, int width, int height,
    COLORREF background, UINT style)
{
    drawImage(l, index, dc, x, y, width, height, background, style);
    // The overlay number sits above the low eight bits: style 0x0200 names overlay 2, kept in
    // overlays[1].
    UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay < 1 || overlay > 4)
        return;
    int o = l->overlays[overlay - 1];
    // Checked at drawing time too, because the count may have dropped since the overlay was set.
    if (o < 0 || o >= l->count)
        return;
    if (!(style & ILD_MASK)) {
        drawImage(l, o, dc, x, y, width, height, CLR_NONE, ILD_TRANSPARENT);
    } else if (l->maskDc) {
        MaskColours colours(dc);
        // ANDing the masks leaves black, that is opaque, where either image is opaque.
        BitBlt(dc, x, y, width, height, l->maskDc, o * l->width, 0, SRCAND);
    }
}

// Copies an icon, stretched to the image size, into image `index`.
bool putIcon(ShImageList* l, int index, HICON icon)
{
    int x = index * l->width;
    if (!l->maskDc) {
        // Without masks the icon is drawn on the background colour.
        GdiObject<HBRUSH> brush(
            CreateSolidBrush(l->background == CLR_NONE ? RGB(0, 0, 0) : l->background));
        RECT cell{x, 0, x + l->width, l->height};
        FillRect(l->imageDc, &cell, brush);
        return DrawIconEx(l->imageDc, x, 0, icon, l->width, l->height, 0, nullptr, DI_NORMAL) !=
            FALSE;
    }
    // The icon's mask has the same sense as the strip's: white is see-through. If it cannot be
    // drawn, the image strip is still untouched.
    if (!DrawIconEx(l->maskDc, x, 0, icon, l->width, l->height, 0, nullptr, DI_MASK))
        return false;
    // Clears what an earlier image left in the cell before the icon's colours are drawn.
    PatBlt(l->imageDc, x, 0, l->width, l->height, BLACKNESS);
    DrawIconEx(l->imageDc, x, 0, icon, l->width, l->height, 0, nullptr, DI_IMAGE);
    // The masked-out pixels are kept black, as AddMasked keeps them.
    MaskColours colours(l->imageDc);
    BitBlt(l->imageDc, x, 0, l->width, l->height, l->maskDc, x, 0, kDestinationAndNotSource);
    if (l->background != CLR_NONE)
        paintMaskedOut(l, l->background);
    return true;
}

}  // namespace

void vx::imagelist::paste(ShImageList* target, ShImageList* source, int index, int x, int y)
{
    // Only the source's opaque pixels replace the target's; a source without masks replaces the
    // whole rectangle.
    drawImage(source, index, target->imageDc, x, y, source->width, source->height, CLR_NONE,
        ILD_TRANSPARENT);
    // The target must have a mask strip; both callers create theirs with ILC_MASK. The AND adds
    // the source's opaque pixels to those already there, so two pastes give the union of their
    // shapes.
    if (source->maskDc) {
        BitBlt(target->maskDc, x, y, source->width, source->height, source->maskDc,
            index * source->width, 0, SRCAND);
    } else {
        PatBlt(target->maskDc, x, y, source->width, source->height, BLACKNESS);
    }
}

ShImageList* vx::imagelist::mergeImages(
    ShImageList* a, int ia, ShImageList* b, int ib, int dx, int dy)
{
    // The smallest rectangle around both images, with a at the origin. For a of 32 by 32 and b of
    // 16 by 16 at (-8, 20), left is -8, right 32, top 0 and bottom 36: a result of 40 by 36, with
    // a at (8, 0) and b at (0, 20).
    int64_t left = std::min<int64_t>(0, dx), top = std::min<int64_t>(0, dy);
    int64_t right = std::max<int64_t>(a->width, static_cast<int64_t>(dx) + b->width);
    int64_t bottom = std::max<int64_t>(a->height, static_cast<int64_t>(dy) + b->height);
    if (right - left > INT_MAX || bottom - top > INT_MAX)
        return nullptr;
    ShImageList* m =
        createList(static_cast<int>(right - left), static_cast<int>(bottom - top), ILC_MASK, 0, 1);
    if (!m)
        return nullptr;
    // The strip starts black with a white (see-through) mask.
    paste(m, a, ia, static_cast<int>(-left), static_cast<int>(-top));
    // Pasted second, so b covers a where they overlap.
    paste(m, b, ib, static_cast<int>(dx - left), static_cast<int>(dy - top));
    // The image was drawn straight into the strip, so the count has to be set by hand.
    m->count = 1;
    return m;
}

bool vx::imagelist::validIndex(const ShImageList* l, int index)
{
    return index >= 0 && index < l->count;
}

ShImageList* vx::imagelist::own(HIMAGELIST list)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // The set is searched by pointer value first; the magic is read only from a list known to be
    // alive.
    if (!list || !g_lists.count(list) || !std::equal(list->magic, list->magic + 4, "IMAG"))
        return nullptr;
    return list;
}

const ImageListLibrary& vx::imagelist::library() { return g_library; }

void shImageListLoad(bool newShell)
{
    // A call with newShell false does not set tried, so a later call with true can still load the
    // library.
    if (g_library.tried || !newShell)
        return;
    g_library.tried = true;
    g_library.module = LoadLibraryW(u"COMCTL32.DLL");
    // With no module the entries stay null and the calls run locally; tried is set, so loading is
    // not attempted again.
    if (!g_library.module)
        return;
    if (auto init = reinterpret_cast<void (*)()>(
            reinterpret_cast<void*>(GetProcAddress(g_library.module, "InitCommonControls"))))
        init();
    lookUp(g_library.create, "ImageList_Create");
    lookUp(g_library.destroy, "ImageList_Destroy");
    lookUp(g_library.getImageCount, "ImageList_GetImageCount");
    lookUp(g_library.add, "ImageList_Add");
    lookUp(g_library.replaceIcon, "ImageList_ReplaceIcon");
    lookUp(g_library.setBkColor, "ImageList_SetBkColor");
    lookUp(g_library.getBkColor, "ImageList_GetBkColor");
    lookUp(g_library.setOverlayImage, "ImageList_SetOverlayImage");
    lookUp(g_library.draw, "ImageList_Draw");
    lookUp(g_library.replace, "ImageList_Replace");
    lookUp(g_library.addMasked, "ImageList_AddMasked");
    lookUp(g_library.drawEx, "ImageList_DrawEx");
    lookUp(g_library.remove, "ImageList_Remove");
    lookUp(g_library.getIcon, "ImageList_GetIcon");
    lookUp(g_library.loadImageA, "ImageList_LoadImageA");
    lookUp(g_library.beginDrag, "ImageList_BeginDrag");
    lookUp(g_library.endDrag, "ImageList_EndDrag");
    lookUp(g_library.dragEnter, "ImageList_DragEnter");
    lookUp(g_library.dragLeave, "ImageList_DragLeave");
    lookUp(g_library.dragMove, "ImageList_DragMove");
    lookUp(g_library.setDragCursorImage, "ImageList_SetDragCursorImage");
    lookUp(g_library.dragShowNolock, "ImageList_DragShowNolock");
    lookUp(g_library.getDragImage, "ImageList_GetDragImage");
    lookUp(g_library.getIconSize, "ImageList_GetIconSize");
    lookUp(g_library.setIconSize, "ImageList_SetIconSize");
    lookUp(g_library.getImageInfo, "ImageList_GetImageInfo");
    lookUp(g_library.merge, "ImageList_Merge");
}

void shImageListFree()
{
    if (g_library.module)
        FreeLibrary(g_library.module);
    // Clears the entries, which would point into the unloaded module, and tried, so that the
    // library can be loaded again.
    g_library = ImageListLibrary{};
}

HIMAGELIST shImageList_Create(int width, int height, UINT flags, int initial, int grow)
{
    if (g_library.create)
        return g_library.create(width, height, flags, initial, grow);
    return createList(width, height, flags, initial, grow);
}

BOOL shImageList_Destroy(HIMAGELIST list)
{
    if (g_library.destroy)
        return g_library.destroy(list);
    ShImageList* l = own(list);
    if (!l)
        return FALSE;
    // The drag list has to go through endDrag, which also restores the window and clears the drag
    // state.
    if (!destroyDragImage(l))
        destroyList(l);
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
    return l ? addImages(l, image, mask) : -1;
}

int shImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour)
{
    if (g_library.addMasked)
        return g_library.addMasked(list, image, maskColour);
    ShImageList* l = own(list);
    return l ? addMaskedImages(l, image, maskColour) : -1;
}

BOOL shImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    if (g_library.replace)
        return g_library.replace(list, index, image, mask);
    ShImageList* l = own(list);
    if (!l || !validIndex(l, index) || !image)
        return FALSE;
    // Takes one image's width from the left of the bitmap.
    putImages(l, index, 1, image, mask);
    return TRUE;
}

int shImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    if (g_library.replaceIcon)
        return g_library.replaceIcon(list, index, icon);
    ShImageList* l = own(list);
    // -1 asks to append; another index must name an existing image.
    if (!l || !icon || (index != -1 && !validIndex(l, index)))
        return -1;
    bool append = index == -1;
    if (append) {
        if (l->count == INT_MAX || !ensureRoom(l, l->count + 1))
            return -1;
        // The new cell lies just past the counted images, and count rises after putIcon succeeds,
        // so a failed append adds no image.
        index = l->count;
    }
    if (!putIcon(l, index, icon))
        return -1;
    if (append)
        ++l->count;
    return index;
}

BOOL shImageList_Remove(HIMAGELIST list, int index)
{
    if (g_library.remove)
        return g_library.remove(list, index);
    ShImageList* l = own(list);
    if (!l || index < -1 || index >= l->count)
        return FALSE;
    // Dropping the images leaves the strips allocated for later additions.
    if (index == -1) {
        l->count = 0;
        return TRUE;
    }
    // The width of the images behind the removed one, which move one cell left. With 5 images of
    // width 16, removing image 1 moves 48 columns from x = 32 to x = 16; removing the last moves
    // none.
    int after = (l->count - index - 1) * l->width;
    BitBlt(l->imageDc, index * l->width, 0, after, l->height, l->imageDc, (index + 1) * l->width, 0,
        SRCCOPY);
    if (l->maskDc)
        BitBlt(l->maskDc, index * l->width, 0, after, l->height, l->maskDc, (index + 1) * l->width,
            0, SRCCOPY);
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
    // The colour is painted into the strip itself, so it has to be painted anew at each change;
    // CLR_NONE returns the masked-out pixels to black.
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
    // Overlay numbers run from 1 to 4 and are stored at 0 to 3.
    if (!l || overlay < 1 || overlay > 4 || !validIndex(l, index))
        return FALSE;
    l->overlays[overlay - 1] = index;
    return TRUE;
}

BOOL shImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    if (g_library.draw)
        return g_library.draw(list, index, dc, x, y, style);
    // Zero sizes and CLR_DEFAULT make DrawEx use the list's image size and background colour.
    return shImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL shImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height,
    COLORREF background, COLORREF foreground, UINT style)
{
    if (g_library.drawEx)
        return g_library.drawEx(
            list, index, dc, x, y, width, height, background, foreground, style);
    ShImageList* l = own(list);
    if (!l || !dc || !validIndex(l, index))
        return FALSE;
    // Zero or less means the full size. A larger size is cut to the image's, since reading further
    // would draw the next image in the strip.
    width = width <= 0 ? l->width : std::min(width, l->width);
    height = height <= 0 ? l->height : std::min(height, l->height);
    if (background == CLR_DEFAULT)
        background = l->background;
    drawWithOverlay(l, index, dc, x, y, width, height, background, style);
    return TRUE;
}

HICON shImageList_GetIcon(HIMAGELIST list, int index, UINT flags)
{
    if (g_library.getIcon)
        return g_library.getIcon(list, index, flags);
    ShImageList* l = own(list);
    if (!l || !validIndex(l, index))
        return nullptr;
    GdiObject<HBITMAP> colour(screenCompatibleBitmap(l->width, l->height));
    GdiObject<HBITMAP> mask(CreateBitmap(l->width, l->height, 1, 1, nullptr));
    if (!colour || !mask)
        return nullptr;
    // The image on black and its mask (black, opaque, for a list without
    // masks): drawn with DrawIconEx the icon shows the image's pixels.
    UINT overlay = flags & ILD_OVERLAYMASK;
    {
        MemoryDc dc(CreateCompatibleDC(nullptr));
        {
            Selection selected(dc, colour);
            // Transparent drawing leaves the see-through pixels of the target alone, so they must
            // be black beforehand.
            PatBlt(dc, 0, 0, l->width, l->height, BLACKNESS);
            drawWithOverlay(
                l, index, dc, 0, 0, l->width, l->height, CLR_NONE, ILD_TRANSPARENT | overlay);
        }
        // The inner scope has released the colour bitmap, so the same DC can now take the mask.
        Selection selected(dc, mask);
        if (l->maskDc)
            drawWithOverlay(l, index, dc, 0, 0, l->width, l->height, CLR_NONE, ILD_MASK | overlay);
        else
            PatBlt(dc, 0, 0, l->width, l->height, BLACKNESS);
    }
    // TRUE makes an icon rather than a cursor, so the two zeros for the hot spot have no effect.
    // CreateIconIndirect copies the bitmaps, and the owners above may delete theirs.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    return CreateIconIndirect(&info);
}

HIMAGELIST shImageList_LoadImageA(
    HINSTANCE instance, LPCSTR bitmap, int width, int grow, COLORREF mask, UINT type, UINT flags)
{
    if (g_library.loadImageA)
        return g_library.loadImageA(instance, bitmap, width, grow, mask, type, flags);
    if (type != IMAGE_BITMAP || width <= 0)
        return nullptr;
    GdiObject<HBITMAP> image(
        static_cast<HBITMAP>(LoadImageA(instance, bitmap, IMAGE_BITMAP, 0, 0, flags)));
    BITMAP bm{};
    if (!image || !GetObjectW(image, sizeof bm, &bm) || bm.bmWidth < width)
        return nullptr;
    // The bitmap gives the height and the number of images: 100 columns at width 16 make 6.
    // CLR_NONE as the mask colour makes a list without masks.
    ShImageList* l = createList(width, static_cast<int>(bm.bmHeight),
        mask == CLR_NONE ? 0 : ILC_MASK, static_cast<int>(bm.bmWidth) / width, grow);
    if (l &&
        (mask == CLR_NONE ? addImages(l, image, nullptr) : addMaskedImages(l, image, mask)) < 0) {
        // createList has already registered the list, so it must leave through destroyList and not
        // a plain delete.
        destroyList(l);
        l = nullptr;
    }
    return l;
}

HIMAGELIST shImageList_Merge(
    HIMAGELIST list1, int index1, HIMAGELIST list2, int index2, int dx, int dy)
{
    if (g_library.merge)
        return g_library.merge(list1, index1, list2, index2, dx, dy);
    ShImageList* a = own(list1);
    ShImageList* b = own(list2);
    if (!a || !b || !validIndex(a, index1) || !validIndex(b, index2))
        return nullptr;
    // The result is a new list that the caller has to destroy; both sources stay as they are.
    return mergeImages(a, index1, b, index2, dx, dy);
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
    // Changing the size discards the images. The count goes to 0 first so that resize copies
    // nothing laid out in the old width.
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
    if (!l || !info || !validIndex(l, index))
        return FALSE;
    // The bitmaps remain the list's own, selected into its DCs, and are deleted when the strips
    // are replaced, so the caller must not delete or keep them.
    info->hbmImage = l->image;
    info->hbmMask = l->mask;
    // Image 2 of width 16 covers x from 32 up to, but not including, 48.
    info->rcImage = RECT{index * l->width, 0, (index + 1) * l->width, l->height};
    return TRUE;
}
