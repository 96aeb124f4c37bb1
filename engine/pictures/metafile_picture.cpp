/*
 * Turns metafile bytes or files into GDI metafile handles held in records, and plays them into a
 * rectangle. The bytes are checked and decoded field by field before GDI sees them, and the pixel
 * size comes from the placeable box and the device's dots per inch. The picture loaders allocate a
 * zeroed record, fill it through the record functions and hand it to the picture, which owns it
 * until osFreeMetafilePictures. Drawing saves the DC, narrows its clip, sets a mapping, plays, and
 * restores the DC.
 */
#include "engine/pictures/metafile_picture.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/pictures/picture_data.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;

uint16_t u16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const BYTE* p)
{
    return static_cast<uint32_t>(u16(p)) | (static_cast<uint32_t>(u16(p + 2)) << 16);
}

// The signed casts keep negative box edges: the stored word 0xFFFF becomes -1, not 65535.
OsPlaceableHeader placeableOf(const BYTE* p)
{
    return {u32(p), u16(p + 4), static_cast<int16_t>(u16(p + 6)), static_cast<int16_t>(u16(p + 8)),
        static_cast<int16_t>(u16(p + 10)), static_cast<int16_t>(u16(p + 12)), u16(p + 14),
        u32(p + 16), u16(p + 20)};
}

// Fields are read at their byte offsets because the struct's layout differs: sizeInWords starts at
// byte 6 of the data, but alignment puts it later in the struct.
OsMetafileHeader headerOf(const BYTE* p)
{
    return {u16(p), u16(p + 2), u16(p + 4), u32(p + 6), u16(p + 10), u32(p + 12), u16(p + 16)};
}

// Pixels of a length in metafile units, rounded as MulDiv rounds.
int32_t toPixels(int32_t units, int32_t perInch, int32_t dpi)
{
    // The product is 64-bit so that a wide box at a high resolution cannot overflow. For 1000
    // units at 1440 per inch and 96 dpi: (96000 + 720) / 1440 gives 67.
    const int64_t n = int64_t{units} * dpi;
    return static_cast<int32_t>((n + perInch / 2) / perInch);
}

}  // namespace

void osInitMetafile(OsMetafile* record) { std::memset(record, 0, sizeof *record); }
void osInitEnhMetafile(OsEnhMetafile* record) { std::memset(record, 0, sizeof *record); }

BOOL osMetafileFromMemory(OsMetafile* record, HDC dc, const BYTE* bytes, size_t length)
{
    // The length test comes first, so both headers (40 bytes) can be read. A refusal here leaves
    // the record as it was; later ones leave it without a metafile.
    if (!record || !bytes || length < kPlaceableSize + kHeaderSize || u32(bytes) != kPlaceableKey)
        return FALSE;
    // The record must be zeroed or hold a live handle beforehand, since this deletes whatever
    // handle it finds.
    osDeleteMetafile(record);
    record->placeable = placeableOf(bytes);
    record->header = headerOf(bytes + kPlaceableSize);
    // A metafile without units per inch has no size: it cannot be placed.
    if (record->placeable.unitsPerInch == 0)
        return FALSE;
    // Widened before doubling, so a huge word count cannot wrap round to a small size. Nine words
    // give 18 bytes, the smallest size accepted.
    const uint64_t size = uint64_t{record->header.sizeInWords} * 2;
    // The subtraction cannot go below zero after the length test above. Bytes beyond the stated
    // size are tolerated and ignored.
    if (size < kHeaderSize || size > length - kPlaceableSize)
        return FALSE;
    // GDI makes its own metafile from these bytes, so the caller may free them afterwards.
    record->metafile = SetMetaFileBitsEx(static_cast<UINT>(size), bytes + kPlaceableSize);
    if (!record->metafile)
        return FALSE;
    if (record->header.type == 1 || record->header.type == 2) {
        record->isPlaceable = 1;
        const OsPlaceableHeader& p = record->placeable;
        // Holds a screen DC only when the caller gave none, and releases it at the end of this
        // block.
        vx::gdi::ScreenDc screen;
        if (!dc) {
            screen.reset(GetDC(nullptr));
            dc = screen;
        }
        // The absolute value gives a positive size even when the box's edges are stored in reverse
        // order.
        record->width =
            toPixels(std::abs(p.right - p.left), p.unitsPerInch, GetDeviceCaps(dc, LOGPIXELSX));
        record->height =
            toPixels(std::abs(p.bottom - p.top), p.unitsPerInch, GetDeviceCaps(dc, LOGPIXELSY));
    }
    return TRUE;
}

