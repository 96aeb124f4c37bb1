#pragma once
// Owners of drawing objects and device contexts, and the selection of an
// object into a device context for a scope, so that no path leaks a handle
// or leaves a DC holding an object that is about to go.

#include <type_traits>

#include "platform/base/owned.h"
#include "platform/gdi/gdi.h"

namespace vx::gdi {

// A pen, brush, bitmap, font, region or palette, deleted with its owner.
template <class H>
using GdiObject = vx::Owned<std::remove_pointer_t<H>, DeleteObject>;

// A memory DC (CreateCompatibleDC), deleted with its owner.
using MemoryDc = vx::Owned<HDC__, DeleteDC>;

inline int releaseScreenDc(HDC dc) { return ReleaseDC(nullptr, dc); }
// A printer or device DC (CreateDCW), deleted with its owner.
using PrinterDc = vx::Owned<HDC__, DeleteDC>;

// The screen's DC (GetDC(nullptr)), released with its owner.
using ScreenDc = vx::Owned<HDC__, releaseScreenDc>;
// A window's DC (GetDC(window)), released with its owner: the layer finds
// the window a DC belongs to from the DC itself.
using WindowDc = vx::Owned<HDC__, releaseScreenDc>;

// Deletes a drawing object that a slot of a plain record holds (the records
// of report memory hold handles, not owners) and clears the slot.
template <class H>
void dropHeld(H& slot)
{
    if (slot)
        DeleteObject(slot);
    slot = nullptr;
}

// Releases a window's or the screen's DC that a slot of a plain record
// holds, and clears the slot.
inline void releaseHeldDc(HDC& slot)
{
    if (slot)
        releaseScreenDc(slot);
    slot = nullptr;
}

// Selects an object into a DC; the object it replaced is selected back at
// the end of the scope.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) { }
    ~Selection() { SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace vx::gdi
