// The GIF decoder: data sub-blocks, LZW codes of 3 to 12 bits read least
// significant bit first, a 4096-entry string table; each image becomes an
// 8-bit bottom-up DIB.  Every code is checked against the table before it is
// followed, so damaged data ends the image instead of reading past the table.

#include "engine/pictures/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/pictures/dib_bitmap.h"
#include "engine/pictures/picture_size_limit.h"
#include "platform/display/system_metrics.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int kMaxCodes = 4096;

// Graphic control state carried from one extension to the images after it.
struct Control {
    int transparent = -1;
    int delay = 0;
    bool userInput = false;
    int disposal = 0;
};

// The image data of one image: its sub-blocks read as one stream of codes.
class CodeReader {
public:
    CodeReader(const BYTE*& at, const BYTE* end) : at_(at), end_(end) { }

    // The next code of `width` bits, or -1 when the data ran out.
    int read(int width)
    {
        while (count_ < width) {
            if (!nextByte())
                return -1;
        }
        const int code = static_cast<int>(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        count_ -= width;
        return code;
    }

    // Skips the rest of the image's sub-blocks, up to their terminator.
    bool finish()
    {
        while (!ended_) {
            if (left_ > 0) {
                if (end_ - at_ < left_)
                    return false;
                at_ += left_;
                left_ = 0;
            }
            if (!openBlock())
                return false;
        }
        return true;
    }

private:
    bool openBlock()
    {
        if (at_ >= end_)
            return false;
        left_ = *at_++;
        if (left_ == 0)
            ended_ = true;
        return true;
    }

    bool nextByte()
    {
        while (left_ == 0) {
            if (ended_ || !openBlock() || ended_)
                return false;
        }
        if (at_ >= end_)
            return false;
        bits_ |= static_cast<uint32_t>(*at_++) << count_;
        count_ += 8;
        --left_;
        return true;
    }

    const BYTE*& at_;
    const BYTE* end_;
    uint32_t bits_ = 0;
    int count_ = 0;
    int left_ = 0;
    bool ended_ = false;
};

// The image row of the n-th row of the data: the same, or for interlaced
// images the rows of the four passes (every eighth from 0, every eighth from
// 4, every fourth from 2, every second from 1), whatever the height.
int imageRow(int n, int height, bool interlaced)
{
    if (!interlaced)
        return n;
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int rows =
            height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (n < rows)
            return kStart[pass] + n * kStep[pass];
        n -= rows;
    }
    return -1;
}

// The rows of the data, counted from the first, that hold every image row
// above `shown` of an image `height` rows high.
int dataRowsFor(int shown, int height, bool interlaced)
{
    if (!interlaced || shown >= height)
        return shown;
    int rows = 0;
    for (int n = 0; n < height; ++n)
        if (imageRow(n, height, true) < shown)
            rows = n + 1;
    return rows;
}

// Slack after the decoded pixels, so that short strings are copied in one
// move of this size.
constexpr size_t kSlack = 16;

// Copies an earlier string of the output to position `to`; the bytes past its
// end that a short copy also writes are written again by the next string.
inline void copyString(BYTE* out, size_t to, size_t from, size_t count)
{
    if (count <= kSlack) {
        BYTE move[kSlack];  // one load and one store, whatever the overlap
        std::memcpy(move, out + from, kSlack);
        std::memcpy(out + to, move, kSlack);
    } else {
        std::memcpy(out + to, out + from, count);
    }
}

