#pragma once
// Report files held in memory: a report (definition and rows, the rows with
// their headers) saved as a byte image of the portable storage format, and a
// report built again from such an image.  The window-less rendering and the
// handle-based functions hand reports over this way; the rows stay in the
// image's storage until the caller loads them (rfLoadDataFromStorage) into
// the report once it is ready.

#include <cstdint>
#include <string>

#include "platform/com/storage.h"

struct RFReportRecord;

// How a report built from an image relates to the report it replaces.
inline constexpr int32_t RF_MEMORY_SAME_LAYOUT = 1;   // the same columns and style
inline constexpr int32_t RF_MEMORY_OTHER_LAYOUT = 2;  // other columns or another style
inline constexpr int32_t RF_MEMORY_NEW = 3;           // no old report, or a composite one

// The definition of a report file's root storage (its coder chosen by
// "FSInfo", else by "object"), compiled for the host: the report, which keeps
// the file's context, or null with the reason.
RFReportRecord* rfLoadFromStorage(
    IStorage* storage, void* host, bool trusted, std::u16string* error);

// Saves the report with its rows into a new memory image: the image's length,
// its bytes in a new block of the report's memory context, and the save's
// result (rows of the primary buffer, or -5, -1, -8) in *saved.  -1 and no
// bytes when the memory storage cannot be made or the image not written.
int32_t rfSaveRfrToMemory(RFReportRecord* report, uint8_t** bytes, int32_t* saved);

// Builds a report from a memory image (the bytes are copied).  The storage
// of the image stays with the new report, which keeps it until it is
// destroyed or replaced through this call, and is handed out in *storage
// (not to be released by the caller) for the rows.  The storage that the old
// report kept is released.  With an old report, the new one takes over its
// run-time state as the result says: RF_MEMORY_SAME_LAYOUT (its flags, window
// size and scroll positions), else only its flags.  -1, and nothing made,
// when the bytes hold no report.
int32_t rfLoadRfrFromMemory(RFReportRecord* old, const uint8_t* bytes, int32_t length, void* host,
    bool trusted, IStorage** storage, RFReportRecord** record);
