/*
 * Computes with rectangles whose right and bottom edges lie just outside them, so the width is
 * right minus left. The calls that write check their pointers first and leave the target alone
 * when one is null. Intersecting, joining and subtracting rely on IsRectEmpty, store an all-zero
 * rectangle for an empty result, and read their inputs before writing, so dst may be one of them.
 */
#include "platform/window/rect.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // A null pointer and a rectangle with swapped edges both count as empty.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL PtInRect(const RECT* rect, POINT p)
{
    // {0, 0, 10, 10} holds (0, 0) but not (10, 5), so rectangles that share an edge never both
    // claim a point.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Negative amounts shrink and can swap the edges: {0, 0, 10, 10} by -6 gives {6, 6, 4, 4},
    // which counts as empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
        std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // An empty input is ignored, or its coordinates would stretch the result towards a place that
    // holds nothing.
    if (IsRectEmpty(a))
        *dst = IsRectEmpty(b) ? RECT{} : *b;
    else if (IsRectEmpty(b))
        *dst = *a;
    else
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
            std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(dst);
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT cut;
    // {0, 0, 10, 10} less {0, 0, 4, 10} leaves {4, 0, 10, 10}; less {0, 0, 4, 5} it stays whole,
    // as an L shape is no rectangle.
    if (IntersectRect(&cut, a, b)) {
        // Only a cut that spans a whole side leaves a rectangle.
        if (cut.top == r.top && cut.bottom == r.bottom) {
            // A cut of the full height that touches neither side would leave two pieces, so r
            // stays as it was. A cut equal to r moves left onto right and empties it.
            if (cut.left == r.left)
                r.left = cut.right;
            else if (cut.right == r.right)
                r.right = cut.left;
        } else if (cut.left == r.left && cut.right == r.right) {
            if (cut.top == r.top)
                r.top = cut.bottom;
            else if (cut.bottom == r.bottom)
                r.bottom = cut.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
        a->bottom == b->bottom;
}
