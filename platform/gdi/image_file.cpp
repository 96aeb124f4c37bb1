// LoadImageW from files: Windows bitmaps (.bmp) and icons or cursors (.ico,
// .cur, whose images are DIBs with an AND mask, or PNG).  Every length and
// offset in the file is checked before it is used.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/file_bytes.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/system_bitmaps.h"
#include "platform/nls/code_pages.h"
#include "platform/resources/resource_module.h"

using namespace vx::gdi;

namespace {

// The largest side of an icon image stored as PNG whose directory entry
// gives its size as 0 (256 or more).
constexpr uint32_t kMaxPngIconSide = 1024;

// Little-endian, whatever the host's order. The index is not checked, so callers first make sure
// that at + 1 lies within the data.
uint16_t u16(const std::vector<BYTE>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t u32(const std::vector<BYTE>& b, size_t at)
{
    // The top byte is widened to unsigned before the shift, because a value of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A DIB (header, colour table, pixels) at offset within data, its pixels at
// bitsOffset; rows is the number of rows to take (the header's height may
// count the mask too).  Null when the lengths do not fit.
struct Dib {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors;
    DWORD masks[3] = {0, 0, 0};
    // Points into the vector that was parsed, so that vector has to outlive the Dib.
    const BYTE* bits = nullptr;
    size_t bitsSize = 0;
};

bool parseDib(const std::vector<BYTE>& data, size_t offset, size_t bitsOffset, LONG rows, Dib& dib)
{
    // This check comes first because the fixed header offsets below are read unchecked. It also
    // makes data.size() - offset safe from wrapping further down.
    if (offset + sizeof(BITMAPINFOHEADER) > data.size())
        return false;
    BITMAPINFOHEADER& h = dib.header;
    h.biSize = u32(data, offset);
    h.biWidth = static_cast<LONG>(u32(data, offset + 4));
    h.biHeight = static_cast<LONG>(u32(data, offset + 8));
    h.biPlanes = u16(data, offset + 12);
    h.biBitCount = u16(data, offset + 14);
    h.biCompression = u32(data, offset + 16);
    h.biClrUsed = u32(data, offset + 32);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > data.size() - offset)
        return false;
    // An icon's header counts colour and mask rows together, so its caller passes the real number:
    // a stored height of 64 becomes 32. Zero keeps the header's own height.
    if (rows)
        h.biHeight = rows;
    size_t colors = 0;
    // The header is validated through a copy that has the plain header size and shows bit fields
    // as uncompressed RGB, so longer headers and bit fields are not refused for those two values.
    // The call also yields the number of colour table entries.
    BITMAPINFOHEADER check = h;
    check.biSize = sizeof(BITMAPINFOHEADER);
    check.biCompression = h.biCompression == BI_BITFIELDS ? BI_RGB : h.biCompression;
    if (!validDibHeader(check, &colors))
        return false;
    size_t table = offset + h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        if (table + 12 > data.size())
            return false;
        for (int i = 0; i < 3; ++i)
            dib.masks[i] = u32(data, table + 4 * i);
        table += 12;
    }
    if (table + colors * 4 > data.size())
        return false;
    dib.colors.resize(colors);
    if (colors)
        std::memcpy(dib.colors.data(), data.data() + table, colors * 4);
    // Zero means that the pixels follow the colour table directly, as in icon entries: a 40-byte
    // header with 16 colours puts them at offset + 104.
    if (bitsOffset == 0)
        bitsOffset = table + colors * 4;
    // A negative height marks a top-down image, hence the absolute value. Rows are padded to four
    // bytes: 10 pixels of 24 bits take 32 bytes, so 10 rows need 320.
    size_t need = dibStride(h.biWidth, h.biBitCount) * static_cast<size_t>(std::abs(h.biHeight));
    // The offset is compared first, so the subtraction cannot wrap, and no sum is formed that
    // could overflow.
    if (bitsOffset > data.size() || need > data.size() - bitsOffset)
        return false;
    dib.bits = data.data() + bitsOffset;
    dib.bitsSize = need;
    // Whatever header length the file had, the parsed copy is a plain header, and infoOf places
    // the masks or colours straight after it.
    h.biSize = sizeof(BITMAPINFOHEADER);
    return true;
}

// A BITMAPINFO in memory for a parsed DIB.
std::vector<BYTE> infoOf(const Dib& dib)
{
    // Room for the three masks is always reserved; without bit fields the colours start right
    // after the header and 12 zero bytes are left at the end. Callers view this buffer through a
    // cast pointer, so it must live as long as that pointer is used.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 12 + dib.colors.size() * 4);
    std::memcpy(info.data(), &dib.header, sizeof(BITMAPINFOHEADER));
    size_t at = sizeof(BITMAPINFOHEADER);
    if (dib.header.biCompression == BI_BITFIELDS) {
        std::memcpy(info.data() + at, dib.masks, 12);
        at += 12;
    }
    if (!dib.colors.empty())
        std::memcpy(info.data() + at, dib.colors.data(), dib.colors.size() * 4);
    return info;
}

// Null when the surface cannot be made.
CairoSurface surfaceOf(const Dib& dib)
{
    CairoSurface s(cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, dib.header.biWidth, std::abs(dib.header.biHeight)));
    // Cairo reports failure through an error surface and not a null pointer, so the status has to
    // be asked for. An empty CairoSurface tells the caller of the failure.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return CairoSurface();
    std::vector<BYTE> info = infoOf(dib);
    dibToSurface(*reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), dib.colors.data(),
        dib.bits, dib.bitsSize, s, 0, std::abs(dib.header.biHeight));
    return s;
}

