// Playing Windows metafile records through the drawing calls of this layer.
// Each record is checked against its own length before a parameter is read;
// object indexes are checked against the table.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_records.h"
#include "platform/nls/code_pages.h"

namespace vx::gdi {

namespace {

// The parameters of one record: 16-bit words after the size and function.
class Params {
public:
    // Offsets k count 16-bit words, not bytes. The readers do no checking of their own, so a has()
    // that covers the highest word read must come first.
    Params(const BYTE* data, size_t words) : data_(data), words_(words) { }
    size_t count() const { return words_; }
    bool has(size_t n) const { return words_ >= n; }
    int16_t i(size_t k) const { return readI16(data_ + 2 * k); }
    uint16_t u(size_t k) const { return readU16(data_ + 2 * k); }
    uint32_t u32(size_t k) const { return readU32(data_ + 2 * k); }
    const BYTE* bytes(size_t k) const { return data_ + 2 * k; }
    // Gives 0 for an offset beyond the end instead of wrapping round: of 12 words, 3 remain from
    // word 9, which is 6 bytes.
    size_t bytesFrom(size_t k) const { return k <= words_ ? (words_ - k) * 2 : 0; }

private:
    const BYTE* data_;
    size_t words_;
};

// The slot of a new object: the lowest free one.  An object that could not
// be made takes its slot all the same (as an empty brush), so that the
// indexes of the later ones stay what the metafile means.
bool addObject(std::vector<HGDIOBJ>& objects, HGDIOBJ object)
{
    // A region that could not be built gets the null brush as well, so a slot does not prove the
    // type of its object.
    if (!object)
        object = GetStockObject(NULL_BRUSH);
    auto slot = std::find(objects.begin(), objects.end(), nullptr);
    // The table never grows here, so its size is up to the caller. With no free slot the object is
    // deleted at once, or it would leak, and the record still counts as played.
    if (slot == objects.end()) {
        DeleteObject(object);  // stock objects ignore it
        return true;
    }
    *slot = object;
    return true;
}

// An index beyond the table and an empty slot both give null, so callers handle them alike.
HGDIOBJ objectAt(const std::vector<HGDIOBJ>& objects, size_t index)
{
    return index < objects.size() ? objects[index] : nullptr;
}

// Converts from the ANSI code page. The result can have fewer units than count when characters
// take two bytes, and is empty when the conversion fails.
std::u16string ansiText(const BYTE* text, size_t count)
{
    std::u16string wide(count, u'\0');
    if (count) {
        int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(text),
            static_cast<int>(count), wide.data(), static_cast<int>(count));
        wide.resize(static_cast<size_t>(std::max(n, 0)));
    }
    return wide;
}

// The caller must have checked at + 2 * count words. Points are stored x first, unlike most
// parameters of these records.
std::vector<POINT> points(const Params& p, size_t at, size_t count)
{
    std::vector<POINT> out(count);
    for (size_t k = 0; k < count; ++k)
        out[k] = {p.i(at + 2 * k), p.i(at + 2 * k + 1)};
    return out;
}

// A DIB packed into a record: header, colour table, bits.  Null when its
// parts do not lie inside the bytes.  A record's words lie on 2-byte
// boundaries and the DIB calls read a BITMAPINFO, so the DIB is copied into
// `storage`, which is 4-byte aligned.
const BITMAPINFO* packedDib(
    const BYTE* data, size_t size, std::vector<uint32_t>* storage, const void** bits)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    // The header is copied out before its fields are read, because data may lie on a 2-byte
    // boundary only.
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    size_t colors = 0;
    // Only the plain BITMAPINFOHEADER is taken; validDibHeader also gives the number of colours
    // that the table size below rests on.
    if (h.biSize != sizeof(BITMAPINFOHEADER) || !validDibHeader(h, &colors))
        return nullptr;
    // The offset of the bits. With 256 colours it is 40 + 1024 = 1064; BI_BITFIELDS adds 12 bytes
    // for its three colour masks.
    size_t table = sizeof h + colors * sizeof(RGBQUAD) + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    if (table > size || !dibBitsFit(h, size - table))
        return nullptr;
    // Rounded up to whole 32-bit elements, so 1065 bytes take 267. The returned header and *bits
    // both point into storage, which must outlive their use and not be resized.
    storage->assign((size + 3) / 4, 0);
    std::memcpy(storage->data(), data, size);
    const BYTE* copy = reinterpret_cast<const BYTE*>(storage->data());
    *bits = copy + table;
    return reinterpret_cast<const BITMAPINFO*>(copy);
}

