#pragma once
// The data renderers of the save-as dispatcher: tab-separated text (type
// 2, and every type handled as 2) and the Excel BIFF2 worksheet (type 1),
// written straight from the saved columns of the request.  Every failure
// inside a run becomes -1; the report leaves query mode only for the save.

#include <cstdint>
#include <string_view>

struct RFSaveAsFile;
class RFSaveAsRequest;

class RFDataRenderer {
public:
    explicit RFDataRenderer(RFSaveAsRequest* request) : request_(request) { }
    RFDataRenderer(const RFDataRenderer&) = delete;
    RFDataRenderer& operator=(const RFDataRenderer&) = delete;
    virtual ~RFDataRenderer();

    // The rows saved, or -1.
    virtual int32_t run() = 0;
    // Closes and frees an output file still open (the target stays as it
    // was).
    void reset();

protected:
    // Writes n bytes through the binary file, the text through the text
    // file in the request's encoding; a short write throws
    // RFSaveAsWriteException.
    void writeBytes(const void* data, uint32_t n);
    void writeText(std::u16string_view text);
    // Closes the file and lets it replace the target: a failure throws
    // RFSaveAsWriteException.
    void finish();

    RFSaveAsRequest* request_;
    RFSaveAsFile* output_ = nullptr;
};

class RFTextDataRenderer : public RFDataRenderer {
public:
    using RFDataRenderer::RFDataRenderer;
    int32_t run() override;

private:
    void write();
};

// The most rows a BIFF2 worksheet holds, header row included.
inline constexpr int32_t RF_BIFF2_MAX_ROWS = 65535;

class RFExcelDataRenderer : public RFDataRenderer {
public:
    using RFDataRenderer::RFDataRenderer;
    int32_t run() override;

private:
    void write(int32_t rows);
    void writeRecord(uint16_t number, const void* data, uint16_t length);
    void writeLabel(int32_t row, int32_t column, std::u16string_view text, uint8_t attribute);
    void writeNumber(int32_t row, int32_t column, double value);
};
