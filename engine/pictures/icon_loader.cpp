// Icon and cursor files decoded by the engine itself: the directory entry of
// the size wanted, its DIB (colour bits and AND mask) checked to lie inside
// the data, and an icon or cursor handle made of it.

#include "engine/pictures/icon_loader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pictures/dib_bitmap.h"
#include "engine/pictures/picture_data.h"
#include "engine/pictures/picture_library.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/resources/load_string.h"
#include "platform/ui/message_box.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "runtime/module/module_instance.h"

namespace {

constexpr UINT kCannotOpenIcon = 7001, kNotAnIcon = 7002;
constexpr UINT kCannotOpenCursor = 7003, kNotACursor = 7004;
// Sizes as stored in the file: three 16-bit fields, then per entry four bytes, two 16-bit and two
// 32-bit fields, and the plain BITMAPINFOHEADER.
constexpr size_t kDir = 6, kEntry = 16, kInfoHeader = 40;

// Puts the value together from single bytes, so neither the alignment of the data nor the byte
// order of the host matters: 0x34 0x12 gives 0x1234. The caller has checked that the bytes exist.
uint16_t u16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const BYTE* p)
{
    return static_cast<uint32_t>(u16(p)) | (static_cast<uint32_t>(u16(p + 2)) << 16);
}
uint16_t swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
uint32_t swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

void message(bool show, HWND window, UINT id, const WCHAR* name)
{
    if (!show)
        return;
    WCHAR format[256] = {};
    LoadStringW(shInstance(), id, format, 256);
    // The name is put in by plain replacement, not by a formatting call, so percent signs in a
    // file name stay as they are. A null name becomes empty text.
    std::u16string text(format);
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, name ? name : u"");
    const UINT icon =
        id == kCannotOpenIcon || id == kCannotOpenCursor ? MB_ICONWARNING : MB_ICONERROR;
    MessageBoxW(window, text.c_str(), nullptr, MB_OK | icon);
}

// The file or library entry whole: the libraries first, then (unless only
// libraries may be asked) the file.
OsPictureData readData(MemContext* context, MemSubPool* owner, const WCHAR* name,
    const WCHAR* const* libraries, bool libraryOnly)
{
    OsPictureData data;
    if (libraries)
        data = osReadLibraryEntry(context, owner, libraries, nullptr, name);
    if (!data.bytes && !libraryOnly)
        data = osReadWholeFile(context, owner, name);
    return data;
}

OsIconDirEntry entryAt(const BYTE* p)
{
    return {p[0], p[1], p[2], p[3], u16(p + 4), u16(p + 6), u32(p + 8), u32(p + 12)};
}

// A DIB image of an entry: header (height doubled for the mask), colour
// table, colour bits, AND mask, all inside the data.
struct IconImage {
    std::vector<BYTE> info;  // 40-byte header with the image's height, and its colour table
    // Both pointers lead into the data handed to imageOf, so that data must outlive the image;
    // only info is a copy.
    const BYTE* colorBits = nullptr;
    const BYTE* maskBits = nullptr;
    int width = 0, height = 0;
    size_t maskStride = 0;
};

bool imageOf(
    const BYTE* data, size_t length, const OsIconDirEntry& e, int tableEntries, IconImage& out)
{
    // The offset is compared first so that the subtraction cannot wrap around.
    if (e.imageOffset > length || length - e.imageOffset < kInfoHeader)
        return false;
    const BYTE* h = data + e.imageOffset;
    const size_t left = length - e.imageOffset;
    if (u32(h) != kInfoHeader)
        return false;
    const int32_t width = static_cast<int32_t>(u32(h + 4));
    // The stored height counts the colour rows and the mask rows together: a 32 by 32 image says
    // 64.
    const int32_t height2 = static_cast<int32_t>(u32(h + 8));
    const uint16_t planes = u16(h + 12), bits = u16(h + 14);
    if (width <= 0 || width > 1024 || height2 <= 0 || height2 > 2048 || planes != 1 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) || u32(h + 16) != BI_RGB)
        return false;
    // Icons pass the directory's colour count, cursors pass 0. With 0 the header decides, and a
    // zero there means the full table: 8 bits give 1 << 8 = 256 entries. A count too large for int
    // turns negative and is refused below.
    int colors = tableEntries;
    if (colors == 0 && bits <= 8)
        colors = u32(h + 32) ? static_cast<int>(u32(h + 32)) : 1 << bits;
    if (bits > 8)
        colors = 0;
    if (colors < 0 || colors > 256 || (bits <= 8 && colors > (1 << bits)))
        return false;
    const int height = height2 / 2;
    const size_t stride = osDibStride(width, bits * planes);
    const size_t maskStride = osDibStride(width, 1);
    const size_t table = static_cast<size_t>(colors) * 4;
    // For 32 by 32 at 4 bits with 16 colours this is 40 + 64 + 16 * 32 + 4 * 32 = 744 bytes. The
    // limits on width and height above keep the products small, and out is not touched until the
    // sum is known to fit.
    const size_t need = kInfoHeader + table + stride * static_cast<size_t>(height) +
        maskStride * static_cast<size_t>(height);
    if (height == 0 || need > left)
        return false;
    // Room for 256 colours whatever the image has, with the unused entries zero. The header is
    // corrected in this copy, so the file's bytes stay unchanged.
    out.info.assign(kInfoHeader + 256 * 4, 0);
    std::memcpy(out.info.data(), h, kInfoHeader + table);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(out.info.data());
    header->biHeight = height;
    header->biSizeImage = 0;
    header->biClrUsed = static_cast<DWORD>(colors);
    out.colorBits = h + kInfoHeader + table;
    out.maskBits = out.colorBits + stride * static_cast<size_t>(height);
    out.width = width;
    out.height = height;
    out.maskStride = maskStride;
    return true;
}

