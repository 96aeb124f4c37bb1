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
// The screen's DC (GetDC(nullptr)), released with its owner.
using ScreenDc = vx::Owned<HDC__, releaseScreenDc>;
// A window's DC (GetDC(window)), released with its owner: the layer finds
// the window a DC belongs to from the DC itself.
using WindowDc = vx::Owned<HDC__, releaseScreenDc>;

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