// LZW decoding into the pixels in data order (the buffer has kSlack bytes
// more).  Each string of the table is
// the string that came out just before it was made, with one more pixel, so
// it lies in the output already: the table keeps where and how long, and a
// code's pixels are copied from there.  A code that is neither in the table
// nor the one being defined ends the image.  The number of pixels decoded.
size_t decodeLzw(CodeReader& codes, int minSize, BYTE* out, size_t total)
{
    if (minSize < 1 || minSize > 11)
        return 0;
    auto where = std::make_unique<uint32_t[]>(kMaxCodes);
    auto length = std::make_unique<uint16_t[]>(kMaxCodes);
    const int clear = 1 << minSize, end = clear + 1;
    int width = minSize + 1, next = clear + 2, previous = -1;
    size_t n = 0, previousAt = 0, previousLength = 0;
    while (n < total) {
        const int code = codes.read(width);
        if (code < 0 || code == end)
            break;
        if (code == clear) {
            width = minSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code > next || (code == next && (previous < 0 || next >= kMaxCodes)) ||
            (previous < 0 && code >= clear))
            break;
        const size_t at = n;
        size_t stringLength, count;
        if (code < clear) {
            stringLength = count = 1;
            out[n] = static_cast<BYTE>(code);
        } else if (code < next) {
            stringLength = length[code];
            count = std::min(stringLength, total - n);
            copyString(out, n, where[code], count);
        } else {
            // The string being defined: the previous one and its first pixel.
            stringLength = previousLength + 1;
            count = std::min(stringLength, total - n);
            copyString(out, n, previousAt, std::min(previousLength, count));
            if (count > previousLength)
                out[n + previousLength] = out[previousAt];
        }
        n += count;
        if (previous >= 0 && next < kMaxCodes) {
            where[next] = static_cast<uint32_t>(previousAt);
            length[next] = static_cast<uint16_t>(previousLength + 1);
            ++next;
            if (next == (1 << width) && width < 12)
                ++width;
        }
        previous = code;
        previousAt = at;
        previousLength = stringLength;
    }
    return n;
}

class GifDecoder {
public:
    GifDecoder(MemContext* context, MemSubPool* owner, HDC dc, const BYTE* bytes, size_t length,
        OsPicture* picture)
        : context_(context), owner_(owner), dc_(dc), at_(bytes), end_(bytes + length),
          picture_(picture)
    {
    }

    int read();

private:
    bool take(size_t n, const BYTE*& p)
    {
        if (static_cast<size_t>(end_ - at_) < n)
            return false;
        p = at_;
        at_ += n;
        return true;
    }
    int byte()
    {
        const BYTE* p;
        return take(1, p) ? *p : -1;
    }
    static int u16(const BYTE* p) { return p[0] | (p[1] << 8); }

    bool skipBlocks();
    bool extension(int label);
    bool image();
    void addFrame(
        OsBlock header, OsBlock bits, int left, int top, int width, int height, int transparent);

    MemContext* context_;
    MemSubPool* owner_;
    HDC dc_;
    const BYTE* at_;
    const BYTE* end_;
    OsPicture* picture_;

    int screenWidth_ = 0, screenHeight_ = 0;
    RGBQUAD global_[256] = {};
    int globalCount_ = 0;
    Control control_;
    int loopCount_ = -1;
    bool madeTransparent_ = false;
    int images_ = 0;
    OsPictureFrame* lastFrame_ = nullptr;
};

bool GifDecoder::skipBlocks()
{
    for (;;) {
        const int n = byte();
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        const BYTE* p;
        if (!take(static_cast<size_t>(n), p))
            return false;
    }
}

bool GifDecoder::extension(int label)
{
    const BYTE* p;
    if (label == 0xF9) {
        const int n = byte();
        if (n < 0 || !take(static_cast<size_t>(n), p))
            return false;
        if (n >= 4) {
            control_.userInput = (p[0] & 0x02) != 0;
            control_.disposal = (p[0] >> 2) & 0x07;
            control_.delay = u16(p + 1);
            control_.transparent = (p[0] & 0x01) ? p[3] : -1;
        }
        return n == 0 || skipBlocks();
    }
    if (label == 0xFF) {
        const int n = byte();
        if (n < 0 || !take(static_cast<size_t>(n), p))
            return false;
        if (n == 0)
            return true;
        if (n == 11 && std::memcmp(p, "NETSCAPE2.0", 11) == 0) {
            const int m = byte();
            if (m < 0 || !take(static_cast<size_t>(m), p))
                return false;
            if (m == 0)
                return true;
            if (m == 3 && p[0] == 1)
                loopCount_ = u16(p + 1);
        }
        return skipBlocks();
    }
    return skipBlocks();  // comments and the rest
}

