/*
 * Describes the records of an object library to the generic stored-layout code, and builds the
 * header of a new library. Each field table pairs struct members with their byte offsets in the
 * file, and layout() joins a table to the record's stored and in-memory sizes. readRecord and
 * writeRecord then take the resulting layouts to convert between file bytes and structs. The
 * version digits of a header choose the sizes of nodes and of the header area.
 */
#include "engine/library/library_format.h"

#include <ctime>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace vx::library {

namespace {

using K = StoredKind;

// The offsets are the file's, not the struct's: product ends at byte 30 but version starts at 32,
// and comment ends at 46 + 512 = 558 but value starts at 562.
const StoredField kHeaderFields[] = {
    VX_STORED_FIELD(LibHeaderRecord, tag, 0, K::Int),
    VX_STORED_ARRAY(LibHeaderRecord, product, 4, K::Int),
    VX_STORED_ARRAY(LibHeaderRecord, version, 32, K::Int),
    VX_STORED_FIELD(LibHeaderRecord, created, 40, K::Int),
    VX_STORED_ARRAY(LibHeaderRecord, comment, 46, K::Int),
    VX_STORED_FIELD(LibHeaderRecord, value, 562, K::Int),
};

const StoredField kBitmapHeadFields[] = {
    VX_STORED_FIELD(LibBitmapHead, tag, 0, K::Int),
    VX_STORED_FIELD(LibBitmapHead, next, 4, K::Int),
};

// The fields end at byte 24, yet the entry records start at kNodeHeadSize, 32.
const StoredField kNodeHeadFields[] = {
    VX_STORED_FIELD(LibNodeHead, tag, 0, K::Int),
    VX_STORED_FIELD(LibNodeHead, left, 4, K::Int),
    VX_STORED_FIELD(LibNodeHead, parent, 8, K::Int),
    VX_STORED_FIELD(LibNodeHead, right, 12, K::Int),
    VX_STORED_FIELD(LibNodeHead, freeBytes, 16, K::Int),
    VX_STORED_FIELD(LibNodeHead, greatest, 18, K::Int),
    VX_STORED_FIELD(LibNodeHead, count, 20, K::Int),
    VX_STORED_FIELD(LibNodeHead, smallest, 22, K::Int),
};

const StoredField kEntryHeadFields[] = {
    VX_STORED_FIELD(LibEntryHead, tag, 0, K::Int),
    VX_STORED_ARRAY(LibEntryHead, version, 4, K::Int),
    VX_STORED_FIELD(LibEntryHead, firstBlock, 12, K::Int),
    VX_STORED_FIELD(LibEntryHead, length, 16, K::Int),
    VX_STORED_FIELD(LibEntryHead, timeStamp, 20, K::Int),
    VX_STORED_FIELD(LibEntryHead, commentLength, 24, K::Int),
    VX_STORED_FIELD(LibEntryHead, nameLength, 26, K::Int),
};

// The stored head ends at byte 10, where the data begin, while alignment pads the struct to 12; so
// the two sizes are passed separately.
const StoredField kDataHeadFields[] = {
    VX_STORED_FIELD(LibDataHead, tag, 0, K::Int),
    VX_STORED_FIELD(LibDataHead, next, 4, K::Int),
    VX_STORED_FIELD(LibDataHead, count, 8, K::Int),
};

const StoredField kTrailerFields[] = {
    VX_STORED_FIELD(LibTrailer, tag, 0, K::Int),
    VX_STORED_FIELD(LibTrailer, offset, 4, K::Int),
};

template <size_t N>
constexpr StoredLayout layout(
    const char* name, uint32_t storedSize, uint32_t nativeSize, const StoredField (&fields)[N])
{
    // N is deduced from the array, so the field count follows the table when a field is added.
    return StoredLayout{name, storedSize, nativeSize, fields, static_cast<uint32_t>(N)};
}

}  // namespace

const StoredLayout kLibHeaderLayout =
    layout("library header", kHeaderBlockSize, sizeof(LibHeaderRecord), kHeaderFields);
const StoredLayout kLibBitmapHeadLayout =
    layout("bitmap block", kBitmapHeadSize, sizeof(LibBitmapHead), kBitmapHeadFields);
const StoredLayout kLibNodeHeadLayout =
    layout("node", kNodeHeadSize, sizeof(LibNodeHead), kNodeHeadFields);
const StoredLayout kLibEntryHeadLayout =
    layout("entry record", kEntryHeadSize, sizeof(LibEntryHead), kEntryHeadFields);
const StoredLayout kLibDataHeadLayout =
    layout("data block", kDataHeadSize, sizeof(LibDataHead), kDataHeadFields);
const StoredLayout kLibTrailerLayout = layout("trailer", 8, sizeof(LibTrailer), kTrailerFields);

LibLayout layoutOfVersion(const char16_t version[4])
{
    // Only the first two characters matter: "0600" gives the large layout, "0800" and "1200" the
    // small one.
    const bool large = version[0] == u'0' && version[1] >= u'2' && version[1] <= u'7';
    return large ? kLargeLayout : kSmallLayout;
}

LibHeaderRecord newLibraryHeader(const char16_t* comment, uint32_t now)
{
    LibHeaderRecord header{};
    header.tag = kHeaderTag;
    for (size_t i = 0; i < 13; ++i)
        header.product[i] = kProductName[i];
    for (size_t i = 0; i < 4; ++i)
        header.version[i] = kVersion[i];
    header.created = now;
    // A null comment leaves the field zero. At most 255 of the 256 units are filled, so the zero
    // set by header{} still ends a cut comment.
    for (size_t i = 0; comment && comment[i] && i < kCommentChars; ++i)
        header.comment[i] = comment[i];
    return header;
}

uint32_t libNow() { return static_cast<uint32_t>(std::time(nullptr)); }

}  // namespace vx::library