// The colour table's dark grey, silver and light grey become the system's
// 3D shadow, face and light colours.
void mapThreeDColors(Dib& dib)
{
    const struct {
        BYTE grey;
        int color;
    } shades[] = {{128, COLOR_3DSHADOW}, {192, COLOR_3DFACE}, {223, COLOR_3DLIGHT}};
    // The change is made in the colour table, so an image without one, such as a 24-bit bitmap,
    // keeps its greys.
    for (RGBQUAD& q : dib.colors)
        for (const auto& shade : shades)
            if (q.rgbRed == shade.grey && q.rgbGreen == shade.grey && q.rgbBlue == shade.grey) {
                const COLORREF c = GetSysColor(shade.color);
                q.rgbRed = GetRValue(c);
                q.rgbGreen = GetGValue(c);
                q.rgbBlue = GetBValue(c);
                // Stops after the first match. Otherwise a system shadow colour that happened to
                // be 192 grey would be matched again by the next shade and turned into the face
                // colour.
                break;
            }
}

HANDLE loadBitmap(const std::vector<BYTE>& data, UINT flags)
{
    // The file header takes 14 bytes: the letters BM first, and the offset of the pixels at byte
    // 10. The DIB header follows at byte 14.
    if (data.size() < 14 || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    Dib dib;
    if (!parseDib(data, 14, u32(data, 10), 0, dib))
        return nullptr;
    // Has to come before infoOf, which copies the colour table; a later change would not reach the
    // bitmap.
    if (flags & LR_LOADMAP3DCOLORS)
        mapThreeDColors(dib);
    std::vector<BYTE> info = infoOf(dib);
    const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
    // A DIB section is created from the file's own header, so it keeps that bit depth, and the
    // pixels are then copied into it. The path below converts to 1 or 32 bits instead.
    if (flags & LR_CREATEDIBSECTION) {
        void* bits = nullptr;
        HBITMAP h = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!h)
            return nullptr;
        SetDIBits(nullptr, h, 0, static_cast<UINT>(std::abs(dib.header.biHeight)), dib.bits, bi,
            DIB_RGB_COLORS);
        return h;
    }
    CairoSurface s = surfaceOf(dib);
    if (!s)
        return nullptr;
    return bitmapOfSurface(s, (flags & LR_MONOCHROME) ? 1 : 32);
}