// The AND mask as a monochrome bitmap, top row first.
HBITMAP maskBitmap(const IconImage& image, int rows, const BYTE* from)
{
    // DIB rows are padded to 4 bytes but CreateBitmap takes rows padded to 2: at width 48 a mask
    // row is 8 bytes in the file and 6 here. Copying the smaller of the two strides stays inside
    // both rows.
    const size_t stride =
        (static_cast<size_t>(image.width) + 15) / 16 * 2;  // bitmap rows are word aligned
    std::vector<BYTE> mask(stride * static_cast<size_t>(rows), 0);
    // The file stores the bottom row first, so row y comes from row rows - 1 - y. The number of
    // rows is passed separately because a monochrome cursor hands in twice the image's height.
    for (int y = 0; y < rows; ++y)
        std::memcpy(mask.data() + static_cast<size_t>(y) * stride,
            from + static_cast<size_t>(rows - 1 - y) * image.maskStride,
            std::min(stride, image.maskStride));
    return CreateBitmap(image.width, rows, 1, 1, mask.data());
}

// The colour bits as a device bitmap made through the DIB's palette.
HBITMAP colorBitmap(HWND window, const IconImage& image)
{
    const auto* info = reinterpret_cast<const BITMAPINFO*>(image.info.data());
    const vx::gdi::WindowDc dc(GetDC(window));
    vx::gdi::GdiObject<HPALETTE> palette(osCreateDibPalette(nullptr, nullptr, info));
    return osDibToBitmap(dc, info, image.colorBits, palette);
}

}  // namespace

// Swaps in place, so a second call restores the directory. The loaders below read through u16 and
// u32 and need no swapping.
void osSwapIconDir(OsIconDir* dir)
{
    dir->reserved = swap16(dir->reserved);
    dir->type = swap16(dir->type);
    dir->count = swap16(dir->count);
}

void osSwapCursorDir(OsIconDir* dir) { osSwapIconDir(dir); }

void osSwapIconDirEntry(OsIconDirEntry* entry)
{
    entry->planes = swap16(entry->planes);
    entry->bitCount = swap16(entry->bitCount);
    entry->bytesInRes = swap32(entry->bytesInRes);
    entry->imageOffset = swap32(entry->imageOffset);
}

void osSwapCursorDirEntry(OsIconDirEntry* entry) { osSwapIconDirEntry(entry); }

HICON osLoadIcon(MemContext* context, MemSubPool* owner, HWND window, const WCHAR* name,
    int showMessages, const WCHAR* const* libraries, int libraryOnly)
{
    return osLoadIconOfSize(context, owner, window, name, showMessages, libraries,
        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), libraryOnly);
}

HICON osLoadIconOfSize(MemContext* context, MemSubPool* owner, HWND window, const WCHAR* name,
    int showMessages, const WCHAR* const* libraries, int width, int height, int libraryOnly)
{
    const bool show = showMessages != 0;
    const bool named = name && *name;
    // With a plain file name the system reads the file and fits the icon to the size; the search
    // below serves the names that may come from a library.
    if (named && !libraries && !libraryOnly)
        return static_cast<HICON>(
            LoadImageW(nullptr, name, IMAGE_ICON, width, height, LR_LOADFROMFILE));
    OsPictureData data;
    if (named)
        data = readData(context, owner, name, libraries, libraryOnly != 0);
    const BYTE* bytes = data.bytes.as<BYTE>();
    // A missing name and a failed read both arrive here with no bytes. The length test must
    // precede the reads of type and count.
    if (!bytes || data.length < kDir) {
        message(show, window, kCannotOpenIcon, name);
        return nullptr;
    }
    const uint16_t type = u16(bytes + 2), count = u16(bytes + 4);
    int best = -1, bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const size_t at = kDir + static_cast<size_t>(i) * kEntry;
        // Each entry is checked before it is read, since the count comes from the file. A
        // directory cut short fails the load even if a usable entry came earlier, unless an exact
        // match has already ended the loop.
        if (at + kEntry > data.length) {
            message(show, window, kCannotOpenIcon, name);
            return nullptr;
        }
        const OsIconDirEntry e = entryAt(bytes + at);
        // A stored size of 0 stands for 256, which does not fit in a byte.
        const int w = e.width ? e.width : 256, h = e.height ? e.height : 256;
        if (w == width && h == height) {
            best = i;
            break;
        }
        // Only the width decides which entry is nearest; the height counts for the exact match
        // alone. On a tie the earlier entry stays: for 32 wanted, 16 and 48 are both 16 away and
        // whichever comes first wins.
        const int distance = std::abs(w - width);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    IconImage image;
    // The test of best comes before the entry is read, so an empty directory never leads to an
    // index of -1.
    if (type != 1 || best < 0 ||
        !imageOf(bytes, data.length, entryAt(bytes + kDir + static_cast<size_t>(best) * kEntry),
            entryAt(bytes + kDir + static_cast<size_t>(best) * kEntry).colorCount, image)) {
        message(show, window, kNotAnIcon, name);
        return nullptr;
    }
    vx::gdi::GdiObject<HBITMAP> color(colorBitmap(window, image));
    vx::gdi::GdiObject<HBITMAP> mask(maskBitmap(image, image.height, image.maskBits));
    if (!color || !mask)
        return nullptr;
    // CreateIconIndirect copies both bitmaps, so the owners above may delete theirs on return. The
    // icon has the size of the entry found, which can differ from the size asked for.
    ICONINFO info{TRUE, 0, 0, mask, color};
    return CreateIconIndirect(&info);
}

