// Metafile device contexts.  A metafile DC keeps its state like any DC; its
// drawing calls come here, where the records that bring the metafile's own
// state (objects, colours, modes, clip) in line with the DC's are written,
// then the drawing record, all in device pixels.  Enhanced metafiles get the
// EMR_* records under an ENHMETAHEADER, Windows metafiles the META_* records
// under their nine-word header.

#include "platform/gdi/metafile_dc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_records.h"
#include "platform/gdi/pen_brush.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/text.h"
#include "platform/nls/code_pages.h"

namespace vx::gdi {

namespace {

// ---- stored layout ----------------------------------------------------------

constexpr size_t kEmfHeaderBytes =
    108;  // ENHMETAHEADER with the pixel-format and micrometre fields
constexpr DWORD kEmfVersion = 0x10000;
constexpr size_t kEmfEofBytes = 20;
// Counted from the start of the end record: type, size, entry count and this offset take 16 bytes.
// No palette entries follow, so the offset leads to the closing size field, and 16 + 4 gives
// kEmfEofBytes.
constexpr DWORD kEmfEofPaletteOffset = 16;
constexpr size_t kEmfFontRecordBytes = 332;  // the record with an EXTLOGFONTW
constexpr size_t kLogFontBytes = 92;
constexpr size_t kRegionHeaderBytes = 32;
constexpr DWORD kRegionRectangles = 1;
constexpr DWORD kGraphicsModeCompatible = 1;
constexpr float kTextScale = 1.0f;
constexpr WORD kWmfMemory = 1;
constexpr WORD kWmfHeaderWords = 9;
constexpr WORD kWmfVersion = 0x0300;
constexpr UINT kBrushDibPattern = 5;
constexpr DWORD kBitsPerPixel = 24;
constexpr int kLargestWmfSide = SHRT_MAX;
constexpr int kHundredthsPerMillimetre = 100;

// Byte buffer that both formats are written through. Values are split by shifts, low byte first,
// so the stored order does not depend on the host; u16 takes a wider value and keeps its low 16
// bits.
class Bytes {
public:
    void u8(BYTE v) { data_.push_back(v); }
    void u16(uint32_t v)
    {
        u8(static_cast<BYTE>(v));
        u8(static_cast<BYTE>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v)
    {
        // The float's bits are copied into an integer, because a conversion would store 1 in place
        // of the pattern 0x3F800000 for 1.0f.
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void bytes(const BYTE* p, size_t n) { data_.insert(data_.end(), p, p + n); }
    void zeros(size_t n) { data_.insert(data_.end(), n, 0); }
    // Pads relative to the start of the buffer, not of a record. That comes to the same as long as
    // records start on a multiple, which end() keeps up by padding before the next begin().
    void pad(size_t multiple)
    {
        while (data_.size() % multiple)
            u8(0);
    }
    void patch32(size_t at, uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            data_[at + k] = static_cast<BYTE>(v >> (8 * k));
    }
    size_t size() const { return data_.size(); }
    std::vector<BYTE>& data() { return data_; }

private:
    std::vector<BYTE> data_;
};

// ---- what the metafile holds ------------------------------------------------

struct PenKey {
    // The key holds what a create record holds, in device units with the colour resolved, so two
    // different pen handles that come out alike share one slot.
    UINT style;
    int width;
    COLORREF color;
    bool operator==(const PenKey&) const = default;
};

struct BrushKey {
    UINT style;
    COLORREF color;
    int hatch;
    std::vector<BYTE> dib;  // pattern brushes: packed 24-bit DIB
    bool operator==(const BrushKey&) const = default;
};

struct FontKey {
    LOGFONTW font;
    // Compares raw bytes, which is why syncFont clears the face name past its terminator:
    // leftovers there would make equal fonts look different.
    bool operator==(const FontKey& o) const
    {
        return std::memcmp(&font, &o.font, sizeof font) == 0;
    }
};

// The order is shared with the types table in EmfRecorder::writeValue and the functions table in
// WmfRecorder::writeValue, and ValueCount sizes both of them and values_; a new entry needs its
// place in each table.
enum Value { TextColor, BkColor, BkMode, TextAlign, Rop2, PolyFill, StretchMode, ValueCount };

// A packed bottom-up 24-bit DIB: header, then rows padded to four bytes.
struct Dib {
    std::vector<BYTE> info;
    std::vector<BYTE> bits;
    int width = 0;
    int height = 0;
};

// Expects width * height pixels as 0x00RRGGBB, top row first. Header and rows are returned apart,
// since syncBrush joins them into a key while the enhanced stretch record stores an offset and
// size for each.
Dib packDib(int width, int height, const std::vector<uint32_t>& topDownPixels)
{
    Dib dib;
    dib.width = width;
    dib.height = height;
    Bytes h;
    h.u32(sizeof(BITMAPINFOHEADER));
    h.i32(width);
    h.i32(height);
    h.u16(1);
    h.u16(kBitsPerPixel);
    h.u32(BI_RGB);
    // Rows are rounded up to four bytes: 5 pixels take 15 bytes and a stride of 16. The gap stays
    // zero from the assign below, so equal patterns also give equal brush keys.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    h.u32(static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    h.zeros(16);
    dib.info = std::move(h.data());
    dib.bits.assign(stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // A positive height means bottom-up, so source row 0 lands in the last stored row. Each
        // pixel goes out as blue, green, red.
        BYTE* row = dib.bits.data() + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = topDownPixels[static_cast<size_t>(y) * width + x];
            row[3 * x] = static_cast<BYTE>(px);
            row[3 * x + 1] = static_cast<BYTE>(px >> 8);
            row[3 * x + 2] = static_cast<BYTE>(px >> 16);
        }
    }
    return dib;
}

// The pixels (0x00RRGGBB) of a rectangle of an image surface, top-down,
// mirrored as asked; false when the surface is no RGB image.
bool surfacePixels(cairo_surface_t* s, int x0, int y0, int w, int h, bool mirrorX, bool mirrorY,
    std::vector<uint32_t>& out)
{
    // The rectangle must lie inside the surface, as it is not checked here: blit cuts it
    // beforehand and syncBrush passes the surface's whole size.
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return false;
    // Cairo needs the flush before its pixels are read directly, or pending drawing could be
    // missing from them.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    out.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        // Mirroring picks the opposite source row or column: with h = 10, output row 0 reads y0 +
        // 9. The mask below drops the top byte, which is unused in RGB24 and alpha in ARGB32.
        const int sy = y0 + (mirrorY ? h - 1 - y : y);
        const auto* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(sy) * stride);
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = row[x0 + (mirrorX ? w - 1 - x : x)] & 0xFFFFFF;
    }
    return true;
}

RECT normalized(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// ---- the common recorder -----------------------------------------------------

class Recorder : public MetafileRecorder {
public:
    // The drawing calls take the same path: sync calls write the state records that are out of
    // date, include() sets recordBounds_, then one write call emits the drawing record. The order
    // matters, as state must be in force before the drawing is played, and the enhanced records
    // read recordBounds_ while they are written.
    void polyline(const DeviceContext& d, const POINT* points, size_t count, bool closed) override;
    void polyPolygon(
        const DeviceContext& d, const POINT* points, const INT* counts, int polygons) override;
    void shape(
        const DeviceContext& d, MetaShape kind, const RECT& box, POINT start, POINT end) override;
    void roundRect(const DeviceContext& d, const RECT& box, int width, int height) override;
    void fillRect(const DeviceContext& d, const RECT& rect, HBRUSH brush) override;
    void pixel(const DeviceContext& d, int x, int y, COLORREF color) override;
    void text(const DeviceContext& d, POINT reference, UINT align, UINT options, const RECT* rect,
        const WCHAR* text, size_t count, const INT* advances) override;
    void blit(const DeviceContext& d, int x, int y, int width, int height, const BlitSource& source,
        DWORD rop, const COLORREF* fore, const COLORREF* back) override;

    // The drawn area in device pixels, corners included; empty when nothing
    // was drawn.
    bool drawn() const { return drawn_; }
    RECT bounds() const { return bounds_; }
    // freeSlot only clears a flag and the list does not shrink, so this covers the highest slot
    // ever handed out, as the object count in the header must.
    size_t slotsUsed() const { return slots_.size(); }

protected:
    // EmfRecorder starts at 1, because index 0 of an enhanced metafile's table stands for the
    // metafile itself; WmfRecorder starts at 0.
    explicit Recorder(size_t firstSlot) : firstSlot_(firstSlot) { }

    // The subclasses turn these calls into records of their format. Coordinates arrive in device
    // pixels, and a create call is followed by writeSelect for the same slot.
    virtual void writeCreatePen(size_t slot, const PenKey& pen) = 0;
    virtual void writeCreateBrush(size_t slot, const BrushKey& brush) = 0;
    virtual void writeCreateFont(size_t slot, const LOGFONTW& font) = 0;
    virtual void writeSelect(size_t slot) = 0;
    virtual void writeValue(Value which, DWORD value) = 0;
    virtual void writeClip(const cairo_region_t* clip) = 0;
    virtual void writePoly(const std::vector<POINT>& points, bool closed) = 0;
    virtual void writePolyPolygon(const std::vector<POINT>& points, const INT* counts, int n) = 0;
    virtual void writeShape(MetaShape kind, const RECT& box, POINT start, POINT end) = 0;
    virtual void writeRoundRect(const RECT& box, SIZE corner) = 0;
    virtual void writePixel(POINT p, COLORREF color) = 0;
    virtual void writeText(POINT reference, UINT options, const RECT* rect, const WCHAR* text,
        size_t count, const INT* advances) = 0;
    virtual void writePatBlt(const RECT& dest, DWORD rop) = 0;
    virtual void writeStretchDib(const RECT& dest, const Dib& dib, DWORD rop) = 0;

    // The bounds of the record being written (device pixels, inclusive).
    RECTL recordBounds_{};

    size_t takeSlot();
    void freeSlot(size_t slot) { slots_[slot - firstSlot_] = false; }

private:
    void syncCommon(const DeviceContext& d);
    void syncPen(const DeviceContext& d);
    void syncBrush(const DeviceContext& d, HBRUSH brush);
    void syncFont(const DeviceContext& d);
    void syncValue(Value which, DWORD value);
    void syncClip(const DeviceContext& d);
    template <class Key>
    size_t slotOf(std::vector<std::pair<Key, size_t>>& made, const Key& key, bool& created);
    void select(size_t slot, std::optional<size_t>& current);
    // Adds a drawn device rectangle (right and bottom exclusive), clipped.
    void include(const DeviceContext& d, RECT r);

    size_t firstSlot_;
    std::vector<bool> slots_;
    // These lists only grow: no delete record is written, so a slot found by its key stays valid
    // for the whole recording.
    std::vector<std::pair<PenKey, size_t>> pens_;
    std::vector<std::pair<BrushKey, size_t>> brushes_;
    std::vector<std::pair<FontKey, size_t>> fonts_;
    // These and values_ are empty until first written, so a player's initial state is not relied
    // on: the first use writes the record even when the DC holds the default.
    std::optional<size_t> pen_, brush_, font_;
    std::optional<DWORD> values_[ValueCount];
    // Separates a clip not yet written from a written "no clip"; an empty clip_ alone could mean
    // either.
    bool clipKnown_ = false;
    RegionValue clip_;
    bool drawn_ = false;
    RECT bounds_{0, 0, -1, -1};
};

size_t Recorder::takeSlot()
{
    // Hands out the lowest free number. Create records of Windows metafiles name no slot; the
    // player puts a new object into its first free one, so this search has to follow the same rule
    // for WmfRecorder's selects to reach the right object.
    auto free = std::find(slots_.begin(), slots_.end(), false);
    if (free != slots_.end()) {
        *free = true;
        return static_cast<size_t>(free - slots_.begin()) + firstSlot_;
    }
    slots_.push_back(true);
    return slots_.size() - 1 + firstSlot_;
}

template <class Key>
size_t Recorder::slotOf(std::vector<std::pair<Key, size_t>>& made, const Key& key, bool& created)
{
    // A linear search by value. When nothing matches, the slot is taken but no record is written
    // yet: created tells the caller to write the create record before it selects the slot.
    for (const auto& [k, slot] : made)
        if (k == key) {
            created = false;
            return slot;
        }
    created = true;
    made.emplace_back(key, takeSlot());
    return made.back().second;
}

void Recorder::select(size_t slot, std::optional<size_t>& current)
{
    // Compares only with the last slot of the same kind; pen_, brush_ and font_ are tracked apart
    // because selecting one leaves the others in place.
    if (current == slot)
        return;
    writeSelect(slot);
    current = slot;
}

void Recorder::syncPen(const DeviceContext& d)
{
    const Pen* p = currentPen(d);
    // If the DC's pen is not found, a null pen is recorded, so that an earlier pen does not stay
    // in force.
    PenKey key{static_cast<UINT>(PS_NULL), 0, 0};
    if (p) {
        // The stock DC pen takes its colour from the DC state, so a changed dcPenColor gives a new
        // key and, if that colour is new, another pen record.
        const COLORREF c =
            (p->stock && d.state.pen == GetStockObject(DC_PEN)) ? d.state.dcPenColor : p->color;
        key = {p->style, p->width <= 1 ? p->width : penDeviceWidth(d), resolveColor(d.state, c)};
    }
    bool created = false;
    const size_t slot = slotOf(pens_, key, created);
    if (created)
        writeCreatePen(slot, key);
    select(slot, pen_);
}

void Recorder::syncBrush(const DeviceContext& d, HBRUSH handle)
{
    const Brush* b = findBrush(handle);
    BrushKey key{BS_NULL, 0, 0, {}};
    if (b) {
        const COLORREF c =
            (b->stock && handle == GetStockObject(DC_BRUSH)) ? d.state.dcBrushColor : b->color;
        key = {b->style, resolveColor(d.state, c), b->hatch, {}};
        // The pattern goes into the key as a whole DIB, so patterns are matched by their pixels
        // and not by handle, and two brushes with the same picture are written once.
        if (b->style == BS_PATTERN) {
            cairo_surface_t* s = b->pattern;
            std::vector<uint32_t> px;
            const int w = s ? cairo_image_surface_get_width(s) : 0;
            const int h = s ? cairo_image_surface_get_height(s) : 0;
            if (w > 0 && h > 0 && surfacePixels(s, 0, 0, w, h, false, false, px)) {
                Dib dib = packDib(w, h, px);
                key.dib = std::move(dib.info);
                key.dib.insert(key.dib.end(), dib.bits.begin(), dib.bits.end());
            } else {
                // A pattern that cannot be read becomes solid black with an empty dib, so
                // writeCreateBrush takes its plain branch and no pattern style goes out without
                // pixels.
                key = {BS_SOLID, 0, 0, {}};
            }
        }
    }
    bool created = false;
    const size_t slot = slotOf(brushes_, key, created);
    if (created)
        writeCreateBrush(slot, key);
    select(slot, brush_);
}

void Recorder::syncFont(const DeviceContext& d)
{
    FontKey key{};
    const LOGFONTW& lf = dcLogFont(d);
    key.font = lf;
    // Clearing the whole name and copying up to the terminator makes FontKey's byte comparison
    // reliable. The copy stops short of the last element, so the name stays terminated, as
    // WmfRecorder::writeCreateFont needs when it measures it.
    std::fill(std::begin(key.font.lfFaceName), std::end(key.font.lfFaceName), 0);
    for (size_t k = 0; k + 1 < LF_FACESIZE && lf.lfFaceName[k]; ++k)
        key.font.lfFaceName[k] = lf.lfFaceName[k];
    // fabs drops the sign of a mirrored axis but leaves that of lfHeight, which tells character
    // height from cell height: -12 at a scale of -2 becomes -24.
    key.font.lfHeight = static_cast<LONG>(std::lround(lf.lfHeight * std::fabs(scaleY(d.state))));
    key.font.lfWidth = static_cast<LONG>(std::lround(lf.lfWidth * std::fabs(scaleX(d.state))));
    bool created = false;
    const size_t slot = slotOf(fonts_, key, created);
    if (created)
        writeCreateFont(slot, key.font);
    select(slot, font_);
}

void Recorder::syncValue(Value which, DWORD value)
{
    if (values_[which] == value)
        return;
    writeValue(which, value);
    values_[which] = value;
}

void Recorder::syncClip(const DeviceContext& d)
{
    const cairo_region_t* now = d.state.clip.get();
    // The first call skips the comparison and writes in any case. After that, no clip following no
    // clip, or an equal region, writes nothing.
    if (clipKnown_) {
        const cairo_region_t* was = clip_.get();
        if (!now && !was)
            return;
        if (now && was && cairo_region_equal(now, was))
            return;
    }
    writeClip(now);
    clip_ = now ? RegionValue(cairo_region_copy(now)) : RegionValue();
    clipKnown_ = true;
}

// The state that lines, shapes, text and blits share. Pen, brush, font, alignment and stretch mode
// are left to the callers that need them, so unused objects cost no records.
void Recorder::syncCommon(const DeviceContext& d)
{
    const DcState& s = d.state;
    syncClip(d);
    syncValue(Rop2, static_cast<DWORD>(s.rop2));
    syncValue(BkMode, static_cast<DWORD>(s.bkMode));
    syncValue(BkColor, resolveColor(s, s.bkColor));
    syncValue(TextColor, resolveColor(s, s.textColor));
    syncValue(PolyFill, static_cast<DWORD>(s.polyFillMode));
}

void Recorder::include(const DeviceContext& d, RECT r)
{
    r = normalized(r);
    // Cuts by the clip's bounding box, not its exact shape, so the bounds can cover gaps in a
    // complex clip.
    if (const cairo_region_t* clip = d.state.clip.get()) {
        cairo_rectangle_int_t e;
        cairo_region_get_extents(clip, &e);
        r.left = std::max<LONG>(r.left, e.x);
        r.top = std::max<LONG>(r.top, e.y);
        r.right = std::min<LONG>(r.right, e.x + e.width);
        r.bottom = std::min<LONG>(r.bottom, e.y + e.height);
    }
    if (r.right <= r.left || r.bottom <= r.top) {
        // Nothing is visible: the caller still writes its record, with these empty bounds, and the
        // total area stays untouched.
        recordBounds_ = {0, 0, -1, -1};
        return;
    }
    // Right and bottom turn inclusive here: a pixel at (5, 5) comes in as 5, 5, 6, 6 and is kept
    // as 5, 5, 5, 5.
    recordBounds_ = {r.left, r.top, r.right - 1, r.bottom - 1};
    if (!drawn_) {
        bounds_ = {r.left, r.top, r.right - 1, r.bottom - 1};
        drawn_ = true;
        return;
    }
    bounds_.left = std::min<LONG>(bounds_.left, r.left);
    bounds_.top = std::min<LONG>(bounds_.top, r.top);
    bounds_.right = std::max<LONG>(bounds_.right, r.right - 1);
    bounds_.bottom = std::max<LONG>(bounds_.bottom, r.bottom - 1);
}

// Bounding box with right and bottom exclusive, grown by the given amount on each side: x from 10
// to 20 with grow 2 gives 8 to 23. No points give an empty box, whatever the growth.
RECT boxOf(const std::vector<POINT>& points, int grow)
{
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const POINT& p : points) {
        r.left = std::min<LONG>(r.left, p.x);
        r.top = std::min<LONG>(r.top, p.y);
        r.right = std::max<LONG>(r.right, p.x);
        r.bottom = std::max<LONG>(r.bottom, p.y);
    }
    if (points.empty())
        return {0, 0, 0, 0};
    return {r.left - grow, r.top - grow, r.right + 1 + grow, r.bottom + 1 + grow};
}

std::vector<POINT> devicePoints(const DeviceContext& d, const POINT* points, size_t count)
{
    std::vector<POINT> out(count);
    for (size_t k = 0; k < count; ++k)
        out[k] = toDevice(d.state, points[k]);
    return out;
}

void Recorder::polyline(const DeviceContext& d, const POINT* points, size_t count, bool closed)
{
    syncCommon(d);
    syncPen(d);
    if (closed)
        syncBrush(d, d.state.brush);
    std::vector<POINT> pts = devicePoints(d, points, count);
    include(d, boxOf(pts, penDeviceWidth(d)));
    writePoly(pts, closed);
}

void Recorder::polyPolygon(const DeviceContext& d, const POINT* points, const INT* counts, int n)
{
    // points is one flat array with the polygons back to back, so its length is the sum of counts.
    size_t total = 0;
    for (int k = 0; k < n; ++k)
        total += static_cast<size_t>(counts[k]);
    syncCommon(d);
    syncPen(d);
    syncBrush(d, d.state.brush);
    std::vector<POINT> pts = devicePoints(d, points, total);
    include(d, boxOf(pts, penDeviceWidth(d)));
    writePolyPolygon(pts, counts, n);
}

void Recorder::shape(
    const DeviceContext& d, MetaShape kind, const RECT& box, POINT start, POINT end)
{
    syncCommon(d);
    syncPen(d);
    // An arc has no interior, so its record needs no brush; the other kinds are filled.
    if (kind != MetaShape::Arc)
        syncBrush(d, d.state.brush);
    const RECT b = toDeviceRect(d.state, box);
    include(d, b);
    writeShape(kind, b, toDevice(d.state, start), toDevice(d.state, end));
}

void Recorder::roundRect(const DeviceContext& d, const RECT& box, int width, int height)
{
    syncCommon(d);
    syncPen(d);
    syncBrush(d, d.state.brush);
    const RECT b = toDeviceRect(d.state, box);
    include(d, b);
    // The corner is a size, not a position, so it is scaled without the origin and made positive
    // for mirrored axes.
    const SIZE corner{static_cast<LONG>(std::lround(std::fabs(width * scaleX(d.state)))),
        static_cast<LONG>(std::lround(std::fabs(height * scaleY(d.state))))};
    writeRoundRect(b, corner);
}

void Recorder::fillRect(const DeviceContext& d, const RECT& rect, HBRUSH brush)
{
    const RECT r = toDeviceRect(d.state, rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    syncClip(d);
    // Hatched brushes fill their gaps by background mode and colour, so these are brought up to
    // date here. Pen and Rop2 have no part in a pattern blit and are left alone.
    syncValue(BkMode, static_cast<DWORD>(d.state.bkMode));
    syncValue(BkColor, resolveColor(d.state, d.state.bkColor));
    syncValue(TextColor, resolveColor(d.state, d.state.textColor));
    syncBrush(d, brush);
    include(d, r);
    writePatBlt(r, PATCOPY);
}

void Recorder::pixel(const DeviceContext& d, int x, int y, COLORREF color)
{
    syncClip(d);
    const POINT p = toDevice(d.state, {x, y});
    include(d, {p.x, p.y, p.x + 1, p.y + 1});
    writePixel(p, resolveColor(d.state, color));
}

// reference and rect are written as they come, so they must already be in device pixels, unlike
// the points of the line and shape calls, which go through toDevice here.
void Recorder::text(const DeviceContext& d, POINT reference, UINT align, UINT options,
    const RECT* rect, const WCHAR* text, size_t count, const INT* advances)
{
    syncCommon(d);
    syncFont(d);
    syncValue(TextAlign, align);
    // The cell of the text, for the bounds.
    FontFace* face = dcFace(d);
    int width = 0;
    if (advances)
        for (size_t k = 0; k < count; ++k)
            width += advances[k];
    else
        width = lineWidth(d, face, text, count);
    const int height = face->metrics.tmHeight;
    int left = reference.x, top = reference.y;
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider
    // value is compared in full first. Advances of 10, 12 and 8 make a width of 30, and centring
    // at x 100 starts the cell at 85.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= face->metrics.tmAscent;
    else if (align & TA_BOTTOM)
        top -= height;
    RECT cell{left, top, left + width, top + height};
    // Escapement is in tenths of a degree. Turned text gets a square around the reference point
    // reaching width + height each way, which is at least the distance to the cell's farthest
    // corner at any angle.
    if (dcLogFont(d).lfEscapement % 3600 != 0) {
        const int reach = width + height;
        cell = {reference.x - reach, reference.y - reach, reference.x + reach, reference.y + reach};
    }
    // Clipping shrinks the cell first and the opaque rectangle widens it afterwards, because the
    // background fills the whole rectangle even where there is no text.
    if (rect && (options & ETO_CLIPPED)) {
        const RECT r = normalized(*rect);
        cell = {std::max(cell.left, r.left), std::max(cell.top, r.top),
            std::min(cell.right, r.right), std::min(cell.bottom, r.bottom)};
    }
    if (rect && (options & ETO_OPAQUE)) {
        const RECT r = normalized(*rect);
        cell = {std::min(cell.left, r.left), std::min(cell.top, r.top),
            std::max(cell.right, r.right), std::max(cell.bottom, r.bottom)};
    }
    include(d, cell);
    writeText(reference, options, rect, text, count, advances);
}

void Recorder::blit(const DeviceContext& d, int x, int y, int width, int height,
    const BlitSource& s, DWORD rop, const COLORREF* fore, const COLORREF* back)
{
    syncCommon(d);
    syncValue(StretchMode, static_cast<DWORD>(d.state.stretchMode));
    const BYTE code = rop3Code(rop);
    if (rop3UsesPattern(code))
        syncBrush(d, d.state.brush);
    RECT dest = normalized({x, y, x + width, y + height});
    // Operations such as PATCOPY or BLACKNESS read no source, so the source is not touched and a
    // pattern record is enough.
    if (!rop3UsesSource(code)) {
        include(d, dest);
        writePatBlt(dest, rop);
        return;
    }
    // The source rectangle, cut to the source's pixels; the destination
    // follows the cut.
    cairo_surface_t* surface = s.surface;
    const int sw = cairo_image_surface_get_width(surface),
              sh = cairo_image_surface_get_height(surface);
    // Negative extents mirror, and mirroring both source and destination cancels out, so only
    // differing signs flip the pixels.
    const bool flipX = (width < 0) != (s.width < 0), flipY = (height < 0) != (s.height < 0);
    const double sx0 = std::min(s.x, s.x + s.width), sx1 = std::max(s.x, s.x + s.width);
    const double sy0 = std::min(s.y, s.y + s.height), sy1 = std::max(s.y, s.y + s.height);
    // Rounding outwards keeps source pixels that are covered only in part; the limits keep the
    // reads inside the surface.
    const int cx0 = std::max(0, static_cast<int>(std::floor(sx0)));
    const int cy0 = std::max(0, static_cast<int>(std::floor(sy0)));
    const int cx1 = std::min(sw, static_cast<int>(std::ceil(sx1)));
    const int cy1 = std::min(sh, static_cast<int>(std::ceil(sy1)));
    if (cx1 <= cx0 || cy1 <= cy0)
        return;
    const double kx = (dest.right - dest.left) / (sx1 - sx0);
    const double ky = (dest.bottom - dest.top) / (sy1 - sy0);
    // Maps the cut source span back onto the destination. Source -10 to 90 on a 50-pixel surface
    // is cut to 0 to 50; drawn to 0 to 200, k is 2 and the result is 20 to 120. When flipped, it
    // is measured from the far end and gives 80 to 180.
    auto cut = [](LONG lo, LONG hi, double k, double s0, double c0, double c1, bool flip) {
        const double a = flip ? hi - (c1 - s0) * k : lo + (c0 - s0) * k;
        const double b = flip ? hi - (c0 - s0) * k : lo + (c1 - s0) * k;
        return std::pair<LONG, LONG>{
            static_cast<LONG>(std::lround(a)), static_cast<LONG>(std::lround(b))};
    };
    const auto [dl, dr] = cut(dest.left, dest.right, kx, sx0, cx0, cx1, flipX);
    const auto [dt, db] = cut(dest.top, dest.bottom, ky, sy0, cy0, cy1, flipY);
    dest = {dl, dt, dr, db};
    if (dest.right <= dest.left || dest.bottom <= dest.top)
        return;
    std::vector<uint32_t> px;
    if (!surfacePixels(surface, cx0, cy0, cx1 - cx0, cy1 - cy0, flipX, flipY, px))
        return;
    // In a monochrome source, 0 stands for the foreground and anything else for the background;
    // colours passed in win over those of the DC.
    if (s.mono) {
        const COLORREF f = fore ? *fore : resolveColor(d.state, d.state.textColor);
        const COLORREF b = back ? *back : resolveColor(d.state, d.state.bkColor);
        auto pixelOfColor = [](COLORREF c) {
            // COLORREF keeps red in the low byte and the pixels keep it in the third: red,
            // 0x000000FF, becomes 0x00FF0000.
            return static_cast<uint32_t>(GetRValue(c)) << 16 |
                static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
        };
        for (uint32_t& p : px)
            p = pixelOfColor(p == 0 ? f : b);
    }
    include(d, dest);
    writeStretchDib(dest, packDib(cx1 - cx0, cy1 - cy0, px), rop);
}

// ---- enhanced metafiles ------------------------------------------------------

class EmfRecorder : public Recorder {
public:
    EmfRecorder(std::u16string description, std::optional<RECT> frame)
        : Recorder(1), description_(std::move(description)), frame_(frame)
    {
        // Reserves the header and puts the description behind it. finish() writes over the zeros,
        // since the totals and bounds are not known before then.
        out_.zeros(kEmfHeaderBytes);
        for (char16_t c : description_)
            out_.u16(c);
        out_.pad(4);
        // The header counts as a record, though it does not pass through end().
        records_ = 1;
    }

    // The finished bytes: the EOF record and the header.
    std::vector<BYTE> finish();

protected:
    void writeCreatePen(size_t slot, const PenKey& pen) override
    {
        begin(EMR_CREATEPEN);
        out_.u32(static_cast<uint32_t>(slot));
        out_.u32(pen.style);
        out_.i32(pen.width);
        out_.i32(0);
        out_.u32(pen.color);
        end();
    }
    void writeCreateBrush(size_t slot, const BrushKey& b) override
    {
        if (!b.dib.empty()) {
            begin(EMR_CREATEDIBPATTERNBRUSHPT);
            out_.u32(static_cast<uint32_t>(slot));
            out_.u32(DIB_RGB_COLORS);
            // Type, size and six fields make 32 bytes. The DIB follows with its header first, so
            // the pixels start at 32 + 40 = 72.
            const uint32_t fixed = 32;
            out_.u32(fixed);
            out_.u32(sizeof(BITMAPINFOHEADER));
            out_.u32(fixed + sizeof(BITMAPINFOHEADER));
            out_.u32(static_cast<uint32_t>(b.dib.size() - sizeof(BITMAPINFOHEADER)));
            out_.bytes(b.dib.data(), b.dib.size());
            end();
            return;
        }
        begin(EMR_CREATEBRUSHINDIRECT);
        out_.u32(static_cast<uint32_t>(slot));
        out_.u32(b.style);
        out_.u32(b.color);
        out_.u32(static_cast<uint32_t>(b.hatch));
        end();
    }
    void writeCreateFont(size_t slot, const LOGFONTW& f) override
    {
        const size_t at = begin(EMR_EXTCREATEFONTINDIRECTW);
        out_.u32(static_cast<uint32_t>(slot));
        out_.i32(f.lfHeight);
        out_.i32(f.lfWidth);
        out_.i32(f.lfEscapement);
        out_.i32(f.lfOrientation);
        out_.i32(f.lfWeight);
        for (BYTE b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                 f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
            out_.u8(b);
        for (size_t k = 0; k < LF_FACESIZE; ++k)
            out_.u16(f.lfFaceName[k]);
        static_assert(12 + kLogFontBytes <= kEmfFontRecordBytes);
        // Type, size, slot and the LOGFONTW fields come to 12 + 92 = 104 bytes; 228 zeros fill the
        // record up to its fixed length.
        out_.zeros(kEmfFontRecordBytes - (out_.size() - at));
        end();
    }
    void writeSelect(size_t slot) override
    {
        begin(EMR_SELECTOBJECT);
        out_.u32(static_cast<uint32_t>(slot));
        end();
    }
    void writeValue(Value which, DWORD value) override
    {
        static constexpr DWORD types[ValueCount] = {EMR_SETTEXTCOLOR, EMR_SETBKCOLOR, EMR_SETBKMODE,
            EMR_SETTEXTALIGN, EMR_SETROP2, EMR_SETPOLYFILLMODE, EMR_SETSTRETCHBLTMODE};
        begin(types[which]);
        out_.u32(value);
        end();
    }
    void writeClip(const cairo_region_t* clip) override
    {
        begin(EMR_EXTSELECTCLIPRGN);
        // No clip is written as a copy with zero region bytes, which resets clipping. A region
        // without rectangles is a different case and still gets its header.
        if (!clip) {
            out_.u32(0);
            out_.u32(RGN_COPY);
            end();
            return;
        }
        const int n = cairo_region_num_rectangles(clip);
        out_.u32(static_cast<uint32_t>(kRegionHeaderBytes + 16 * static_cast<size_t>(n)));
        out_.u32(RGN_COPY);
        cairo_rectangle_int_t e;
        cairo_region_get_extents(clip, &e);
        out_.u32(kRegionHeaderBytes);
        out_.u32(kRegionRectangles);
        out_.u32(static_cast<uint32_t>(n));
        out_.u32(static_cast<uint32_t>(16 * n));
        for (int v : {e.x, e.y, e.x + e.width, e.y + e.height})
            out_.i32(v);
        for (int k = 0; k < n; ++k) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(clip, k, &r);
            for (int v : {r.x, r.y, r.x + r.width, r.y + r.height})
                out_.i32(v);
        }
        end();
    }
    void writePoly(const std::vector<POINT>& pts, bool closed) override
    {
        // Points go out as 16-bit pairs when all of them fit, 4 bytes each in place of 8; one
        // coordinate such as 40000 switches the whole record to the 32-bit type.
        const bool small = fitsShort(pts);
        begin(closed ? (small ? EMR_POLYGON16 : EMR_POLYGON)
                     : (small ? EMR_POLYLINE16 : EMR_POLYLINE));
        writeBounds();
        out_.u32(static_cast<uint32_t>(pts.size()));
        points(pts, small);
        end();
    }
    void writePolyPolygon(const std::vector<POINT>& pts, const INT* counts, int n) override
    {
        const bool small = fitsShort(pts);
        begin(small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON);
        writeBounds();
        out_.u32(static_cast<uint32_t>(n));
        out_.u32(static_cast<uint32_t>(pts.size()));
        for (int k = 0; k < n; ++k)
            out_.u32(static_cast<uint32_t>(counts[k]));
        points(pts, small);
        end();
    }
    void writeShape(MetaShape kind, const RECT& b, POINT s, POINT e) override
    {
        // Indexed by MetaShape, so the order of the two must agree, as in the functions table of
        // WmfRecorder::writeShape.
        static constexpr DWORD types[] = {EMR_RECTANGLE, EMR_ELLIPSE, EMR_ARC, EMR_PIE, EMR_CHORD};
        begin(types[static_cast<int>(kind)]);
        rect(b);
        if (kind != MetaShape::Rectangle && kind != MetaShape::Ellipse)
            for (LONG v : {s.x, s.y, e.x, e.y})
                out_.i32(v);
        end();
    }
    void writeRoundRect(const RECT& b, SIZE corner) override
    {
        begin(EMR_ROUNDRECT);
        rect(b);
        out_.i32(corner.cx);
        out_.i32(corner.cy);
        end();
    }
    void writePixel(POINT p, COLORREF color) override
    {
        begin(EMR_SETPIXELV);
        out_.i32(p.x);
        out_.i32(p.y);
        out_.u32(color);
        end();
    }
    void writeText(POINT ref, UINT options, const RECT* r, const WCHAR* text, size_t count,
        const INT* advances) override
    {
        constexpr uint32_t fixed = 76;
        // The text starts at 76 and is padded to four bytes, where the advances begin: 3
        // characters take 6 bytes, padded to 8, so the advances start at 84. Without advances
        // their offset is 0.
        const uint32_t textBytes = static_cast<uint32_t>((2 * count + 3) & ~size_t{3});
        begin(EMR_EXTTEXTOUTW);
        writeBounds();
        out_.u32(kGraphicsModeCompatible);
        out_.f32(kTextScale);
        out_.f32(kTextScale);
        out_.i32(ref.x);
        out_.i32(ref.y);
        out_.u32(static_cast<uint32_t>(count));
        out_.u32(fixed);
        out_.u32(options);
        rect(r ? *r : RECT{0, 0, -1, -1});
        out_.u32(advances ? fixed + textBytes : 0);
        for (size_t k = 0; k < count; ++k)
            out_.u16(text[k]);
        out_.pad(4);
        if (advances)
            for (size_t k = 0; k < count; ++k)
                out_.i32(advances[k]);
        end();
    }
    void writePatBlt(const RECT& d, DWORD rop) override
    {
        // A bit-block record without a source: the bitmap offsets and sizes are the 16 zero bytes
        // at the end, so the operation may read only the brush and the destination.
        begin(EMR_BITBLT);
        writeBounds();
        out_.i32(d.left);
        out_.i32(d.top);
        out_.i32(d.right - d.left);
        out_.i32(d.bottom - d.top);
        out_.u32(rop);
        out_.i32(0);
        out_.i32(0);
        for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})  // identity source transform
            out_.f32(v);
        out_.u32(0);
        out_.u32(DIB_RGB_COLORS);
        out_.zeros(16);
        end();
    }
    void writeStretchDib(const RECT& d, const Dib& dib, DWORD rop) override
    {
        // The fixed fields take 80 bytes and the DIB header 40, so the pixels start at 120. The
        // source rectangle is the whole DIB, as blit has already cut it.
        constexpr uint32_t fixed = 80;
        begin(EMR_STRETCHDIBITS);
        writeBounds();
        out_.i32(d.left);
        out_.i32(d.top);
        out_.i32(0);
        out_.i32(0);
        out_.i32(dib.width);
        out_.i32(dib.height);
        out_.u32(fixed);
        out_.u32(static_cast<uint32_t>(dib.info.size()));
        out_.u32(static_cast<uint32_t>(fixed + dib.info.size()));
        out_.u32(static_cast<uint32_t>(dib.bits.size()));
        out_.u32(DIB_RGB_COLORS);
        out_.u32(rop);
        out_.i32(d.right - d.left);
        out_.i32(d.bottom - d.top);
        out_.bytes(dib.info.data(), dib.info.size());
        out_.bytes(dib.bits.data(), dib.bits.size());
        end();
    }

private:
    static bool fitsShort(const std::vector<POINT>& pts)
    {
        return std::all_of(pts.begin(), pts.end(), [](const POINT& p) {
            return p.x >= SHRT_MIN && p.x <= SHRT_MAX && p.y >= SHRT_MIN && p.y <= SHRT_MAX;
        });
    }
    // Opens a record with its size left at 0; end() pads the record and patches the size in.
    // start_ remembers one record only, so they cannot nest, and each begin() needs its end()
    // before the next.
    size_t begin(DWORD type)
    {
        start_ = out_.size();
        out_.u32(type);
        out_.u32(0);
        return start_;
    }
    void end()
    {
        out_.pad(4);
        out_.patch32(start_ + 4, static_cast<uint32_t>(out_.size() - start_));
        ++records_;
    }
    void writeBounds()
    {
        for (LONG v :
            {recordBounds_.left, recordBounds_.top, recordBounds_.right, recordBounds_.bottom})
            out_.i32(v);
    }
    void rect(const RECT& r)
    {
        for (LONG v : {r.left, r.top, r.right, r.bottom})
            out_.i32(v);
    }
    void points(const std::vector<POINT>& pts, bool small)
    {
        for (const POINT& p : pts)
            if (small) {
                out_.u16(static_cast<uint16_t>(p.x));
                out_.u16(static_cast<uint16_t>(p.y));
            } else {
                out_.i32(p.x);
                out_.i32(p.y);
            }
    }