// The read position of a PNG held in memory. It never passes size, which readPng relies on when it
// subtracts the two.
struct PngReader {
    const BYTE* data;
    size_t size;
    size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length)
{
    auto* r = static_cast<PngReader*>(closure);
    // Cairo expects the full length or an error, so a request beyond the end copies nothing and
    // leaves the position where it was.
    if (length > r->size - r->at)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// PNG stores its numbers with the high byte first, unlike the directory and DIB fields read by
// u32.
uint32_t bigEndian32(const BYTE* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (p[2] << 8) |
        p[3];
}

// An icon image stored as PNG: the colour image and a mask from its alpha.
// Its size, read from the PNG header before decoding, may not exceed the
// directory entry's (0 there: up to kMaxPngIconSide).
HICON iconFromPng(
    const BYTE* data, size_t size, int entryWidth, int entryHeight, bool isIcon, DWORD hx, DWORD hy)
{
    // The signature takes 8 bytes and the chunk length 4, so the name IHDR stands at byte 12, the
    // width at 16 and the height at 20. Those fields end at byte 24, the least size accepted.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return nullptr;
    const uint32_t width = bigEndian32(data + 16), height = bigEndian32(data + 20);
    const uint32_t maxWidth = entryWidth ? static_cast<uint32_t>(entryWidth) : kMaxPngIconSide;
    const uint32_t maxHeight = entryHeight ? static_cast<uint32_t>(entryHeight) : kMaxPngIconSide;
    if (width == 0 || height == 0 || width > maxWidth || height > maxHeight)
        return nullptr;
    PngReader reader{data, size};
    CairoSurface png(cairo_image_surface_create_from_png_stream(readPng, &reader));
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    CairoSurface color(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    CairoSurface mask(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    // The loop below reads 32 bits per pixel, so an image that Cairo decoded to another format is
    // refused.
    if (cairo_surface_status(color) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS ||
        (cairo_image_surface_get_format(png) != CAIRO_FORMAT_ARGB32 &&
            cairo_image_surface_get_format(png) != CAIRO_FORMAT_RGB24)) {
        return nullptr;
    }
    // Cairo needs the flush before its pixels are read directly, and mark_dirty after the two new
    // surfaces are written, or it may work from stale contents.
    cairo_surface_flush(png);
    const bool hasAlpha = cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32;
    const BYTE* in = cairo_image_surface_get_data(png);
    BYTE* cout = cairo_image_surface_get_data(color);
    BYTE* mout = cairo_image_surface_get_data(mask);
    // One stride serves both outputs, as colour and mask have the same format and width.
    int is = cairo_image_surface_get_stride(png), cs = cairo_image_surface_get_stride(color);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In RGB24 the top byte is undefined, so it counts as alpha for ARGB32 only.
            uint32_t p = reinterpret_cast<const uint32_t*>(in + y * is)[x];
            bool opaque = !hasAlpha || (p >> 24) >= 0x80;
            // The mask has one bit of meaning, so alpha is cut at 0x80: 0x80402010 becomes colour
            // 0xFF402010 with a black mask, 0x7F402010 becomes black with a white mask. Black
            // under a white mask is what lets the AND and XOR drawing leave the background alone.
            reinterpret_cast<uint32_t*>(cout + y * cs)[x] =
                opaque ? (0xFF000000u | p) : 0xFF000000u;
            reinterpret_cast<uint32_t*>(mout + y * cs)[x] = opaque ? 0xFF000000u : 0xFFFFFFFFu;
        }
    cairo_surface_mark_dirty(color);
    cairo_surface_mark_dirty(mask);
    return newIcon(std::move(mask), std::move(color), isIcon, hx, hy);
}

// Checks the directory, picks one entry and decodes it as PNG or as a DIB with a mask. Whether the
// result is an icon or a cursor follows from the kind in the data; type matters for the default
// size alone.
HANDLE loadIcon(const std::vector<BYTE>& data, UINT type, int cx, int cy, UINT flags)
{
    if (data.size() < 6 || u16(data, 0) != 0)
        return nullptr;
    uint16_t kind = u16(data, 2), count = u16(data, 4);
    // Kind 1 is an icon and 2 a cursor. The whole directory must be present, 16 bytes an entry
    // after the first 6: three images need 54 bytes.
    if ((kind != 1 && kind != 2) || count == 0 || 6 + static_cast<size_t>(count) * 16 > data.size())
        return nullptr;
    if (cx == 0 && (flags & LR_DEFAULTSIZE))
        cx = GetSystemMetrics(type == IMAGE_CURSOR ? SM_CXCURSOR : SM_CXICON);
    if (cy == 0 && (flags & LR_DEFAULTSIZE))
        cy = GetSystemMetrics(type == IMAGE_CURSOR ? SM_CYCURSOR : SM_CYICON);
    // The entry nearest the wanted size (the first one when no size is asked).
    size_t best = 0;
    int bestScore = INT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        size_t e = 6 + i * 16;
        // A side is stored in one byte, where 0 stands for 256.
        int w = data[e] ? data[e] : 256, h = data[e + 1] ? data[e + 1] : 256;
        // The score is the sum of the differences in width and height. For a wanted 32 by 32,
        // entries of 16 by 16 and 48 by 48 both score 32, and the strict comparison below keeps
        // the earlier. With no size wanted the index is the score, so the first entry wins.
        int score = (cx || cy) ? std::abs(w - cx) + std::abs(h - cy) : static_cast<int>(i);
        if (score < bestScore) {
            bestScore = score;
            best = e;
        }
    }
    // Cursor entries hold the hotspot in these bytes. In icon entries they hold planes and bit
    // count, which must not be taken for one.
    DWORD hx = kind == 2 ? u16(data, best + 4) : 0, hy = kind == 2 ? u16(data, best + 6) : 0;
    size_t size = u32(data, best + 8), offset = u32(data, best + 12);
    // The minimum of 8 bytes also keeps the signature comparison below within the entry.
    if (offset > data.size() || size > data.size() - offset || size < 8)
        return nullptr;
    bool isIcon = kind == 1;
    if (std::memcmp(data.data() + offset, "\x89PNG", 4) == 0)
        return iconFromPng(data.data() + offset, size, data[best], data[best + 1], isIcon, hx, hy);
    // A DIB twice the icon's height: the colour rows, then the AND mask.
    Dib image;
    // With a copy of the entry, the checks in parseDib stop at its end and not at the end of the
    // file. Both images point into this copy, so it has to stay alive until their surfaces are
    // made.
    std::vector<BYTE> entry(data.begin() + static_cast<std::ptrdiff_t>(offset),
        data.begin() + static_cast<std::ptrdiff_t>(offset + size));
    if (entry.size() < sizeof(BITMAPINFOHEADER))
        return nullptr;
    LONG full = static_cast<LONG>(u32(entry, 8));
    // Half of the stored height is colour, half mask: 64 gives 32 rows. A negative height, or one
    // below 2, is refused by the next test.
    LONG rows = full / 2;
    if (rows <= 0 || !parseDib(entry, 0, 0, rows, image))
        return nullptr;
    Dib mask;
    // The mask has no header of its own: it borrows the image's width and rows, with one bit per
    // pixel and a black and white table.
    mask.header = image.header;
    mask.header.biBitCount = 1;
    mask.header.biClrUsed = 0;
    mask.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // The mask starts where the colour pixels end. For 32 by 32 at 32 bits that is 4096 bytes on,
    // and the mask itself takes 4 bytes a row, 128 in total.
    size_t maskOffset = static_cast<size_t>(image.bits - entry.data()) + image.bitsSize;
    size_t maskSize = dibStride(mask.header.biWidth, 1) * static_cast<size_t>(rows);
    if (maskOffset > entry.size() || maskSize > entry.size() - maskOffset)
        return nullptr;
    mask.bits = entry.data() + maskOffset;
    mask.bitsSize = maskSize;
    CairoSurface colorSurface = surfaceOf(image);
    CairoSurface maskSurface = surfaceOf(mask);
    if (!colorSurface || !maskSurface)
        return nullptr;
    return newIcon(std::move(maskSurface), std::move(colorSurface), isIcon, hx, hy);
}

}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<BYTE> data;
    if (flags & LR_LOADFROMFILE) {
        // An integer identifier is not a pointer to text, so it must be turned away before it is
        // read as a path.
        if (IS_INTRESOURCE(name)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (!readFileBytes(name, data))
            return nullptr;
    } else {
        if (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return nullptr;
        }
        auto kind = type == IMAGE_BITMAP ? vx::res::ImageKind::Bitmap
            : type == IMAGE_ICON         ? vx::res::ImageKind::Icon
                                         : vx::res::ImageKind::Cursor;
        std::span<const BYTE> r = vx::res::findImage(instance, kind, name);
        if (r.empty())
            return nullptr;
        // The same parsers read resources and files, so resource bytes need the layout of a whole
        // file, including the BM header of a bitmap.
        data.assign(r.begin(), r.end());
    }
    HANDLE h = nullptr;
    switch (type) {
    case IMAGE_BITMAP:
        h = loadBitmap(data, flags);
        break;
    case IMAGE_ICON:
    case IMAGE_CURSOR:
        h = loadIcon(data, type, cx, cy, flags);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!h)
        SetLastError(ERROR_INVALID_DATA);
    return h;
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // Null and integer identifiers hold no text to convert and go on unchanged; LoadImageW deals
    // with both.
    if (!name || IS_INTRESOURCE(name))
        return LoadImageW(instance, reinterpret_cast<LPCWSTR>(name), type, cx, cy, flags);
    // A length of -1 makes the count include the terminator: "ab" gives 3 units.
    int units = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (units <= 0)
        return nullptr;
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), units);
    return LoadImageW(instance, wide.c_str(), type, cx, cy, flags);
}

