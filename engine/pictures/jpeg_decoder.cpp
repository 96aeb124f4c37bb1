// The JPEG glue around libjpeg-turbo.  The library's own memory manager
// serves the decoder: it keeps everything in memory and opens no backing
// store, so no temporary file is ever made; a memory limit and a limit on the
// number of scans keep damaged files from taking the machine.  A fatal
// decoder error shows its message, unwinds out of the library as an
// exception, and fails this picture only.

#include "engine/pictures/jpeg_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "engine/pictures/dib_bitmap.h"
#include "engine/pictures/picture_size_limit.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/resources/load_string.h"
#include "platform/ui/message_box.h"
#include "runtime/module/module_instance.h"

namespace {

constexpr long kMemoryLimit = 512L << 20;
constexpr int kMaxScans = 1000;
constexpr UINT kTitleId = 778;

// The fixed map of 16-colour devices (red, green, blue by index).
constexpr JSAMPLE kSixteen[16][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},
    {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

struct JpegFailed { };

// The source: the caller's bytes at once, then an end-of-image marker of its
// own, so that truncated data ends cleanly and the caller's bytes are never
// written.
struct Source {
    jpeg_source_mgr manager{};
    const BYTE* data = nullptr;
    size_t left = 0;
    JOCTET end[2] = {0xFF, JPEG_EOI};
};

void initSource(j_decompress_ptr) { }

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    auto* s = reinterpret_cast<Source*>(cinfo->src);
    if (s->left > 0) {
        s->manager.next_input_byte = s->data;
        s->manager.bytes_in_buffer = s->left;
        s->left = 0;
    } else {
        s->manager.next_input_byte = s->end;
        s->manager.bytes_in_buffer = 2;
    }
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    auto* s = reinterpret_cast<Source*>(cinfo->src);
    while (static_cast<size_t>(n) > s->manager.bytes_in_buffer) {
        n -= static_cast<long>(s->manager.bytes_in_buffer);
        fillInputBuffer(cinfo);
    }
    s->manager.next_input_byte += n;
    s->manager.bytes_in_buffer -= static_cast<size_t>(n);
}

void termSource(j_decompress_ptr) { }

void outputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX + 1] = {};
    (*cinfo->err->format_message)(cinfo, text);
    text[std::min<size_t>(200, JMSG_LENGTH_MAX)] = 0;
    std::u16string wide;
    ::utf8ToUtf16(text, wide, false);
    WCHAR title[64] = {};
    LoadStringW(shInstance(), kTitleId, title, 64);
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(wide.c_str()), title, MB_OK);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    // Warnings (a truncated file among them) are not shown; trace messages
    // only up to the trace level.
    if (level >= 0 && cinfo->err->trace_level >= level)
        (*cinfo->err->output_message)(cinfo);
}

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    throw JpegFailed{};
}

void progress(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxScans)
        ERREXIT(cinfo, JERR_NOT_COMPILED);  // treated as a damaged file
}

// The colour table of a quantised DIB from the decoder's colour map.
void fillColorTable(const jpeg_decompress_struct& cinfo, RGBQUAD* colors)
{
    const bool gray = cinfo.out_color_components == 1;
    for (int i = 0; i < cinfo.actual_number_of_colors && i < 256; ++i) {
        const BYTE r = cinfo.colormap[0][i];
        const BYTE g = gray ? r : cinfo.colormap[1][i];
        const BYTE b = gray ? r : cinfo.colormap[2][i];
        colors[i] = {b, g, r, 0};
    }
}

// Inverted CMYK (as Adobe writes it) to blue, green, red and a fourth byte.
void cmykToBgrx(const JSAMPLE* in, BYTE* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        const int k = in[3];
        out[0] = static_cast<BYTE>(in[2] * k / 255);
        out[1] = static_cast<BYTE>(in[1] * k / 255);
        out[2] = static_cast<BYTE>(in[0] * k / 255);
        out[3] = 0;
    }
}

class JpegDecode {
public:
    JpegDecode(MemContext* context, MemSubPool* owner) : context_(context), owner_(owner)
    {
        cinfo_.err = jpeg_std_error(&errors_);
        errors_.error_exit = errorExit;
        errors_.emit_message = emitMessage;
        errors_.output_message = outputMessage;
        progress_.progress_monitor = progress;
    }
    ~JpegDecode()
    {
        if (created_)
            jpeg_destroy_decompress(&cinfo_);
    }
    JpegDecode(const JpegDecode&) = delete;
    JpegDecode& operator=(const JpegDecode&) = delete;

