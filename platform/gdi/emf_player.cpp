// Playing an enhanced metafile onto a rectangle.  The metafile's own mapping
// (its map mode, window and viewport records) is kept on a DC of its own that
// turns its logical units into the reference device's pixels; those are then
// scaled from the picture's frame onto the target rectangle, so that the
// target DC's mapping stays the caller's.  Every record is checked against
// its own length before a field is read.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_records.h"

namespace vx::gdi {

namespace {

constexpr size_t kMaxHandles = 65535;

// Lives for one playback. dc_ receives the drawing while shadow_ only holds the metafile's
// mapping, so a record goes to one or the other, or to both for saves and restores. The metafile
// is held by reference and must outlive the player.
class EmfPlayer {
public:
    EmfPlayer(HDC dc, const EnhMetafile& m, const RECT& rect);
    ~EmfPlayer();
    EmfPlayer(const EmfPlayer&) = delete;
    EmfPlayer& operator=(const EmfPlayer&) = delete;

    // Walks the records in file order and returns how many record() turned down. A refused record
    // does not stop the walk.
    UINT play();

private:
    // Plays one record. size is the record's whole length, including its 8 bytes of type and
    // length. False means it was unsupported, too short or had failed, and play() counts it.
    bool record(DWORD type, const BYTE* r, size_t size);

    // Metafile logical units to target logical units.
    POINT map(LONG x, LONG y) const
    {
        POINT p{x, y};
        // This step gives whole pixels of the reference device; the scale and offset then take
        // them to target logical units, and lround rounds halves away from zero. With sx_ = 1.5
        // and ox_ = 10, pixel 3 lands on 14.5 and becomes 15.
        LPtoDP(shadow_, &p, 1);
        return {static_cast<LONG>(std::lround(ox_ + p.x * sx_)),
            static_cast<LONG>(std::lround(oy_ + p.y * sy_))};
    }
    // The corners are mapped one by one and not sorted, so a mapping that flips an axis leaves
    // left above right or top above bottom.
    RECT mapRect(const BYTE* r) const
    {
        POINT a = map(readI32(r), readI32(r + 4)), b = map(readI32(r + 8), readI32(r + 12));
        return {a.x, a.y, b.x, b.y};
    }
    // A length along x or y in metafile logical units, in target units.
    LONG lengthX(LONG v) const
    {
        // Subtracting the mapped origin cancels all offsets and leaves only the scale. The result
        // has no sign, so a caller for whom the sign matters has to put it back, as the font
        // record does for its height.
        return static_cast<LONG>(std::lround(std::fabs((map(v, 0).x - map(0, 0).x) * 1.0)));
    }
    LONG lengthY(LONG v) const
    {
        return static_cast<LONG>(std::lround(std::fabs((map(0, v).y - map(0, 0).y) * 1.0)));
    }
    // Reads pairs of 16-bit coordinates, 4 bytes a point, when small is set, and pairs of 32-bit
    // ones, 8 bytes a point, otherwise. There is no bounds check here: the caller must have
    // compared count with the record's size first.
    std::vector<POINT> points(const BYTE* at, size_t count, bool small) const
    {
        std::vector<POINT> out(count);
        for (size_t k = 0; k < count; ++k)
            out[k] = small ? map(readI16(at + 4 * k), readI16(at + 4 * k + 2))
                           : map(readI32(at + 8 * k), readI32(at + 8 * k + 4));
        return out;
    }
    // The handle stays owned by the table or by the system, so callers must not delete it. Null
    // means an empty slot or an index past the table.
    HGDIOBJ object(DWORD index) const;
    // Takes ownership of o, whatever the index. A null o empties the slot, which is how the delete
    // record is played.
    void setObject(DWORD index, HGDIOBJ o);
    // A region of rectangles in the reference device's pixels, in the target's
    // device pixels; null when the data is short.
    HRGN region(const BYTE* data, size_t size, bool logical) const;
    void keepInsideBase();
    bool blit(const BYTE* r, size_t size, bool stretch);