    std::u16string description_;
    std::optional<RECT> frame_;
    Bytes out_;
    size_t start_ = 0;
    uint32_t records_ = 0;
};

std::vector<BYTE> EmfRecorder::finish()
{
    begin(EMR_EOF);
    out_.u32(0);
    out_.u32(kEmfEofPaletteOffset);
    // The last field repeats the record's size, which lets a reader find the start of the end
    // record from the end of the data.
    out_.u32(kEmfEofBytes);
    end();
    // The reference device is the screen, as a memory DC answers it.
    const MemoryDc screen(CreateCompatibleDC(nullptr));
    const SIZE device{GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
    const SIZE millimetres{GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, VERTSIZE)};
    const RECT b = bounds();
    // The frame, when none was given, is the drawn area in .01 millimetres
    // of the reference device.
    auto toFrame = [](LONG px, LONG mm, LONG dev) {
        // Pixel 192 on a device 1920 pixels and 480 millimetres wide gives 192 * 480 * 100 / 1920
        // = 4800. The product is taken in double so that it cannot overflow, and the divisor is at
        // least 1.
        return static_cast<LONG>(
            std::lround(double(px) * mm * kHundredthsPerMillimetre / std::max<LONG>(dev, 1)));
    };
    // Stays all zero when no frame was given and nothing was drawn. Right and bottom add 1 below
    // because the bounds are inclusive, while the frame runs to the outer edge of the last pixel.
    RECT frame{0, 0, 0, 0};
    if (frame_)
        frame = *frame_;
    else if (drawn())
        frame = {toFrame(b.left, millimetres.cx, device.cx),
            toFrame(b.top, millimetres.cy, device.cy),
            toFrame(b.right + 1, millimetres.cx, device.cx),
            toFrame(b.bottom + 1, millimetres.cy, device.cy)};
    Bytes h;
    h.u32(EMR_HEADER);
    h.u32(static_cast<uint32_t>(kEmfHeaderBytes + ((description_.size() * 2 + 3) & ~size_t{3})));
    for (LONG v :
        {b.left, b.top, b.right, b.bottom, frame.left, frame.top, frame.right, frame.bottom})
        h.i32(v);
    h.u32(ENHMETA_SIGNATURE);
    h.u32(kEmfVersion);
    h.u32(static_cast<uint32_t>(out_.size()));
    h.u32(records_);
    // The handle count includes the reserved index 0, so three slots give 4. The field has 16
    // bits, hence the cap.
    h.u16(static_cast<uint32_t>(std::min<size_t>(slotsUsed() + 1, USHRT_MAX)));
    h.u16(0);
    h.u32(static_cast<uint32_t>(description_.size()));
    h.u32(description_.empty() ? 0 : static_cast<uint32_t>(kEmfHeaderBytes));
    h.u32(0);
    h.i32(device.cx);
    h.i32(device.cy);
    h.i32(millimetres.cx);
    h.i32(millimetres.cy);
    h.u32(0);
    h.u32(0);
    h.u32(0);
    h.i32(millimetres.cx * 1000);
    h.i32(millimetres.cy * 1000);
    std::vector<BYTE> bytes = std::move(out_.data());
    // h comes to exactly kEmfHeaderBytes, so it replaces the reserved zeros and leaves the
    // description after them intact.
    std::copy(h.data().begin(), h.data().end(), bytes.begin());
    return bytes;
}