namespace {

// The first frame of an animated cursor: a RIFF "ACON" file whose "fram"
// list holds "icon" chunks, each a cursor file.
bool firstAniFrame(const std::vector<BYTE>& data, std::vector<BYTE>& frame)
{
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "ACON", 4) != 0)
        return false;
    // The RIFF size leaves out the first 8 bytes, so a field of 100 ends the file at 108. It is
    // widened before the addition to avoid a 32-bit wrap, and cut to the bytes really present.
    const size_t end = std::min<size_t>(data.size(), size_t{u32(data, 4)} + 8);
    size_t at = 12;
    while (at + 8 <= end) {
        const size_t size = u32(data, at + 4);
        const size_t body = at + 8;
        // The loop condition guarantees that body is not past end, so the subtraction cannot wrap.
        if (size > end - body)
            return false;
        if (std::memcmp(data.data() + at, "LIST", 4) == 0 && size >= 4 &&
            std::memcmp(data.data() + body, "fram", 4) == 0) {
            size_t inner = body + 4;
            while (inner + 8 <= body + size) {
                const size_t chunk = u32(data, inner + 4);
                if (chunk > body + size - inner - 8)
                    return false;
                if (std::memcmp(data.data() + inner, "icon", 4) == 0) {
                    frame.assign(data.begin() + static_cast<std::ptrdiff_t>(inner + 8),
                        data.begin() + static_cast<std::ptrdiff_t>(inner + 8 + chunk));
                    return true;
                }
                // Chunks are padded to an even length that their size does not count: a 5-byte
                // chunk moves on by 8 + 5 + 1 = 14.
                inner += 8 + chunk + (chunk & 1);
            }
            return false;
        }
        at = body + size + (size & 1);
    }
    return false;
}

}  // namespace

HCURSOR LoadCursorFromFileW(LPCWSTR name)
{
    std::vector<BYTE> data;
    if (!name || !readFileBytes(name, data))
        return nullptr;
    std::vector<BYTE> frame;
    // A file that yields no animated frame is tried as a plain cursor file. The reference avoids a
    // copy, so frame and data both have to outlive it.
    const std::vector<BYTE>& cursor = firstAniFrame(data, frame) ? frame : data;
    // Zero sizes with LR_DEFAULTSIZE pick the entry nearest the system's cursor size.
    HANDLE h = loadIcon(cursor, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
    if (!h)
        SetLastError(ERROR_INVALID_DATA);
    return static_cast<HCURSOR>(h);
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    // No instance names the system's own bitmaps.
    if (!instance && IS_INTRESOURCE(name))
        if (HBITMAP system = vx::gdi::systemBitmap(LOWORD(reinterpret_cast<DWORD_PTR>(name))))
            return system;
    // Also reached with a null instance when the number names no system bitmap.
    return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}
