/*
 * Writes an Excel 5 workbook with a single worksheet as a run of BIFF records in the Book stream
 * of a storage file. begin puts out the workbook globals and opens the worksheet, addField adds
 * the optional header row, writeValue adds one cell record per value that has one, and end closes
 * the sheet and commits the storage. All records pass through the buffer records_, which is
 * flushed to the stream as it fills. The row and column cursor in RFSaveAsFile places each cell,
 * so values must arrive row by row after all fields.
 */
#include "export/excel5_writer.h"

#include <string>

#include "export/ansi_text.h"
#include "export/biff_cell_records.h"
#include "export/save_as_file.h"

namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kWindow2 = 0x023E;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kLabel = 0x0204;

constexpr uint16_t kVersion = 0x0500;
constexpr uint16_t kGlobals = 0x0005;
constexpr uint16_t kWorksheet = 0x0010;
constexpr uint16_t kBuild = 0x0C92;
constexpr uint16_t kYear = 0x07CA;
constexpr int kFontCount = 5;
constexpr uint16_t kWindow2Options = 0x06B6;

// The cell formats: numbers in XF 0, dates, date-times and times in the
// three after the fifteen cell formats a workbook starts with.
constexpr uint16_t kNumberXf = 0;
// These numbers are positions in kXfs; inserting or moving an entry there changes the format that
// cells refer to.
constexpr uint16_t kDateXf = 16;
constexpr uint16_t kDateTimeXf = 17;
constexpr uint16_t kTimeXf = 18;
constexpr RFBiffNumberFormats kFormats = {kNumberXf, kDateXf, kDateTimeXf, kTimeXf};