bool GifDecoder::image()
{
    const BYTE* d;
    if (!take(9, d))
        return false;
    const int left = u16(d), top = u16(d + 2), frameWidth = u16(d + 4), frameHeight = u16(d + 6);
    const int packed = d[8];
    if (frameWidth == 0 || frameHeight == 0)
        return false;
    const bool first = images_ == 0;
    // Only the part of a frame on the logical screen is shown (a screen side
    // of 0 takes the first frame's); later frames are drawn into the first
    // image, so they also keep to it where it is larger than the screen.
    const int areaWidth = first ? (screenWidth_ ? screenWidth_ : left + frameWidth)
                                : std::max(screenWidth_, picture_->width);
    const int areaHeight = first ? (screenHeight_ ? screenHeight_ : top + frameHeight)
                                 : std::max(screenHeight_, picture_->height);
    const int width = std::min(frameWidth, areaWidth - left);
    const int height = std::min(frameHeight, areaHeight - top);
    const bool interlaced = (packed & 0x40) != 0;
    const bool local = (packed & 0x80) != 0;
    if (width <= 0 || height <= 0) {
        // Nothing of it is shown: a later frame is passed over.
        const BYTE* table;
        return !first && (!local || take(size_t{3} << ((packed & 7) + 1), table)) && byte() >= 0 &&
            skipBlocks();
    }
    // The rows of the data up to the last one shown are decoded, and no more.
    const int rows = dataRowsFor(height, frameHeight, interlaced);
    if (!osPictureSizeAllowed(frameWidth, rows))
        return false;
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    OsBlock header = osAllocBlock(context_, owner_, kDibHeaderBlock);
    // Every pixel is written (by the data or as the rest); only the padding of
    // rows wider than the image needs clearing.
    OsBlock bits = osAllocBlock(context_, owner_, stride * static_cast<size_t>(height),
        stride != static_cast<size_t>(width));
    if (!header || !bits)
        return false;
    auto* info = header.as<BITMAPINFO>();
    const int transparent = control_.transparent;

    info->bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 8, BI_RGB,
        static_cast<DWORD>(stride * static_cast<size_t>(height)), 0, 0, 0, 0};

    RGBQUAD* colors = osDibColors(info);
    int colorCount;
    if (local) {
        colorCount = 1 << ((packed & 7) + 1);
        const BYTE* table;
        if (!take(static_cast<size_t>(colorCount) * 3, table))
            return false;
        for (int i = 0; i < colorCount; ++i)
            colors[i] = {table[i * 3 + 2], table[i * 3 + 1], table[i * 3], 0};
    } else {
        colorCount = globalCount_;
        std::copy(global_, global_ + globalCount_, colors);
        if (transparent >= 0 && (control_.disposal == 2 || control_.disposal == 3)) {
            picture_->flags |= OS_PICTURE_TRANSPARENT;
            const RGBQUAD& c = global_[transparent];
            picture_->transparentColor = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
    }
    if (transparent >= 0) {
        RGBQUAD& entry = colors[transparent];
        if (control_.disposal == 2 || control_.disposal == 3) {
            const COLORREF c = (picture_->flags & OS_PICTURE_TRANSPARENT)
                ? picture_->transparentColor
                : GetSysColor(COLOR_BTNFACE);
            entry = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
        } else if (first) {
            if (!(picture_->flags & OS_PICTURE_TRANSPARENT)) {
                picture_->flags |= OS_PICTURE_TRANSPARENT;
                picture_->transparentColor = RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
                madeTransparent_ = true;
            }
        } else {
            entry = {0, 0, 0, 0};
        }
    }
    info->bmiHeader.biClrUsed = static_cast<DWORD>(colorCount);
    const int minSize = byte();
    if (minSize < 0)
        return false;
    {
        const size_t total = static_cast<size_t>(frameWidth) * static_cast<size_t>(rows);
        std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[total + kSlack]);
        if (!pixels)
            return false;
        CodeReader codes(at_, end_);
        const size_t decoded = decodeLzw(codes, minSize, pixels.get(), total);
        // Pixels the data did not reach keep the transparent index, else 0.
        std::memset(pixels.get() + decoded, transparent >= 0 ? transparent : 0, total - decoded);
        if (!codes.finish())
            return false;
        BYTE* dib = bits.as<BYTE>();
        for (int row = 0; row < rows; ++row) {
            const int y = imageRow(row, frameHeight, interlaced);
            if (y >= height)
                continue;
            std::memcpy(dib + static_cast<size_t>(height - 1 - y) * stride,
                pixels.get() + static_cast<size_t>(row) * static_cast<size_t>(frameWidth),
                static_cast<size_t>(width));
        }
    }
    ++images_;
    if (first) {
        picture_->frameDelay = control_.delay;
        picture_->loopCount = loopCount_ < 0 ? 1 : loopCount_ > 0 ? loopCount_ + 1 : 0;
        picture_->kind = OS_PICTURE_BITMAP;
        return osSetPictureDib(picture_, dc_, std::move(header), std::move(bits));
    }
    if (madeTransparent_)
        picture_->flags &= ~OS_PICTURE_TRANSPARENT;
    addFrame(std::move(header), std::move(bits), left, top, width, height,
        transparent >= 0 && control_.disposal < 2 ? transparent : -1);
    return true;
}