    HDC dc_;
    const EnhMetafile& m_;
    MemoryDc shadow_;
    // Target = offset + reference pixel * scale, for each axis. The scale stays 1 when the header
    // gives no usable extent.
    double sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0;
    // Objects the metafile created, by its own index. Slot 0 stays null because setObject refuses
    // it.
    std::vector<HGDIOBJ> handles_;
    // The clip region the caller had on the DC, in device units. It is only meaningful when
    // hasBase_ is set; without it the metafile's clipping is not limited further.
    GdiObject<HRGN> base_;
    bool hasBase_ = false;
    // The level of the caller's own state, restored by number in the destructor, which also drops
    // any levels the metafile saved and left open.
    int saved_ = 0;
    // How many saves of the metafile are still open. It keeps a restore record from reaching the
    // level in saved_.
    int depth_ = 0;
};

// Works out the scale and offset from the header, then saves the caller's DC state before any
// record can change it.
EmfPlayer::EmfPlayer(HDC dc, const EnhMetafile& m, const RECT& rect)
    : dc_(dc), m_(m), shadow_(CreateCompatibleDC(nullptr)), base_(CreateRectRgn(0, 0, 0, 0))
{
    const ENHMETAHEADER& h = m.header;
    // The frame in the reference device's pixels, scaled onto the rectangle.
    double left = h.rclBounds.left, top = h.rclBounds.top;
    // Differences of corners from the file are taken in double: they may
    // exceed the int range.
    double width = double(h.rclBounds.right) - h.rclBounds.left,
           height = double(h.rclBounds.bottom) - h.rclBounds.top;
    // The frame is in hundredths of a millimetre, so it needs the device's size in both pixels and
    // millimetres. If one of these is missing or the frame is empty, the bounds, already in
    // pixels, are used instead.
    if (h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0 && h.rclFrame.right > h.rclFrame.left &&
        h.rclFrame.bottom > h.rclFrame.top) {
        // Pixels per hundredth of a millimetre: a device 1920 pixels and 480 mm wide gives 1920 /
        // 48000 = 0.04, so a frame 10000 units wide covers 400 pixels.
        const double px = h.szlDevice.cx / (h.szlMillimeters.cx * 100.0);
        const double py = h.szlDevice.cy / (h.szlMillimeters.cy * 100.0);
        left = h.rclFrame.left * px;
        top = h.rclFrame.top * py;
        width = (double(h.rclFrame.right) - h.rclFrame.left) * px;
        height = (double(h.rclFrame.bottom) - h.rclFrame.top) * py;
    }
    // An empty picture would divide by zero here, so it keeps a scale of 1 and is only moved to
    // the rectangle's corner.
    if (width > 0 && height > 0) {
        sx_ = (rect.right - rect.left) / width;
        sy_ = (rect.bottom - rect.top) / height;
    }
    // Chosen so that the picture's left edge falls on the rectangle's. With left = 100, a scale of
    // 2 and rect.left = 50 the offset is -150, and pixel 100 maps to 200 - 150 = 50.
    ox_ = rect.left - left * sx_;
    oy_ = rect.top - top * sy_;
    handles_.assign(std::min<size_t>(std::max<WORD>(h.nHandles, 1), kMaxHandles), nullptr);
    saved_ = SaveDC(dc_);
    // GetClipRgn returns 1 only when the DC has a clip region; 0 means none and -1 an error, and
    // in both cases base_ must not be used.
    hasBase_ = GetClipRgn(dc_, base_) == 1;
}

EmfPlayer::~EmfPlayer()
{
    // The restore comes first because it selects the caller's objects back into the DC. GDI does
    // not delete a pen or brush that is still selected, so the loop below depends on this order.
    RestoreDC(dc_, saved_);
    for (HGDIOBJ o : handles_)
        if (o)
            DeleteObject(o);
}

HGDIOBJ EmfPlayer::object(DWORD index) const
{
    // The high bit marks a stock object, and the rest is the number for GetStockObject: 0x80000004
    // asks for object 4, the black brush. These never enter the table, so they are never deleted.
    if (index & ENHMETA_STOCK_OBJECT)
        return GetStockObject(static_cast<int>(index & ~ENHMETA_STOCK_OBJECT));
    return index < handles_.size() ? handles_[index] : nullptr;
}

void EmfPlayer::setObject(DWORD index, HGDIOBJ o)
{
    // An object that has no slot is deleted at once, since nothing else would own it.
    if (index == 0 || index >= handles_.size()) {
        if (o)
            DeleteObject(o);
        return;
    }
    if (handles_[index])
        DeleteObject(handles_[index]);
    handles_[index] = o;
}

// The caller owns the region returned. logical chooses the path: true runs the corners through the
// metafile's mapping as well, false applies only the scale and offset because the data is already
// in reference pixels.
HRGN EmfPlayer::region(const BYTE* data, size_t size, bool logical) const
{
    if (size < 32)
        return nullptr;
    const uint32_t count = readU32(data + 8);
    // A 32-byte header is followed by rectangles of 16 bytes. Dividing the space left, rather than
    // multiplying count, cannot overflow: 64 bytes hold (64 - 32) / 16 = 2 rectangles.
    if (count > (size - 32) / 16)
        return nullptr;
    std::vector<RECT> rects(count);
    for (uint32_t k = 0; k < count; ++k) {
        const BYTE* r = data + 32 + 16 * k;
        POINT a{readI32(r), readI32(r + 4)}, b{readI32(r + 8), readI32(r + 12)};
        if (logical) {
            a = map(a.x, a.y);
            b = map(b.x, b.y);
        } else {
            a = {static_cast<LONG>(std::lround(ox_ + a.x * sx_)),
                static_cast<LONG>(std::lround(oy_ + a.y * sy_))};
            b = {static_cast<LONG>(std::lround(ox_ + b.x * sx_)),
                static_cast<LONG>(std::lround(oy_ + b.y * sy_))};
        }
        POINT pts[2] = {a, b};
        // Up to here the corners are in the target's logical units, but clip regions are in device
        // units, so the target's own mapping is applied last.
        LPtoDP(dc_, pts, 2);
        // Either mapping may flip an axis, so the corners are put in order again before the region
        // is built.
        rects[k] = {std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y),
            std::max(pts[0].x, pts[1].x), std::max(pts[0].y, pts[1].y)};
    }
    return regionOfRects(rects.data(), rects.size());
}

// Called after records that can widen or move the clip region, so that the metafile cannot draw
// outside the clipping the caller had set.
void EmfPlayer::keepInsideBase()
{
    if (hasBase_)
        ExtSelectClipRgn(dc_, base_, RGN_AND);
}

bool EmfPlayer::blit(const BYTE* r, size_t size, bool stretch)
{
    // The stretching record has two more fields, the source width and height at offsets 100 and
    // 104. Without them the source size is taken to be the destination size.
    const size_t fixed = stretch ? 108 : 100;
    if (size < fixed)
        return false;
    const RECT dest = {readI32(r + 24), readI32(r + 28), 0, 0};
    const LONG cx = readI32(r + 32), cy = readI32(r + 36);
    const DWORD rop = readU32(r + 40);
    const LONG xs = readI32(r + 44), ys = readI32(r + 48);
    const uint32_t offBmi = readU32(r + 84), cbBmi = readU32(r + 88);
    const uint32_t offBits = readU32(r + 92), cbBits = readU32(r + 96);
    const LONG cxs = stretch ? readI32(r + 100) : cx, cys = stretch ? readI32(r + 104) : cy;
    // Both corners are mapped and the size is their difference, so neighbouring blocks share an
    // edge. At a scale of 1.5 with no offset, 1 to 3 becomes 2 to 5, and a block starting at 3
    // starts at 5 too. A flipped axis gives a negative size.
    const POINT a = map(dest.left, dest.top), b = map(dest.left + cx, dest.top + cy);
    // A record without a bitmap has no source, so only the raster operation and the current brush
    // are used.
    if (cbBmi == 0) {
        PatBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, rop);
        return true;
    }
    // Each offset is compared with size before it is subtracted, so the unsigned subtraction
    // cannot wrap round. Adding offset and length instead could overflow 32 bits and pass.
    if (offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits ||
        cbBmi < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, r + offBmi, sizeof h);
    size_t colors = 0;
    // The colour table, and the three 4-byte masks of a BI_BITFIELDS bitmap, must lie within the
    // header block, as StretchDIBits reads them from there. With 256 colours that takes 40 + 1024
    // = 1064 bytes.
    if (!validDibHeader(h, &colors) ||
        sizeof h + colors * sizeof(RGBQUAD) + (h.biCompression == BI_BITFIELDS ? 12 : 0) > cbBmi)
        return false;
    if (!dibBitsFit(h, cbBits))
        return false;
    // The header block is copied so that it is aligned for the call.
    std::vector<BYTE> info(r + offBmi, r + offBmi + cbBmi);
    StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, xs, ys, cxs, cys, r + offBits,
        reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
    return true;
}

