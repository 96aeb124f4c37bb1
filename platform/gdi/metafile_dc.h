#pragma once
// Metafile device contexts: DCs whose drawing calls append enhanced (EMR_*)
// or Windows (META_*) metafile records instead of drawing pixels, and the
// conversion of an enhanced metafile into a Windows metafile.
//
// The recorder writes device coordinates of the metafile DC: the DC's own
// mapping, selections, colours, modes and clip are the DC's state as for any
// other DC, and the records that set them up in the metafile are written
// just before the drawing record that needs them, when they differ from what
// the metafile already holds.

#include <cstddef>
#include <memory>

#include "platform/base/owned.h"
#include "platform/gdi/gdi.h"

// An enhanced-metafile DC measuring like the reference DC (the screen when
// null), recording into memory (the file name must be null: metafiles on
// disk are written by their callers), with the frame in .01 millimetres (the
// drawn bounds when null) and the description "application\0title\0\0".
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
// A Windows-metafile DC recording into memory (the file name must be null).
HDC CreateMetaFileW(LPCWSTR file);
HMETAFILE CloseMetaFile(HDC dc);
// The enhanced metafile as a Windows metafile: the picture played onto its
// frame in .01 millimetres (each side at most 32767 units), with the
// MM_ANISOTROPIC window set to that extent.  The size of the bytes (copied
// when data is given and size is enough), 0 on failure.
UINT GetWinMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE data, INT mapMode, HDC reference);

namespace vx::gdi {

// Metafiles of either kind, deleted with their owners.
using EnhMetafileOwner = vx::Owned<HENHMETAFILE__, DeleteEnhMetaFile>;
using MetafileOwner = vx::Owned<HMETAFILE__, DeleteMetaFile>;

struct DeviceContext;
struct BlitSource;

enum class MetaShape { Rectangle, Ellipse, Arc, Pie, Chord };

// What a metafile DC's drawing calls hand over to its recorder.  Logical
// arguments are taken through the DC's mapping; "device" arguments are
// already in its pixels.
class MetafileRecorder {
public:
    virtual ~MetafileRecorder() = default;

    virtual void polyline(
        const DeviceContext& d, const POINT* points, size_t count, bool closed) = 0;
    virtual void polyPolygon(
        const DeviceContext& d, const POINT* points, const INT* counts, int polygons) = 0;
    virtual void shape(
        const DeviceContext& d, MetaShape kind, const RECT& box, POINT start, POINT end) = 0;
    virtual void roundRect(const DeviceContext& d, const RECT& box, int width, int height) = 0;
    virtual void fillRect(const DeviceContext& d, const RECT& rect, HBRUSH brush) = 0;
    virtual void pixel(const DeviceContext& d, int x, int y, COLORREF color) = 0;
    // One line of text at a device reference point, with the alignment to
    // record, options and their device rectangle, and device advances.
    virtual void text(const DeviceContext& d, POINT reference, UINT align, UINT options,
        const RECT* rect, const WCHAR* text, size_t count, const INT* advances) = 0;
    // A block transfer onto the device rectangle (negative sizes mirror);
    // monochrome sources take fore and back (by default the text and
    // background colours).
    virtual void blit(const DeviceContext& d, int x, int y, int width, int height,
        const BlitSource& source, DWORD rop, const COLORREF* fore, const COLORREF* back) = 0;
};

}  // namespace vx::gdi
