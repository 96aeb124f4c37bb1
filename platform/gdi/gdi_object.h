#pragma once
// The table of drawing objects.  Handles are numbers handed out by the table
// and never reused, so a stale or foreign handle is recognised and refused
// instead of being followed.

#include <memory>
#include <vector>

#include "platform/gdi/cairo_handles.h"
#include "platform/gdi/gdi.h"

namespace vx::gdi {

// Object kinds beyond the OBJ_* values of the interface.
inline constexpr DWORD OBJ_ICON_KIND = 0x100;

struct Object {
    explicit Object(DWORD t) : type(t) { }
    virtual ~Object() = default;
    // An object is its handle's: it is never copied.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    DWORD type;
    bool stock = false;
    int selections = 0;          // device contexts this object is selected into
    bool deletePending = false;  // deleted while selected: goes when deselected
};

struct Pen : Object {
    Pen() : Object(OBJ_PEN) { }
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Bitmap;

struct Brush : Object {
    Brush() : Object(OBJ_BRUSH) { }
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    CairoSurface pattern;      // pattern brushes: a copy of the bitmap
    bool patternMono = false;  // monochrome pattern: drawn in text and background colours
};

struct Region : Object {
    Region() : Object(OBJ_REGION), region(cairo_region_create()) { }
    CairoRegion region;
};

struct Palette : Object {
    Palette() : Object(OBJ_PAL) { }
    std::vector<PALETTEENTRY> entries;
};

struct Icon : Object {
    Icon() : Object(OBJ_ICON_KIND) { }
    bool isIcon = true;
    DWORD xHotspot = 0, yHotspot = 0;
    int width = 0, height = 0;
    CairoSurface mask;   // RGB24 AND mask (over the XOR image when there is no colour)
    CairoSurface color;  // RGB24 colour (XOR) image, or null
};

// Adds an object to the table and returns its handle.
HGDIOBJ addObject(std::unique_ptr<Object> object);
// The object behind a handle when it is of the wanted type (0: any type).
Object* findObject(const void* handle, DWORD type = 0);
template <class T>
T* find(const void* handle, DWORD type)
{
    return static_cast<T*>(findObject(handle, type));
}
// Removes an object from the table and destroys it.
void destroyObject(const void* handle);

template <class H>
H handleOf(HGDIOBJ h)
{
    return static_cast<H>(h);
}

// Selection bookkeeping: an object deleted while selected goes when the last
// device context lets go of it.
void noteSelected(HGDIOBJ h);
void noteDeselected(HGDIOBJ h);

inline Pen* findPen(HGDIOBJ h) { return find<Pen>(h, OBJ_PEN); }
inline Brush* findBrush(HGDIOBJ h) { return find<Brush>(h, OBJ_BRUSH); }
inline Region* findRegion(HGDIOBJ h) { return find<Region>(h, OBJ_REGION); }
inline Palette* findPalette(HGDIOBJ h) { return find<Palette>(h, OBJ_PAL); }

}  // namespace vx::gdi