    bool run(
        HDC dc, const OsJpegDevice& device, const BYTE* bytes, size_t length, OsPicture* picture);

private:
    void readRows(BYTE* bits, size_t stride, int depth);
    bool trueColour(HDC dc, OsPicture* picture);
    bool consumeAll();

    MemContext* context_;
    MemSubPool* owner_;
    jpeg_decompress_struct cinfo_{};
    jpeg_error_mgr errors_{};
    jpeg_progress_mgr progress_{};
    Source source_;
    bool created_ = false;
    std::vector<JSAMPLE> scanline_;
};

void JpegDecode::readRows(BYTE* bits, size_t stride, int depth)
{
    const JDIMENSION width = cinfo_.output_width;
    const bool direct =
        (depth == 32 && cinfo_.out_color_components == 4 && cinfo_.out_color_space != JCS_CMYK) ||
        depth == 8;
    while (cinfo_.output_scanline < cinfo_.output_height) {
        // Quantised DIBs are bottom-up (scanline n is row height - 1 - n); the
        // true-colour DIB is top-down.
        const size_t y = depth == 32 ? cinfo_.output_scanline
                                     : cinfo_.output_height - 1 - cinfo_.output_scanline;
        BYTE* row = bits + y * stride;
        JSAMPROW target = direct ? row : scanline_.data();
        if (jpeg_read_scanlines(&cinfo_, &target, 1) != 1)
            ERREXIT(&cinfo_, JERR_INPUT_EMPTY);  // a source that never suspends: damaged data
        if (direct)
            continue;
        if (depth == 4) {
            for (JDIMENSION x = 0; x < width; ++x)
                row[x / 2] |= static_cast<BYTE>(x % 2 ? scanline_[x] & 0x0F : scanline_[x] << 4);
        } else {
            cmykToBgrx(scanline_.data(), row, width);
        }
    }
}

bool JpegDecode::consumeAll()
{
    int status;
    do
        status = jpeg_consume_input(&cinfo_);
    while (status != JPEG_SUSPENDED && status != JPEG_REACHED_EOI);
    return jpeg_input_complete(&cinfo_);
}

// True-colour devices: the rows go straight into a top-down 32-bit DIB
// section, whose pixels are the device bitmap's own, so the picture keeps one
// copy of them that serves the screen and the printer alike.
bool JpegDecode::trueColour(HDC dc, OsPicture* picture)
{
    const JDIMENSION width = cinfo_.output_width, height = cinfo_.output_height;
    OsBlock header = osAllocBlock(context_, owner_, kDibHeaderBlock);
    if (!header)
        return false;
    auto* info = header.as<BITMAPINFO>();
    info->bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width),
        -static_cast<LONG>(height), 1, 32, BI_RGB, width * 4 * height, 0, 0, 0, 0};
    vx::gdi::ScreenDc screen;
    if (!dc || GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) {
        screen.reset(GetDC(nullptr));
        dc = screen;
    }
    void* pixels = nullptr;
    vx::gdi::GdiObject<HBITMAP> section(
        CreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!section || !pixels)
        return false;
    scanline_.resize(static_cast<size_t>(width) * cinfo_.output_components);
    if (cinfo_.buffered_image) {
        consumeAll();
        jpeg_start_output(&cinfo_, cinfo_.input_scan_number);
    }
    readRows(static_cast<BYTE*>(pixels), size_t{width} * 4, 32);
    if (cinfo_.buffered_image)
        jpeg_finish_output(&cinfo_);
    jpeg_finish_decompress(&cinfo_);
    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    if (!(picture->flags & OS_PICTURE_DROP_DIB)) {
        picture->dibHeader = std::move(header);
        picture->dibBits =
            OsBlock(nullptr, pixels);  // the section's pixels: not the picture's to free
    }
    picture->bitmap = std::move(section);
    picture->kind = OS_PICTURE_BITMAP;
    return true;
}

