// Bitmaps: device-dependent bitmaps over RGB24 surfaces, DIB sections, and
// the conversion between DIB formats (1, 4, 8, 16, 24 and 32 bits, bottom-up
// and top-down, and run-length encoded 4 and 8 bits) and the surfaces.

#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/mman.h>

#include "platform/base/error_codes.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/raster_op.h"

namespace vx::gdi {

namespace {

constexpr int kMaxSide = 32767;          // cairo's largest image side
constexpr int64_t kMaxPixels = 1 << 28;  // 1 GiB of pixels at most

// Takes 64-bit sides so that their product cannot overflow once each side has passed its own
// limit. 32767 x 8192 is 268427264 pixels and just fits; one more row makes 268460031, which is
// over kMaxPixels.
bool sizeOk(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Where one colour sits in a pixel value. With bits at 0 the colour is absent, and expand and
// compress answer 0 for it.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// Counts the zeros below the mask and then the ones above them: 0x03E0 gives shift 5 and 5 bits.
// Only the lowest run of ones counts. A mask of 0 has to return early, because the first loop
// would never meet a set bit.
Channel channelOf(DWORD mask)
{
    Channel c;
    if (!mask)
        return c;
    while (!(mask & 1)) {
        mask >>= 1;
        c.shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        c.bits++;
    }
    return c;
}

BYTE expand(DWORD v, const Channel& c)
{
    if (c.bits == 0)
        return 0;
    // 64-bit arithmetic: a mask may cover all 32 bits.
    const auto x = static_cast<DWORD>((uint64_t{v} >> c.shift) & ((uint64_t{1} << c.bits) - 1));
    // A channel of eight bits or more keeps its top eight: 1023 in ten bits gives 255.
    if (c.bits >= 8)
        return static_cast<BYTE>(x >> (c.bits - 8));
    // Replicate the high bits into the low ones: 5 bits 31 gives 255.
    DWORD out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << c.bits) | x;
        filled += c.bits;
    }
    // Drops the bits beyond eight. For 16 in five bits the loop makes 16, then 528 in ten bits,
    // and the shift by 2 gives 132.
    return static_cast<BYTE>(out >> (filled - 8));
}

// The way back from expand. It cuts low bits off instead of rounding, and for channels of up to
// eight bits that returns the very value expand started from: 132 in five bits is 16 again.
DWORD compress(BYTE v, const Channel& c)
{
    if (c.bits == 0)
        return 0;
    DWORD x =
        c.bits >= 8 ? static_cast<DWORD>(v) << (c.bits - 8) : static_cast<DWORD>(v) >> (8 - c.bits);
    return x << c.shift;
}

// Fills out in the order red, green, blue. Without masks of its own a 16-bit DIB is read as 5-5-5,
// and other depths as one byte for each colour.
void masksOf(const BITMAPINFOHEADER& h, const DWORD* given, Channel out[3])
{
    DWORD m[3];
    if (h.biCompression == BI_BITFIELDS && given) {
        std::memcpy(m, given, sizeof m);
    } else if (h.biBitCount == 16) {
        m[0] = 0x7C00;
        m[1] = 0x03E0;
        m[2] = 0x001F;
    } else {
        m[0] = 0xFF0000;
        m[1] = 0x00FF00;
        m[2] = 0x0000FF;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = channelOf(m[i]);
}

// Compares squared distances in RGB, at most 3 x 255 x 255 = 195075, so an int is enough. On a tie
// the lower index wins, an exact match ends the search, and an empty table gives 0.
size_t nearestIndex(const RGBQUAD* colors, size_t count, uint32_t px)
{
    int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    size_t best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
        int dist = dr * dr + dg * dg + db * db;
        if (dist < bestDistance) {
            bestDistance = dist;
            best = i;
            if (dist == 0)
                break;
        }
    }
    return best;
}

// The masks that follow a BI_BITFIELDS header.
const DWORD* bitfieldsOf(const BITMAPINFOHEADER& h)
{
    // Null makes masksOf fall back to the default layout of the depth.
    if (h.biCompression != BI_BITFIELDS)
        return nullptr;
    return reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(&h) + h.biSize);
}

// What both directions of a DIB conversion need to know about its rows.
struct DibRows {
    // Zero for 16 bits and more, whose pixels hold colours and not indices.
    size_t colorCount = 0;
    // The width is already cut to the narrower of DIB and surface. The heights stay apart, because
    // a bottom-up line has to be counted from the DIB's own height.
    int width = 0, height = 0, surfaceHeight = 0;
    size_t stride = 0;
    Channel channels[3];
    // The surface row of a DIB scan line, or -1 when it is outside either.
    int rowOf(const BITMAPINFOHEADER& h, int scan) const
    {
        if (scan < 0 || scan >= height)
            return -1;
        // In a bottom-up DIB of 10 rows, scan 0 is row 9 and scan 9 is row 0; on a surface of 8
        // rows scan 0 therefore has no place and gives -1.
        int y = h.biHeight > 0 ? height - 1 - scan : scan;
        return y < surfaceHeight ? y : -1;
    }
};

}  // namespace

