#pragma once
// Reports kept in object libraries: an entry named after the report (with
// ".rfo" when the name has no extension) holding the report's compiled
// image ("VRF", the version "1100", the byte-order byte, the block count N
// and N blocks, each a 32-bit length and its bytes), and an optional
// companion entry of the same base name with the extension ".bin".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct MemContext;
struct RFReportRecord;

struct RFLibReportEntry {
    std::vector<uint8_t> image;
    std::vector<uint8_t> companion;  // empty without a companion entry
    uint32_t blockCount = 0;
    bool swapped = false;  // written in the other byte order
};

// Reads the report's entry from the first listed library that holds it.
// With a report record the libraries are opened through its table of open
// libraries, and the list must hold exactly one.  1 when the entry was
// read whole, its header is a "VRF" image of version 1100 or later and its
// N blocks lie inside it; 0 otherwise.  Handles are made in `context`.
int32_t rfLibReadReportEntry(MemContext* context, RFReportRecord* record,
    const WCHAR* const* libraries, int32_t count, const WCHAR* reportName, RFLibReportEntry* entry);

// Writes the image as the entry (its name used as given) into the library,
// replacing the entry's data and keeping its comment.  The low 16 bits are
// 1 when the whole image was written, else 0 (the library keeps what the
// entry held before); the high 16 bits are libClose's result.  0 when the
// library cannot be opened.
int32_t rfLibWriteReportEntry(MemContext* context, const std::vector<uint8_t>& image,
    const WCHAR* library, const WCHAR* entryName);

// The entry name of a report: the name, with ".rfo" when it has no ".".
std::u16string rfLibReportEntryName(const WCHAR* reportName);
