#pragma once
// The device context: where drawing goes (a bitmap, a window's part of its
// top-level surface, or nowhere for the screen), the selected objects and the
// drawing attributes, and the cairo context that draws into the target.

#include <memory>
#include <vector>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/metafile_dc.h"

namespace vx::gdi {

struct Bitmap;

// Attributes that SaveDC keeps and RestoreDC brings back.
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = 0;
    int charExtra = 0;
    int breakExtra = 0;
    int breakCount = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    POINT position{0, 0};
    POINT brushOrg{0, 0};
    RegionValue clip;  // device coordinates; null: no clipping region
};

// Metafile DCs record what is drawn on them (metafile_dc.h) and draw nothing.
enum class DcKind { Memory, Window, Screen, Printer, EnhMetafile, Metafile };

constexpr DWORD objectTypeOf(DcKind k)
{
    switch (k) {
    case DcKind::Memory:
        return OBJ_MEMDC;
    case DcKind::EnhMetafile:
        return OBJ_ENHMETADC;
    case DcKind::Metafile:
        return OBJ_METADC;
    default:
        return OBJ_DC;
    }
}

// The page a printer DC prints on, in device pixels: the paper, the corner
// of the printable area on it and the printable area's size.
struct PageGeometry {
    int dpiX = 0;
    int dpiY = 0;
    SIZE physical{0, 0};
    POINT offset{0, 0};
    SIZE printable{0, 0};
};

// The printer side of a printer DC (its settings and the document it
// writes), made and run by the printer layer above; the DC owns it.
struct PrinterState {
    virtual ~PrinterState() = default;
    PageGeometry page;
};

struct DeviceContext : Object {
    DeviceContext(DcKind k) : Object(objectTypeOf(k)), kind(k) { }
    ~DeviceContext() override;

    DcKind kind;
    DcState state;
    std::vector<DcState> saved;
    HBITMAP bitmap = nullptr;                    // memory DCs: the selected bitmap
    Bitmap* selected = nullptr;                  // and its object (selected: never destroyed)
    HWND window = nullptr;                       // window DCs
    bool wholeWindow = false;                    // GetWindowDC: the origin is the window's corner
    std::unique_ptr<PrinterState> printer;       // printer DCs
    std::unique_ptr<MetafileRecorder> recorder;  // metafile DCs

    // The target surface and the part of it that belongs to this DC, in
    // surface pixels.  The DC's device point (0, 0) is at origin.
    CairoSurface surface;
    POINT origin{0, 0};
    RECT visible{0, 0, 0, 0};
    SIZE areaSize{0, 0};  // window DCs: the size of the window's area

    // Drawing state of the cairo context, rebuilt when the target or the
    // clipping changes.
    CairoContext cr;
    bool clipValid = false;
    bool empty = false;  // nothing visible: drawing is skipped

    // Points the target at a surface (null: nowhere).
    void setTarget(cairo_surface_t* s, POINT org, const RECT& vis);
    // The cairo context clipped to what may be drawn, with device coordinates
    // of this DC; null when nothing can be drawn.
    cairo_t* begin();
    // Called after drawing: writes back device-independent bitmaps.
    void end();
    // The clip region changed.
    void clipChanged() { clipValid = false; }
    // The effective clip in device coordinates: visible part and clip region.
    CairoRegion effectiveClip() const;
    // Device size (the selected bitmap's, the window part's or the printable
    // area's size; a metafile's drawing area has no edge of its own).
    SIZE deviceSize() const;
};

DeviceContext* findDc(HDC dc);
// The drawing area of a metafile DC, in device pixels each way.
inline constexpr int kMetafileArea = 1 << 24;
// A new DC with the default objects selected.
std::unique_ptr<DeviceContext> newDc(DcKind kind);
inline HDC dcHandle(HGDIOBJ h) { return reinterpret_cast<HDC>(h); }

// Logical to device coordinates by the DC's mapping mode.
POINT toDevice(const DcState& s, POINT p);
double scaleX(const DcState& s);
double scaleY(const DcState& s);
POINT toLogical(const DcState& s, POINT p);
RECT toDeviceRect(const DcState& s, const RECT& r);

// Colour helpers: a COLORREF as cairo source, palette references resolved.
COLORREF resolveColor(const DcState& s, COLORREF c);
void setSourceColor(cairo_t* cr, COLORREF c);

// Stock objects selected into a new DC.
HPEN stockPen(int index);
HBRUSH stockBrush(int index);
HFONT defaultFont();
HBITMAP defaultBitmap();

}  // namespace vx::gdi
