/*
 * Writes a report's columns and rows in one run, as tab-separated text or as a BIFF2 worksheet.
 * Both renderers run their body inside guardedRun, which prepares and restores the report and
 * turns save-as exceptions into -1. The body collects the columns, creates output_, declares each
 * column in it and then walks the rows; the cursor kept in output_ tells which column, and so
 * which kind, a value belongs to. A successful body ends with finish, which clears output_; after
 * a failure reset closes and frees what is left.
 */
#include "export/data_renderers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/table_rows.h"
#include "export/ansi_text.h"
#include "export/biff_record_buffer.h"
#include "export/delimited_text.h"
#include "export/save_as_file.h"
#include "export/save_as_request.h"
#include "export/text_writers.h"
#include "runtime/values/decimal.h"

namespace {

// BIFF2 records.
constexpr uint16_t kDimensions = 0;
constexpr uint16_t kNumber = 3;
constexpr uint16_t kLabel = 4;
constexpr uint16_t kBof = 9;
constexpr uint16_t kEof = 10;
constexpr uint16_t kColumnWidth = 36;
constexpr uint16_t kBiffVersion = 2;
constexpr uint16_t kWorksheet = 16;
constexpr uint8_t kHeaderAttribute = 0x7A;
constexpr size_t kMaxLabel = RF_BIFF_LABEL_BYTES;
constexpr int32_t kWidestColumn = 256;
constexpr int32_t kWidthUnit = 256;
// BIFF2 numbers its columns in one byte.
constexpr int32_t kMaxColumns = 256;

// Stores the low 16 bits, low byte first: 300 becomes 2C 01.
void put16(uint8_t* out, int32_t value)
{
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Runs a data renderer's body: the failures become -1, with the report and
// the output put back as they were.
template <typename Body>
int32_t guardedRun(RFSaveAsRequest* request, RFDataRenderer* renderer, Body body)
{
    // When preparing fails the body has not run, so the method returns without reset or
    // restoreReport.
    try {
        request->prepareReport();
    } catch (const RFSaveAsQueryException&) {
        return -1;
    } catch (const RFSaveAsEditException&) {
        return -1;
    }
    int32_t result = -1;
    try {
        result = body();
    } catch (const RFSaveAsContentException&) {
    } catch (const RFSaveAsOpenException&) {
    } catch (const RFSaveAsColumnException&) {
        // This exception can leave a row loop between selectValue and releaseValue, so the value
        // still held is given back here.
        request->releaseValue();
    } catch (const RFSaveAsWriteException&) {
        request->releaseValue();
    }
    renderer->reset();
    request->restoreReport();
    return result;
}

}  // namespace

RFDataRenderer::~RFDataRenderer() { reset(); }

void RFDataRenderer::reset()
{
    // finish leaves output_ null, so calling this after a successful run, and again from the
    // destructor, does nothing.
    if (!output_)
        return;
    // Closes without rfSaveAsFileFinish, the step that moves a finished file over its target. The
    // kind decides the close call, as text files also need the encoding flags.
    if (output_->file.file != INVALID_HANDLE_VALUE) {
        if (output_->kind == RFSaveAsFileKind::Text)
            osTextFileClose(&output_->file, 1, rfSaveAsEncodingFlags(request_->encoding()));
        else
            osBufFileClose(&output_->file, 1);
    }
    rfSaveAsFileFree(output_);
    output_ = nullptr;
}

void RFDataRenderer::writeBytes(const void* data, uint32_t n)
{
    if (osBufFileWrite(&output_->file, data, n) != n)
        throw RFSaveAsWriteException{};
}

void RFDataRenderer::writeText(std::u16string_view text)
{
    // The write counts bytes, not units: 5 units are 10 bytes, and 10 must come back. Empty text
    // is skipped.
    const auto bytes = static_cast<uint32_t>(text.size() * sizeof(char16_t));
    if (bytes &&
        osTextFileWrite(&output_->file, text.data(), bytes,
            rfSaveAsEncodingFlags(request_->encoding())) != bytes)
        throw RFSaveAsWriteException{};
}

void RFDataRenderer::finish()
{
    const bool text = output_->kind == RFSaveAsFileKind::Text;
    const int closed = text
        ? osTextFileClose(&output_->file, 1, rfSaveAsEncodingFlags(request_->encoding()))
        : osBufFileClose(&output_->file, 1);
    // reset tests for this value, so a handle closed here is not closed a second time.
    output_->file.file = INVALID_HANDLE_VALUE;
    if (!closed)
        output_->failed = true;
    const int32_t moved = rfSaveAsFileFinish(output_);
    rfSaveAsFileFree(output_);
    output_ = nullptr;
    // Thrown only once output_ is freed and cleared, so guardedRun merely has to answer -1.
    if (!moved)
        throw RFSaveAsWriteException{};
}

int32_t RFTextDataRenderer::run()
{
    return guardedRun(request_, this, [this] {
        write();
        // Counted inside the body, while the report is still in its prepared state.
        return rfRowCount(request_->report());
    });
}

void RFTextDataRenderer::write()
{
    RFSaveAsRequest& request = *request_;
    const int32_t n = request.collectColumns();
    RFReportRecord* report = request.report();
    output_ = rfSaveAsTextFileCreate(report->context, nullptr, request.path(),
        rfRowCount(request.report()), n, request.options(), request.encoding());
    // A file of the wrong kind is not freed here; output_ keeps it until guardedRun calls reset.
    if (!output_ || output_->kind != RFSaveAsFileKind::Text)
        throw RFSaveAsOpenException{};
    const bool header = request.options() & RF_SAVE_HEADER;
    std::u16string line;
    for (int32_t i = 0; i < n; ++i) {
        request.selectColumn(i);
        if (!rfSaveAsAddColumn(output_, request.currentName(), request.currentWidth(),
                static_cast<uint8_t>(request.currentKind())))
            throw RFSaveAsWriteException{};
        if (header) {
            rfAppendQuoted(&line, request.currentName(), RFQuoting::Tab);
            line.append(i + 1 < n ? u"\t" : u"\r\n");
        }
    }
    // Without a header the line is still empty here, and writeText writes nothing.
    writeText(line);
    const std::u16string fraction = rfDecimalFractionSeparator();
    const int32_t rows = rfRowCount(request.report());
    for (int32_t row = 0; row < rows; ++row) {
        line.clear();
        for (int32_t i = 0; i < n; ++i) {
            request.selectValue(row, i);
            // A null value adds no text but keeps its separator: 1, null, 3 gives "1", two tabs,
            // "3".
            if (const void* value = request.currentValue()) {
                const uint8_t kind = output_->columns[output_->currentColumn].kind;
                if (!rfAppendValueText(&line, output_, kind, value, RFQuoting::Tab, fraction))
                    throw RFSaveAsColumnException{};
            }
            // Moves the cursor on; a true answer marks the end of the row, so it must run once for
            // each cell, null or not.
            line.append(rfSaveAsNextCell(output_) ? u"\r\n" : u"\t");
            request.releaseValue();
        }
        writeText(line);
    }
    finish();
}

int32_t RFExcelDataRenderer::run()
{
    // Counted before the report is prepared. The same number sizes the dimensions record, bounds
    // the row loop and is the result.
    const int32_t rows = rfRowCount(request_->report());
    const int32_t header = (request_->options() & RF_SAVE_HEADER) ? 1 : 0;
    // A worksheet numbers its rows in 16 bits: the header row counts.
    if (rows + header > RF_BIFF2_MAX_ROWS)
        return -1;
    return guardedRun(request_, this, [this, rows] {
        write(rows);
        return rows;
    });
}

void RFExcelDataRenderer::writeRecord(uint16_t number, const void* data, uint16_t length)
{
    // The length counts the body alone, without these 4 bytes.
    uint8_t head[4];
    put16(head, number);
    put16(head + 2, length);
    writeBytes(head, sizeof head);
    if (length)
        writeBytes(data, length);
}

void RFExcelDataRenderer::writeLabel(
    int32_t row, int32_t column, std::u16string_view text, uint8_t attribute)
{
    // Row and column take 4 bytes, the attributes 3 and the text length 1, then come up to 255
    // text bytes: 263 at most.
    uint8_t record[8 + kMaxLabel];
    put16(record, row);
    put16(record + 2, column);
    record[4] = 0;
    record[5] = 0;
    record[6] = attribute;
    // The cut keeps the length within its single byte and the copy within the array: 300 ASCII
    // characters become 255 bytes.
    const std::string ansi = rfAnsiTextCut(text, kMaxLabel);
    record[7] = static_cast<uint8_t>(ansi.size());
    std::memcpy(record + 8, ansi.data(), ansi.size());
    writeRecord(kLabel, record, static_cast<uint16_t>(8 + ansi.size()));
}

void RFExcelDataRenderer::writeNumber(int32_t row, int32_t column, double value)
{
    // 4 bytes of row and column, 3 attribute bytes left at zero, and the 8-byte double from offset
    // 7: 15 in all.
    uint8_t record[15] = {};
    put16(record, row);
    put16(record + 2, column);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        record[7 + i] = static_cast<uint8_t>(bits >> (8 * i));
    writeRecord(kNumber, record, sizeof record);
}

void RFExcelDataRenderer::write(int32_t rows)
{
    RFSaveAsRequest& request = *request_;
    const int32_t n = request.collectColumns();
    if (n > kMaxColumns)
        throw RFSaveAsColumnException{};
    RFReportRecord* report = request.report();
    output_ = rfSaveAsFileCreate(
        report->context, nullptr, request.path(), rows, n, request.options(), request.encoding());
    if (!output_ || output_->kind != RFSaveAsFileKind::Binary)
        throw RFSaveAsOpenException{};
    const bool header = request.options() & RF_SAVE_HEADER;
    uint8_t bof[4];
    put16(bof, kBiffVersion);
    put16(bof + 2, kWorksheet);
    writeRecord(kBof, bof, sizeof bof);
    uint8_t dimensions[8];
    put16(dimensions, 0);
    // The end row and end column are one past the last used: 10 rows and a header fill rows 0 to
    // 10, so 11 is stored.
    put16(dimensions + 2, rows + (header ? 1 : 0));
    put16(dimensions + 4, 0);
    put16(dimensions + 6, n);
    writeRecord(kDimensions, dimensions, sizeof dimensions);
    for (int32_t i = 0; i < n; ++i) {
        request.selectColumn(i);
        const std::u16string_view name = request.currentName();
        int32_t width = request.currentWidth();
        if (header)
            width = std::max(width, static_cast<int32_t>(name.size()));
        // 255 * 256 = 65280 still fits the 16-bit width; 256 * 256 would be stored as 0.
        if (width >= kWidestColumn)
            width = kWidestColumn - 1;
        if (!rfSaveAsAddColumn(
                output_, request.currentName(), width, static_cast<uint8_t>(request.currentKind())))
            throw RFSaveAsWriteException{};
        // The first and last column of the range are the same, so each record sets one column's
        // width.
        uint8_t columnWidth[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
        put16(columnWidth + 2, width * kWidthUnit);
        writeRecord(kColumnWidth, columnWidth, sizeof columnWidth);
        if (header)
            writeLabel(0, i, name, kHeaderAttribute);
    }
    // The header labels went to row 0 without moving the cursor, so the data has to be started at
    // row 1 here.
    output_->currentRow = header ? 1 : 0;
    const std::u16string fraction = rfDecimalFractionSeparator();
    std::u16string text;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t i = 0; i < n; ++i) {
            request.selectValue(row, i);
            // Position and kind are read before rfSaveAsNextCell moves the cursor; read later,
            // they would be those of the next cell. A null value moves it too but writes no
            // record.
            const int32_t cellRow = output_->currentRow;
            const int32_t cellColumn = output_->currentColumn;
            const uint8_t kind = output_->columns[cellColumn].kind;
            rfSaveAsNextCell(output_);
            if (const void* value = request.currentValue()) {
                switch (kind) {
                case RF_KIND_NUMBER:
                    writeNumber(cellRow, cellColumn, *static_cast<const double*>(value));
                    break;
                case RF_KIND_DECIMAL: {
                    double number = 0;
                    shDecToDouble(&number, static_cast<const ShDecimal*>(value));
                    writeNumber(cellRow, cellColumn, number);
                    break;
                }
                case RF_KIND_STRING:
                    writeLabel(cellRow, cellColumn, static_cast<const WCHAR*>(value), 0);
                    break;
                default:
                    text.clear();
                    // Dates and times as the text renderer writes them, unquoted.
                    if (!rfAppendValueText(&text, output_, kind, value, RFQuoting::None, fraction))
                        throw RFSaveAsColumnException{};
                    writeLabel(cellRow, cellColumn, text, 0);
                    break;
                }
            }
            request.releaseValue();
        }
    }
    // The end record has no body and must be the last one written before finish closes the file.
    writeRecord(kEof, nullptr, 0);
    finish();
}
