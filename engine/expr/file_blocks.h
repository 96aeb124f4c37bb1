#pragma once
// A whole file as one block in a report's memory: a 32-bit byte length,
// then the bytes.

#include <cstdint>

struct RFReportRecord;

struct RFFileBlock {
    int32_t length;
    uint8_t bytes[1];  // `length` bytes
};

// The file read whole, or null when it cannot be opened, is empty or reads
// short.
RFFileBlock* rfReadFileBlock(RFReportRecord* report, const char16_t* path);
// Creates the file with the bytes; true only when every byte was written.
bool rfWriteFileBlock(
    RFReportRecord* report, const char16_t* path, const void* bytes, int32_t length);
