#pragma once
// An import request: where the rows come from (a file, the clipboard or a
// text the caller gives), in which format, and which rectangle of the input
// (lines and columns, from 1) goes into which report columns; and the
// result codes of an import.

#include <cstdint>

#include "platform/base/types.h"

// Source and format flags.
inline constexpr uint16_t RF_IMPORT_CLIPBOARD = 0x1;
inline constexpr uint16_t RF_IMPORT_TEXT = 0x2;          // `source` is the text itself
inline constexpr uint16_t RF_IMPORT_BY_EXTENSION = 0x4;  // a file whose extension gives the format
inline constexpr uint16_t RF_IMPORT_FILE = 0x8;
inline constexpr uint16_t RF_IMPORT_TAB = 0x100;
inline constexpr uint16_t RF_IMPORT_DBF = 0x200;
inline constexpr uint16_t RF_IMPORT_XML = 0x400;
inline constexpr uint16_t RF_IMPORT_CSV = 0x800;

struct RFImportArgs {
    const WCHAR* source;  // the file name, or the text to import
    uint16_t flags;
    int32_t firstLine;          // from 1
    int32_t lastLine;           // 0 or negative: to the end
    int16_t firstColumn;        // of the input, from 1
    int16_t lastColumn;         // 0 or negative: as many as fit
    int16_t firstReportColumn;  // from 1
};

// Result codes; 0 and above count the input lines processed.
inline constexpr int32_t RF_IMPORT_NOTHING = -1;        // the first line lies beyond the input
inline constexpr int32_t RF_IMPORT_CANNOT_READ = -2;    // no file or no clipboard text
inline constexpr int32_t RF_IMPORT_BAD_ARGUMENTS = -3;  // lines, columns or source kind
inline constexpr int32_t RF_IMPORT_STOPPED = -4;        // stopped after a rejected value
inline constexpr int32_t RF_IMPORT_DBF_CANNOT_OPEN = -5;
inline constexpr int32_t RF_IMPORT_DBF_SHORT = -7;  // shorter than its header or records say
inline constexpr int32_t RF_IMPORT_BAD_EXTENSION = -8;
inline constexpr int32_t RF_IMPORT_DBF_VERSION = -10;  // not dBASE 2, 3 or 131
inline constexpr int32_t RF_IMPORT_XML_SERVICE = -11;  // the XML service or the parse failed
inline constexpr int32_t RF_IMPORT_XML_TEMPLATE = -12;
