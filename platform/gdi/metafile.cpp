// Metafiles of both kinds as objects: made from bytes or files after their
// records are checked to lie inside them, played into a DC, enumerated.

#include "platform/gdi/metafile.h"

#include <algorithm>
#include <cstring>

#include "platform/base/error_codes.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/file_bytes.h"
#include "platform/gdi/metafile_records.h"

namespace vx::gdi {

namespace {

// Turns byte blocks into metafile handles, gives the bytes back, and replays or enumerates the
// records. validWmf and validEmf run before a Metafile or EnhMetafile is made, and the bytes are
// cut to the size the header declares; later calls rely on that when they read header fields at
// fixed offsets. walkWmf is the one loop over Windows records, shared by checking, enumerating and
// playing, which differ in the callback they pass. Playing leaves its count of unplayed records on
// the object, where GetMetafileSkippedRecords finds it.
constexpr size_t kWmfHeader = 18;
constexpr size_t kEmfHeaderMin = 88;
constexpr size_t kMaxObjects = 65535;

// Walks the records of a Windows metafile: f(record, bytes) for each, up to
// the end record; false when a record does not lie inside the bytes.
template <class F>
bool walkWmf(const BYTE* data, size_t size, F&& f)
{
    size_t at = kWmfHeader;
    while (at + 6 <= size) {
        // Sizes count 16-bit words, so the smallest legal value is 3, giving 6 bytes for size and
        // function. The product is taken in 64 bits because doubling a large 32-bit count would
        // wrap and could pass the test below.
        const uint64_t bytes = uint64_t{readU32(data + at)} * 2;
        if (bytes < 6 || bytes > size - at)
            return false;
        // A callback that ends the walk early is no error, so this returns true; EnumMetaFile
        // keeps its own flag to tell the cases apart. The end record is handed over as well,
        // before the test for it.
        if (!f(data + at, static_cast<size_t>(bytes)))
            return true;
        if (readU16(data + at + 4) == META_EOF)
            return true;
        at += static_cast<size_t>(bytes);
    }
    // Without an end record the walk still succeeds if the last record stops exactly at the end;
    // one to five bytes left over fail.
    return at == size;
}

// The selected objects of a DC, put back after a metafile changed them.
struct Selected {
    explicit Selected(HDC dc)
        : dc(dc), pen(GetCurrentObject(dc, OBJ_PEN)), brush(GetCurrentObject(dc, OBJ_BRUSH)),
          font(GetCurrentObject(dc, OBJ_FONT)), palette(GetCurrentObject(dc, OBJ_PAL))
    {
    }
    ~Selected()
    {
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        SelectObject(dc, font);
        if (palette)
            SelectPalette(dc, static_cast<HPALETTE>(palette), FALSE);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    HDC dc;
    HGDIOBJ pen, brush, font, palette;
};

void deleteObjects(std::vector<HGDIOBJ>& objects)
{
    for (HGDIOBJ& o : objects) {
        // The stock null brush was not made for the metafile, so a slot holding it is cleared
        // without deleting the brush.
        if (o && o != GetStockObject(NULL_BRUSH))
            DeleteObject(o);
        o = nullptr;
    }
}

}  // namespace

bool validWmf(const BYTE* data, size_t size)
{
    if (!data || size < kWmfHeader)
        return false;
    const WORD type = readU16(data), headerWords = readU16(data + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    // The header gives the size of the whole metafile in words at offset 6. It may be less than
    // the bytes given, so trailing bytes are tolerated, but not more; the bare header of 9 words
    // is the least.
    const uint64_t declared = uint64_t{readU32(data + 6)} * 2;
    if (declared < kWmfHeader || declared > size)
        return false;
    return walkWmf(data, static_cast<size_t>(declared), [](const BYTE*, size_t) { return true; });
}

bool validEmf(const BYTE* data, size_t size)
{
    if (!data || size < kEmfHeaderMin || readU32(data) != EMR_HEADER)
        return false;
    const uint32_t headerSize = readU32(data + 4);
    if (headerSize < kEmfHeaderMin || headerSize > size || headerSize % 4 ||
        readU32(data + 40) != ENHMETA_SIGNATURE)
        return false;
    const uint32_t total = readU32(data + 48);
    if (total < headerSize || total > size)
        return false;
    // The walk starts at 0 because the header is itself the first record. The position does not
    // pass total, so total - at cannot wrap. Unlike the Windows walk, running out without an end
    // record fails.
    size_t at = 0;
    while (at + 8 <= total) {
        const uint32_t type = readU32(data + at), length = readU32(data + at + 4);
        if (length < 8 || length % 4 || length > total - at)
            return false;
        if (type == EMR_EOF)
            return true;
        at += length;
    }
    return false;
}

HRGN regionOfRects(const RECT* rects, size_t count)
{
    // Starts from an empty region and unites each rectangle into it, so a count of 0 gives an
    // empty region, not null. The result belongs to the caller.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (size_t k = 0; k < count && region; ++k) {
        HRGN part = CreateRectRgnIndirect(&rects[k]);
        if (part) {
            CombineRgn(region, region, part, RGN_OR);
            DeleteObject(part);
        }
    }
    return region;
}

}  // namespace vx::gdi

using namespace vx::gdi;

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data)
{
    if (!validWmf(data, size)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto m = std::make_unique<Metafile>();
    m->bytes.assign(data, data + std::min<size_t>(size, uint64_t{readU32(data + 6)} * 2));
    return handleOf<HMETAFILE>(addObject(std::move(m)));
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID data)
{
    Metafile* m = findMetafile(metafile);
    if (!m)
        return 0;
    const auto total = static_cast<UINT>(m->bytes.size());
    // A null buffer asks for the size. A buffer that is too small gets 0 and no partial copy.
    if (!data)
        return total;
    if (size < total)
        return 0;
    std::memcpy(data, m->bytes.data(), total);
    return total;
}

BOOL DeleteMetaFile(HMETAFILE metafile)
{
    if (!findMetafile(metafile))
        return FALSE;
    destroyObject(metafile);
    return TRUE;
}

BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, const METARECORD* record, UINT objects)
{
    if (!findDc(dc) || !record || !table)
        return FALSE;
    // playWmfRecord works on a vector, so the caller's table is copied in and back out; the next
    // record then sees the slots this one changed.
    std::vector<HGDIOBJ> slots(table->objectHandle, table->objectHandle + objects);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(record);
    const bool known = playWmfRecord(dc, slots, bytes, size_t{record->rdSize} * 2);
    std::copy(slots.begin(), slots.end(), table->objectHandle);
    return known ? TRUE : FALSE;
}