bool EmfPlayer::record(DWORD type, const BYTE* r, size_t size)
{
    auto need = [&](size_t n) { return size >= n; };
    switch (type) {
    case EMR_HEADER:
    case EMR_EOF:
        return true;
    // The window, viewport and map mode records change only shadow_. They affect later calls of
    // map() and leave what is already drawn, or already scaled into a pen or font, as it was.
    case EMR_SETWINDOWEXTEX:
        return need(16) && SetWindowExtEx(shadow_, readI32(r + 8), readI32(r + 12), nullptr);
    case EMR_SETWINDOWORGEX:
        return need(16) && SetWindowOrgEx(shadow_, readI32(r + 8), readI32(r + 12), nullptr);
    case EMR_SETVIEWPORTEXTEX:
        return need(16) && SetViewportExtEx(shadow_, readI32(r + 8), readI32(r + 12), nullptr);
    case EMR_SETVIEWPORTORGEX:
        return need(16) && SetViewportOrgEx(shadow_, readI32(r + 8), readI32(r + 12), nullptr);
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SCALEVIEWPORTEXTEX: {
        // Zero divisors are refused before the divisions below.
        if (!need(24) || readI32(r + 12) == 0 || readI32(r + 20) == 0)
            return false;
        SIZE e{};
        const bool window = type == EMR_SCALEWINDOWEXTEX;
        window ? GetWindowExtEx(shadow_, &e) : GetViewportExtEx(shadow_, &e);
        // The product is taken in 64 bits, since two 32-bit factors can exceed 32 bits, and
        // multiplying first keeps precision: an extent of 101 scaled by 2/4 gives 202 / 4 = 50.
        const LONG cx = static_cast<LONG>(int64_t{e.cx} * readI32(r + 8) / readI32(r + 12));
        const LONG cy = static_cast<LONG>(int64_t{e.cy} * readI32(r + 16) / readI32(r + 20));
        return window ? SetWindowExtEx(shadow_, cx, cy, nullptr)
                      : SetViewportExtEx(shadow_, cx, cy, nullptr);
    }
    case EMR_SETMAPMODE:
        return need(12) && SetMapMode(shadow_, static_cast<int>(readU32(r + 8)));
    // These setters return the former value, not just success, and a former value may be 0, as
    // with black text. The comma discards it so that the record counts as played.
    case EMR_SETBKMODE:
        return need(12) && (SetBkMode(dc_, static_cast<int>(readU32(r + 8))), true);
    case EMR_SETPOLYFILLMODE:
        return need(12) && (SetPolyFillMode(dc_, static_cast<int>(readU32(r + 8))), true);
    case EMR_SETROP2:
        return need(12) && (SetROP2(dc_, static_cast<int>(readU32(r + 8))), true);
    case EMR_SETSTRETCHBLTMODE:
        return need(12) && (SetStretchBltMode(dc_, static_cast<int>(readU32(r + 8))), true);
    case EMR_SETTEXTALIGN:
        return need(12) && (SetTextAlign(dc_, readU32(r + 8)), true);
    case EMR_SETTEXTCOLOR:
        return need(12) && (SetTextColor(dc_, readU32(r + 8)), true);
    case EMR_SETBKCOLOR:
        return need(12) && (SetBkColor(dc_, readU32(r + 8)), true);
    case EMR_SETBRUSHORGEX:
        return need(16) && SetBrushOrgEx(dc_, readI32(r + 8), readI32(r + 12), nullptr);
    // Both DCs are saved together so that one relative level in a later restore record fits both.
    case EMR_SAVEDC:
        SaveDC(shadow_);
        SaveDC(dc_);
        ++depth_;
        return true;
    case EMR_RESTOREDC: {
        if (!need(12))
            return false;
        const int32_t relative = readI32(r + 8);
        // Only what the metafile saved itself can be brought back.
        if (relative >= 0 || -relative > depth_)
            return true;
        RestoreDC(shadow_, relative);
        RestoreDC(dc_, relative);
        // relative is negative: with three saves open, -2 leaves one.
        depth_ += relative;
        keepInsideBase();
        return true;
    }
    case EMR_MOVETOEX: {
        if (!need(16))
            return false;
        POINT p = map(readI32(r + 8), readI32(r + 12));
        return MoveToEx(dc_, p.x, p.y, nullptr);
    }
    case EMR_LINETO: {
        if (!need(16))
            return false;
        POINT p = map(readI32(r + 8), readI32(r + 12));
        LineTo(dc_, p.x, p.y);
        return true;
    }
    case EMR_SETPIXELV: {
        if (!need(20))
            return false;
        POINT p = map(readI32(r + 8), readI32(r + 12));
        SetPixelV(dc_, p.x, p.y, readU32(r + 16));
        return true;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
        if (!need(24))
            return false;
        RECT b = mapRect(r + 8);
        (type == EMR_RECTANGLE ? Rectangle : Ellipse)(dc_, b.left, b.top, b.right, b.bottom);
        return true;
    }
    case EMR_ROUNDRECT: {
        if (!need(32))
            return false;
        RECT b = mapRect(r + 8);
        RoundRect(dc_, b.left, b.top, b.right, b.bottom, lengthX(readI32(r + 24)),
            lengthY(readI32(r + 28)));
        return true;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE: {
        if (!need(40))
            return false;
        RECT b = mapRect(r + 8);
        // These two points only give the directions in which the curve starts and ends; they need
        // not lie on the ellipse, so they are mapped like any other point.
        POINT s = map(readI32(r + 24), readI32(r + 28)), e = map(readI32(r + 32), readI32(r + 36));
        auto draw = type == EMR_ARC ? Arc : type == EMR_CHORD ? Chord : Pie;
        draw(dc_, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        return true;
    }
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYLINETO:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYLINETO16: {
        if (!need(28))
            return false;
        const bool small =
            type == EMR_POLYGON16 || type == EMR_POLYLINE16 || type == EMR_POLYLINETO16;
        const uint32_t count = readU32(r + 24);
        // This must come before points(), which allocates and reads count entries unchecked. A
        // 44-byte record has 16 bytes of data, room for 4 small points or 2 large ones.
        if (count > (size - 28) / (small ? 4 : 8))
            return false;
        std::vector<POINT> pts = points(r + 28, count, small);
        if (type == EMR_POLYGON || type == EMR_POLYGON16)
            Polygon(dc_, pts.data(), static_cast<int>(count));
        else if (type == EMR_POLYLINE || type == EMR_POLYLINE16)
            Polyline(dc_, pts.data(), static_cast<int>(count));
        else
            PolylineTo(dc_, pts.data(), count);
        return true;
    }
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16: {
        if (!need(32))
            return false;
        const bool small = type == EMR_POLYPOLYGON16 || type == EMR_POLYPOLYLINE16;
        const uint32_t polys = readU32(r + 24), total = readU32(r + 28);
        // The first test ensures that the counts fit, so the subtraction in the second cannot go
        // below zero. With size 56 and 2 polygons, 24 - 8 = 16 bytes remain, enough for 4 small
        // points.
        if (polys > (size - 32) / 4 || total > (size - 32 - 4 * size_t{polys}) / (small ? 4 : 8))
            return false;
        std::vector<INT> counts(polys);
        uint64_t sum = 0;
        for (uint32_t k = 0; k < polys; ++k)
            sum += counts[k] = static_cast<INT>(readU32(r + 32 + 4 * k));
        if (sum != total)
            return false;
        std::vector<POINT> pts = points(r + 32 + 4 * size_t{polys}, total, small);
        if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) {
            PolyPolygon(dc_, pts.data(), counts.data(), static_cast<int>(polys));
        } else {
            size_t at = 0;
            for (INT n : counts) {
                Polyline(dc_, pts.data() + at, n);
                at += static_cast<size_t>(n);
            }
        }
        return true;
    }
    case EMR_EXTTEXTOUTW: {
        if (!need(76))
            return false;
        POINT p = map(readI32(r + 36), readI32(r + 40));
        const uint32_t chars = readU32(r + 44), offString = readU32(r + 48);
        const UINT options = readU32(r + 52);
        const uint32_t offDx = readU32(r + 72);
        // chars counts 16-bit units, hence the division by 2. Text that does not fit fails the
        // whole record, unlike a bad spacing array further down.
        if (offString > size || chars > (size - offString) / 2)
            return false;
        std::u16string text(chars, u'\0');
        for (uint32_t k = 0; k < chars; ++k)
            text[k] = static_cast<char16_t>(readU16(r + offString + 2 * k));
        RECT clip = mapRect(r + 56);
        std::vector<INT> dx;
        // Spacing that is absent or out of range is left out, and the null pointer then makes
        // ExtTextOutW use the font's own widths.
        if (offDx && offDx <= size && chars <= (size - offDx) / 4)
            for (uint32_t k = 0; k < chars; ++k)
                dx.push_back(lengthX(readI32(r + offDx + 4 * k)));
        ExtTextOutW(dc_, p.x, p.y, options,
            (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &clip : nullptr, text.c_str(), chars,
            dx.empty() ? nullptr : dx.data());
        return true;
    }
    case EMR_SELECTOBJECT: {
        if (!need(12))
            return false;
        HGDIOBJ o = object(readU32(r + 8));
        // An empty slot leaves the current object selected, so drawing goes on with the previous
        // pen, brush or font.
        if (o)
            SelectObject(dc_, o);
        return true;
    }
    case EMR_DELETEOBJECT:
        if (!need(12))
            return false;
        setObject(readU32(r + 8), nullptr);
        return true;
    case EMR_CREATEPEN: {
        if (!need(28))
            return false;
        // The width is scaled once, with the mapping in force now. A width that rounds to 0 still
        // draws, as CreatePen makes such a pen one pixel wide.
        setObject(readU32(r + 8),
            CreatePen(
                static_cast<int>(readU32(r + 12)), lengthX(readI32(r + 16)), readU32(r + 24)));
        return true;
    }
    case EMR_EXTCREATEPEN: {
        if (!need(52))
            return false;
        // Only the line style is kept, since CreatePen has no use for the type, end cap and join
        // bits of an extended pen.
        const DWORD style = readU32(r + 28) & PS_STYLE_MASK;
        setObject(readU32(r + 8),
            CreatePen(static_cast<int>(style), lengthX(static_cast<LONG>(readU32(r + 32))),
                readU32(r + 40)));
        return true;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        if (!need(24))
            return false;
        LOGBRUSH b{readU32(r + 12), readU32(r + 16), readU32(r + 20)};
        setObject(readU32(r + 8), CreateBrushIndirect(&b));
        return true;
    }
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        if (!need(32))
            return false;
        const uint32_t offBmi = readU32(r + 16), cbBmi = readU32(r + 20);
        const uint32_t offBits = readU32(r + 24), cbBits = readU32(r + 28);
        HBRUSH brush = nullptr;
        if (offBmi <= size && cbBmi <= size - offBmi && offBits <= size &&
            cbBits <= size - offBits && cbBmi >= sizeof(BITMAPINFOHEADER)) {
            std::vector<BYTE> info(r + offBmi, r + offBmi + cbBmi);
            BITMAPINFOHEADER h;
            std::memcpy(&h, info.data(), sizeof h);
            size_t colors = 0;
            if (validDibHeader(h, &colors) && !isRleDib(h) &&
                sizeof h + colors * sizeof(RGBQUAD) <= cbBmi && dibBitsFit(h, cbBits)) {
                GdiObject<HBITMAP> pattern(CreateDIBitmap(nullptr, &h, CBM_INIT, r + offBits,
                    reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS));
                // A pattern brush does not depend on its bitmap once created, so pattern may be
                // released at the end of this block.
                if (pattern)
                    brush = CreatePatternBrush(pattern);
            }
        }
        // Done even when brush is null: the slot is emptied, and a later select finds nothing
        // there instead of an outdated object.
        setObject(readU32(r + 8), brush);
        return brush != nullptr;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        if (!need(12 + 92))
            return false;
        LOGFONTW f{};
        f.lfHeight = lengthY(readI32(r + 12));
        // The sign of a font height carries meaning: negative is the character height, positive
        // the cell height. lengthY drops it, so -12 at a scale of 2 gives 24 and is turned back
        // into -24.
        if (readI32(r + 12) < 0)
            f.lfHeight = -f.lfHeight;
        f.lfWidth = lengthX(readI32(r + 16));
        f.lfEscapement = readI32(r + 20);
        f.lfOrientation = readI32(r + 24);
        f.lfWeight = readI32(r + 28);
        const BYTE* b = r + 32;
        f.lfItalic = b[0];
        f.lfUnderline = b[1];
        f.lfStrikeOut = b[2];
        f.lfCharSet = b[3];
        f.lfOutPrecision = b[4];
        f.lfClipPrecision = b[5];
        f.lfQuality = b[6];
        f.lfPitchAndFamily = b[7];
        // Stops one short of the array so that the last character stays the zero set by the
        // initializer, even if the name in the record has no terminator.
        for (int k = 0; k < LF_FACESIZE - 1; ++k)
            f.lfFaceName[k] = static_cast<WCHAR>(readU16(r + 40 + 2 * k));
        setObject(readU32(r + 8), CreateFontIndirectW(&f));
        return true;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
        if (!need(24))
            return false;
        // Both operations can only shrink the clip region, so keepInsideBase is not needed here.
        RECT b = mapRect(r + 8);
        (type == EMR_INTERSECTCLIPRECT ? IntersectClipRect : ExcludeClipRect)(
            dc_, b.left, b.top, b.right, b.bottom);
        return true;
    }
    case EMR_EXTSELECTCLIPRGN: {
        if (!need(16))
            return false;
        const uint32_t bytes = readU32(r + 8);
        const int mode = static_cast<int>(readU32(r + 12));
        // A copy with no data removes the metafile's clipping altogether. The call to
        // keepInsideBase below then brings back the caller's.
        if (mode == RGN_COPY && bytes == 0) {
            SelectClipRgn(dc_, nullptr);
        } else {
            if (bytes > size - 16)
                return false;
            // Clip regions are recorded in device pixels, so the metafile's window and viewport
            // must not be applied: logical is false. The painted regions further down are in
            // logical units and pass true.
            GdiObject<HRGN> rgn(region(r + 16, bytes, false));
            if (!rgn)
                return false;
            ExtSelectClipRgn(dc_, rgn, mode);
        }
        keepInsideBase();
        return true;
    }
    case EMR_OFFSETCLIPRGN: {
        if (!need(16))
            return false;
        OffsetClipRgn(dc_, lengthX(readI32(r + 8)) * (readI32(r + 8) < 0 ? -1 : 1),
            lengthY(readI32(r + 12)) * (readI32(r + 12) < 0 ? -1 : 1));
        // Moving the region may carry it past the caller's clipping, so it is cut back.
        keepInsideBase();
        return true;
    }
    case EMR_FILLRGN:
    case EMR_FRAMERGN:
    case EMR_INVERTRGN:
    case EMR_PAINTRGN: {
        // The region data starts after the fields that differ by type: a brush index for a fill, a
        // brush index with a width and height for a frame, and neither for the other two.
        const size_t at = type == EMR_FILLRGN ? 32 : type == EMR_FRAMERGN ? 40 : 28;
        if (!need(at))
            return false;
        const uint32_t bytes = readU32(r + 24);
        if (bytes > size - at)
            return false;
        GdiObject<HRGN> rgn(region(r + at, bytes, true));
        if (!rgn)
            return false;
        // The region is in device units now: drawn with the DC in device units.
        const int saved = SaveDC(dc_);
        SetMapMode(dc_, MM_TEXT);
        // SetMapMode resets the extents but not the origins, so these are cleared separately;
        // otherwise the region would be shifted by the caller's origin.
        SetWindowOrgEx(dc_, 0, 0, nullptr);
        SetViewportOrgEx(dc_, 0, 0, nullptr);
        if (type == EMR_FILLRGN || type == EMR_FRAMERGN) {
            auto* brush = static_cast<HBRUSH>(object(readU32(r + 28)));
            if (brush && type == EMR_FILLRGN)
                FillRgn(dc_, rgn, brush);
            else if (brush)
                FrameRgn(dc_, rgn, brush, std::max<LONG>(1, lengthX(readI32(r + 32))),
                    std::max<LONG>(1, lengthY(readI32(r + 36))));
        } else {
            (type == EMR_INVERTRGN ? InvertRgn : PaintRgn)(dc_, rgn);
        }
        // Gives the caller's mapping back to the DC, which map() results rely on for all later
        // drawing.
        RestoreDC(dc_, saved);
        return true;
    }
    case EMR_BITBLT:
        return blit(r, size, false);
    case EMR_STRETCHBLT:
        return blit(r, size, true);
    case EMR_STRETCHDIBITS: {
        if (!need(80))
            return false;
        const LONG x = readI32(r + 24), y = readI32(r + 28), xs = readI32(r + 32),
                   ys = readI32(r + 36);
        const LONG cxs = readI32(r + 40), cys = readI32(r + 44);
        const uint32_t offBmi = readU32(r + 48), cbBmi = readU32(r + 52);
        const uint32_t offBits = readU32(r + 56), cbBits = readU32(r + 60);
        const DWORD rop = readU32(r + 68);
        const LONG cx = readI32(r + 72), cy = readI32(r + 76);
        const POINT a = map(x, y), b = map(x + cx, y + cy);
        // Same bounds rule as in blit(), but here a bitmap is required: an empty header block
        // fails the last test.
        if (offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits ||
            cbBmi < sizeof(BITMAPINFOHEADER))
            return false;
        std::vector<BYTE> info(r + offBmi, r + offBmi + cbBmi);
        BITMAPINFOHEADER h;
        std::memcpy(&h, info.data(), sizeof h);
        size_t colors = 0;
        if (!validDibHeader(h, &colors) ||
            sizeof h + colors * sizeof(RGBQUAD) + (h.biCompression == BI_BITFIELDS ? 12 : 0) >
                cbBmi)
            return false;
        if (!dibBitsFit(h, cbBits))
            return false;
        StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, xs, ys, cxs, cys, r + offBits,
            reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
        return true;
    }
    // Record types not handled above are only counted, and playback goes on with the next one.
    default:
        return false;
    }
}

UINT EmfPlayer::play()
{
    UINT skipped = 0;
    const BYTE* data = m_.bytes.data();
    const size_t total = m_.bytes.size();
    size_t at = 0;
    // Type and length take 8 bytes, so a shorter rest cannot be a record.
    while (at + 8 <= total) {
        const DWORD type = readU32(data + at);
        const size_t length = readU32(data + at + 4);
        // A length below 8 could stop the walk from advancing, and one past the end would read
        // beyond the data. Either way the next record cannot be found, so playback ends, without
        // adding to the count.
        if (length < 8 || length > total - at)
            break;
        // Each record is copied so that its fields are read in bounds and aligned.
        std::vector<BYTE> copy(data + at, data + at + length);
        if (!record(type, copy.data(), length))
            ++skipped;
        // Whatever follows the end record is ignored.
        if (type == EMR_EOF)
            break;
        at += length;
    }
    return skipped;
}

}  // namespace

// Returns the number of records skipped, 0 if all were played. The player is destroyed on return,
// which restores the DC and deletes the objects the metafile had created.
UINT playEmf(HDC dc, const EnhMetafile& metafile, const RECT& rect)
{
    EmfPlayer player(dc, metafile, rect);
    return player.play();
}

}  // namespace vx::gdi
