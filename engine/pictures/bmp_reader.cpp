/*
 * Validates a bitmap file held in memory and converts it into the header and pixel blocks a
 * picture keeps. osParseBmp checks the file header, the info header, depth and size, the colour
 * table and the pixels in that order, with later checks relying on the bounds proven before them.
 * Blocks are allocated after the checks, and the output parameters are assigned last, so a false
 * result leaves them unchanged. osReadBmpMemory passes the blocks on to osSetPictureDib and sets
 * the picture's kind once that succeeds.
 */
#include "engine/pictures/bmp_reader.h"

#include <climits>
#include <cstring>

#include "engine/pictures/dib_bitmap.h"
#include "engine/pictures/picture_size_limit.h"

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kCoreHeader = 12;
constexpr size_t kInfoHeader = 40;
constexpr size_t kLargestHeader = 124;  // the fifth version of the info header
constexpr int64_t kMaxSide = 32767;

uint16_t u16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const BYTE* p)
{
    // The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an
    // int, would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool depthAllowed(int bits, DWORD compression)
{
    switch (compression) {
    case BI_RGB:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8:
        return bits == 8;
    case BI_RLE4:
        return bits == 4;
    case BI_BITFIELDS:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

}  // namespace

bool osParseBmp(MemContext* context, MemSubPool* owner, const BYTE* bytes, size_t length,
    OsBlock& header, OsBlock& bits)
{
    if (!bytes || length < kFileHeader + kCoreHeader || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    // The whole 32-bit pixel offset: the header and colour table lie before it.
    const uint32_t offset = u32(bytes + 10);
    // The lower bound gives headerRoom at least 12 bytes, and the upper one keeps length - offset
    // from wrapping further down.
    if (offset < kFileHeader + kCoreHeader || offset > length)
        return false;
    const size_t headerRoom = offset - kFileHeader;
    const BYTE* h = bytes + kFileHeader;
    const uint32_t size = u32(h);
    if (size > headerRoom || (size != kCoreHeader && (size < kInfoHeader || size > kLargestHeader)))
        return false;

    BITMAPINFOHEADER out{};
    out.biSize = sizeof(BITMAPINFOHEADER);
    size_t colorCount = 0, colorBytes = 4;
    const BYTE* masks = nullptr;
    if (size == kCoreHeader) {
        out.biWidth = u16(h + 4);
        out.biHeight = u16(h + 6);
        out.biPlanes = u16(h + 8);
        out.biBitCount = u16(h + 10);
        out.biCompression = BI_RGB;
        colorBytes = 3;
        // The depth is not yet checked, so the comparison also keeps the shift small; a depth of 0
        // gets one colour here and is refused by depthAllowed.
        colorCount = out.biBitCount <= 8 ? size_t{1} << out.biBitCount : 0;
    } else {
        std::memcpy(&out.biWidth, h + 4, 4);
        std::memcpy(&out.biHeight, h + 8, 4);
        out.biPlanes = u16(h + 12);
        out.biBitCount = u16(h + 14);
        out.biCompression = u32(h + 16);
        out.biSizeImage = u32(h + 20);
        std::memcpy(&out.biXPelsPerMeter, h + 24, 4);
        std::memcpy(&out.biYPelsPerMeter, h + 28, 4);
        out.biClrUsed = u32(h + 32);
        if (out.biBitCount <= 8) {
            colorCount = out.biClrUsed ? out.biClrUsed : size_t{1} << out.biBitCount;
            // At most 256 colours pass, which is what the header block has room for; a 4-bit file
            // claiming 17 is refused.
            if (colorCount > (size_t{1} << out.biBitCount))
                return false;
        }
        if (out.biCompression == BI_BITFIELDS) {
            // The masks follow a 40-byte header; later headers hold them.
            if ((size == kInfoHeader ? headerRoom : size) < kInfoHeader + 12)
                return false;
            masks = h + kInfoHeader;
        }
    }
    if (out.biPlanes != 1 || !depthAllowed(out.biBitCount, out.biCompression))
        return false;
    const bool rle = out.biCompression == BI_RLE8 || out.biCompression == BI_RLE4;
    // Top-down rows (a negative height) only for uncompressed pixels.
    if (out.biWidth <= 0 || out.biHeight == 0 || out.biHeight == INT_MIN ||
        (rle && out.biHeight < 0))
        return false;
    const int64_t width = out.biWidth,
                  height = out.biHeight < 0 ? -int64_t{out.biHeight} : out.biHeight;
    if (width > kMaxSide || height > kMaxSide || !osPictureSizeAllowed(width, height))
        return false;

    // Masks after a 40-byte header push the table to 52; in a longer header they already count
    // towards size.
    const size_t tableAt = size + (masks && size == kInfoHeader ? 12 : 0);
    // tableAt is compared first so that the subtraction cannot wrap.
    if (tableAt > headerRoom || colorCount * colorBytes > headerRoom - tableAt)
        return false;

    const size_t available = length - offset;
    const size_t stride = osDibStride(width, out.biBitCount);
    size_t pixelBytes;
    if (rle) {
        // The length of run-length data does not follow from width and height, so the declared
        // size is used, cut to what the file holds; 0 means all the rest.
        pixelBytes = out.biSizeImage && out.biSizeImage < available ? out.biSizeImage : available;
        if (pixelBytes == 0)
            return false;
    } else {
        // With sides up to 32767 the product fits a DWORD: at 32 bits a pixel, 131068 * 32767 is
        // 4294705156, below 2^32.
        pixelBytes = stride * static_cast<size_t>(height);
        if (stride == 0 || available < pixelBytes)
            return false;  // fewer pixels than the header promises
    }
    out.biSizeImage = static_cast<DWORD>(pixelBytes);
    out.biClrUsed = out.biBitCount <= 8 ? static_cast<DWORD>(colorCount) : 0;

    OsBlock headerBlock = osAllocBlock(context, owner, kDibHeaderBlock);
    OsBlock pixelBlock = osAllocBlock(context, owner, pixelBytes);
    if (!headerBlock || !pixelBlock)
        return false;
    auto* info = headerBlock.as<BITMAPINFO>();
    // The header goes in first because osDibColors finds the table from its biSize and
    // biCompression.
    info->bmiHeader = out;
    if (masks)
        std::memcpy(reinterpret_cast<BYTE*>(info) + sizeof(BITMAPINFOHEADER), masks, 12);
    RGBQUAD* colors = osDibColors(info);
    const BYTE* table = h + tableAt;
    for (size_t i = 0; i < colorCount; ++i) {
        const BYTE* c = table + i * colorBytes;
        colors[i] = {c[0], c[1], c[2], 0};
    }
    std::memcpy(pixelBlock.get(), bytes + offset, pixelBytes);
    header = std::move(headerBlock);
    bits = std::move(pixelBlock);
    return true;
}

bool osReadBmpMemory(OsPicture* picture, HDC dc, const BYTE* bytes, size_t length)
{
    OsBlock header, bits;
    if (!osParseBmp(picture->context, picture->owner, bytes, length, header, bits))
        return false;
    if (!osSetPictureDib(picture, dc, std::move(header), std::move(bits)))
        return false;
    picture->kind = OS_PICTURE_BITMAP;
    return true;
}