BOOL EnumMetaFile(HDC dc, HMETAFILE metafile, MFENUMPROC procedure, LPARAM data)
{
    Metafile* m = findMetafile(metafile);
    if (!m || !procedure)
        return FALSE;
    const size_t objects = std::min<size_t>(readU16(m->bytes.data() + 10), kMaxObjects);
    // At least one slot, so that the callback gets a real table pointer even when the header
    // declares no objects; the count it is told stays 0.
    std::vector<HGDIOBJ> table(std::max<size_t>(objects, 1), nullptr);
    // Records are handed over aligned and whole, as METARECORDs.
    std::vector<WORD> record;
    bool go = true;
    walkWmf(m->bytes.data(), m->bytes.size(), [&](const BYTE* r, size_t bytes) {
        record.assign((bytes + 1) / 2 + 2, 0);
        std::memcpy(record.data(), r, bytes);
        go =
            procedure(dc, reinterpret_cast<HANDLETABLE*>(table.data()),
                reinterpret_cast<METARECORD*>(record.data()), static_cast<int>(objects), data) != 0;
        return go;
    });
    deleteObjects(table);
    return go ? TRUE : FALSE;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE metafile)
{
    Metafile* m = findMetafile(metafile);
    if (!m || !findDc(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const size_t objects = std::min<size_t>(readU16(m->bytes.data() + 10), kMaxObjects);
    std::vector<HGDIOBJ> table(objects, nullptr);
    // The metafile's own clipping stays inside the clip region the caller set.
    HRGN base = CreateRectRgn(0, 0, 0, 0);
    // Only 1 means that the caller had a clip region. Otherwise base stays empty, and intersecting
    // with it would hide everything, hence the flag.
    const bool hasBase = GetClipRgn(dc, base) == 1;
    UINT skipped = 0;
    int depth = 0;  // states the metafile saved itself
    {
        Selected selected(dc);
        walkWmf(m->bytes.data(), m->bytes.size(), [&](const BYTE* r, size_t bytes) {
            const WORD function = readU16(r + 4);
            if (function == META_RESTOREDC && bytes >= 8) {
                // Only what the metafile saved itself can be brought back:
                // the caller's states stay the caller's.
                const int16_t which = readI16(r + 6);
                // Only relative restores are played: with depth 2, -1 goes through and leaves 1,
                // while -3 is passed over. So are 0 and positive values, which name a state by its
                // absolute number.
                if (which >= 0 || -which > depth)
                    return true;
                depth += which;
            } else if (function == META_SAVEDC) {
                ++depth;
            }
            if (!playWmfRecord(dc, table, r, bytes))
                ++skipped;
            // These three can widen or move the clip, so the caller's region is intersected again
            // after them. Intersect and exclude records only shrink it.
            if (hasBase &&
                (function == META_SELECTCLIPREGION || function == META_OFFSETCLIPRGN ||
                    function == META_RESTOREDC))
                ExtSelectClipRgn(dc, base, RGN_AND);
            return true;
        });
    }
    deleteObjects(table);
    DeleteObject(base);
    m->skipped = skipped;
    return TRUE;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (!validEmf(data, size)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto m = std::make_unique<EnhMetafile>();
    m->bytes.assign(data, data + readU32(data + 48));
    // A header record of 88 bytes is shorter than ENHMETAHEADER; the fields past it keep their
    // initial zeros.
    std::memcpy(&m->header, data, std::min(sizeof m->header, size_t{readU32(data + 4)}));
    return handleOf<HENHMETAFILE>(addObject(std::move(m)));
}

HENHMETAFILE GetEnhMetaFileW(LPCWSTR file)
{
    std::vector<BYTE> data;
    if (!file || !readFileBytes(file, data))
        return nullptr;
    return SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE data)
{
    EnhMetafile* m = findEnhMetafile(metafile);
    if (!m)
        return 0;
    const auto total = static_cast<UINT>(m->bytes.size());
    if (!data)
        return total;
    if (size < total)
        return 0;
    std::memcpy(data, m->bytes.data(), total);
    return total;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header)
{
    EnhMetafile* m = findEnhMetafile(metafile);
    if (!m)
        return 0;
    if (!header)
        return sizeof(ENHMETAHEADER);
    const UINT n = std::min<UINT>(size, sizeof(ENHMETAHEADER));
    std::memcpy(header, &m->header, n);
    return n;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile)
{
    if (!findEnhMetafile(metafile))
        return FALSE;
    destroyObject(metafile);
    return TRUE;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect)
{
    EnhMetafile* m = findEnhMetafile(metafile);
    if (!m || !rect || !findDc(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m->skipped = playEmf(dc, *m, *rect);
    return TRUE;
}

UINT GetMetafileSkippedRecords(HGDIOBJ metafile)
{
    if (Metafile* m = findMetafile(metafile))
        return m->skipped;
    if (EnhMetafile* e = findEnhMetafile(metafile))
        return e->skipped;
    return 0;
}