BOOL osMetafileFromFile(OsMetafile* record, HDC dc, const WCHAR* name)
{
    // A private context holds the file's bytes just for this call.
    MemContext* context = memContextCreate(0);
    if (!context)
        return FALSE;
    BOOL ok = FALSE;
    {
        // The inner scope frees the data's block before its context is destroyed.
        OsPictureData data = osReadWholeFile(context, nullptr, name);
        if (data.bytes)
            ok = osMetafileFromMemory(record, dc, data.bytes.as<BYTE>(), data.length);
    }
    memContextDestroy(context);
    return ok;
}

BOOL osEnhMetafileFromFile(OsEnhMetafile* record, HDC, const WCHAR* name)
{
    if (!record)
        return FALSE;
    osDeleteEnhMetafile(record);
    record->metafile = GetEnhMetaFileW(name);
    return record->metafile ? TRUE : FALSE;
}

void osDeleteMetafile(OsMetafile* record)
{
    // Clearing the handle after deletion makes a second call do nothing.
    if (record && record->metafile) {
        DeleteMetaFile(record->metafile);
        record->metafile = nullptr;
    }
}

void osDeleteEnhMetafile(OsEnhMetafile* record)
{
    if (record && record->metafile) {
        DeleteEnhMetaFile(record->metafile);
        record->metafile = nullptr;
    }
}

// Maps the placeable box onto the target rectangle: a box 1000 units wide drawn 200 pixels wide
// gets 0.2 pixels per unit. The record must exist, as it is read without a null test.
void osSetMetafileMapping(const OsMetafile* record, HDC dc, int x, int y, int width, int height)
{
    // Must come before the extents, which GDI ignores in fixed-scale modes such as MM_TEXT.
    SetMapMode(dc, MM_ANISOTROPIC);
    if (record->isPlaceable) {
        const OsPlaceableHeader& p = record->placeable;
        SetWindowOrgEx(dc, p.left, p.top, nullptr);
        SetWindowExtEx(dc, std::abs(p.right - p.left), std::abs(p.bottom - p.top), nullptr);
    } else {
        SetWindowOrgEx(dc, x, y, nullptr);
        SetWindowExtEx(dc, width, height, nullptr);
    }
    SetViewportOrgEx(dc, x, y, nullptr);
    SetViewportExtEx(dc, width, height, nullptr);
    if (!record->isPlaceable)
        SetMapMode(dc, MM_TEXT);  // plays at its own scale
}

void osSetIdentityMapping(HDC dc, int x, int y, int width, int height)
{
    // Equal window and viewport settings make logical and device coordinates the same, so the play
    // rectangle of osDrawEnhMetafile is in pixels whatever mapping the DC had.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, x, y, nullptr);
    SetWindowExtEx(dc, width, height, nullptr);
    SetViewportOrgEx(dc, x, y, nullptr);
    SetViewportExtEx(dc, width, height, nullptr);
}

void osPlayMetafile(const OsMetafile* record, HDC dc)
{
    if (record && record->metafile)
        PlayMetaFile(dc, record->metafile);
}

// The constant nonzero answer lets an EnumMetaFile enumeration carry on to the next record,
// whether or not this one played.
int osPlayMetafileRecord(HDC dc, HANDLETABLE* table, const METARECORD* record, int objects)
{
    PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
    return 1;
}

void osPlayEnhMetafileIn(
    const OsEnhMetafile* record, HDC dc, int left, int top, int right, int bottom)
{
    if (!record || !record->metafile)
        return;
    const RECT r{left, top, right, bottom};
    PlayEnhMetaFile(dc, record->metafile, &r);
}