constexpr uint8_t kWindow1Body[] = {0x00, 0x00, 0x69, 0x00, 0x9F, 0x33, 0x5D, 0x1B, 0x38, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02};
// Height 200 twips, colour 0x7FFF, weight 400, "Arial".
constexpr uint8_t kFontBody[] = {0xC8, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x90, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x05, 'A', 'r', 'i', 'a', 'l'};
constexpr size_t kXfBytes = 16;
using XfBody = uint8_t[kXfBytes];
constexpr XfBody kXf0 = {
    0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr XfBody kXfFont1 = {
    0x01, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr XfBody kXfFont2 = {
    0x02, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr XfBody kXfStyle = {
    0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr XfBody kXfCell = {
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Number formats 14 (date), 22 (date-time) and 21 (time).
constexpr XfBody kXfDate = {
    0x00, 0x00, 0x0E, 0x00, 0x01, 0x00, 0x23, 0x00, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr XfBody kXfDateTime = {
    0x00, 0x00, 0x16, 0x00, 0x01, 0x00, 0x23, 0x00, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr XfBody kXfTime = {
    0x00, 0x00, 0x15, 0x00, 0x01, 0x00, 0x23, 0x00, 0xC0, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// The order is part of the file: a cell names its format by index, and the last three entries must
// stay at 16, 17 and 18 to match the constants above.
constexpr const XfBody* kXfs[] = {&kXf0, &kXfFont1, &kXfFont1, &kXfFont2, &kXfFont2, &kXfStyle,
    &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle,
    &kXfStyle, &kXfCell, &kXfDate, &kXfDateTime, &kXfTime};
// Built-in style 0 ("Normal") on XF 0.
constexpr uint8_t kStyleBody[] = {0x00, 0x80, 0x00, 0x00};
// Body sizes without the text that follows: a 4-byte offset, 2 bytes of options and a length byte
// make 7 here, and four 16-bit values make 8 for a label.
constexpr uint16_t kBoundSheetFixed = 7;
constexpr uint16_t kLabelFixed = 8;
constexpr uint16_t kDimensionsLength = 10;
constexpr uint16_t kWindow2Length = 10;

// Takes the record length from the array type, so the length in the head can't disagree with the
// bytes written.
template <size_t N>
void putRecord(RFBiffRecordBuffer& out, uint16_t number, const uint8_t (&body)[N])
{
    out.head(number, static_cast<uint16_t>(N));
    out.putBytes(body, N);
}

// Used twice, once for the globals and once for the worksheet; the four 16-bit values make up the
// 8 bytes given in the head.
void putBof(RFBiffRecordBuffer& out, uint16_t type)
{
    out.head(kBof, 8);
    out.put16(kVersion);
    out.put16(type);
    out.put16(kBuild);
    out.put16(kYear);
}

}  // namespace

RFSaveAsFile* RFExcel5Writer::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding)
{
    // A worksheet numbers its rows in 16 bits: the header row counts.
    const int32_t header = (options & RF_SAVE_HEADER) ? 1 : 0;
    if (rowCount < 0 || rowCount + header > RF_WORKBOOK_MAX_ROWS || columnCount <= 0 ||
        columnCount > RF_WORKBOOK_MAX_COLUMNS)
        return nullptr;
    // The output goes through storage_ rather than through the file object, hence the extra
    // option.
    RFSaveAsFile* file = rfSaveAsFileCreate(
        context, owner, path, rowCount, columnCount, options | RF_SAVE_OWN_OUTPUT, encoding);
    if (!file)
        return nullptr;
    // From here on a failure has to free the file object, since the caller gets only null and
    // can't do it.
    if (!storage_.create(path, u"Book")) {
        rfSaveAsFileFree(file);
        return nullptr;
    }
    // Drops records left from an earlier save; the offset patched below also relies on the buffer
    // starting empty.
    records_.clear();
    putBof(records_, kGlobals);
    putRecord(records_, kWindow1, kWindow1Body);
    for (int i = 0; i < kFontCount; ++i)
        putRecord(records_, kFont, kFontBody);
    for (const XfBody* xf : kXfs)
        putRecord(records_, kXf, *xf);
    putRecord(records_, kStyle, kStyleBody);
    // The sheet is named after the file, cut to the longest name allowed; its length is stored in
    // one byte.
    const std::string name = rfAnsiTextCut(file->baseName, RF_WORKBOOK_SHEET_NAME);
    const size_t boundSheet = records_.size();
    records_.head(kBoundSheet, static_cast<uint16_t>(kBoundSheetFixed + name.size()));
    records_.put32(0);  // the worksheet's offset, known after the EOF
    records_.put16(0);
    records_.put8(static_cast<uint8_t>(name.size()));
    records_.putBytes(name.data(), name.size());
    records_.head(kEof, 0);
    // The 4 skips the record's number and length, two bytes each. The buffer size equals the
    // position in the stream only because nothing has been flushed yet, so no flush may come
    // before this line.
    records_.patch32(boundSheet + 4, static_cast<uint32_t>(records_.size()));
    putBof(records_, kWorksheet);
    // The rows and columns the cells take: one past the last of each.
    records_.head(kDimensions, kDimensionsLength);
    records_.put16(0);
    // With 10 rows and a header this is 11, which is one past the last row index, 10.
    records_.put16(static_cast<uint32_t>(rowCount + header));
    records_.put16(0);
    records_.put16(static_cast<uint32_t>(columnCount));
    records_.put16(0);
    // On failure the storage is closed and the file freed here, as end will not be called for a
    // null file.
    if (!records_.flushTo(storage_.stream())) {
        storage_.close();
        rfSaveAsFileFree(file);
        return nullptr;
    }
    return file;
}

// Serves both header names and string cells. The text is cut before the head is written, because
// the head needs the final byte count: abc gives a length of 8 + 3 = 11. A null text becomes an
// empty label.
void RFExcel5Writer::writeLabel(int32_t row, int32_t column, const WCHAR* text)
{
    const std::string bytes = rfAnsiTextCut(text ? text : u"", RF_BIFF_LABEL_BYTES);
    records_.head(kLabel, static_cast<uint16_t>(kLabelFixed + bytes.size()));
    records_.put16(static_cast<uint32_t>(row));
    records_.put16(static_cast<uint32_t>(column));
    records_.put16(kNumberXf);
    records_.put16(static_cast<uint32_t>(bytes.size()));
    records_.putBytes(bytes.data(), bytes.size());
}

// Shared ending of addField and writeValue. A failed write marks the file, which keeps end from
// committing it.
int32_t RFExcel5Writer::flushed(RFSaveAsFile* file)
{
    if (records_.flushWhenFull(storage_.stream()))
        return 1;
    file->failed = true;
    return 0;
}

int32_t RFExcel5Writer::addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    // Taken before the column is added, which moves the cursor on.
    const int32_t column = file->currentColumn;
    if (file->options & RF_SAVE_HEADER)
        writeLabel(0, column, name);
    if (!rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind))) {
        file->failed = true;
        return 0;
    }
    // After the last column the header fills row 0, so the data has to start in row 1; without
    // this step the first data row would land on the header cells.
    if (file->currentColumn == 0 && (file->options & RF_SAVE_HEADER))
        ++file->currentRow;
    return flushed(file);
}

int32_t RFExcel5Writer::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    const int32_t row = file->currentRow;
    const int32_t column = file->currentColumn;
    const uint8_t kind = file->columns[column].kind;
    // The position was read above because this call moves it. It must also run for a null value,
    // or the following cells would shift to the left.
    rfSaveAsNextCell(file);
    // A null gets no record at all, so the cell stays empty instead of showing zero or an empty
    // text.
    if (!value)
        return 1;
    if (kind == RF_KIND_STRING) {
        writeLabel(row, column, static_cast<const WCHAR*>(value));
    } else {
        uint16_t xf = kNumberXf;
        double number = 0;
        // A value with no number form writes no cell, yet the call still succeeds.
        if (rfBiffNumberCell(kind, value, kFormats, xf, number))
            rfBiffPutNumber(records_, row, column, xf, number);
    }
    return flushed(file);
}

int32_t RFExcel5Writer::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    // The window record and the end mark come after all cells; the options and four zero words
    // fill its 10 bytes.
    records_.head(kWindow2, kWindow2Length);
    records_.put16(kWindow2Options);
    for (int i = 0; i < 4; ++i)
        records_.put16(0);
    records_.head(kEof, 0);
    // Evaluated from left to right, so a save that has failed, or whose last flush fails, never
    // reaches the commit.
    const bool written = !file->failed && records_.flushTo(storage_.stream()) && storage_.commit();
    storage_.close();
    records_.clear();
    // The file is freed whether or not the save succeeded, so the caller must not use the pointer
    // afterwards.
    rfSaveAsFileFree(file);
    return written ? 1 : 0;
}