void GifDecoder::addFrame(
    OsBlock header, OsBlock bits, int left, int top, int width, int height, int transparent)
{
    void* block = memAlloc(context_, sizeof(OsPictureFrame), owner_);
    if (!block)
        return;
    auto* frame = new (block) OsPictureFrame;
    frame->delay = control_.delay;
    frame->left = left;
    frame->top = top;
    frame->width = width;
    frame->height = height;
    const auto* info = header.as<BITMAPINFO>();
    frame->bitmap.reset(osDibToBitmap(dc_, info, bits.get(), picture_->palette));
    if (transparent >= 0) {
        const size_t rowBytes = (static_cast<size_t>(width) + 15) / 16 * 2;
        std::vector<BYTE> mask(rowBytes * static_cast<size_t>(height), 0);
        const size_t stride = info->bmiHeader.biSizeImage / static_cast<size_t>(height);
        for (int y = 0; y < height; ++y) {
            const BYTE* row = bits.as<BYTE>() + static_cast<size_t>(height - 1 - y) * stride;
            BYTE* out = mask.data() + static_cast<size_t>(y) * rowBytes;
            for (int x = 0; x < width; ++x)
                if (row[x] == transparent)
                    out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
        frame->mask.reset(CreateBitmap(width, height, 1, 1, mask.data()));
    }
    frame->header = std::move(header);
    frame->bits = std::move(bits);
    if (lastFrame_)
        lastFrame_->next = frame;
    else
        picture_->firstFrame = frame;
    lastFrame_ = frame;
}

int GifDecoder::read()
{
    const BYTE* p;
    if (!take(6, p) || std::memcmp(p, "GIF", 3) != 0 ||
        (std::memcmp(p + 3, "87a", 3) != 0 && std::memcmp(p + 3, "89a", 3) != 0))
        return 0;
    if (!take(7, p))
        return 0;
    screenWidth_ = u16(p);
    screenHeight_ = u16(p + 2);
    if (p[4] & 0x80) {
        globalCount_ = 2 << (p[4] & 7);
        const BYTE* table;
        if (!take(static_cast<size_t>(globalCount_) * 3, table))
            return 0;
        for (int i = 0; i < globalCount_; ++i)
            global_[i] = {table[i * 3 + 2], table[i * 3 + 1], table[i * 3], 0};
    }
    int c = byte();
    if (c < 0 || c == ';')
        return 0;
    for (;;) {
        while (c == '!') {
            const int label = byte();
            if (label < 0)
                return 0;
            if (label == ';')
                return images_ > 0 ? 1 : 0;
            if (!extension(label))
                return 0;
            c = byte();
        }
        // Data that ends where a block would start ends the file.
        if (c == ';' || (c < 0 && images_ > 0))
            return images_ > 0 ? 1 : 0;
        if (c != ',' || !image())
            return 0;
        if (!(picture_->flags & OS_PICTURE_ALL_FRAMES))
            return 1;
        c = byte();
    }
}

}  // namespace

int osDecodeGif(MemContext* context, MemSubPool* owner, HDC dc, const BYTE* bytes, size_t length,
    OsPicture* picture)
{
    if (!bytes || !picture)
        return 0;
    GifDecoder decoder(context, owner, dc, bytes, length, picture);
    return decoder.read();
}
