// Pictures: decoding a 1000 x 1000 GIF and a 4000 x 3000 JPEG through the
// engine's readers against giflib's DGifSlurp and libjpeg-turbo's own
// jpeg_read_scanlines into a buffer, on the same files made in this run (each
// side makes a new image in new memory per decode, as loading a picture
// does); and
// drawing a cached picture 1,000 times into a page against cairo's own paint
// of the same surface.

// clang-format off
// The project's headers first: libjpeg's TRUE and FALSE macros come later.
#include "engine/pictures/gif_decoder.h"
#include "engine/pictures/jpeg_decoder.h"
#include "engine/pictures/picture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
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
    const int v = (x * (channel + 1) + y * (3 - channel)) / 8 + ((x / 40 + y / 40) % 2) * 60;
    return static_cast<BYTE>(v & 0xFF);
}

int writeToVector(GifFileType* file, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<BYTE>*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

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
        jpeg_mem_dest(&c, &buffer, &size);
        c.image_width = width;
        c.image_height = height;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 85, TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<BYTE> row(width * 3);
        while (c.next_scanline < c.image_height) {
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    row[static_cast<size_t>(x * 3 + k)] =
                        sample(x, static_cast<int>(c.next_scanline), k);
            JSAMPROW r = row.data();
            jpeg_write_scanlines(&c, &r, 1);
        }
        jpeg_finish_compress(&c);
        std::vector<BYTE> out(buffer, buffer + size);
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return out;
    }();
    return bytes;
}

struct Reader {
    const std::vector<BYTE>* bytes;
    size_t at = 0;
};

int readFromVector(GifFileType* file, GifByteType* data, int length)
{
    auto* r = static_cast<Reader*>(file->UserData);
    const size_t n = std::min(static_cast<size_t>(length), r->bytes->size() - r->at);
    std::memcpy(data, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

void GifEngine(benchmark::State& state)
{
    const std::vector<BYTE>& bytes = gifFile();
    MemContext* context = memContextCreate(0);
    OsPictureRequest request;
    request.context = context;
    for (auto _ : state) {
        OsPicture* picture = osNewPicture(&request);
        if (!osDecodeGif(context, nullptr, nullptr, bytes.data(), bytes.size(), picture) ||
            picture->width != 1000 || picture->height != 1000)
            state.SkipWithError("the GIF does not decode");
        osFreePicture(picture);
    }
    memContextDestroy(context);
}
BENCHMARK(GifEngine)->Unit(benchmark::kMillisecond);

void GifLib(benchmark::State& state)
{
    const std::vector<BYTE>& bytes = gifFile();
    for (auto _ : state) {
        Reader reader{&bytes};
        int error = 0;
        GifFileType* file = DGifOpen(&reader, readFromVector, &error);
        benchmark::DoNotOptimize(DGifSlurp(file));
        DGifCloseFile(file, &error);
    }
}
BENCHMARK(GifLib)->Unit(benchmark::kMillisecond);

void JpegEngine(benchmark::State& state)
{
    const std::vector<BYTE>& bytes = jpegFile();
    MemContext* context = memContextCreate(0);
    OsPictureRequest request;
    request.context = context;
    for (auto _ : state) {
        OsPicture* picture = osNewPicture(&request);
        if (!osDecodeJpeg(context, nullptr, nullptr, bytes.data(), bytes.size(), picture) ||
            picture->width != 4000 || picture->height != 3000)
            state.SkipWithError("the JPEG does not decode");
        osFreePicture(picture);
    }
    memContextDestroy(context);
}
BENCHMARK(JpegEngine)->Unit(benchmark::kMillisecond);

// Each decode makes a new image, as the engine's does: the rows go into a
// buffer allocated for that decode.
void JpegLib(benchmark::State& state)
{
    const std::vector<BYTE>& bytes = jpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct d{};
        jpeg_error_mgr errors{};
        d.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, bytes.data(), bytes.size());
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        const size_t stride = size_t{d.output_width} * d.output_components;
        std::unique_ptr<BYTE[]> pixels(new BYTE[stride * d.output_height]);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = pixels.get() + d.output_scanline * stride;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(JpegLib)->Unit(benchmark::kMillisecond);

constexpr int kPageWidth = 850, kPageHeight = 1100, kPictureSide = 120, kDraws = 1000;

// The cached picture: a bitmap decoded once, drawn 1,000 times over a page.
void DrawEngine(benchmark::State& state)
{
    MemContext* context = memContextCreate(0);
    OsPictureRequest request;
    request.context = context;
    request.flags = OS_PICTURE_NATURAL_SIZE;
    OsPicture* picture = osNewPicture(&request);
    picture->bitmap.reset(CreateBitmap(kPictureSide, kPictureSide, 1, 32, nullptr));
    picture->width = picture->height = picture->drawWidth = picture->drawHeight = kPictureSide;
    vx::gdi::MemoryDc page(CreateCompatibleDC(nullptr));
    vx::gdi::GdiObject<HBITMAP> pageBitmap(CreateBitmap(kPageWidth, kPageHeight, 1, 32, nullptr));
    vx::gdi::Selection selected(page, pageBitmap);
    for (auto _ : state)
        for (int i = 0; i < kDraws; ++i)
            osDrawPicture(picture, page, (i * 37) % (kPageWidth - kPictureSide),
                (i * 53) % (kPageHeight - kPictureSide));
    osFreePicture(picture);
    memContextDestroy(context);
}
BENCHMARK(DrawEngine)->Unit(benchmark::kMillisecond);

void DrawCairo(benchmark::State& state)
{
    cairo_surface_t* picture =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSide, kPictureSide);
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(page);
    for (auto _ : state)
        for (int i = 0; i < kDraws; ++i) {
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, picture, (i * 37) % (kPageWidth - kPictureSide),
                (i * 53) % (kPageHeight - kPictureSide));
            cairo_rectangle(cr, (i * 37) % (kPageWidth - kPictureSide),
                (i * 53) % (kPageHeight - kPictureSide), kPictureSide, kPictureSide);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    cairo_destroy(cr);
    cairo_surface_destroy(page);
    cairo_surface_destroy(picture);
}
BENCHMARK(DrawCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