// A region record: a header, the bounding box, then bands of rectangles.
HRGN regionOf(const Params& p)
{
    // Eleven words come before the bands. Only the band count in word 5 is used; the bounding box
    // is not read.
    if (!p.has(11))
        return nullptr;
    const size_t scans = p.u(5);
    std::vector<RECT> rects;
    size_t at = 11;
    for (size_t s = 0; s < scans; ++s) {
        if (!p.has(at + 3))
            return nullptr;
        const size_t count = p.u(at);
        const int top = p.i(at + 1), bottom = p.i(at + 2);
        // A band is a count, top, bottom, that many x values and one closing word. The x values
        // are left and right edges in pairs, so an odd count makes the region invalid.
        if (count % 2 || !p.has(at + 3 + count + 1))
            return nullptr;
        // Edges 0, 10, 20 and 30 give two rectangles, 0 to 10 and 20 to 30, both with the band's
        // top and bottom. The next band then starts 3 + 4 + 1 = 8 words on.
        for (size_t k = 0; k < count; k += 2)
            rects.push_back({p.i(at + 3 + k), top, p.i(at + 4 + k), bottom});
        at += 3 + count + 1;
    }
    return regionOfRects(rects.data(), rects.size());
}

// The caller must have checked 9 words: five numbers, then eight single-byte fields in words 5 to
// 8.
LOGFONTW fontOf(const Params& p)
{
    LOGFONTW f{};
    f.lfHeight = p.i(0);
    f.lfWidth = p.i(1);
    f.lfEscapement = p.i(2);
    f.lfOrientation = p.i(3);
    f.lfWeight = p.i(4);
    const BYTE* b = p.bytes(5);
    f.lfItalic = b[0];
    f.lfUnderline = b[1];
    f.lfStrikeOut = b[2];
    f.lfCharSet = b[3];
    f.lfOutPrecision = b[4];
    f.lfClipPrecision = b[5];
    f.lfQuality = b[6];
    f.lfPitchAndFamily = b[7];
    // The name is whatever follows word 8. It may be missing or lack a terminator, so the scan is
    // bounded by the record and by LF_FACESIZE - 1. The zeroed structure supplies the final null.
    const size_t room = std::min<size_t>(p.bytesFrom(9), LF_FACESIZE - 1);
    const BYTE* face = p.bytes(9);
    size_t n = 0;
    while (n < room && face[n])
        ++n;
    std::u16string name = ansiText(face, n);
    std::copy(name.begin(),
        name.begin() + static_cast<ptrdiff_t>(std::min<size_t>(name.size(), LF_FACESIZE - 1)),
        f.lfFaceName);
    return f;
}

// Returns true whatever the drawing gives. When the DIB cannot be used, the destination is still
// blitted by the same rop, without a source.
bool dibBlit(HDC dc, const Params& p, size_t dibAt, int x, int y, int w, int h, int xs, int ys,
    int ws, int hs, DWORD rop)
{
    const void* bits = nullptr;
    std::vector<uint32_t> dib;
    const BITMAPINFO* info = packedDib(p.bytes(dibAt), p.bytesFrom(dibAt), &dib, &bits);
    if (!info)
        return PatBlt(dc, x, y, w, h, rop) || true;
    StretchDIBits(dc, x, y, w, h, xs, ys, ws, hs, bits, info, DIB_RGB_COLORS, rop);
    return true;
}

}  // namespace

