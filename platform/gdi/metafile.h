#pragma once
// Metafiles as drawing objects: their bytes, checked when they are made, and
// what their players share.

#include <vector>

#include "platform/gdi/gdi_object.h"

namespace vx::gdi {

struct Metafile : Object {
    Metafile() : Object(OBJ_METAFILE) { }
    std::vector<BYTE> bytes;  // header and records
    UINT skipped = 0;         // records the last playing did not know
};

struct EnhMetafile : Object {
    EnhMetafile() : Object(OBJ_ENHMETAFILE) { }
    std::vector<BYTE> bytes;
    ENHMETAHEADER header{};
    UINT skipped = 0;
};

inline Metafile* findMetafile(const void* h) { return find<Metafile>(h, OBJ_METAFILE); }
inline EnhMetafile* findEnhMetafile(const void* h) { return find<EnhMetafile>(h, OBJ_ENHMETAFILE); }

// Little-endian values of record bytes (the caller has checked the length).
inline uint16_t readU16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t readI16(const BYTE* p) { return static_cast<int16_t>(readU16(p)); }
inline uint32_t readU32(const BYTE* p)
{
    return static_cast<uint32_t>(readU16(p)) | (static_cast<uint32_t>(readU16(p + 2)) << 16);
}
inline int32_t readI32(const BYTE* p) { return static_cast<int32_t>(readU32(p)); }

// Whether the bytes are a Windows metafile whose records (each at least
// three words long) lie inside them up to the end record.
bool validWmf(const BYTE* data, size_t size);
// Whether the bytes are an enhanced metafile: an EMR_HEADER with the
// signature, records of 4-byte multiples inside the bytes up to EMR_EOF.
bool validEmf(const BYTE* data, size_t size);

// Plays one Windows metafile record (its words after the size) with the
// object table; false when the record is one this layer does not draw.
bool playWmfRecord(HDC dc, std::vector<HGDIOBJ>& objects, const BYTE* record, size_t size);
// Plays a whole enhanced metafile mapped onto the rectangle; the number of
// records skipped.
UINT playEmf(HDC dc, const EnhMetafile& metafile, const RECT& rect);

// A region from its rectangles (device units).
HRGN regionOfRects(const RECT* rects, size_t count);

}  // namespace vx::gdi
