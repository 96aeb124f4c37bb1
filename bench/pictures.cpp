// Pictures, in paired passes (one pass of each side per iteration, in turn
// first; medians with the load), each side's pixels compared with the other's
// before the clock starts:
// - a 1000 x 1000 GIF through the engine's decoder (a new picture each time,
//   as loading one makes) against giflib's DGifSlurp;
// - a 4000 x 3000 JPEG through the engine's decoder against libjpeg-turbo's
//   jpeg_read_scanlines into one buffer, reused, of the engine's output form
//   (top-down rows of blue, green, red and a fourth byte);
// - a picture drawn 1,000 times over a page against cairo's own paint of the
//   same pixels.

// clang-format off
// The project's headers first: libjpeg's TRUE and FALSE macros come later.
#include "bench/engine_main.h"
#include "engine/pictures/gif_decoder.h"
#include "engine/pictures/jpeg_decoder.h"
#include "engine/pictures/picture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "bench/paired_passes.h"
#include "runtime/memory/mem_context.h"
// clang-format on

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>

namespace {

// A picture with smooth areas and edges, as pictures in reports have them.
BYTE sample(int x, int y, int channel)
{
    // A gradient whose slope differs by channel, plus 60 on alternate squares of a 40-pixel
    // checkerboard. For channel 0 on row 0, x = 39 gives 39 / 8 = 4 and x = 40 gives 5 + 60 = 65,
    // which is one of the edges.
    const int v = (x * (channel + 1) + y * (3 - channel)) / 8 + ((x / 40 + y / 40) % 2) * 60;
    // The sum outgrows a byte on large pictures and wraps: channel 0 at (999, 999) is 499, stored
    // as 243.
    return static_cast<BYTE>(v & 0xFF);
}

// giflib's output callback. UserData is the vector handed to EGifOpen, and giflib takes a returned
// count other than `length` as a failed write.
int writeToVector(GifFileType* file, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<BYTE>*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Encoded on the first call and kept for the rest of the run, so both decoders read the same
// bytes.
const std::vector<BYTE>& gifFile()
{
    static std::vector<BYTE> bytes = [] {
        constexpr int side = 1000;
        std::vector<BYTE> out;
        int error = 0;
        GifFileType* file = EGifOpen(&out, writeToVector, &error);
        GifColorType colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                static_cast<GifByteType>(i * 7)};
        // 256 entries make each byte that sample() returns a valid colour index. giflib copies the
        // map into the file's own record, so this one is still ours to free below.
        ColorMapObject* map = GifMakeMapObject(256, colors);
        EGifPutScreenDesc(file, side, side, 8, 0, map);
        EGifPutImageDesc(file, 0, 0, side, side, false, nullptr);
        std::vector<GifPixelType> row(side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                row[static_cast<size_t>(x)] = sample(x, y, 0);
            EGifPutLine(file, row.data(), side);
        }
        GifFreeMapObject(map);
        // Closing writes the GIF's trailer through the callback, so it has to happen before `out`
        // is returned.
        EGifCloseFile(file, &error);
        return out;
    }();
    return bytes;
}

const std::vector<BYTE>& jpegFile()
{
    static std::vector<BYTE> bytes = [] {
        constexpr int width = 4000, height = 3000;
        jpeg_compress_struct c{};
        jpeg_error_mgr errors{};
        c.err = jpeg_std_error(&errors);
        jpeg_create_compress(&c);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // With a null buffer and size 0, libjpeg allocates the memory itself and may move it as
        // the output grows.
        jpeg_mem_dest(&c, &buffer, &size);
        c.image_width = width;
        c.image_height = height;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; the quality comes after, or
        // the defaults would overwrite it.
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 85, TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<BYTE> row(width * 3);
        // jpeg_write_scanlines advances next_scanline, which serves as both the loop counter and
        // the y of the row being made.
        while (c.next_scanline < c.image_height) {
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    row[static_cast<size_t>(x * 3 + k)] =
                        sample(x, static_cast<int>(c.next_scanline), k);
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&c, &r, 1);
        }
        jpeg_finish_compress(&c);
        // `buffer` and `size` are final only after jpeg_finish_compress. Destroying the compressor
        // does not release the buffer, hence the separate free.
        std::vector<BYTE> out(buffer, buffer + size);
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return out;
    }();
    return bytes;
}

