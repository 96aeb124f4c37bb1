#pragma once
// Image lists: equally sized images (and, with ILC_MASK, their masks) side
// by side in one bitmap strip, drawn singly or as the drag image.  The operations forward to the
// common-controls library when shImageListLoad could load it and it has the
// operation; otherwise the list's own implementation below does the work.

#include "platform/gdi/gdi.h"

struct ShImageList;
using HIMAGELIST = ShImageList*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_MASK = 0x0010;
inline constexpr UINT ILD_IMAGE = 0x0020;
inline constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT i) { return i << 8; }
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};

// Loads the common-controls library and its image-list entries once (only
// on a new shell); a missing library or entry leaves the own implementation.
void shImageListLoad(bool newShell);
// Frees the library when it was loaded.
void shImageListFree();

HIMAGELIST shImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL shImageList_Destroy(HIMAGELIST list);
int shImageList_GetImageCount(HIMAGELIST list);
// Appends bitmap-width / image-width images; the first new index, or -1.
int shImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The mask is made of the pixels of `maskColour`.
int shImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
BOOL shImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Copies an icon, stretched to the image size, with its mask into image
// `index`; -1 appends it.  The index, or -1.
int shImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// Shifts the following images left; -1 removes every image.
BOOL shImageList_Remove(HIMAGELIST list, int index);
// Answers the previous colour; a masked list's masked-out parts take the
// colour (black for CLR_NONE).
COLORREF shImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF shImageList_GetBkColor(HIMAGELIST list);
// Overlay 1 to 4 draws image `index` over images drawn with its overlay mask.
BOOL shImageList_SetOverlayImage(HIMAGELIST list, int index, int overlay);
BOOL shImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL shImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height,
    COLORREF background, COLORREF foreground, UINT style);
// A new icon of an image with its mask (and the overlay the ILD_ flags name).
HICON shImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// A list of the bitmap (IMAGE_BITMAP only) loaded as LoadImageA loads it,
// cut into images `width` pixels wide; a mask colour other than CLR_NONE
// makes a masked list of the pixels of that colour.
HIMAGELIST shImageList_LoadImageA(
    HINSTANCE instance, LPCSTR bitmap, int width, int grow, COLORREF mask, UINT type, UINT flags);
// A new masked one-image list as large as both images together: image
// `index1` of list1 with image `index2` of list2 drawn over it at (dx, dy).
HIMAGELIST shImageList_Merge(
    HIMAGELIST list1, int index1, HIMAGELIST list2, int index2, int dx, int dy);

// Dragging: one drag image at a time, a copy of an image with a hot spot,
// drawn over a window (its whole-window DC; the position counts from the
// window's corner) with the window's pixels put back when it moves or hides.
BOOL shImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY);
void shImageList_EndDrag();
// Shows the drag image over the window at (x, y); null draws on the screen.
BOOL shImageList_DragEnter(HWND lock, int x, int y);
BOOL shImageList_DragLeave(HWND lock);
BOOL shImageList_DragMove(int x, int y);
BOOL shImageList_DragShowNolock(BOOL show);
// Merges a cursor image, its hot spot on the drag image's hot spot, into the
// drag image; it replaces the cursor image merged before.
BOOL shImageList_SetDragCursorImage(HIMAGELIST list, int index, int hotX, int hotY);
// The drag image list (null while no drag is on), its position and hot spot.
HIMAGELIST shImageList_GetDragImage(POINT* position, POINT* hotspot);

BOOL shImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Empties the list and sets a new image size.
BOOL shImageList_SetIconSize(HIMAGELIST list, int width, int height);
BOOL shImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
