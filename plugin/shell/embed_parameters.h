#pragma once
// The EMBED element's parameters as the browser hands them to NPP_New:
// checked whole before the instance acts on any, then read into the record.

#include <cstdint>
#include <string>

#include "platform/npapi/npapi.h"

struct VXNPInstance;

// The longest name or value taken, in bytes.
inline constexpr size_t NP_MAX_PARAMETER_LENGTH = 4096;
// The largest width or height taken, in pixels.
inline constexpr int32_t NP_MAX_EMBED_SIZE = 32767;

// Why a page's parameters are refused: the message number (added to the
// library's first string) and its arguments; none when they are fine.
struct NPEmbedFault {
    unsigned message = 0;  // 0: no fault
    std::string name;
    std::string value;
};

// The first parameter that cannot be taken: a name or value longer than
// NP_MAX_PARAMETER_LENGTH.
NPEmbedFault npCheckEmbedArgs(int16_t argc, char* const argn[], char* const argv[]);

// Whether a content type selects report mode.
bool npIsReportType(const char* type);

// Reads the parameters into a cleared record (copies in browser memory; a
// pair without a name or value is skipped; a "WIDTH" or "HEIGHT" holding
// "%" is ignored, any other is read as a size, 0 without digits; a
// "LIBRARY" parameter asks the browser for its file, and the instance
// awaits it).  The first download the browser refuses is answered in
// `fault`, and the instance does not wait for it.  0: parsing never fails.
int32_t npParseEmbedArgs(VXNPInstance* instance, NPP_t* browserInstance, uint16_t mode,
    int16_t argc, char* const argn[], char* const argv[], NPEmbedFault& fault);

// The messages of refused parameters, counted from the library's first
// string.
inline constexpr unsigned NP_MESSAGE_TOO_LONG = 8;
inline constexpr unsigned NP_MESSAGE_NOT_FETCHED = 11;
