#pragma once
// A request to save a report's rows (or the whole report) in one of the
// save-as types, as the report window's save-as message and the report
// object's SaveAs take it; the save-as layer above the engine carries it
// out.

#include <cstdint>

#include "platform/base/types.h"

// The request's path holds at most this many characters, the terminator
// included.
inline constexpr int32_t RF_SAVE_AS_PATH = 256;

// Save-as type codes; a negative code asks for a header row of column names.
enum RFSaveAsType : int32_t {
    RF_SAVE_AS_ASK = 0,  // the user is asked, with every type offered
    RF_SAVE_AS_EXCEL = 1,
    RF_SAVE_AS_TEXT = 2,
    RF_SAVE_AS_CSV = 3,
    RF_SAVE_AS_SYLK = 4,
    RF_SAVE_AS_WKS = 5,
    RF_SAVE_AS_WK1 = 6,
    RF_SAVE_AS_DIF = 7,
    RF_SAVE_AS_DBASE2 = 8,
    RF_SAVE_AS_DBASE3 = 9,
    RF_SAVE_AS_SQL = 10,
    RF_SAVE_AS_CLIPBOARD = 11,
    RF_SAVE_AS_REPORT_FILE = 12,
    RF_SAVE_AS_WMF = 13,
    RF_SAVE_AS_HTML_TABLE = 14,
    RF_SAVE_AS_EXCEL5 = 15,
    RF_SAVE_AS_HTML_PAGE = 16,
    RF_SAVE_AS_XML = 17,
    RF_SAVE_AS_XSLFO = 18,
    RF_SAVE_AS_PDF = 19,
    RF_SAVE_AS_EXCEL8 = 20,
    RF_SAVE_AS_EMF = 21,
    RF_SAVE_AS_ASK_SHORT = 999,  // the user is asked, with the short list
};

// Text encodings of the text-based types.
enum RFSaveAsEncoding : int32_t {
    RF_ENCODING_NONE = -1,  // the dialog left the choice empty
    RF_ENCODING_ANSI = 2,
    RF_ENCODING_UTF8 = 4,
    RF_ENCODING_UTF16LE = 8,  // the default
    RF_ENCODING_UTF16BE = 9,
};

// Results besides the number of rows saved.
inline constexpr int32_t RF_SAVE_AS_FAILED = -1;
inline constexpr int32_t RF_SAVE_AS_CANCELLED = -2;  // the dialog was cancelled or refused

struct RFSaveAsArgs {
    WCHAR path[RF_SAVE_AS_PATH];  // empty: none
    int32_t type;
    int32_t encoding;
};