// ---- Windows metafiles -------------------------------------------------------

class WmfRecorder : public Recorder {
public:
    WmfRecorder() : Recorder(0) { out_.zeros(2 * kWmfHeaderWords); }

    // Sets the metafile's window to the extent (MM_ANISOTROPIC, origin 0).
    void window(SIZE extent)
    {
        // This has to come before the drawing records, whose coordinates are read against the
        // window. Origin and extent go out with y before x, as these records store their
        // parameters in reverse.
        begin(META_SETMAPMODE);
        word(MM_ANISOTROPIC);
        end();
        begin(META_SETWINDOWORG);
        word(0);
        word(0);
        end();
        begin(META_SETWINDOWEXT);
        word(extent.cy);
        word(extent.cx);
        end();
    }

    std::vector<BYTE> finish();

protected:
    void writeCreatePen(size_t, const PenKey& pen) override
    {
        begin(META_CREATEPENINDIRECT);
        out_.u16(pen.style);
        word(pen.width);
        word(0);
        out_.u32(pen.color);
        end();
    }
    void writeCreateBrush(size_t, const BrushKey& b) override
    {
        if (!b.dib.empty()) {
            begin(META_DIBCREATEPATTERNBRUSH);
            out_.u16(kBrushDibPattern);
            out_.u16(DIB_RGB_COLORS);
            out_.bytes(b.dib.data(), b.dib.size());
            end();
            return;
        }
        begin(META_CREATEBRUSHINDIRECT);
        out_.u16(b.style);
        out_.u32(b.color);
        out_.u16(static_cast<uint32_t>(b.hatch));
        end();
    }
    void writeCreateFont(size_t, const LOGFONTW& f) override
    {
        begin(META_CREATEFONTINDIRECT);
        for (LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
            word(v);
        for (BYTE b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                 f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
            out_.u8(b);
        std::string face = ansi(f.lfFaceName, std::char_traits<char16_t>::length(f.lfFaceName));
        // Cut or zero-filled to 31 bytes, so that with the zero after it the name takes exactly
        // the record's 32.
        face.resize(LF_FACESIZE - 1);
        out_.bytes(reinterpret_cast<const BYTE*>(face.data()), face.size());
        out_.u8(0);
        end();
    }
    void writeSelect(size_t slot) override
    {
        begin(META_SELECTOBJECT);
        out_.u16(static_cast<uint32_t>(slot));
        end();
    }
    void writeValue(Value which, DWORD value) override
    {
        static constexpr WORD functions[ValueCount] = {META_SETTEXTCOLOR, META_SETBKCOLOR,
            META_SETBKMODE, META_SETTEXTALIGN, META_SETROP2, META_SETPOLYFILLMODE,
            META_SETSTRETCHBLTMODE};
        begin(functions[which]);
        // Colours take two words, the other values one.
        if (which == TextColor || which == BkColor)
            out_.u32(value);
        else
            out_.u16(value);
        end();
    }
    void writeClip(const cairo_region_t* clip) override
    {
        // The clip goes back to none by selecting an empty slot; a region is
        // then its extents less the rectangles of the extents outside it, so
        // that every record is in logical units of the metafile.
        const size_t empty = takeSlot();
        // Taking and freeing the slot leaves it empty but makes slots_ long enough to hold it, so
        // slotsUsed() counts it and the header declares a table in which this index exists.
        freeSlot(empty);
        begin(META_SELECTCLIPREGION);
        out_.u16(static_cast<uint32_t>(empty));
        end();
        if (!clip)
            return;
        cairo_rectangle_int_t e;
        cairo_region_get_extents(clip, &e);
        // For an L-shaped region, a 100 by 100 square less its lower right quarter, this gives one
        // intersect with the full square and one exclude of that quarter.
        clipRect(META_INTERSECTCLIPRECT, e);
        CairoRegion outside(cairo_region_create_rectangle(&e));
        cairo_region_subtract(outside, clip);
        for (int k = 0, n = cairo_region_num_rectangles(outside); k < n; ++k) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(outside, k, &r);
            clipRect(META_EXCLUDECLIPRECT, r);
        }
    }
    void writePoly(const std::vector<POINT>& pts, bool closed) override
    {
        begin(closed ? META_POLYGON : META_POLYLINE);
        word(static_cast<int>(pts.size()));
        for (const POINT& p : pts) {
            word(p.x);
            word(p.y);
        }
        end();
    }
    void writePolyPolygon(const std::vector<POINT>& pts, const INT* counts, int n) override
    {
        begin(META_POLYPOLYGON);
        word(n);
        for (int k = 0; k < n; ++k)
            word(counts[k]);
        for (const POINT& p : pts) {
            word(p.x);
            word(p.y);
        }
        end();
    }
    void writeShape(MetaShape kind, const RECT& b, POINT s, POINT e) override
    {
        static constexpr WORD functions[] = {
            META_RECTANGLE, META_ELLIPSE, META_ARC, META_PIE, META_CHORD};
        begin(functions[static_cast<int>(kind)]);
        // Parameters run backwards from the order of the drawing call: end point, start point,
        // then the box from bottom to left. The points in writePoly, by contrast, stay in x, y
        // order.
        if (kind != MetaShape::Rectangle && kind != MetaShape::Ellipse)
            for (LONG v : {e.y, e.x, s.y, s.x})
                word(v);
        for (LONG v : {b.bottom, b.right, b.top, b.left})
            word(v);
        end();
    }
    void writeRoundRect(const RECT& b, SIZE corner) override
    {
        begin(META_ROUNDRECT);
        for (LONG v : {corner.cy, corner.cx, b.bottom, b.right, b.top, b.left})
            word(v);
        end();
    }
    void writePixel(POINT p, COLORREF color) override
    {
        begin(META_SETPIXEL);
        out_.u32(color);
        word(p.y);
        word(p.x);
        end();
    }
    void writeText(POINT ref, UINT options, const RECT* r, const WCHAR* text, size_t count,
        const INT* advances) override
    {
        const std::string bytes = ansi(text, count);
        begin(META_EXTTEXTOUT);
        word(ref.y);
        word(ref.x);
        word(static_cast<int>(bytes.size()));
        // Either flag announces a rectangle in the record, so both are dropped when none was
        // given; other options are masked out in any case.
        out_.u16(options & (ETO_OPAQUE | ETO_CLIPPED) & (r ? ~0u : 0u));
        if (r && (options & (ETO_OPAQUE | ETO_CLIPPED)))
            for (LONG v : {r->left, r->top, r->right, r->bottom})
                word(v);
        out_.bytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
        out_.pad(2);
        // Advances stay only when each character became one byte.
        if (advances && bytes.size() == count)
            for (size_t k = 0; k < count; ++k)
                word(advances[k]);
        end();
    }
    void writePatBlt(const RECT& d, DWORD rop) override
    {
        begin(META_PATBLT);
        out_.u32(rop);
        for (LONG v : {d.bottom - d.top, d.right - d.left, d.top, d.left})
            word(v);
        end();
    }
    void writeStretchDib(const RECT& d, const Dib& dib, DWORD rop) override
    {
        begin(META_STRETCHDIB);
        out_.u32(rop);
        out_.u16(DIB_RGB_COLORS);
        for (int v : {dib.height, dib.width, 0, 0})
            word(v);
        for (LONG v : {d.bottom - d.top, d.right - d.left, d.top, d.left})
            word(v);
        out_.bytes(dib.info.data(), dib.info.size());
        out_.bytes(dib.bits.data(), dib.bits.size());
        end();
    }

private:
    static std::string ansi(const WCHAR* text, size_t count)
    {
        // WideCharToMultiByte treats a count of 0 as an error, so it is answered here. The first
        // call measures and the second fills; a failed measurement gives an empty string.
        if (count == 0)
            return {};
        const int n = WideCharToMultiByte(
            CP_ACP, 0, text, static_cast<int>(count), nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
        if (n > 0)
            WideCharToMultiByte(
                CP_ACP, 0, text, static_cast<int>(count), out.data(), n, nullptr, nullptr);
        return out;
    }
    // A signed coordinate word, kept inside the 16-bit range.
    void word(LONG v) { out_.u16(static_cast<uint16_t>(std::clamp<LONG>(v, SHRT_MIN, SHRT_MAX))); }
    void begin(WORD function)
    {
        start_ = out_.size();
        out_.u32(0);
        out_.u16(function);
    }
    void end()
    {
        out_.pad(2);
        // Sizes count words, so a record without parameters has 3. The largest is kept for the
        // header, where a player can read how big a buffer it needs.
        const size_t words = (out_.size() - start_) / 2;
        out_.patch32(start_, static_cast<uint32_t>(words));
        largest_ = std::max(largest_, words);
    }
    void clipRect(WORD function, const cairo_rectangle_int_t& r)
    {
        begin(function);
        for (int v : {r.y + r.height, r.x + r.width, r.y, r.x})
            word(v);
        end();
    }

    Bytes out_;
    size_t start_ = 0;
    size_t largest_ = 0;
};

std::vector<BYTE> WmfRecorder::finish()
{
    begin(META_EOF);
    end();
    std::vector<BYTE> bytes = std::move(out_.data());
    Bytes h;
    h.u16(kWmfMemory);
    h.u16(kWmfHeaderWords);
    h.u16(kWmfVersion);
    // bytes still includes the 18 reserved for the header, so this is the size of the whole
    // metafile in words, the value validWmf checks against the data.
    h.u32(static_cast<uint32_t>(bytes.size() / 2));
    h.u16(static_cast<uint32_t>(std::min<size_t>(slotsUsed(), USHRT_MAX)));
    h.u32(static_cast<uint32_t>(largest_));
    h.u16(0);
    std::copy(h.data().begin(), h.data().end(), bytes.begin());
    return bytes;
}

// A metafile DC of the kind with the recorder, measuring like the screen.
HDC newMetafileDc(DcKind kind, std::unique_ptr<MetafileRecorder> recorder)
{
    auto dc = newDc(kind);
    dc->recorder = std::move(recorder);
    dc->visible = {0, 0, kMetafileArea, kMetafileArea};
    return dcHandle(addObject(std::move(dc)));
}

template <class R>
R* recorderOf(HDC dc, DcKind kind)
{
    DeviceContext* d = findDc(dc);
    // The kind check makes the cast below valid: the create functions pair EnhMetafile with an
    // EmfRecorder and Metafile with a WmfRecorder. Another DC gives null.
    if (!d || d->kind != kind || !d->recorder)
        return nullptr;
    return static_cast<R*>(d->recorder.get());
}

std::u16string descriptionOf(LPCWSTR text)
{
    // "application\0title\0\0": both strings with their zeros.
    std::u16string out;
    if (!text)
        return out;
    // The text has to hold two terminated strings in a row. "App" and "Pic" give 4 + 4 = 8 units,
    // and their zeros count towards the description length in the header.
    for (int part = 0; part < 2; ++part) {
        const size_t n = std::char_traits<char16_t>::length(text);
        out.append(text, n + 1);
        text += n + 1;
    }
    return out;
}

}  // namespace

}  // namespace vx::gdi

