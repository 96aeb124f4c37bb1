#pragma once
// The output of one save: the file a row writer or a data renderer writes,
// the columns it was told of, and the formats the values are written with.
// The bytes go into a private file beside the target, which replaces the
// target only when the save completes (rfSaveAsFileFinish); a failed save
// leaves the file that was there as it was.

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "runtime/format/compiled_format.h"
#include "runtime/os/files/buf_file.h"

struct MemContext;
struct MemSubPool;

// Save-as options.
inline constexpr int32_t RF_SAVE_HEADER = 0x1;       // a header row of column names
inline constexpr int32_t RF_SAVE_OWN_OUTPUT = 0x4;   // the writer opens its output itself
inline constexpr int32_t RF_SAVE_TEXT_TARGET = 0x8;  // the type is text

// Field kinds of the columns.
enum RFSaveAsKind : uint8_t {
    RF_KIND_STRING = 1,
    RF_KIND_NUMBER = 2,
    RF_KIND_DATETIME = 3,
    RF_KIND_DATE = 4,
    RF_KIND_TIME = 5,
    RF_KIND_DECIMAL = 6,
};

// What the file is.
enum class RFSaveAsFileKind : int32_t { None = 0, Binary = 1, Text = 2 };

inline constexpr int32_t RF_SAVE_BASE_NAME = 259;
// Room of a compiled display format.
inline constexpr int RF_SAVE_FORMAT_ROOM = 39;

struct RFSaveAsColumn {
    WCHAR* name;  // a copy in the file's memory context
    int32_t width;
    int32_t decimals;
    uint8_t kind;
};

struct RFSaveAsFile {
    MemContext* context;
    MemSubPool* owner;
    int32_t rowCount;
    int32_t currentRow;
    int32_t totalWidth;
    int32_t columnCount;
    int32_t currentColumn;  // from 0
    RFSaveAsFileKind kind;
    int32_t options;
    WCHAR baseName[RF_SAVE_BASE_NAME + 1];
    CompiledFormat general[RF_SAVE_FORMAT_ROOM + 1];
    CompiledFormat shortDate[RF_SAVE_FORMAT_ROOM + 1];
    CompiledFormat time[RF_SAVE_FORMAT_ROOM + 1];
    CompiledFormat dateTime[RF_SAVE_FORMAT_ROOM + 1];
    // The separator before a fraction of a second in the worksheet and XML
    // formats: the profile's [intl] "sTime", read once when the file is made.
    std::u16string timeFraction;
    OsBufFile file;         // file.file is INVALID_HANDLE_VALUE when none is open
    bool failed;            // the save went wrong: the target stays as it was
    std::string target;     // where the file goes when the save completes
    std::string temporary;  // where it is written until then
    RFSaveAsColumn* columns;
};

// A file for binary output (or none with RF_SAVE_OWN_OUTPUT or without a
// path); null when it cannot be made.
RFSaveAsFile* rfSaveAsFileCreate(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding);
// The same for text output.
RFSaveAsFile* rfSaveAsTextFileCreate(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding);
// Moves the written file over the target when the save completed and
// nothing failed, else removes it: 1 when the target was written (or there
// was no file), 0 otherwise.  The file must have been closed.
int32_t rfSaveAsFileFinish(RFSaveAsFile* file);
// Frees the column names and the object (an unfinished file is removed).
void rfSaveAsFileFree(RFSaveAsFile* file);

// Stores the next column entry (kind, a copy of the name, width), adds the
// width to the total and advances the current column, back to 0 after the
// last; false when the name cannot be copied.
bool rfSaveAsAddColumn(RFSaveAsFile* file, const WCHAR* name, int32_t width, uint8_t kind);
// Advances the current column after a cell: after the last one the current
// row grows by one.  True when the cell ended its row.
bool rfSaveAsNextCell(RFSaveAsFile* file);
