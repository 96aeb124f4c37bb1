#pragma once
// What a report file keeps of a report's nested children: the definitions
// of the children in "rfstg" ("source_N" and "object_N" of child N) with
// their names in "rflookup" (a 32-bit count, then per child its name in
// UTF-16 padded with NULs to 42 characters and its 16-bit number), and the
// rows of each parent row's child as a row-data stream of the buffer's
// nested-data storage ("neststg"), named "datanest_%ld_%d" after the parent
// row (from 1) and the band kind code of the report control, then "_" and
// the control's path and, for a parent that is itself a child, "_" and the
// parent's row path.  The nested-report service above this folder installs
// what walks the children; without it no child is written.

#include <cstdint>
#include <string>
#include <vector>

class RFStorage;
class RFRFRFile;
struct RFReportRecord;

// A child definition to store under its name.
struct RFNestedDefinition {
    std::u16string name;
    RFReportRecord* child;
};

struct RFNestedFileParts {
    // The distinct child definitions of the report, each once.
    std::vector<RFNestedDefinition> (*definitions)(RFReportRecord* report) = nullptr;
    // Writes the child rows of every parent row of the report's primary
    // buffer into `nested`: 0, or -8 when a stream cannot be written.
    int16_t (*writeRows)(RFRFRFile* coder, RFStorage* nested, RFReportRecord* report) = nullptr;
};
RFNestedFileParts& rfrNestedFileParts();

// Writes the definitions ("source_N", "object_N", N from 1) and the name
// records into `children`: false when an element cannot be written.
bool rfrWriteChildDefinitions(RFStorage* children, const std::vector<RFNestedDefinition>& list);

// The stream name of a child instance's rows.
std::u16string rfrNestedStreamName(int32_t rowKey, int16_t bandCode,
    const std::u16string& controlPath, const std::u16string& rowPath);

// The rows of one child instance, read from the nested-data storage that
// the top report kept of the file it came from, into the child's primary
// buffer (appended to what it holds): 0, -8 when the stream is not there or
// does not fit the child, -5 when the top report kept no such storage.
int16_t rfrLoadNestedRows(RFReportRecord* root, RFReportRecord* child, const std::u16string& name);
