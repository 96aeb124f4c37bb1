#pragma once
// The portable report file ("rfr"): one report whole, its definition (as
// source text and as compiled image) and the rows of its three buffers with
// their original values, in a structured storage (a compound file, or the
// portable storage format).  Elements of the root:
//   "FSInfo"   132 bytes: 16-bit record size 132, 16-bit version (110), zeros
//   "source"   the definition source, UTF-16LE without terminator
//   "object"   the compiled image ("VRF", "1100", byte order, block count,
//              blocks)
//   "RSM"      the row-set lists
//   "data", "data_deleted", "data_filtered", "original_data",
//   "original_data_deleted", "original_data_filtered"   row-data streams
//   "olestg", "neststg", "nestdata_deleted", "nestdata_filtered", "rfstg"
//              OLE objects, nested rows and child definitions, kept and
//              written back as they were read
// The coder (Unicode, or ANSI for the older generation, which is read only)
// is chosen by "FSInfo", else by the header of "object".
//
// Results: 0 success, -5 a missing argument, -8 an element that cannot be
// opened, created, read or written or data that do not fit the definition,
// -1 a definition that cannot be produced.

#include <cstdint>
#include <string>

#include "engine/files/report_file_coder.h"
#include "platform/com/storage.h"

class RFStorage;
struct RFReportRecord;

inline constexpr uint16_t RF_FILE_INFO_SIZE = 132;
inline constexpr uint16_t RF_FILE_VERSION = 110;

// Structured-storage modes of the report file code.
inline constexpr DWORD RF_OPEN_FILE = 0x20;         // read, deny write
inline constexpr DWORD RF_OPEN_ELEMENT = 0x10;      // read, exclusive
inline constexpr DWORD RF_CREATE_ELEMENT = 0x1012;  // create, read-write, exclusive
inline constexpr DWORD RF_OPEN_WRITE = 0x12;        // read-write, exclusive

// The coder of a file: E_FAIL without a path, for a file that cannot be
// opened, or when neither "FSInfo" nor "object" opens.
HRESULT rfrOpenFile(const WCHAR* path, RFRFRFile** coder);
HRESULT rfrChooseCoder(RFStorage* storage, RFRFRFile** coder);
// The name under which a named row stream may have been stored: without
// the "_" separators after its first eight characters.
std::u16string rfrShortStreamName(const WCHAR* name);
// The coder by the header of a named (row-data) stream (found under either
// name).
HRESULT rfrOpenForStream(const WCHAR* path, const WCHAR* stream, RFRFRFile** coder);
HRESULT rfrChooseCoderForStream(RFStorage* storage, const WCHAR* stream, RFRFRFile** coder);

// The definition of a file, compiled for the host (`trusted` as for a
// compile): a valid "object" image, else the compiled "source".  The report
// keeps the file's context (path, coder, child names, the storages kept for
// a save) and takes the coder over; null with the reason on failure (the
// coder stays the caller's then).
RFReportRecord* rfrLoadFile(
    RFRFRFile* coder, const WCHAR* path, void* host, bool trusted, std::u16string* error);
RFReportRecord* rfrLoadFileBlob(
    RFRFRFile* coder, RFStorage* root, void* host, bool trusted, std::u16string* error);

// A child definition (of a nested report or a drop-down column) by its name
// in "rflookup" of the parent's file: the image "object_N" of "rfstg", else
// its compiled "source_N", for the parent's host.  The file is the root the
// parent's context holds, else the memory image the parent was built from,
// else the file opened again by its path.  Null when the parent comes from
// no report file or the file holds no child of that name (names are exact).
RFReportRecord* rfrLoadChildDefinition(RFRFRFile* coder, RFReportRecord* parent, const WCHAR* name);

// Whether a load of rows refreshes the report for them (its aggregates and
// group breaks, and the layout of a report that a window shows), or leaves
// that to the caller, which makes the report ready again once they are in.
enum class RFRowsRefresh { Now, ByCaller };

// The rows of every buffer with their originals, then the refresh.  On any
// failure the report keeps no row.
int16_t rfrLoadRowsFromStorage(RFRFRFile* coder, RFStorage* root, RFReportRecord* report,
    bool rowHeaders, RFRowsRefresh refresh = RFRowsRefresh::Now);
// The rows of one named stream of a file into the primary buffer: -5
// without a path, -8 when the stream is missing.
int16_t rfrReadNamedRows(
    RFRFRFile* coder, RFReportRecord* report, const WCHAR* path, const WCHAR* stream);

// Writes the report (definition and rows) into a root storage: the number
// of rows in the primary buffer, -5 without storage or report, -1 when the
// definition cannot be written, -8 when a row stream cannot be written (an
// ANSI coder writes none).
int32_t rfrSaveToStorage(
    RFRFRFile* coder, RFStorage* root, RFReportRecord* report, bool rowHeaders);
// The primary rows (without row headers) into a new stream of an existing
// file, which is written again: -5 without a path, -8 when the file or the
// stream cannot be opened or made or the file not written, else the
// writer's code (the ANSI coder writes nothing and answers 1).
int16_t rfrWriteNamedRows(
    RFRFRFile* coder, const WCHAR* path, RFReportRecord* report, const WCHAR* stream);
// The row streams of a save.
int16_t rfrWriteDataStreams(
    RFRFRFile* coder, RFStorage* root, RFReportRecord* report, bool rowHeaders);