bool JpegDecode::run(
    HDC dc, const OsJpegDevice& device, const BYTE* bytes, size_t length, OsPicture* picture)
{
    int colors = device.colors;
    if (colors == 0)
        return false;
    if (colors == 2)
        colors = -1;
    jpeg_create_decompress(&cinfo_);
    created_ = true;
    cinfo_.progress = &progress_;
    cinfo_.mem->max_memory_to_use = kMemoryLimit;
    source_.data = bytes;
    source_.left = length;
    source_.manager.init_source = initSource;
    source_.manager.fill_input_buffer = fillInputBuffer;
    source_.manager.skip_input_data = skipInputData;
    source_.manager.resync_to_restart = jpeg_resync_to_restart;
    source_.manager.term_source = termSource;
    cinfo_.src = &source_.manager;
    jpeg_read_header(&cinfo_, TRUE);
    if (!osPictureSizeAllowed(cinfo_.image_width, cinfo_.image_height))
        return false;

    int depth = 32;
    if (colors >= 0 && colors <= 256) {
        if (device.rasterCaps & RC_PALETTE) {
            cinfo_.quantize_colors = TRUE;
            cinfo_.desired_number_of_colors = 200;
            cinfo_.two_pass_quantize = FALSE;
            cinfo_.enable_2pass_quant = TRUE;
            depth = 8;
        } else if (colors == 16) {
            static JSAMPLE red[16], green[16], blue[16];
            static JSAMPROW map[3] = {red, green, blue};
            for (int i = 0; i < 16; ++i) {
                red[i] = kSixteen[i][0];
                green[i] = kSixteen[i][1];
                blue[i] = kSixteen[i][2];
            }
            cinfo_.quantize_colors = TRUE;
            cinfo_.colormap = map;
            cinfo_.actual_number_of_colors = 16;
            cinfo_.two_pass_quantize = FALSE;
            depth = 4;
        }
    }
    const bool quantised = depth != 32;
    if (!quantised) {
        if (cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK)
            cinfo_.out_color_space = JCS_CMYK;
        else
            cinfo_.out_color_space = JCS_EXT_BGRX;  // straight into the bitmap's byte order
    } else if (depth == 4 || cinfo_.jpeg_color_space == JCS_CMYK ||
        cinfo_.jpeg_color_space == JCS_YCCK) {
        cinfo_.out_color_space = JCS_RGB;  // the 16-colour map has three components
    }
    // Single-scan files give the same rows without the buffered-image passes.
    cinfo_.buffered_image = jpeg_has_multiple_scans(&cinfo_);
    if (depth == 8 && !cinfo_.buffered_image)
        cinfo_.two_pass_quantize = TRUE;
    jpeg_start_decompress(&cinfo_);

    if (!quantised)
        return trueColour(dc, picture);
    const JDIMENSION width = cinfo_.output_width, height = cinfo_.output_height;
    const size_t stride = osDibStride(width, depth);
    OsBlock header = osAllocBlock(context_, owner_, kDibHeaderBlock);
    OsBlock bits = osAllocBlock(context_, owner_, stride * height);
    if (!header || !bits || stride == 0)
        return false;
    auto* info = header.as<BITMAPINFO>();
    info->bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width),
        static_cast<LONG>(height), 1, static_cast<WORD>(depth), BI_RGB,
        static_cast<DWORD>(stride * height), 0, 0,
        static_cast<DWORD>(cinfo_.desired_number_of_colors), 0};
    if (depth == 4)
        info->bmiHeader.biClrUsed = 16;
    scanline_.resize(static_cast<size_t>(width) * cinfo_.output_components);
    if (!cinfo_.buffered_image) {
        fillColorTable(cinfo_, osDibColors(info));
        readRows(bits.as<BYTE>(), stride, depth);
    } else {
        bool firstPass = true;
        for (;;) {
            const bool final = consumeAll();
            if (final && depth == 8)
                cinfo_.two_pass_quantize = TRUE;
            jpeg_start_output(&cinfo_, cinfo_.input_scan_number);
            if (firstPass || final)
                fillColorTable(cinfo_, osDibColors(info));
            readRows(bits.as<BYTE>(), stride, depth);
            jpeg_finish_output(&cinfo_);
            firstPass = false;
            if (final)
                break;
        }
    }
    info->bmiHeader.biClrUsed = static_cast<DWORD>(cinfo_.actual_number_of_colors);
    jpeg_finish_decompress(&cinfo_);
    if (!osSetPictureDib(picture, dc, std::move(header), std::move(bits)))
        return false;
    picture->kind = OS_PICTURE_BITMAP;
    return true;
}

}  // namespace

int osDecodeJpegFor(MemContext* context, MemSubPool* owner, HDC dc, const OsJpegDevice& device,
    const BYTE* bytes, size_t length, OsPicture* picture)
{
    if (!bytes || !picture || length == 0)
        return 0;
    JpegDecode decode(context, owner);
    try {
        return decode.run(dc, device, bytes, length, picture) ? 1 : 0;
    } catch (const JpegFailed&) {
        return 0;
    }
}

int osDecodeJpeg(MemContext* context, MemSubPool* owner, HDC dc, const BYTE* bytes, size_t length,
    OsPicture* picture)
{
    OsJpegDevice device;
    if (dc) {
        device.colors = GetDeviceCaps(dc, NUMCOLORS);
        device.rasterCaps = GetDeviceCaps(dc, RASTERCAPS);
    }
    return osDecodeJpegFor(context, owner, dc, device, bytes, length, picture);
}
