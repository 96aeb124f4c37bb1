// The drag image: one process-wide list, drawn over the window the drag is
// locked to with the window's pixels under it saved, and put back at each
// move or when it is hidden.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"
#include "runtime/imagelist/image_list_record.h"

using namespace vx::imagelist;

namespace {

// Owned by this file and null when no drag is on. After a cursor image has been merged in, its
// dragPlain holds a second list that must be destroyed with it.
ShImageList* g_drag;  // the drag image list while a drag is on

// Draws the drag image over its window at the drag position, keeping the
// window's pixels under it.
void showDrag(ShImageList* d)
{
    // Saving again while the image is up would take the drag image itself for window pixels.
    if (d->dragShown)
        return;
    // The DC covers the whole window, frame included, so drag positions count from the window's
    // corner; a null window gives the whole screen.
    const vx::gdi::WindowDc dc(GetWindowDC(d->dragLock));
    if (!dc)
        return;
    // Position (100, 80) with hot spot (10, 5) puts the image's corner at (90, 75).
    POINT at{d->dragPosition.x - d->dragHotspot.x, d->dragPosition.y - d->dragHotspot.y};
    d->dragSaved = CreateCompatibleBitmap(dc, d->width, d->height);
    // Without a bitmap to save into nothing is drawn, since it could not be taken away again.
    if (d->dragSaved) {
        {
            const vx::gdi::MemoryDc saveDc(CreateCompatibleDC(dc));
            const vx::gdi::Selection onSaved(saveDc, d->dragSaved);
            BitBlt(saveDc, 0, 0, d->width, d->height, dc, at.x, at.y, SRCCOPY);
        }
        // Kept apart from dragPosition, so hideDrag restores the place that was drawn on even if
        // the position has changed since.
        d->dragSavedAt = at;
        drawImage(d, 0, dc, at.x, at.y, d->width, d->height, CLR_NONE, ILD_TRANSPARENT);
        d->dragShown = true;
    }
}

// Puts the window's saved pixels back.
void hideDrag(ShImageList* d)
{
    if (!d->dragShown)
        return;
    d->dragShown = false;
    if (const vx::gdi::WindowDc dc{GetWindowDC(d->dragLock)}) {
        const vx::gdi::MemoryDc saveDc(CreateCompatibleDC(dc));
        const vx::gdi::Selection onSaved(saveDc, d->dragSaved);
        BitBlt(dc, d->dragSavedAt.x, d->dragSavedAt.y, d->width, d->height, saveDc, 0, 0, SRCCOPY);
    }
    // The bitmap goes even when no window DC was to be had; by here it is no longer selected into
    // saveDc.
    vx::gdi::dropHeld(d->dragSaved);
}

// The image is hidden first, because the window's saved pixels are held by the list about to be
// destroyed.
void endDrag()
{
    if (!g_drag)
        return;
    hideDrag(g_drag);
    if (g_drag->dragPlain)
        destroyList(g_drag->dragPlain);
    destroyList(g_drag);
    g_drag = nullptr;
}

}  // namespace

// Lets shImageList_Destroy end the drag when it is given the drag list; false means that the list
// is another one and the caller destroys it.
bool vx::imagelist::destroyDragImage(ShImageList* l)
{
    if (!l || l != g_drag)
        return false;
    endDrag();
    return true;
}

BOOL shImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY)
{
    if (library().beginDrag)
        return library().beginDrag(list, index, hotX, hotY);
    ShImageList* l = own(list);
    if (!l || !validIndex(l, index))
        return FALSE;
    // Ends the former drag after the arguments are checked, so a bad index leaves that drag
    // running.
    endDrag();
    ShImageList* d = createList(l->width, l->height, ILC_MASK, 0, 1);
    if (!d)
        return FALSE;
    // The new list has room for one image although it was created with 0, and its mask starts
    // white, as paste needs. Nothing shows until DragEnter or DragShowNolock.
    paste(d, l, index, 0, 0);
    d->count = 1;
    d->dragHotspot = POINT{hotX, hotY};
    g_drag = d;
    return TRUE;
}

void shImageList_EndDrag()
{
    if (library().endDrag) {
        library().endDrag();
        return;
    }
    endDrag();
}

