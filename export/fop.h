#pragma once
// FOP, the outside formatter that turns an XSL-FO document into PDF.  It
// is found only at the absolute path that WIN.INI [reportflow] "Fop" names
// (Debian's /usr/bin/fop when it names none), started with an argument
// vector (never a shell), and given WIN.INI [reportflow] "FopTimeout"
// seconds (120 when not set): a run that does not end in time is killed.
// The environment variable VX_FOP_SUPPRESSLOG set to 1 quiets FOP's
// logging; a document that holds characters code page 1252 cannot show is
// formatted with the FOP configuration file that WIN.INI [reportflow]
// "FopConfiguration" names, when it names one.

#include <cstdint>
#include <string>

inline constexpr char16_t RF_FOP_DEFAULT_PROGRAM[] = u"/usr/bin/fop";
inline constexpr uint32_t RF_FOP_DEFAULT_TIMEOUT = 120;  // seconds

// Options of rfRunFop.
inline constexpr int32_t RF_FOP_QUIET = 1;      // FOP's logging quieted
inline constexpr int32_t RF_FOP_WIDE_TEXT = 2;  // the document needs the configuration's fonts

// The program's path: 0, or E_FAIL with the reason in *error.
int32_t rfFindFop(std::u16string* program, std::u16string* error);

// Whether FOP's logging is to be quieted: VX_FOP_SUPPRESSLOG read as a
// number is 1.
bool rfFopLogSuppressed();

// Formats the XSL-FO file `fo` into `pdf` (a file of the caller's own):
// 1 when FOP ended in time with exit code 0 and the PDF is not empty; -1
// with the reason in *error otherwise (nothing is started when no program
// is found).
int32_t rfRunFop(
    const std::u16string& fo, const std::u16string& pdf, int32_t options, std::u16string* error);