// Such data has no fixed row length. So dibToSurface expands it first, and CreateDIBSection and
// GetDIBits refuse it.
bool isRleDib(const BITMAPINFOHEADER& h)
{
    // Run-length encoded DIBs are bottom-up and say how many bytes they hold.
    return ((h.biCompression == BI_RLE8 && h.biBitCount == 8) ||
               (h.biCompression == BI_RLE4 && h.biBitCount == 4)) &&
        h.biHeight > 0 && h.biSizeImage > 0;
}

// Expands the runs into plain rows of the same depth, still in the DIB's bottom-up order, so that
// the ordinary conversion can take them. Pixels that no code reaches keep index 0. Expects a
// header that isRleDib accepts; damaged or short data ends the picture early and keeps what was
// decoded so far.
std::vector<BYTE> expandRle(const BITMAPINFOHEADER& h, const BYTE* data, size_t size)
{
    const size_t stride = dibStride(h.biWidth, h.biBitCount);
    const auto width = static_cast<size_t>(h.biWidth), height = static_cast<size_t>(h.biHeight);
    std::vector<BYTE> out(stride * height, 0);
    const bool four = h.biCompression == BI_RLE4;
    size_t x = 0, y = 0, at = 0;
    auto put = [&](BYTE index) {
        if (x < width && y < height) {
            // Even pixels take the high nibble and odd ones the low. Or-ing is enough because the
            // buffer starts at zero and the position only moves forward, so no nibble is written
            // twice.
            BYTE* row = out.data() + y * stride;
            if (four)
                row[x / 2] |= static_cast<BYTE>(x % 2 ? index & 0x0F : index << 4);
            else
                row[x] = index;
        }
        // The position moves on even when the pixel fell outside: a run past the right edge is cut
        // off there and does not wrap into the next row.
        ++x;
    };
    while (at + 2 <= size && y < height) {
        const BYTE count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {  // a run of count pixels (two alternating nibbles for 4 bits)
            // For 4 bits a count of 5 with the value 0x12 gives the indices 1, 2, 1, 2, 1.
            for (BYTE i = 0; i < count; ++i)
                put(four ? static_cast<BYTE>(i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (at + 2 > size)
                break;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {  // value pixels as they stand, padded to a 16-bit boundary
            // Five 4-bit pixels take 3 bytes and a padding byte, so the position moves on by 4. A
            // stretch that runs past the end of the data is dropped whole.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (at + bytes > size)
                break;
            for (BYTE i = 0; i < value; ++i)
                put(four
                        ? static_cast<BYTE>(i % 2 ? data[at + i / 2] & 0x0F : data[at + i / 2] >> 4)
                        : data[at + i]);
            at += bytes + (bytes & 1);
        }
    }
    return out;
}

// Rounds a row up to whole 32-bit words, as DIB rows are stored: 5 pixels of 24 bits are 120 bits,
// so the row takes 16 bytes.
size_t dibStride(LONG width, int bitCount)
{
    return ((static_cast<size_t>(std::abs(width)) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

// Accepts only the depths and compressions that the conversions below handle, and gives the number
// of colour table entries. The height may be negative, for a top-down DIB, but the width may not.
// A biClrUsed of 0 means a full table: 2, 16 or 256 entries.
bool validDibHeader(const BITMAPINFOHEADER& h, size_t* colorCount)
{
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    if (!sizeOk(h.biWidth, std::abs(static_cast<int64_t>(h.biHeight))))
        return false;
    if (h.biPlanes != 1)
        return false;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
        if (h.biCompression != BI_RGB && !isRleDib(h))
            return false;
        *colorCount = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
        // A pixel cannot index more entries than its depth allows, and this limit also bounds how
        // much of the caller's table is copied later.
        if (*colorCount > (1u << h.biBitCount))
            return false;
        return true;
    case 16:
    case 32:
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
            return false;
        *colorCount = 0;
        return true;
    case 24:
        if (h.biCompression != BI_RGB)
            return false;
        *colorCount = 0;
        return true;
    default:
        return false;
    }
}

bool dibBitsFit(const BITMAPINFOHEADER& h, size_t available)
{
    const auto height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(h.biHeight)));
    if (!isRleDib(h))
        return dibStride(h.biWidth, h.biBitCount) * height <= available;
    // Rows or areas skipped by end-of-line and move codes leave some room
    // beyond the runs; small pictures always fit.
    constexpr uint64_t kPixelsPerByte = 255, kAlwaysFits = uint64_t{1} << 20;
    // A run code of two bytes yields at most 255 pixels, so a large picture that claims to come
    // from very little data is turned down before memory is spent on it. 4096 x 4096 is 16777216
    // pixels and needs a biSizeImage of at least 65794.
    const uint64_t pixels = static_cast<uint64_t>(std::abs(h.biWidth)) * height;
    return h.biSizeImage <= available &&
        (pixels <= kAlwaysFits || pixels <= uint64_t{h.biSizeImage} * kPixelsPerByte);
}

namespace {

// The shared start of both conversions: checks the header and works out sizes, stride and
// channels. False means that nothing was filled in that may be used, and the callers then return
// without touching a pixel.
bool rowsOf(const BITMAPINFOHEADER& h, cairo_surface_t* s, DibRows& r)
{
    if (!validDibHeader(h, &r.colorCount))
        return false;
    r.width = std::min<int>(h.biWidth, cairo_image_surface_get_width(s));
    r.height = std::abs(h.biHeight);
    r.surfaceHeight = cairo_image_surface_get_height(s);
    r.stride = dibStride(h.biWidth, h.biBitCount);
    masksOf(h, bitfieldsOf(h), r.channels);
    // Finishes any pending cairo drawing, because the callers go on to use the pixel memory
    // directly.
    cairo_surface_flush(s);
    return true;
}

}  // namespace

// Draws a band of a DIB onto the surface. The first row in bits is scan line start, and rowOf
// finds the surface row for each line; lines that fall outside are skipped. For indexed depths
// colors must hold as many entries as validDibHeader counted.
void dibToSurface(const BITMAPINFOHEADER& h, const RGBQUAD* colors, const BYTE* bits,
    size_t bitsSize, cairo_surface_t* s, int start, int lines)
{
    if (isRleDib(h)) {
        // Callers may not know the length of their data and pass SIZE_MAX; biSizeImage, which
        // isRleDib requires to be above 0, then bounds the reading.
        std::vector<BYTE> plain = expandRle(h, bits, std::min<size_t>(bitsSize, h.biSizeImage));
        BITMAPINFOHEADER p = h;
        // With BI_RGB the copy of the header no longer counts as run-length encoded, so the call
        // below takes the plain path.
        p.biCompression = BI_RGB;
        p.biSizeImage = static_cast<DWORD>(plain.size());
        const size_t skip =
            static_cast<size_t>(std::max(start, 0)) * dibStride(h.biWidth, h.biBitCount);
        if (skip < plain.size())
            dibToSurface(p, colors, plain.data() + skip, plain.size() - skip, s, start, lines);
        return;
    }
    DibRows r;
    if (!rowsOf(h, s, r))
        return;
    const size_t colorCount = r.colorCount, stride = r.stride;
    const int width = r.width;
    const Channel* ch = r.channels;
    BYTE* data = cairo_image_surface_get_data(s);
    int sstride = cairo_image_surface_get_stride(s);
    std::vector<uint32_t> lookup;  // 8-bit rows: pixel of each index
    for (int k = 0; k < lines; ++k) {
        size_t offset = static_cast<size_t>(k) * stride;
        if (offset + stride > bitsSize)
            break;  // short data: stop at what is there
        int y = r.rowOf(h, start + k);
        if (y < 0)
            continue;
        const BYTE* row = bits + offset;
        auto* out = reinterpret_cast<uint32_t*>(data + y * sstride);
        if (h.biBitCount == 32 && h.biCompression == BI_RGB) {  // the common case, word for word
            for (int x = 0; x < width; ++x) {
                uint32_t v;
                std::memcpy(&v, row + x * 4, 4);
                // The fourth byte of a DIB pixel is no colour here, so it is overwritten with
                // 0xFF, as in the other formats.
                out[x] = 0xFF000000u | v;
            }
            continue;
        }
        if (h.biBitCount == 24) {  // blue, green, red
            for (int x = 0; x < width; ++x)
                out[x] = 0xFF000000u | (uint32_t{row[x * 3 + 2]} << 16) |
                    (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3];
            continue;
        }
        if (h.biBitCount == 8) {  // through the colour table made into pixels once
            if (lookup.empty()) {
                // All 256 entries exist, so an index beyond the colour table gives black and never
                // reads past colors.
                lookup.assign(256, 0xFF000000u);
                for (size_t i = 0; i < colorCount && i < 256; ++i)
                    lookup[i] = 0xFF000000u | (uint32_t{colors[i].rgbRed} << 16) |
                        (uint32_t{colors[i].rgbGreen} << 8) | colors[i].rgbBlue;
            }
            for (int x = 0; x < width; ++x)
                out[x] = lookup[row[x]];
            continue;
        }
        // What is left goes pixel by pixel: 1, 4 and 16 bits, and 32 bits with masks.
        for (int x = 0; x < width; ++x) {
            uint32_t px = 0;
            switch (h.biBitCount) {
            case 1:
            case 4:
            case 8: {
                int bpp = h.biBitCount;
                size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bpp);
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, pixel 3
                // starts at bit 12: byte 1 with a shift of 0.
                int shift = 8 - bpp - static_cast<int>(bit % 8);
                size_t index = (row[bit / 8] >> shift) & ((1u << bpp) - 1);
                // An index without a table entry stays black.
                if (index < colorCount) {
                    const RGBQUAD& q = colors[index];
                    px = (static_cast<uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
                }
                break;
            }
            case 16: {
                DWORD v = row[x * 2] | (row[x * 2 + 1] << 8);
                px = (expand(v, ch[0]) << 16) | (expand(v, ch[1]) << 8) | expand(v, ch[2]);
                break;
            }
            case 24:
                px = (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
                break;
            default: {
                DWORD v;
                std::memcpy(&v, row + x * 4, 4);
                px = (expand(v, ch[0]) << 16) | (expand(v, ch[1]) << 8) | expand(v, ch[2]);
                break;
            }
            }
            out[x] = 0xFF000000u | px;
        }
    }
    // Tells cairo that the pixels changed behind its back, so that it does not go on using
    // anything it derived from the old ones.
    cairo_surface_mark_dirty(s);
}

// The reverse of dibToSurface: scan line start goes to the first row of bits, which must have room
// for lines rows of the DIB's stride. Lines without a surface row, columns beyond the surface and
// the padding of each row keep the bytes they had.
void surfaceToDib(cairo_surface_t* s, const BITMAPINFOHEADER& h, const RGBQUAD* colors, BYTE* bits,
    int start, int lines)
{
    DibRows r;
    if (!rowsOf(h, s, r))
        return;
    const size_t colorCount = r.colorCount, stride = r.stride;
    const int width = r.width;
    const Channel* ch = r.channels;
    const BYTE* data = cairo_image_surface_get_data(s);
    int sstride = cairo_image_surface_get_stride(s);
    for (int k = 0; k < lines; ++k) {
        int y = r.rowOf(h, start + k);
        if (y < 0)
            continue;
        BYTE* row = bits + static_cast<size_t>(k) * stride;
        auto* in = reinterpret_cast<const uint32_t*>(data + y * sstride);
        // No 24-bit pixel equals this value, so the first pixel of a row always searches the
        // table. After that a run of one colour searches only once.
        uint32_t lastPx = 0xFFFFFFFFu;
        size_t lastIndex = 0;
        if (h.biBitCount == 32 && h.biCompression == BI_RGB) {
            for (int x = 0; x < width; ++x) {
                uint32_t v = in[x] & 0xFFFFFF;
                std::memcpy(row + x * 4, &v, 4);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint32_t px = in[x] & 0xFFFFFF;
            BYTE r = static_cast<BYTE>(px >> 16), g = static_cast<BYTE>(px >> 8),
                 b = static_cast<BYTE>(px);
            switch (h.biBitCount) {
            case 1:
            case 4:
            case 8: {
                if (px != lastPx) {
                    lastIndex = nearestIndex(colors, colorCount, px);
                    lastPx = px;
                }
                int bpp = h.biBitCount;
                size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bpp);
                int shift = 8 - bpp - static_cast<int>(bit % 8);
                // Covers the bits of this pixel alone, so that its neighbours in the byte survive:
                // at 4 bits, pixel 0 has the mask 0xF0.
                BYTE mask = static_cast<BYTE>(((1u << bpp) - 1) << shift);
                row[bit / 8] =
                    static_cast<BYTE>((row[bit / 8] & ~mask) | ((lastIndex << shift) & mask));
                break;
            }
            case 16: {
                // In the default 5-5-5 layout white becomes 0x7FFF, stored with the low byte
                // first.
                DWORD v = compress(r, ch[0]) | compress(g, ch[1]) | compress(b, ch[2]);
                row[x * 2] = static_cast<BYTE>(v);
                row[x * 2 + 1] = static_cast<BYTE>(v >> 8);
                break;
            }
            case 24:
                row[x * 3] = b;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = r;
                break;
            default: {
                DWORD v = compress(r, ch[0]) | compress(g, ch[1]) | compress(b, ch[2]);
                std::memcpy(row + x * 4, &v, 4);
                break;
            }
            }
        }
    }
}

// Frees only the separate DIB buffer. A shared section has none, since its pixels belong to the
// surface, and free does nothing with null.
Bitmap::~Bitmap() { std::free(bits); }

// A program writes to the bits of a DIB section without telling anyone, so code that reads the
// surface calls this first. Device bitmaps have no DIB, and a shared section needs no copy because
// both are the same memory.
void Bitmap::loadFromDib()
{
    if (dib && !shared)
        dibToSurface(header, colors.data(), bits, bitsSize, surface, 0, std::abs(header.biHeight));
}

// The counterpart of loadFromDib, called after the surface was changed. It rewrites every row of
// the DIB, so the surface has to be up to date before the change.
void Bitmap::storeToDib()
{
    if (dib && !shared)
        surfaceToDib(surface, header, colors.data(), bits, 0, std::abs(header.biHeight));
}

// Rows of device bits are padded to 16 bits, not to 32 as in dibStride: 17 pixels of one bit take
// 4 bytes, and 16 take 2. Other bitmaps use 4 bytes a pixel.
size_t Bitmap::deviceRowBytes() const
{
    auto w = static_cast<size_t>(width);
    return bitsPixel == 1 ? ((w + 15) / 16) * 2 : w * 4;
}

namespace {

// Cairo tells user data apart by the address of the key, so the content of this object does not
// matter.
const cairo_user_data_key_t kOwnPixels{};

// Pixels start on a cache line: rows of a width that is a multiple of eight
// pixels are then aligned too, and the decoders that write whole rows
// (libjpeg-turbo's colour conversion) store them past the cache.
constexpr size_t kPixelAlignment = 64;
// From this size cleared pixels are pages of their own, which come zeroed
// from the system.  Freed ones are kept (a few, up to a limit) for the next
// bitmap of the same size: clearing resident pages costs far less than
// faulting fresh ones in.
constexpr size_t kMappedFrom = size_t{1} << 20;
constexpr size_t kKeptMappingBytes = size_t{128} << 20;
// Both limits hold together: a freed mapping is given back to the system when all four slots are
// taken or the total would pass 128 MiB.
constexpr size_t kKeptMappings = 4;

// The lock guards both fields. A null slot is free, and bytes is the sum of the lengths of the
// mappings in the others.
struct KeptMappings {
    std::mutex lock;
    std::array<unsigned char*, kKeptMappings> starts{};
    size_t bytes = 0;
};

KeptMappings& keptMappings()
{
    // Never destroyed, so that a surface released while the process ends can still hand its pixels
    // back.
    static auto* kept = new KeptMappings;  // lives as long as the process
    return *kept;
}

// A mapping starts with its length; the pixels follow on the next cache line.
size_t& mappingLength(unsigned char* start) { return *reinterpret_cast<size_t*>(start); }

// Runs as cairo's destroy function and is given the address of the pixels; the mapping itself
// starts one cache line earlier, where its length is stored.
void unmapPixels(void* pixels)
{
    unsigned char* start = static_cast<unsigned char*>(pixels) - kPixelAlignment;
    const size_t length = mappingLength(start);
    KeptMappings& kept = keptMappings();
    {
        std::lock_guard guard(kept.lock);
        auto free = std::find(kept.starts.begin(), kept.starts.end(), nullptr);
        if (free != kept.starts.end() && kept.bytes + length <= kKeptMappingBytes) {
            *free = start;
            kept.bytes += length;
            return;
        }
    }
    munmap(start, length);
}

unsigned char* mappedPixels(size_t size)
{
    // One cache line more than the pixels need, for the stored length.
    const size_t length = size + kPixelAlignment;
    KeptMappings& kept = keptMappings();
    unsigned char* start = nullptr;
    {
        std::lock_guard guard(kept.lock);
        // Only a mapping of exactly the same length fits. Emptying the slot under the lock makes
        // this caller its sole owner, so the pixels can be cleared after the lock is released.
        for (unsigned char*& s : kept.starts)
            if (s && mappingLength(s) == length) {
                start = s;
                s = nullptr;
                kept.bytes -= length;
                break;
            }
    }
    if (start) {
        // A kept mapping still holds the pixels of its last bitmap, whereas one fresh from mmap is
        // already zero.
        std::memset(start + kPixelAlignment, 0, size);
        return start + kPixelAlignment;
    }
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    start = static_cast<unsigned char*>(p);
    // Has to be stored before the pixels are handed out, since unmapPixels finds the length
    // nowhere else.
    mappingLength(start) = length;
    return start + kPixelAlignment;
}

// A surface over pixels of its own, cleared, or not when the caller writes
// every one.
cairo_surface_t* ownPixels(int width, int height, bool cleared)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    unsigned char* pixels = nullptr;
    cairo_destroy_func_t release = std::free;
    if (cleared && size >= kMappedFrom) {
        pixels = mappedPixels(size);
        release = unmapPixels;
    } else {
        // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes become 128.
        const size_t rounded = (size + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
        pixels = static_cast<unsigned char*>(std::aligned_alloc(kPixelAlignment, rounded));
        if (pixels && cleared)
            std::memset(pixels, 0, size);
    }
    // Falls back on pixels that cairo allocates itself. If that fails as well, the caller sees it
    // in the status of the surface.
    if (!pixels)
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride);
    // The user data ties the pixels to the surface: cairo calls release when the surface goes.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kOwnPixels, pixels, release) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        // The function was not attached, so the pixels have to be released by hand, and only after
        // the surface that points at them is gone.
        release(pixels);
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    return s;
}

}  // namespace

// Makes the surface, wraps it in a Bitmap and returns its handle, or null with the last error set.
// A side of zero or less is an invalid parameter, while one that is too large counts as lack of
// memory. Each depth other than 1 is recorded as 32. Without cleared the caller must write every
// pixel.
HBITMAP newBitmap(int width, int height, int bitsPixel, bool cleared)
{
    if (!sizeOk(width, height)) {
        SetLastError(width <= 0 || height <= 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    CairoSurface s(ownPixels(width, height, cleared));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->bitsPixel = bitsPixel == 1 ? 1 : 32;
    b->surface = std::move(s);  // a new image surface is cleared to black
    return handleOf<HBITMAP>(addObject(std::move(b)));
}

CairoSurface copyOfBitmap(Bitmap& b)
{
    b.loadFromDib();
    CairoSurface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, b.width, b.height));
    CairoContext cr(cairo_create(s));
    cairo_set_source_surface(cr, b.surface, 0, 0);
    // The source operator replaces the pixels of the target and does not blend with them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return s;
}

// Copies a surface into a new bitmap. With a depth of 1 the colours are copied as they stand and
// are not reduced to black and white here.
HBITMAP bitmapOfSurface(cairo_surface_t* s, int bitsPixel)
{
    HBITMAP h =
        newBitmap(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), bitsPixel);
    if (!h)
        return nullptr;
    CairoContext cr(cairo_create(findBitmap(h)->surface));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return h;
}

}  // namespace vx::gdi

using namespace vx::gdi;

namespace {

// The colour table GetDIBits gives a device bitmap: black and white; the
// standard 16 colours; or those 16, a 6-6-6 colour cube and 24 greys.
std::vector<RGBQUAD> standardColorTable(int bits)
{
    // Listed as red, green, blue; the loop below turns them round, because RGBQUAD begins with
    // blue.
    static constexpr BYTE kStandard[16][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
        {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},
        {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    static constexpr BYTE kGreys[24] = {0x11, 0x1C, 0x26, 0x30, 0x3A, 0x44, 0x4E, 0x58, 0x62, 0x6C,
        0x76, 0x8A, 0x94, 0x9E, 0xA8, 0xB2, 0xBC, 0xC6, 0xD0, 0xDA, 0xDF, 0xE4, 0xEE, 0xF8};
    std::vector<RGBQUAD> table;
    if (bits == 1)
        return {{0, 0, 0, 0}, {255, 255, 255, 0}};
    for (const auto& c : kStandard)
        table.push_back({c[2], c[1], c[0], 0});
    if (bits == 8) {
        // Six steps of 51 cover 0 to 255 and give 216 colours, so 16 + 216 + 24 fills all 256
        // entries. Blue changes fastest: the entry for red 1, green 0, blue 0 is 16 + 36 = 52.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back({BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0});
        for (BYTE v : kGreys)
            table.push_back({v, v, v, 0});
    }
    return table;
}

bool isMonoDc(HDC dc)
{
    DeviceContext* d = findDc(dc);
    return d && drawsMono(*d);
}

}  // namespace

// Reads the colour table that follows a DIB header, found through biSize so that longer headers
// work too. With DIB_PAL_COLORS the entries are 16-bit palette indices, resolved through the DC;
// otherwise they are RGBQUADs and copied. The count has to come from validDibHeader, since nothing
// else here limits the reading.
std::vector<RGBQUAD> vx::gdi::dibColorTable(
    HDC dc, const BITMAPINFO* info, size_t count, UINT usage)
{
    std::vector<RGBQUAD> colors(count);
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
    if (usage == DIB_PAL_COLORS) {
        DeviceContext* d = findDc(dc);
        // Without a valid DC the indices are resolved against a default state.
        DcState plain;
        const DcState& s = d ? d->state : plain;
        for (size_t i = 0; i < count; ++i) {
            WORD index;
            std::memcpy(&index, table + i * 2, 2);
            COLORREF c = resolveColor(s, PALETTEINDEX(index));
            colors[i] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
    } else if (count) {
        std::memcpy(colors.data(), table, count * sizeof(RGBQUAD));
    }
    return colors;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!findDc(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A side of zero is no error: the result is a bitmap of one monochrome pixel. Negative sides
    // are left for newBitmap to refuse.
    if (width == 0 || height == 0)
        return newBitmap(1, 1, 1);
    return newBitmap(width, height, isMonoDc(dc) ? 1 : 32);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || bitsPerPixel > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return newBitmap(1, 1, 1);
    HBITMAP h = newBitmap(width, height, bitsPerPixel == 1 ? 1 : 32);
    // The largest size lets SetBitmapBits take the whole bitmap, since it cuts the size to what
    // the rows need.
    if (h && bits)
        SetBitmapBits(h, 0xFFFFFFFFu, bits);
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

// The header gives the size of the new bitmap, and info describes the format of the bits that fill
// it when CBM_INIT is set.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
    const BITMAPINFO* info, UINT usage)
{
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Bits for every row overwrite every pixel: the new bitmap need not be
    // cleared first, unless they turn out unreadable.
    const bool initialised = (init & CBM_INIT) && bits && info;
    HBITMAP h =
        newBitmap(header->biWidth, std::abs(header->biHeight), isMonoDc(dc) ? 1 : 32, !initialised);
    // A result of 0 means that SetDIBits drew nothing. The pixels were left uncleared for it and
    // hold whatever the memory held before, so they are cleared now.
    if (h && initialised &&
        !SetDIBits(dc, h, 0, static_cast<UINT>(std::abs(header->biHeight)), bits, info, usage)) {
        Bitmap* b = findBitmap(h);
        CairoContext cr(cairo_create(b->surface));
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
    }
    return h;
}

// Makes a bitmap whose bits the caller can write directly. Run-length data is refused, as it
// offers no fixed place for a pixel, and so is a file mapping in section.
HBITMAP CreateDIBSection(
    HDC dc, const BITMAPINFO* info, UINT usage, void** bitsOut, HANDLE section, DWORD)
{
    size_t count = 0;
    if (!info || !validDibHeader(info->bmiHeader, &count) || isRleDib(info->bmiHeader) || section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int width = h.biWidth, height = std::abs(h.biHeight);
    HBITMAP handle = newBitmap(width, height, h.biBitCount == 1 ? 1 : 32);
    if (!handle)
        return nullptr;
    Bitmap* b = findBitmap(handle);
    b->dib = true;
    b->header = h;
    // Only the plain header is kept, whatever the length of the caller's. As bitfieldsOf looks for
    // the masks biSize bytes after the start of the header, masks must lie directly behind header
    // in Bitmap.
    b->header.biSize = sizeof(BITMAPINFOHEADER);
    b->header.biSizeImage =
        static_cast<DWORD>(dibStride(width, h.biBitCount) * static_cast<size_t>(height));
    if (h.biCompression == BI_BITFIELDS)
        std::memcpy(b->masks, bitfieldsOf(h), sizeof b->masks);
    if (count)
        b->colors = dibColorTable(dc, info, count, usage);
    b->bitsSize = b->header.biSizeImage;
    size_t stride = dibStride(width, h.biBitCount);
    // Memory can be shared only if both layouts agree byte for byte: the same pixel format, the
    // same row order and the same stride. Other sections get a buffer of their own and are
    // converted back and forth.
    if (h.biBitCount == 32 && h.biCompression == BI_RGB && h.biHeight < 0 &&
        stride == static_cast<size_t>(cairo_image_surface_get_stride(b->surface))) {
        // Top-down 32-bit: the caller's bits are the surface's pixels.
        b->shared = true;
        b->bits = nullptr;
        if (bitsOut)
            *bitsOut = cairo_image_surface_get_data(b->surface);
        return handle;
    }
    b->bits = static_cast<BYTE*>(std::calloc(b->bitsSize, 1));
    if (!b->bits) {
        DeleteObject(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The zeroed bits mean colour 0 of the table, which need not be black, so the surface is
    // brought into line with them.
    b->loadFromDib();
    if (bitsOut)
        *bitsOut = b->bits;
    return handle;
}

// Without bits it only describes the bitmap in info and returns its height. With bits it also
// writes a colour table, converts the lines asked for and returns how many there were; 0 means
// failure.
int GetDIBits(
    HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    Bitmap* b = findBitmap(bitmap);
    if (!b || !info || !findDc(dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    b->loadFromDib();
    if (!bits) {
        // Describe the bitmap: its size and, when not asked for a depth, its own.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        // A depth that the caller has set is kept, and biSizeImage is then worked out for that
        // depth.
        if (h.biBitCount == 0) {
            h.biBitCount = static_cast<WORD>(b->dib ? b->header.biBitCount : b->bitsPixel);
            h.biCompression = BI_RGB;
        }
        h.biSizeImage =
            static_cast<DWORD>(dibStride(h.biWidth, h.biBitCount) * static_cast<size_t>(b->height));
        return b->height;
    }
    size_t count = 0;
    if (!validDibHeader(h, &count) || isRleDib(h)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (count) {
        // A table for the asked depth: the DIB's own, black and white, or grey levels.
        if (b->dib && b->header.biBitCount == h.biBitCount && b->colors.size() == count) {
            std::memcpy(info->bmiColors, b->colors.data(), count * sizeof(RGBQUAD));
        } else {
            std::vector<RGBQUAD> standard = standardColorTable(h.biBitCount);
            // The count may be smaller than the standard table when biClrUsed is set, so only the
            // entries asked for are written.
            std::memcpy(info->bmiColors, standard.data(),
                std::min(count, standard.size()) * sizeof(RGBQUAD));
        }
    }
    // Pixels are matched against the very table that the caller receives, so the indices in bits
    // fit it.
    std::vector<RGBQUAD> colors(info->bmiColors, info->bmiColors + count);
    int height = std::abs(h.biHeight);
    if (start >= static_cast<UINT>(height))
        return 0;
    // With a height of 100, start 90 and 20 lines, 10 remain.
    UINT n = std::min<UINT>(lines, static_cast<UINT>(height) - start);
    (void)usage;
    surfaceToDib(b->surface, h, colors.data(), static_cast<BYTE*>(bits), static_cast<int>(start),
        static_cast<int>(n));
    return static_cast<int>(n);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
    const BITMAPINFO* info, UINT usage)
{
    Bitmap* b = findBitmap(bitmap);
    size_t count = 0;
    if (!b || !bits || !info || !validDibHeader(info->bmiHeader, &count)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int height = std::abs(info->bmiHeader.biHeight);
    if (start >= static_cast<UINT>(height))
        return 0;
    UINT n = std::min<UINT>(lines, static_cast<UINT>(height) - start);
    std::vector<RGBQUAD> colors = dibColorTable(dc, info, count, usage);
    // The section's own bits come first: storeToDib rewrites every row, and without this step the
    // rows outside the band would fall back to an older state of the surface.
    b->loadFromDib();
    // The length of the caller's buffer is not known here. The caller has to supply n whole rows,
    // or biSizeImage bytes for run-length data.
    dibToSurface(info->bmiHeader, colors.data(), static_cast<const BYTE*>(bits), SIZE_MAX,
        b->surface, static_cast<int>(start), static_cast<int>(n));
    b->storeToDib();
    return static_cast<int>(n);
}

// Copies the pixels out as device rows and returns the number of bytes. Without a buffer it
// returns the size that the whole bitmap needs.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    Bitmap* b = findBitmap(bitmap);
    if (!b || size < 0)
        return 0;
    b->loadFromDib();
    size_t rowBytes = b->deviceRowBytes();
    size_t total = rowBytes * static_cast<size_t>(b->height);
    if (!bits)
        return static_cast<LONG>(total);
    size_t limit = std::min(total, static_cast<size_t>(size));
    cairo_surface_flush(b->surface);
    const BYTE* data = cairo_image_surface_get_data(b->surface);
    int stride = cairo_image_surface_get_stride(b->surface);
    auto* out = static_cast<BYTE*>(bits);
    // The monochrome branch only sets bits, so the buffer has to start at zero.
    std::memset(out, 0, limit);
    for (int y = 0; y < b->height && static_cast<size_t>(y) * rowBytes < limit; ++y) {
        auto* in = reinterpret_cast<const uint32_t*>(data + y * stride);
        BYTE* row = out + static_cast<size_t>(y) * rowBytes;
        // The last row may be cut: with 400 bytes a row and a size of 1000, the third row gets
        // 200.
        size_t room = std::min(rowBytes, limit - static_cast<size_t>(y) * rowBytes);
        if (b->bitsPixel == 1) {
            // Each pixel that is not pure black becomes a 1, with the leftmost pixel in the
            // highest bit.
            for (int x = 0; x < b->width && static_cast<size_t>(x / 8) < room; ++x)
                if (in[x] & 0xFFFFFF)
                    row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        } else {
            std::memcpy(row, in, room);
        }
    }
    return static_cast<LONG>(limit);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits)
{
    Bitmap* b = findBitmap(bitmap);
    if (!b || !bits)
        return 0;
    size_t rowBytes = b->deviceRowBytes();
    size_t total = std::min(rowBytes * static_cast<size_t>(b->height), static_cast<size_t>(size));
    cairo_surface_flush(b->surface);
    BYTE* data = cairo_image_surface_get_data(b->surface);
    int stride = cairo_image_surface_get_stride(b->surface);
    const auto* in = static_cast<const BYTE*>(bits);
    // Takes whole rows only: 1000 bytes at 400 a row change two rows and leave the rest alone.
    for (int y = 0; y < b->height && static_cast<size_t>(y + 1) * rowBytes <= total; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(data + y * stride);
        const BYTE* row = in + static_cast<size_t>(y) * rowBytes;
        if (b->bitsPixel == 1) {
            // A set bit becomes white and a clear one black, the reverse of what GetBitmapBits
            // does.
            for (int x = 0; x < b->width; ++x)
                out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
        } else {
            for (int x = 0; x < b->width; ++x) {
                uint32_t v;
                std::memcpy(&v, row + x * 4, 4);
                out[x] = 0xFF000000u | (v & 0xFFFFFF);
            }
        }
    }
    cairo_surface_mark_dirty(b->surface);
    b->storeToDib();
    return static_cast<LONG>(total);
}

// Has nothing to do, since the functions above that touch pixels directly flush the surface
// themselves.
BOOL GdiFlush() { return TRUE; }