HCURSOR osLoadCursor(MemContext* context, MemSubPool* owner, HWND window, const WCHAR* name,
    int showMessages, const WCHAR* const* libraries, int libraryOnly)
{
    const bool show = showMessages != 0;
    if (name && *name) {
        // The last dot starts the extension, and only ASCII letters are lowered, so "Wait.ANI"
        // counts as "ani". Such a name is never looked up in the libraries.
        const WCHAR* dot = nullptr;
        for (const WCHAR* p = name; *p; ++p)
            if (*p == u'.')
                dot = p;
        std::u16string ext = dot ? std::u16string(dot + 1) : std::u16string();
        for (char16_t& c : ext)
            c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        if (ext == u"ani")
            return libraryOnly ? nullptr : LoadCursorFromFileW(name);
    }
    OsPictureData data;
    if (name && *name)
        data = readData(context, owner, name, libraries, libraryOnly != 0);
    const BYTE* bytes = data.bytes.as<BYTE>();
    if (!bytes || data.length <= 5) {
        message(show, window, kCannotOpenCursor, name);
        return nullptr;
    }
    const int side = GetSystemMetrics(SM_CXCURSOR), sideY = GetSystemMetrics(SM_CYCURSOR);
    const uint16_t type = u16(bytes + 2), count = u16(bytes + 4);
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        const size_t at = kDir + static_cast<size_t>(i) * kEntry;
        if (at + kEntry > data.length) {
            message(show, window, kCannotOpenCursor, name);
            return nullptr;
        }
        const OsIconDirEntry e = entryAt(bytes + at);
        // Unlike in the icon search, a stored 0 here reads as the system's cursor size.
        const int w = e.width ? e.width : side, h = e.height ? e.height : sideY;
        // Set before the size test, so without a match the last entry remains chosen and the
        // comparison after the loop turns it down. A cursor is thus taken only at the exact system
        // size, never at the nearest.
        chosen = i;
        if (w == side && h == sideY)
            break;
    }
    if (chosen < 0 || type != 2) {
        message(show, window, kNotACursor, name);
        return nullptr;
    }
    const OsIconDirEntry e = entryAt(bytes + kDir + static_cast<size_t>(chosen) * kEntry);
    const int w = e.width ? e.width : side, h = e.height ? e.height : sideY;
    IconImage image;
    // The DIB's own size is compared as well, because the directory's bytes may be 0 or disagree
    // with it.
    if (w != side || h != sideY || !imageOf(bytes, data.length, e, 0, image) ||
        image.width != side || image.height != sideY) {
        message(show, window, kNotACursor, name);
        return nullptr;
    }
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.info.data());
    vx::gdi::GdiObject<HBITMAP> mask, color;
    if (header->biBitCount == 1) {
        // Two planes in one monochrome bitmap, the AND plane above the XOR
        // plane; as bottom-up rows the XOR plane comes first.
        const size_t plane = image.maskStride * static_cast<size_t>(image.height);
        // At one bit per pixel the colour rows have the same stride as the mask rows, so both
        // planes are equally large: 128 bytes each at 32 by 32. maskBitmap then flips all 64 rows
        // at once, which brings the AND plane to the top. The colour bitmap stays null, which
        // tells CreateIconIndirect to expect this double height.
        std::vector<BYTE> planes(plane * 2);
        std::memcpy(planes.data(), image.colorBits, plane);
        std::memcpy(planes.data() + plane, image.maskBits, plane);
        mask.reset(maskBitmap(image, image.height * 2, planes.data()));
    } else {
        color.reset(colorBitmap(window, image));
        mask.reset(maskBitmap(image, image.height, image.maskBits));
    }
    if (!mask)
        return nullptr;
    // FALSE asks for a cursor, for which the hot spot is used; it comes from the directory entry,
    // not from the DIB.
    ICONINFO info{FALSE, e.planes, e.bitCount, mask, color};
    return CreateIconIndirect(&info);
}
