#pragma once
// Metafile pictures: placeable Windows metafiles (the 22-byte placeable
// header with the key 0x9AC6CDD7, a bounding box and the units per inch, then
// the metafile) from files and memory, and enhanced metafiles from files;
// their size in pixels, and their playing into a rectangle clipped to it and
// to the DC's own clip region.

#include <cstddef>
#include <cstdint>

#include "engine/pictures/picture.h"

inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;

struct OsPlaceableHeader {
    uint32_t key;
    uint16_t handle;
    int16_t left, top, right, bottom;
    uint16_t unitsPerInch;
    uint32_t reserved;
    uint16_t checksum;
};

struct OsMetafileHeader {
    uint16_t type;
    uint16_t headerSize;
    uint16_t version;
    uint32_t sizeInWords;
    uint16_t objectCount;
    uint32_t largestRecord;
    uint16_t parameterCount;
};

struct OsMetafile {
    HMETAFILE metafile;
    OsMetafileHeader header;
    OsPlaceableHeader placeable;
    int32_t isPlaceable;
    int32_t width, height;
};

struct OsEnhMetafile {
    HENHMETAFILE metafile;
    int32_t reserved[8];
};

void osInitMetafile(OsMetafile* record);
void osInitEnhMetafile(OsEnhMetafile* record);

// Placeable metafiles only; a units-per-inch of 0 is refused.
BOOL osMetafileFromFile(OsMetafile* record, HDC dc, const WCHAR* name);
BOOL osMetafileFromMemory(OsMetafile* record, HDC dc, const BYTE* bytes, size_t length);
BOOL osEnhMetafileFromFile(OsEnhMetafile* record, HDC dc, const WCHAR* name);

int osDrawMetafile(OsMetafile* record, HDC dc, int x, int y, int width, int height);
int osDrawEnhMetafile(OsEnhMetafile* record, HDC dc, int x, int y, int width, int height);
void osSetMetafileMapping(const OsMetafile* record, HDC dc, int x, int y, int width, int height);
void osDeleteMetafile(OsMetafile* record);
void osDeleteEnhMetafile(OsEnhMetafile* record);
void osPlayMetafile(const OsMetafile* record, HDC dc);
int osPlayMetafileRecord(HDC dc, HANDLETABLE* table, const METARECORD* record, int objects);
void osPlayEnhMetafileIn(
    const OsEnhMetafile* record, HDC dc, int left, int top, int right, int bottom);
void osSetIdentityMapping(HDC dc, int x, int y, int width, int height);

// The picture's metafile of each kind, set with flag OS_PICTURE_METAFILE,
// kind and size; false when nothing loaded.
bool osLoadMetafilePicture(OsPicture* picture, HDC dc, const WCHAR* name);
bool osLoadEnhMetafilePicture(OsPicture* picture, const WCHAR* name);
bool osLoadMetafileFromMemory(OsPicture* picture, HDC dc, const BYTE* bytes, size_t length);
// Deletes and frees the picture's metafile records.
void osFreeMetafilePictures(OsPicture* picture);