// False means a record that is too short or not handled, or a failed origin, extent or move call.
// Other drawing and state calls have their results dropped, so one that fails does not count
// against the record.
bool playWmfRecord(HDC dc, std::vector<HGDIOBJ>& objects, const BYTE* record, size_t size)
{
    // Six bytes are the 32-bit size and the 16-bit function. The length comes from the caller; the
    // size stored in the record is not read here.
    if (size < 6)
        return false;
    const uint16_t function = readU16(record + 4);
    const Params p(record + 6, (size - 6) / 2);
    switch (function) {
    case META_EOF:
        return true;
    case META_SETBKCOLOR:
        // The form used throughout: has() guards the reads, and the comma operator discards the
        // call's result in favour of true.
        return p.has(2) && (SetBkColor(dc, p.u32(0)), true);
    case META_SETTEXTCOLOR:
        return p.has(2) && (SetTextColor(dc, p.u32(0)), true);
    case META_SETBKMODE:
        return p.has(1) && (SetBkMode(dc, p.u(0)), true);
    case META_SETMAPMODE:
        return p.has(1) && (SetMapMode(dc, p.u(0)), true);
    case META_SETROP2:
        return p.has(1) && (SetROP2(dc, p.u(0)), true);
    case META_SETPOLYFILLMODE:
        return p.has(1) && (SetPolyFillMode(dc, p.u(0)), true);
    case META_SETSTRETCHBLTMODE:
        return p.has(1) && (SetStretchBltMode(dc, p.u(0)), true);
    case META_SETTEXTALIGN:
        return p.has(1) && (SetTextAlign(dc, p.u(0)), true);
    case META_SETTEXTCHAREXTRA:
        return p.has(1) && (SetTextCharacterExtra(dc, p.i(0)), true);
    case META_SETTEXTJUSTIFICATION:
        // Parameters mostly lie in reverse order of the call's arguments, the last one in word 0.
        // That is why the indexes count down here and in the cases below.
        return p.has(2) && (SetTextJustification(dc, p.i(1), p.i(0)), true);
    case META_SETWINDOWORG:
        return p.has(2) && SetWindowOrgEx(dc, p.i(1), p.i(0), nullptr);
    case META_SETWINDOWEXT:
        return p.has(2) && SetWindowExtEx(dc, p.i(1), p.i(0), nullptr);
    case META_SETVIEWPORTORG:
        return p.has(2) && SetViewportOrgEx(dc, p.i(1), p.i(0), nullptr);
    case META_SETVIEWPORTEXT:
        return p.has(2) && SetViewportExtEx(dc, p.i(1), p.i(0), nullptr);
    case META_OFFSETWINDOWORG:
        return p.has(2) && OffsetWindowOrgEx(dc, p.i(1), p.i(0), nullptr);
    case META_OFFSETVIEWPORTORG:
        return p.has(2) && OffsetViewportOrgEx(dc, p.i(1), p.i(0), nullptr);
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
        // Words 0 and 2 are the divisors for y and x, so a zero in either is refused before the
        // division.
        if (!p.has(4) || p.i(0) == 0 || p.i(2) == 0)
            return false;
        SIZE e{};
        const bool window = function == META_SCALEWINDOWEXT;
        window ? GetWindowExtEx(dc, &e) : GetViewportExtEx(dc, &e);
        // Multiplying before dividing keeps the fraction's effect: an extent of 5 scaled by 3 over
        // 2 gives 7, while 3 / 2 taken first would leave it at 5.
        const int cx = e.cx * p.i(3) / p.i(2), cy = e.cy * p.i(1) / p.i(0);
        return window ? SetWindowExtEx(dc, cx, cy, nullptr) : SetViewportExtEx(dc, cx, cy, nullptr);
    }
    case META_SAVEDC:
        return SaveDC(dc) != 0 || true;
    case META_RESTOREDC:
        return p.has(1) && (RestoreDC(dc, p.i(0)), true);
    case META_MOVETO:
        return p.has(2) && MoveToEx(dc, p.i(1), p.i(0), nullptr);
    case META_LINETO:
        return p.has(2) && (LineTo(dc, p.i(1), p.i(0)), true);
    case META_RECTANGLE:
        return p.has(4) && (Rectangle(dc, p.i(3), p.i(2), p.i(1), p.i(0)), true);
    case META_ELLIPSE:
        return p.has(4) && (Ellipse(dc, p.i(3), p.i(2), p.i(1), p.i(0)), true);
    case META_ROUNDRECT:
        return p.has(6) && (RoundRect(dc, p.i(5), p.i(4), p.i(3), p.i(2), p.i(1), p.i(0)), true);
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        if (!p.has(8))
            return false;
        auto draw = function == META_ARC ? Arc : function == META_PIE ? Pie : Chord;
        draw(dc, p.i(7), p.i(6), p.i(5), p.i(4), p.i(3), p.i(2), p.i(1), p.i(0));
        return true;
    }
    case META_SETPIXEL:
        return p.has(4) && (SetPixelV(dc, p.i(3), p.i(2), p.u32(0)), true);
    case META_POLYGON:
    case META_POLYLINE: {
        // The count in word 0 may be read only once that word is known to exist; the second check
        // then covers two words for each point.
        if (!p.has(1) || !p.has(1 + 2 * size_t{p.u(0)}))
            return false;
        std::vector<POINT> pts = points(p, 1, p.u(0));
        (function == META_POLYGON ? Polygon : Polyline)(
            dc, pts.data(), static_cast<int>(pts.size()));
        return true;
    }
    case META_POLYPOLYGON: {
        if (!p.has(1))
            return false;
        const size_t polygons = p.u(0);
        // The counts must lie inside the record before they are summed, and the sum is checked
        // before a point is read. Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
        if (!p.has(1 + polygons))
            return false;
        std::vector<INT> counts(polygons);
        size_t total = 0;
        for (size_t k = 0; k < polygons; ++k)
            total += counts[k] = p.u(1 + k);
        if (!p.has(1 + polygons + 2 * total))
            return false;
        std::vector<POINT> pts = points(p, 1 + polygons, total);
        PolyPolygon(dc, pts.data(), counts.data(), static_cast<int>(polygons));
        return true;
    }
    case META_TEXTOUT: {
        if (!p.has(1))
            return false;
        // The text is padded to whole words: 5 bytes take 3, so y is word 4 and x is word 5.
        const size_t count = p.u(0), words = (count + 1) / 2;
        if (!p.has(1 + words + 2))
            return false;
        std::u16string text = ansiText(p.bytes(1), count);
        TextOutW(
            dc, p.i(1 + words + 1), p.i(1 + words), text.c_str(), static_cast<int>(text.size()));
        return true;
    }
    case META_EXTTEXTOUT: {
        if (!p.has(4))
            return false;
        const int y = p.i(0), x = p.i(1);
        const size_t count = p.u(2);
        const UINT options = p.u(3);
        size_t at = 4;
        RECT r{};
        // The rectangle is in the record only when one of these flags is set. It is stored left,
        // top, right, bottom, and it moves the text from word 4 to word 8.
        const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
        if (hasRect) {
            if (!p.has(8))
                return false;
            r = {p.i(4), p.i(5), p.i(6), p.i(7)};
            at = 8;
        }
        const size_t words = (count + 1) / 2;
        if (!p.has(at + words))
            return false;
        std::u16string text = ansiText(p.bytes(at), count);
        std::vector<INT> dx;
        // The spacing array is optional and has one entry per byte of text. It is used only if
        // complete and each byte became one unit; otherwise the entries would not line up and the
        // font's own widths apply. Five bytes without a rectangle need 4 + 3 + 5 = 12 words.
        if (p.has(at + words + text.size()) && text.size() == count) {
            for (size_t k = 0; k < count; ++k)
                dx.push_back(p.i(at + words + k));
        }
        ExtTextOutW(dc, x, y, options, hasRect ? &r : nullptr, text.c_str(),
            static_cast<UINT>(text.size()), dx.empty() ? nullptr : dx.data());
        return true;
    }
    case META_PATBLT:
        return p.has(6) && (PatBlt(dc, p.i(5), p.i(4), p.i(3), p.i(2), p.u32(0)), true);
    case META_DIBBITBLT:
        // Without a bitmap the record has one more word and is a pattern blit.
        if (p.count() == 9)
            return PatBlt(dc, p.i(8), p.i(7), p.i(6), p.i(5), p.u32(0)) || true;
        // This record has a single width and height, passed for both source and destination, so
        // the blit does not stretch.
        return p.has(8) &&
            dibBlit(
                dc, p, 8, p.i(7), p.i(6), p.i(5), p.i(4), p.i(3), p.i(2), p.i(5), p.i(4), p.u32(0));
    case META_DIBSTRETCHBLT:
        if (p.count() == 11)
            return PatBlt(dc, p.i(10), p.i(9), p.i(8), p.i(7), p.u32(0)) || true;
        // Here the source has its own size in words 2 and 3, which lets the image be scaled to the
        // destination.
        return p.has(10) &&
            dibBlit(dc, p, 10, p.i(9), p.i(8), p.i(7), p.i(6), p.i(5), p.i(4), p.i(3), p.i(2),
                p.u32(0));
    case META_STRETCHDIB:
        // Word 2 is skipped, so the sizes and positions lie one word further on than in the record
        // above.
        return p.has(11) &&
            dibBlit(dc, p, 11, p.i(10), p.i(9), p.i(8), p.i(7), p.i(6), p.i(5), p.i(4), p.i(3),
                p.u32(0));
    case META_SETDIBTODEV: {
        if (!p.has(9))
            return false;
        const void* bits = nullptr;
        std::vector<uint32_t> dib;
        const BITMAPINFO* info = packedDib(p.bytes(9), p.bytesFrom(9), &dib, &bits);
        // Without a usable DIB this record fails, as it has no raster operation to fall back on,
        // unlike those that go through dibBlit.
        if (!info)
            return false;
        SetDIBitsToDevice(
            dc, p.i(8), p.i(7), p.u(6), p.u(5), p.i(4), p.i(3), p.u(2), p.u(1), bits, info, p.u(0));
        return true;
    }
    case META_INTERSECTCLIPRECT:
        return p.has(4) && (IntersectClipRect(dc, p.i(3), p.i(2), p.i(1), p.i(0)), true);
    case META_EXCLUDECLIPRECT:
        return p.has(4) && (ExcludeClipRect(dc, p.i(3), p.i(2), p.i(1), p.i(0)), true);
    case META_OFFSETCLIPRGN:
        return p.has(2) && (OffsetClipRgn(dc, p.i(1), p.i(0)), true);
    case META_SELECTCLIPREGION: {
        if (!p.has(1))
            return false;
        // A missing object, or one of another type such as the null brush that fills a slot,
        // becomes null, and selecting a null region removes the clipping.
        auto* region = static_cast<HRGN>(objectAt(objects, p.u(0)));
        SelectClipRgn(dc, region && GetObjectType(region) == OBJ_REGION ? region : nullptr);
        return true;
    }
    case META_FILLREGION:
    case META_FRAMEREGION: {
        const bool frame = function == META_FRAMEREGION;
        // Framing also needs the height and width of the border, in words 2 and 3. A missing
        // region or brush skips the drawing, but the record still counts as played.
        if (!p.has(frame ? 4 : 2))
            return false;
        auto* region = static_cast<HRGN>(objectAt(objects, p.u(0)));
        auto* brush = static_cast<HBRUSH>(objectAt(objects, p.u(1)));
        if (!region || !brush)
            return true;
        frame ? FrameRgn(dc, region, brush, p.i(3), p.i(2)) : FillRgn(dc, region, brush);
        return true;
    }
    case META_INVERTREGION:
    case META_PAINTREGION: {
        if (!p.has(1))
            return false;
        auto* region = static_cast<HRGN>(objectAt(objects, p.u(0)));
        if (region)
            (function == META_INVERTREGION ? InvertRgn : PaintRgn)(dc, region);
        return true;
    }
    case META_SELECTOBJECT:
    case META_SELECTPALETTE: {
        if (!p.has(1))
            return false;
        HGDIOBJ object = objectAt(objects, p.u(0));
        if (!object)
            return true;
        // SelectObject does not take palettes, so the object's real type decides the call and not
        // which of the two functions the record carries.
        if (GetObjectType(object) == OBJ_PAL)
            SelectPalette(dc, static_cast<HPALETTE>(object), FALSE);
        else
            SelectObject(dc, object);
        return true;
    }
    case META_REALIZEPALETTE:
        RealizePalette(dc);
        return true;
    case META_DELETEOBJECT: {
        if (!p.has(1) || p.u(0) >= objects.size())
            return false;
        // A reference, because the slot itself has to become null: addObject looks for null to
        // find the lowest free slot for the next object.
        HGDIOBJ& slot = objects[p.u(0)];
        // The null brush standing in for failed objects is a stock object and is not deleted.
        if (slot && slot != GetStockObject(NULL_BRUSH))
            DeleteObject(slot);  // a selected object goes when the DC lets go of it
        slot = nullptr;
        return true;
    }
    case META_CREATEPENINDIRECT:
        if (!p.has(5))
            return false;
        // The width is a point of two words, of which only x is used; the colour therefore starts
        // at word 3.
        return addObject(objects, CreatePen(p.u(0), p.i(1), p.u32(3)));
    case META_CREATEBRUSHINDIRECT: {
        if (!p.has(4))
            return false;
        LOGBRUSH b{p.u(0), p.u32(1), p.u(3)};
        return addObject(objects, CreateBrushIndirect(&b));
    }
    case META_DIBCREATEPATTERNBRUSH: {
        if (!p.has(2))
            return false;
        const void* bits = nullptr;
        std::vector<uint32_t> dib;
        const BITMAPINFO* info = packedDib(p.bytes(2), p.bytesFrom(2), &dib, &bits);
        if (!info)
            return addObject(objects, CreateSolidBrush(0));  // keeps the slots in step
        HBITMAP pattern =
            CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
        // When the bitmap cannot be made a solid brush takes its place. A pattern brush goes on
        // working after its bitmap is deleted, so the handle is released right away.
        HBRUSH brush = pattern ? CreatePatternBrush(pattern) : CreateSolidBrush(0);
        if (pattern)
            DeleteObject(pattern);
        return addObject(objects, brush);
    }
    case META_CREATEFONTINDIRECT: {
        if (!p.has(9))
            return false;
        LOGFONTW f = fontOf(p);
        return addObject(objects, CreateFontIndirectW(&f));
    }
    case META_CREATEPALETTE: {
        // Word 1 is the number of entries and each takes two words, the 4 bytes of a PALETTEENTRY,
        // so this check covers the copy below.
        if (!p.has(2) || !p.has(2 + 2 * size_t{p.u(1)}))
            return false;
        const size_t count = p.u(1);
        // LOGPALETTE already contains one entry, so the block has room for one more than count: 8
        // + 1024 bytes for 256 entries.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = static_cast<WORD>(count);
        std::memcpy(palette->palPalEntry, p.bytes(2), count * sizeof(PALETTEENTRY));
        return addObject(objects, CreatePalette(palette));
    }
    case META_CREATEREGION:
        // Malformed region data gives null, which addObject still puts in a slot, so later indexes
        // do not shift.
        return addObject(objects, regionOf(p));
    case META_CREATEPATTERNBRUSH:  // the old device-dependent form: a slot, nothing drawn
        addObject(objects, nullptr);
        return false;
    default:
        return false;
    }
}

}  // namespace vx::gdi
