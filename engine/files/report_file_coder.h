#pragma once
// The stream coders of a report file: what depends on the file's generation
// (the row-data streams, the name records of child definitions and the
// definition source).  The Unicode coder reads and writes the current form
// (UTF-16 text); the ANSI coder reads the older form, whose text is in the
// ANSI code page, and writes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/row_data_stream.h"

class RFStorage;
class RFStream;
struct RFReportRecord;

// A name record of "rflookup": a child definition's name and number.
struct RFChildName {
    std::u16string name;
    int16_t number;
};

class RFFile {
public:
    virtual ~RFFile() = default;
    // Destroys the coder; 0.
    virtual int32_t Release()
    {
        delete this;
        return 0;
    }
};

// The reading operations are the same for both forms but for the text,
// which each coder names by its form.
class RFRFRFile : public RFFile {
public:
    // Rows of a buffer (0 primary, 1 delete, 2 filter): 0 or -8.
    virtual int16_t ReadRows(
        RFStream* stream, RFReportRecord* report, int32_t buffer, bool rowHeaders);
    virtual int16_t ReadOriginals(RFStream* stream, RFReportRecord* report, int32_t buffer);
    // The name records of "rflookup": 1 when at least one was read, else 0
    // (also for a damaged list, which gives no names).
    virtual int32_t ReadNameRecords(RFStream* stream, std::vector<RFChildName>& names);
    // The definition source ("source", or "source_N" for child N other than
    // -1) compiled for the host: the report, or null with the reason.
    virtual RFReportRecord* ReadSource(
        RFStorage* storage, void* host, bool trusted, int32_t child, std::u16string* error);
    // 0, or -8 on a failed write; the ANSI coder writes nothing and answers 1.
    virtual int16_t WriteRows(
        RFStream* stream, RFReportRecord* report, int32_t buffer, bool rowHeaders) = 0;
    virtual int16_t WriteOriginals(RFStream* stream, RFReportRecord* report, int32_t buffer) = 0;
    virtual RFTextForm Form() const = 0;
};

class RFUnicodeRFRFile final : public RFRFRFile {
public:
    int16_t WriteRows(
        RFStream* stream, RFReportRecord* report, int32_t buffer, bool rowHeaders) override;
    int16_t WriteOriginals(RFStream* stream, RFReportRecord* report, int32_t buffer) override;
    RFTextForm Form() const override { return RFTextForm::Unicode; }
};

class RFAnsiRFRFile final : public RFRFRFile {
public:
    int16_t WriteRows(RFStream*, RFReportRecord*, int32_t, bool) override { return 1; }
    int16_t WriteOriginals(RFStream*, RFReportRecord*, int32_t) override { return 1; }
    RFTextForm Form() const override { return RFTextForm::Ansi; }
};

// A new Unicode coder (null when memory runs out).
RFRFRFile* rfrNewUnicodeFile();
