#pragma once
// The outside programs the export starts (Ghostscript, FOP): found only at
// the absolute path that a WIN.INI [reportflow] key names (a default path
// when it names none), started with an argument vector through the
// platform's process calls (never a shell, never a search of the current
// folder or of PATH), with their output in a file of the export's own, and
// given a bounded time, another [reportflow] key's seconds: a run that does
// not end in time is killed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

class RFTemporaryFile;

struct RFOutsideProgram {
    const char16_t* name;         // as the reasons name it: "Ghostscript"
    const char16_t* programKey;   // the [reportflow] key of its path
    const char16_t* defaultPath;  // when the key names none
    const char16_t* timeoutKey;   // the [reportflow] key of its time in seconds
    uint32_t defaultTimeout;      // seconds, when the key gives none
};

// The program's path: 0, or E_FAIL with the reason in *error when the
// setting is not an absolute path or names no program that can be run.
int32_t rfFindOutsideProgram(
    const RFOutsideProgram& program, std::u16string* path, std::u16string* error);

// Runs `path` on the argument vector (the program's own path first) with
// its output in `messages`: the exit code, or nothing with the reason in
// *error (not started, not ended in time, no exit code).
std::optional<DWORD> rfRunOutsideProgram(const RFOutsideProgram& program,
    const std::u16string& path, const std::vector<std::u16string>& args,
    const RFTemporaryFile& messages, std::u16string* error);

// What the program printed, its lines joined by blanks: the start of the
// file, or with `marks` the first lines that hold one of them (the start
// when none does); at most a few hundred bytes, however much the file
// holds.
std::u16string rfOutsideProgramMessages(
    const RFTemporaryFile& messages, const std::vector<std::string>& marks = {});

// Whether a run that was to write the PDF file `pdf` did: exit code 0 and a
// file that is not empty; else false with the reason in *error (the exit
// code with what the program printed, see rfOutsideProgramMessages, or that
// it wrote nothing).
bool rfOutsideProgramMadePdf(const RFOutsideProgram& program, const std::u16string& path,
    DWORD code, const RFTemporaryFile& messages, const std::u16string& pdf, std::u16string* error,
    const std::vector<std::string>& marks = {});

// A number as text.
std::u16string rfNumberText(unsigned long n);