namespace {

// Plays into (x, y, width, height), clipped to it and to the DC's own clip
// region, and leaves the DC as it was.
template <class Play>
int drawClipped(HDC dc, int x, int y, int width, int height, Play&& play)
{
    // Taken before play() changes the mapping mode, origins and extents, so RestoreDC can undo
    // them together.
    const int saved = SaveDC(dc);
    vx::gdi::GdiObject<HRGN> area(CreateRectRgn(x, y, x + width, y + height));
    // GetClipRgn copies into an existing region, so an empty one is made first. It answers 1 only
    // when the DC has a clip region.
    vx::gdi::GdiObject<HRGN> old(CreateRectRgn(0, 0, 0, 0));
    const bool hadClip = GetClipRgn(dc, old) == 1;
    if (hadClip)
        CombineRgn(area, area, old, RGN_AND);
    // GDI selects a copy of the region, so both owners here can delete theirs on return.
    SelectClipRgn(dc, area);
    play();
    SelectClipRgn(dc, hadClip ? old.get() : nullptr);
    RestoreDC(dc, saved);
    return 1;
}

}  // namespace

int osDrawMetafile(OsMetafile* record, HDC dc, int x, int y, int width, int height)
{
    // The mapping is set inside the callback, after SaveDC, so it does not outlast the draw.
    return drawClipped(dc, x, y, width, height, [&] {
        osSetMetafileMapping(record, dc, x, y, width, height);
        osPlayMetafile(record, dc);
    });
}

int osDrawEnhMetafile(OsEnhMetafile* record, HDC dc, int x, int y, int width, int height)
{
    return drawClipped(dc, x, y, width, height, [&] {
        osSetIdentityMapping(dc, x, y, width, height);
        osPlayEnhMetafileIn(record, dc, x, y, x + width, y + height);
    });
}

namespace {

// Zeroed memory stands in for construction, which suits these plain structs: the null handle is
// what the delete functions test for.
template <class T>
T* newRecord(OsPicture* picture)
{
    void* block = memAlloc(picture->context, sizeof(T), picture->owner);
    if (!block)
        return nullptr;
    std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

// Takes over the record either way: the picture owns it on success, and it is deleted and freed on
// failure.
bool keepMetafile(OsPicture* picture, OsMetafile* record, bool loaded)
{
    if (!loaded) {
        osDeleteMetafile(record);
        memFree(picture->context, record);
        return false;
    }
    picture->metafile = record;
    picture->flags |= OS_PICTURE_METAFILE;
    picture->kind = OS_PICTURE_WMF;
    picture->width = record->width;
    picture->height = record->height;
    return true;
}

}  // namespace

bool osLoadMetafilePicture(OsPicture* picture, HDC dc, const WCHAR* name)
{
    auto* record = newRecord<OsMetafile>(picture);
    // The load runs as an argument, before keepMetafile, and is skipped when the allocation
    // failed.
    return record && keepMetafile(picture, record, osMetafileFromFile(record, dc, name));
}

bool osLoadMetafileFromMemory(OsPicture* picture, HDC dc, const BYTE* bytes, size_t length)
{
    auto* record = newRecord<OsMetafile>(picture);
    return record && keepMetafile(picture, record, osMetafileFromMemory(record, dc, bytes, length));
}

bool osLoadEnhMetafilePicture(OsPicture* picture, const WCHAR* name)
{
    auto* record = newRecord<OsEnhMetafile>(picture);
    if (!record)
        return false;
    if (!osEnhMetafileFromFile(record, nullptr, name)) {
        // The record alone is freed, because a failed load leaves no handle in it.
        memFree(picture->context, record);
        return false;
    }
    picture->enhMetafile = record;
    picture->flags |= OS_PICTURE_METAFILE;
    picture->kind = OS_PICTURE_EMF;
    // A fixed nominal size; the metafile's own frame is not consulted, and drawing scales to the
    // draw size.
    picture->width = 50;
    picture->height = 50;
    return true;
}

// The GDI handle goes before the memory that stores it. Cleared pointers make a repeated call
// harmless, while the flags and kind stay as they were.
void osFreeMetafilePictures(OsPicture* picture)
{
    if (picture->metafile) {
        osDeleteMetafile(picture->metafile);
        memFree(picture->context, picture->metafile);
        picture->metafile = nullptr;
    }
    if (picture->enhMetafile) {
        osDeleteEnhMetafile(picture->enhMetafile);
        memFree(picture->context, picture->enhMetafile);
        picture->enhMetafile = nullptr;
    }
}