// A read position in bytes it does not own; the vector must outlive the reader.
struct Reader {
    const std::vector<BYTE>* bytes;
    size_t at = 0;
};

int readFromVector(GifFileType* file, GifByteType* data, int length)
{
    auto* r = static_cast<Reader*>(file->UserData);
    // `at` never passes the end, so the subtraction cannot wrap. At the end of the data the count
    // is 0, which giflib sees as a short read.
    const size_t n = std::min(static_cast<size_t>(length), r->bytes->size() - r->at);
    std::memcpy(data, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

// A context for the engine's pictures and the request that makes them.
struct Pictures {
    // Pictures made from `request` belong to this context, so the users below free them before
    // this object goes. Copying is deleted because two owners would destroy one context twice.
    Pictures() : context(memContextCreate(0)) { request.context = context; }
    ~Pictures() { memContextDestroy(context); }
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;
    MemContext* context;
    OsPictureRequest request;
};

using Decoder = int (*)(MemContext*, MemSubPool*, HDC, const BYTE*, size_t, OsPicture*);

// The engine's picture of the bytes, or null when they do not decode.
OsPicture* engineDecode(Pictures& p, const std::vector<BYTE>& bytes, Decoder decode)
{
    // The picture exists before decoding and the decoder fills it in, so a failed decode has to
    // free it here. On success the caller frees it.
    OsPicture* picture = osNewPicture(&p.request);
    if (!decode(p.context, nullptr, nullptr, bytes.data(), bytes.size(), picture)) {
        osFreePicture(picture);
        return nullptr;
    }
    return picture;
}

OsPicture* engineGif(Pictures& p) { return engineDecode(p, gifFile(), osDecodeGif); }
OsPicture* engineJpeg(Pictures& p) { return engineDecode(p, jpegFile(), osDecodeJpeg); }

// giflib's GIF, read whole; the caller closes it.
GifFileType* libGif()
{
    // Static because the returned file keeps a pointer to it in UserData. Each call rewinds this
    // one reader, which works because DGifSlurp has read everything before the function returns.
    static Reader reader{nullptr};
    reader = {&gifFile()};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readFromVector, &error);
    if (file && DGifSlurp(file) != GIF_OK) {
        DGifCloseFile(file, &error);
        return nullptr;
    }
    return file;
}

// Both sides give the same colour index for every pixel.
bool gifsAgree()
{
    Pictures p;
    OsPicture* picture = engineGif(p);
    GifFileType* file = libGif();
    bool same = picture && file && file->ImageCount == 1;
    if (same) {
        const SavedImage& image = file->SavedImages[0];
        const int w = image.ImageDesc.Width, h = image.ImageDesc.Height;
        same = w == picture->width && h == picture->height;
        // DIB rows are padded to a multiple of 4 bytes while giflib's raster has no padding: a
        // width of 1001 would give a stride of 1004. At 1000 wide the two are equal, and giflib's
        // row 0 is compared with the DIB's row 999.
        const size_t stride = (static_cast<size_t>(w) + 3) & ~size_t{3};
        for (int y = 0; same && y < h; ++y)  // the DIB is bottom-up
            same =
                std::memcmp(picture->dibBits.as<BYTE>() + static_cast<size_t>(h - 1 - y) * stride,
                    image.RasterBits + static_cast<size_t>(y) * static_cast<size_t>(w),
                    static_cast<size_t>(w)) == 0;
    }
    int error = 0;
    if (file)
        DGifCloseFile(file, &error);
    osFreePicture(picture);
    return same;
}

void Gif(benchmark::State& state)
{
    // The check also makes gifFile() encode its picture, which keeps that cost out of the timed
    // passes.
    if (!gifsAgree()) {
        state.SkipWithError("the two GIF decoders disagree");
        return;
    }
    Pictures p;
    // giflib is the base, so a "ratio" below 1 means the engine was faster. Both sides include
    // releasing the decoded picture.
    benchPaired(
        state,
        [] {
            int error = 0;
            GifFileType* file = libGif();
            benchmark::DoNotOptimize(file);
            DGifCloseFile(file, &error);
        },
        [&] { osFreePicture(engineGif(p)); }, "giflib_ms", "engine_ms");
}
// An even count lets each side run first in half of the iterations, 10 of 20.
BENCHMARK(Gif)->Unit(benchmark::kMillisecond)->Iterations(20);

// libjpeg-turbo's rows in the engine's form, into `pixels` (resized once).
bool libJpeg(std::vector<BYTE>& pixels)
{
    const std::vector<BYTE>& bytes = jpegFile();
    jpeg_decompress_struct d{};
    jpeg_error_mgr errors{};
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    // jpeg_read_header picks a default output form, so this must follow it, and it must precede
    // jpeg_start_decompress, which fixes the form and computes output_width and output_height.
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    const size_t stride = size_t{d.output_width} * 4;
    pixels.resize(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels.data() + d.output_scanline * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    // libjpeg accepts this only once all rows have been read. There is no false return:
    // jpeg_std_error's handler ends the program on a fatal error.
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

// Both sides give the same blue, green and red for every pixel.
bool jpegsAgree()
{
    Pictures p;
    OsPicture* picture = engineJpeg(p);
    std::vector<BYTE> pixels;
    bool same = picture && libJpeg(pixels) &&
        pixels.size() == static_cast<size_t>(picture->width) * picture->height * 4;
    const BYTE* engine = same ? picture->dibBits.as<BYTE>() : nullptr;
    // Four bytes a pixel leave no row padding and both sides are top-down, so one index walks both
    // buffers, 48,000,000 bytes here. The fourth byte carries no colour and is left out.
    for (size_t i = 0; same && i < pixels.size(); i += 4)
        same = std::memcmp(engine + i, pixels.data() + i, 3) == 0;
    osFreePicture(picture);
    return same;
}

void Jpeg(benchmark::State& state)
{
    if (!jpegsAgree()) {
        state.SkipWithError("the two JPEG decoders disagree");
        return;
    }
    Pictures p;
    // Kept outside the passes so that the first one allocates it and the later ones write over it.
    std::vector<BYTE> pixels;
    benchPaired(
        state, [&] { benchmark::DoNotOptimize(libJpeg(pixels)); },
        [&] { osFreePicture(engineJpeg(p)); }, "libjpeg_ms", "engine_ms");
}
BENCHMARK(Jpeg)->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr int kPageWidth = 850, kPageHeight = 1100, kPictureSide = 120, kDraws = 1000;

// The remainders keep the whole picture on the page: x is at most 729, and 729 + 120 = 849 is
// still below 850. Draw 20 lands at 740 % 730 = 10 and 1060 % 980 = 80.
int drawX(int i) { return (i * 37) % (kPageWidth - kPictureSide); }
int drawY(int i) { return (i * 53) % (kPageHeight - kPictureSide); }

// The pixels both sides draw: smooth areas and edges.
void fillPicture(uint32_t* pixels, size_t stride)
{
    // `stride` counts pixels, not bytes. Channel 0 goes to the red byte: (40, 0) has samples 65,
    // 70 and 75, stored as 0x41464B.
    for (int y = 0; y < kPictureSide; ++y)
        for (int x = 0; x < kPictureSide; ++x)
            pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] =
                static_cast<uint32_t>(
                    sample(x, y, 0) << 16 | sample(x, y, 1) << 8 | sample(x, y, 2));
}

// The engine's side: a decoded picture drawn on a memory DC's page.
struct EngineDraw {
    EngineDraw() : page(CreateCompatibleDC(nullptr))
    {
        p.request.flags = OS_PICTURE_NATURAL_SIZE;
        picture = osNewPicture(&p.request);
        BITMAPINFO info{};
        // The negative height makes the rows top-down, the order in which fillPicture and cairo
        // lay them out.
        info.bmiHeader = {
            sizeof(BITMAPINFOHEADER), kPictureSide, -kPictureSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        picture->bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        fillPicture(static_cast<uint32_t*>(bits), kPictureSide);
        // No decoder runs here, so the sizes it would have set are given by hand.
        picture->width = picture->height = picture->drawWidth = picture->drawHeight = kPictureSide;
        info.bmiHeader.biWidth = kPageWidth;
        info.bmiHeader.biHeight = -kPageHeight;
        // `pagePixels` points into the page's bitmap, which lets Draw read the result directly.
        pageBitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pagePixels, nullptr, 0));
        old = SelectObject(page, pageBitmap);
    }
    ~EngineDraw()
    {
        // The members are destroyed after this body, pageBitmap before the DC, so the bitmap must
        // be out of the DC by then. `p` is declared first and goes last, after the picture made
        // from its context is freed.
        SelectObject(page, old);
        osFreePicture(picture);
    }
    EngineDraw(const EngineDraw&) = delete;
    EngineDraw& operator=(const EngineDraw&) = delete;
    void pass()
    {
        for (int i = 0; i < kDraws; ++i)
            osDrawPicture(picture, page, drawX(i), drawY(i));
    }
    Pictures p;
    OsPicture* picture = nullptr;
    vx::gdi::MemoryDc page;
    vx::gdi::GdiObject<HBITMAP> pageBitmap;
    void* pagePixels = nullptr;
    HGDIOBJ old = nullptr;
};

// cairo's side: the same pixels painted on an image surface of the page.
struct CairoDraw {
    CairoDraw()
        : picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSide, kPictureSide)),
          page(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight)),
          cr(cairo_create(page))
    {
        // cairo requires a flush before its pixels are touched directly and a mark_dirty
        // afterwards, or it may go on using stale contents.
        cairo_surface_flush(picture);
        fillPicture(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture)),
            static_cast<size_t>(cairo_image_surface_get_stride(picture)) / 4);
        cairo_surface_mark_dirty(picture);
    }
    ~CairoDraw()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(page);
        cairo_surface_destroy(picture);
    }
    CairoDraw(const CairoDraw&) = delete;
    CairoDraw& operator=(const CairoDraw&) = delete;
    void pass()
    {
        for (int i = 0; i < kDraws; ++i) {
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, picture, drawX(i), drawY(i));
            // The rectangle limits the fill to the picture. With the SOURCE operator, painting
            // without it would also clear the page around the picture, since the source is
            // transparent beyond its edges.
            cairo_rectangle(cr, drawX(i), drawY(i), kPictureSide, kPictureSide);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    // The declaration order matters: `cr` is created from `page` in the initializer list, so
    // `page` must come before it.
    cairo_surface_t* picture;
    cairo_surface_t* page;
    cairo_t* cr;
};

void Draw(benchmark::State& state)
{
    EngineDraw engine;
    CairoDraw direct;
    engine.pass();
    direct.pass();
    // Drawing may still be pending on either side, so both are flushed before their memory is
    // read.
    GdiFlush();
    cairo_surface_flush(direct.page);
    const auto* a = static_cast<const uint32_t*>(engine.pagePixels);
    const BYTE* b = cairo_image_surface_get_data(direct.page);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(direct.page));
    // The draws overlap, so the pages match only if both sides draw in the same order. The top
    // byte is masked off because neither format uses it for colour, and cairo's rows are found by
    // its own stride in bytes.
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if ((a[static_cast<size_t>(y) * kPageWidth + static_cast<size_t>(x)] & 0xFFFFFF) !=
                (reinterpret_cast<const uint32_t*>(b + static_cast<size_t>(y) * stride)[x] &
                    0xFFFFFF)) {
                state.SkipWithError("the two pages differ");
                return;
            }
    benchPaired(
        state, [&] { direct.pass(); }, [&] { engine.pass(); }, "cairo_ms", "engine_ms");
}
BENCHMARK(Draw)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return benchEngineMain(argc, argv); }