using namespace vx::gdi;

HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description)
{
    // Recording goes to memory only, so a file name is refused. The reference DC is just checked
    // to exist; finish() takes its measures from a screen-compatible DC.
    if (file || (reference && !findDc(reference))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::optional<RECT> given;
    if (frame)
        given = normalized(*frame);
    return newMetafileDc(
        DcKind::EnhMetafile, std::make_unique<EmfRecorder>(descriptionOf(description), given));
}

HENHMETAFILE CloseEnhMetaFile(HDC dc)
{
    auto* recorder = recorderOf<EmfRecorder>(dc, DcKind::EnhMetafile);
    if (!recorder) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // finish() comes first because the DC owns the recorder and goes away with destroyObject. The
    // bytes then pass the same check as bytes from elsewhere, and the DC is gone even if that
    // fails.
    std::vector<BYTE> bytes = recorder->finish();
    destroyObject(dc);
    return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

HDC CreateMetaFileW(LPCWSTR file)
{
    if (file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return newMetafileDc(DcKind::Metafile, std::make_unique<WmfRecorder>());
}

HMETAFILE CloseMetaFile(HDC dc)
{
    auto* recorder = recorderOf<WmfRecorder>(dc, DcKind::Metafile);
    if (!recorder) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::vector<BYTE> bytes = recorder->finish();
    destroyObject(dc);
    return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
}

UINT GetWinMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE data, INT mapMode, HDC reference)
{
    ENHMETAHEADER header{};
    if (!GetEnhMetaFileHeader(metafile, sizeof header, &header) || mapMode != MM_ANISOTROPIC ||
        (reference && !findDc(reference))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The frame's size in .01 millimetres becomes the window extent: 200 by 150 millimetres gives
    // 20000 by 15000. A side above 327.67 millimetres is held at 32767.
    const SIZE extent{
        std::clamp<LONG>(header.rclFrame.right - header.rclFrame.left, 0, kLargestWmfSide),
        std::clamp<LONG>(header.rclFrame.bottom - header.rclFrame.top, 0, kLargestWmfSide)};
    HDC dc = CreateMetaFileW(nullptr);
    auto* recorder = recorderOf<WmfRecorder>(dc, DcKind::Metafile);
    // The window goes first; then the enhanced metafile is played into the recording DC with a
    // target equal to the window, so the new records' coordinates are in .01 millimetres.
    recorder->window(extent);
    const RECT target{0, 0, extent.cx, extent.cy};
    PlayEnhMetaFile(dc, metafile, &target);
    const MetafileOwner wmf(CloseMetaFile(dc));
    // The whole conversion runs on each call, even when only the size is asked for. A buffer
    // smaller than total gets 0 and no data.
    const UINT total = GetMetaFileBitsEx(wmf, 0, nullptr);
    if (!data)
        return total;
    return size >= total ? GetMetaFileBitsEx(wmf, size, data) : 0;
}
