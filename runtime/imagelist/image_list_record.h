#pragma once
// The own image-list record and the helpers that the files of the image
// list share.

#include "platform/kernel/module.h"
#include "runtime/imagelist/image_list.h"

// The own list record.  It owns its strips, their DCs and the saved drag
// pixels, which go with it.
struct ShImageList {
    ShImageList() = default;
    ~ShImageList();
    ShImageList(const ShImageList&) = delete;
    ShImageList& operator=(const ShImageList&) = delete;

    char magic[4];  // "IMAG"
    HBITMAP image;  // the strip of images
    HBITMAP mask;   // monochrome strip of masks, with ILC_MASK only
    HDC imageDc;    // memory DCs holding the strips
    HDC maskDc;
    HGDIOBJ oldImage;
    HGDIOBJ oldMask;
    int width, height;  // of one image
    int count;
    int allocated;  // images the strips have room for
    int grow;
    UINT flags;
    COLORREF background;
    int overlays[4];
    // Drag state, kept on the process's drag image list: the list as
    // BeginDrag made it before a cursor image was merged in (null while none
    // was), the window drawn over, the position in it, the hot spot within
    // the image, and the window's pixels under the image while it is shown.
    ShImageList* dragPlain;
    HWND dragLock;
    POINT dragPosition;
    POINT dragHotspot;
    bool dragShown;
    HBITMAP dragSaved;
    POINT dragSavedAt;
};

namespace vx::imagelist {

// The common-controls library's entries, when shImageListLoad found them.
struct ImageListLibrary {
    HMODULE module = nullptr;
    bool tried = false;
    decltype(&shImageList_Create) create = nullptr;
    decltype(&shImageList_Destroy) destroy = nullptr;
    decltype(&shImageList_GetImageCount) getImageCount = nullptr;
    decltype(&shImageList_Add) add = nullptr;
    decltype(&shImageList_AddMasked) addMasked = nullptr;
    decltype(&shImageList_Replace) replace = nullptr;
    decltype(&shImageList_ReplaceIcon) replaceIcon = nullptr;
    decltype(&shImageList_Remove) remove = nullptr;
    decltype(&shImageList_SetBkColor) setBkColor = nullptr;
    decltype(&shImageList_GetBkColor) getBkColor = nullptr;
    decltype(&shImageList_SetOverlayImage) setOverlayImage = nullptr;
    decltype(&shImageList_Draw) draw = nullptr;
    decltype(&shImageList_DrawEx) drawEx = nullptr;
    decltype(&shImageList_GetIcon) getIcon = nullptr;
    decltype(&shImageList_LoadImageA) loadImageA = nullptr;
    decltype(&shImageList_Merge) merge = nullptr;
    decltype(&shImageList_BeginDrag) beginDrag = nullptr;
    decltype(&shImageList_EndDrag) endDrag = nullptr;
    decltype(&shImageList_DragEnter) dragEnter = nullptr;
    decltype(&shImageList_DragLeave) dragLeave = nullptr;
    decltype(&shImageList_DragMove) dragMove = nullptr;
    decltype(&shImageList_SetDragCursorImage) setDragCursorImage = nullptr;
    decltype(&shImageList_DragShowNolock) dragShowNolock = nullptr;
    decltype(&shImageList_GetDragImage) getDragImage = nullptr;
    decltype(&shImageList_GetIconSize) getIconSize = nullptr;
    decltype(&shImageList_SetIconSize) setIconSize = nullptr;
    decltype(&shImageList_GetImageInfo) getImageInfo = nullptr;
};
const ImageListLibrary& library();

// A live list of this implementation, or null.
ShImageList* own(HIMAGELIST list);
bool validIndex(const ShImageList* l, int index);
ShImageList* createList(int width, int height, UINT flags, int initial, int grow);
void destroyList(ShImageList* l);
// Draws one image through its mask, or opaque.
void drawImage(ShImageList* l, int index, HDC dc, int x, int y, int width, int height,
    COLORREF background, UINT style);
// Puts image `index` of `source` at (x, y) of the single image of `target`,
// a masked list: its opaque pixels over what is there, its mask ANDed in.
void paste(ShImageList* target, ShImageList* source, int index, int x, int y);
// A new masked one-image list holding image `ia` of `a` with image `ib` of
// `b` drawn over it at (dx, dy); null when the size is out of range.
ShImageList* mergeImages(ShImageList* a, int ia, ShImageList* b, int ib, int dx, int dy);
// Ends the drag when `l` is the drag image list, destroying it; answers
// whether it was.
bool destroyDragImage(ShImageList* l);

}  // namespace vx::imagelist
