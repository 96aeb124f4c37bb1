#pragma once
// Ghostscript, the outside program that distills PostScript into PDF.  It
// is found only at the absolute path that WIN.INI [reportflow]
// "Ghostscript" names (Debian's /usr/bin/gs when it names none), started
// with an argument vector through the platform's process calls (never a
// shell, never a search of the current folder or of PATH), and given a
// bounded time, WIN.INI [reportflow] "GhostscriptTimeout" seconds (120 when
// not set): a run that does not end in time is killed.

#include <cstdint>
#include <string>

inline constexpr char16_t RF_GS_DEFAULT_PROGRAM[] = u"/usr/bin/gs";
inline constexpr int32_t RF_GS_DEFAULT_TIMEOUT = 120;  // seconds

// Flags of rfRunGhostscript.
inline constexpr int32_t RF_GS_WAIT_CURSOR = 1;   // the wait cursor while it runs
inline constexpr int32_t RF_GS_DELETE_INPUT = 2;  // the PostScript file deleted afterwards

// The program's path: 0, or E_FAIL with the reason in *error when the
// setting is not an absolute path or names no program that can be run.
int32_t rfFindGhostscript(std::u16string* program, std::u16string* error);

// Distills `postScript` into `pdf` (the file is written by Ghostscript and
// should be one of the caller's own): 1 when Ghostscript ended in time
// with exit code 0 and the PDF is not empty; -1 with the reason in *error
// otherwise (also when no program is found: nothing is started then).
int32_t rfRunGhostscript(const std::u16string& postScript, const std::u16string& pdf, int32_t flags,
    std::u16string* error);