BOOL shImageList_DragEnter(HWND lock, int x, int y)
{
    if (library().dragEnter)
        return library().dragEnter(lock, x, y);
    if (!g_drag || (lock && !IsWindow(lock)))
        return FALSE;
    // Hiding must come before dragLock changes, or the saved pixels would go back into the wrong
    // window.
    hideDrag(g_drag);
    g_drag->dragLock = lock;
    g_drag->dragPosition = POINT{x, y};
    showDrag(g_drag);
    return TRUE;
}

BOOL shImageList_DragLeave(HWND lock)
{
    if (library().dragLeave)
        return library().dragLeave(lock);
    if (!g_drag)
        return FALSE;
    // The drag itself goes on: the image and its hot spot stay for a later DragEnter.
    hideDrag(g_drag);
    g_drag->dragLock = nullptr;
    return TRUE;
}

BOOL shImageList_DragMove(int x, int y)
{
    if (library().dragMove)
        return library().dragMove(x, y);
    if (!g_drag)
        return FALSE;
    // A hidden image stays hidden but takes the new position, so the next show draws it there.
    bool shown = g_drag->dragShown;
    hideDrag(g_drag);
    g_drag->dragPosition = POINT{x, y};
    if (shown)
        showDrag(g_drag);
    return TRUE;
}

BOOL shImageList_DragShowNolock(BOOL show)
{
    if (library().dragShowNolock)
        return library().dragShowNolock(show);
    if (!g_drag)
        return FALSE;
    // Showing and hiding are not counted: repeating either one does nothing.
    if (show)
        showDrag(g_drag);
    else
        hideDrag(g_drag);
    return TRUE;
}

BOOL shImageList_SetDragCursorImage(HIMAGELIST list, int index, int hotX, int hotY)
{
    if (library().setDragCursorImage)
        return library().setDragCursorImage(list, index, hotX, hotY);
    ShImageList* cursor = own(list);
    if (!g_drag || !cursor || !validIndex(cursor, index))
        return FALSE;
    // The cursor image goes over the drag image as BeginDrag made it, its hot
    // spot on the drag image's hot spot; a later cursor replaces this one.
    ShImageList* plain = g_drag->dragPlain ? g_drag->dragPlain : g_drag;
    // The cursor image's place relative to the plain image: plain hot spot (16, 16) and cursor hot
    // spot (4, 2) give (12, 14). The 64-bit difference cannot overflow before the range check.
    int64_t dx = static_cast<int64_t>(plain->dragHotspot.x) - hotX;
    int64_t dy = static_cast<int64_t>(plain->dragHotspot.y) - hotY;
    if (dx < INT_MIN || dx > INT_MAX || dy < INT_MIN || dy > INT_MAX)
        return FALSE;
    // Merged before the old image is hidden, so a failure leaves the drag as it was.
    ShImageList* merged =
        mergeImages(plain, 0, cursor, index, static_cast<int>(dx), static_cast<int>(dy));
    if (!merged)
        return FALSE;
    bool shown = g_drag->dragShown;
    // The saved pixels belong to the old list and must be put back before it is replaced.
    hideDrag(g_drag);
    merged->dragPlain = plain;
    merged->dragLock = g_drag->dragLock;
    merged->dragPosition = g_drag->dragPosition;
    // A negative offset makes the merged image grow to the left or top, moving the plain image and
    // its hot spot. With plain x 2 and cursor x 10, dx is -8 and the new hot spot is 2 + 8 = 10.
    merged->dragHotspot = POINT{plain->dragHotspot.x + static_cast<int>(std::max<int64_t>(0, -dx)),
        plain->dragHotspot.y + static_cast<int>(std::max<int64_t>(0, -dy))};
    // Destroys an earlier merged list but keeps the plain one, which merged now refers to.
    if (g_drag != plain)
        destroyList(g_drag);
    g_drag = merged;
    if (shown)
        showDrag(g_drag);
    return TRUE;
}

HIMAGELIST shImageList_GetDragImage(POINT* position, POINT* hotspot)
{
    if (library().getDragImage)
        return library().getDragImage(position, hotspot);
    if (!g_drag)
        return nullptr;
    if (position)
        *position = g_drag->dragPosition;
    if (hotspot)
        *hotspot = g_drag->dragHotspot;
    // The drag still owns this list: it goes when the drag ends or when another cursor image
    // replaces a merged one.
    return g_drag;
}
