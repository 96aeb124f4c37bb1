/*
 * Builds a BIFF8 workbook in memory from three pieces that grow separately: globals_, cells_ and
 * strings_. `begin` fills globals_ with the fixed records up to the styles, `addField` and
 * `writeValue` append cells and table entries, and `end` lets `assemble` write the pieces in
 * stream order. Until then a failure costs nothing but the buffers, as no record has reached the
 * stream. The position of each cell comes from the RFSaveAsFile, whose current row and column move
 * on with every field and value.
 */
#include "export/excel8_writer.h"

#include <string>

#include "export/ansi_text.h"
#include "export/biff_cell_records.h"
#include "export/excel5_writer.h"
#include "export/save_as_file.h"
#include "platform/base/utf.h"

namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kWindow2 = 0x023E;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kCountry = 0x008C;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kRow = 0x0208;
constexpr uint16_t kLabelSst = 0x00FD;

constexpr uint16_t kVersion = 0x0600;
constexpr uint16_t kGlobals = 0x0005;
constexpr uint16_t kWorksheet = 0x0010;
constexpr uint16_t kBuild = 0x0C92;
constexpr uint16_t kYear = 0x07CA;
constexpr uint32_t kFileHistory = 0xC1;
constexpr uint32_t kLowestVersion = 6;
constexpr int kFontCount = 4;
constexpr uint16_t kWindow2Options = 0x06B6;
constexpr uint32_t kHeaderColour = 64;
constexpr uint16_t kCountryCode = 1;

// These numbers are positions in kXfs below, counted from 0: kXfCell is entry 15 and kXfDate,
// kXfDateTime and kXfTime are entries 21 to 23. Inserting or moving an entry there shifts the
// format of the cells unless these constants, and the indexes in kStyles, move with it.
constexpr uint16_t kNumberXf = 0;
constexpr uint16_t kStringXf = 15;
constexpr uint16_t kDateXf = 21;
constexpr uint16_t kDateTimeXf = 22;
constexpr uint16_t kTimeXf = 23;
constexpr RFBiffNumberFormats kFormats = {kNumberXf, kDateXf, kDateTimeXf, kTimeXf};

// The ROW record written once before the first cell.
constexpr uint16_t kRowHeight = 0x00FF;
constexpr uint16_t kRowReserved = 0x3054;
constexpr uint16_t kRowOptions = 0x0100;
constexpr uint16_t kRowXf = 18;

constexpr uint8_t kWindow1Body[] = {0x00, 0x00, 0x69, 0x00, 0x9F, 0x33, 0x5D, 0x1B, 0x38, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02};
// Height 200 twips, colour 0x7FFF, weight 400, "Arial" in UTF-16.
constexpr uint8_t kFontBody[] = {0xC8, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x90, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x05, 0x01, 'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0};

// An XF record: its first ten bytes, then eight zero bytes and C0 20.
constexpr size_t kXfHead = 10;
constexpr size_t kXfZeros = 8;
using XfHead = uint8_t[kXfHead];
constexpr XfHead kXf0 = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0x00};
constexpr XfHead kXfFont1 = {0x01, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF4};
constexpr XfHead kXfFont2 = {0x02, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF4};
constexpr XfHead kXfStyle = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF4};
constexpr XfHead kXfCell = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00};
// The styles' formats 43, 41, 44, 42 and 9.
constexpr XfHead kXfComma = {0x01, 0x00, 0x2B, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF8};
constexpr XfHead kXfComma0 = {0x01, 0x00, 0x29, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF8};
constexpr XfHead kXfCurrency = {0x01, 0x00, 0x2C, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF8};
constexpr XfHead kXfCurrency0 = {0x01, 0x00, 0x2A, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF8};
constexpr XfHead kXfPercent = {0x01, 0x00, 0x09, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF8};
// Number formats 14 (date), 22 (date-time) and 21 (time).
constexpr XfHead kXfDate = {0x00, 0x00, 0x0E, 0x00, 0x01, 0x00, 0x23, 0x00, 0x00, 0x00};
constexpr XfHead kXfDateTime = {0x00, 0x00, 0x16, 0x00, 0x01, 0x00, 0x23, 0x00, 0x00, 0x00};
constexpr XfHead kXfTime = {0x00, 0x00, 0x15, 0x00, 0x01, 0x00, 0x23, 0x00, 0x00, 0x00};
constexpr const XfHead* kXfs[] = {&kXf0, &kXfFont1, &kXfFont1, &kXfFont2, &kXfFont2, &kXfStyle,
    &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle, &kXfStyle,
    &kXfStyle, &kXfCell, &kXfComma, &kXfComma0, &kXfCurrency, &kXfCurrency0, &kXfPercent, &kXfDate,
    &kXfDateTime, &kXfTime};
constexpr uint8_t kXfTail[] = {0xC0, 0x20};

// The built-in styles: XF index (bit 15 set), style number, level.
struct Style {
    uint16_t xf;
    uint8_t style;
};
// The indexes 16 to 20 are the comma, currency and percent entries of kXfs, and 0 is its first
// entry.
constexpr Style kStyles[] = {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}};
constexpr uint16_t kBuiltInStyle = 0x8000;
constexpr uint8_t kStyleLevel = 0xFF;

// A record's head states the length of its body before the body is put, so each constant must
// equal the bytes that follow. DIMENSIONS, for example, puts 4 + 4 + 2 + 2 + 2 = 14. A wrong
// length would make a reader take body bytes for the next record's head.
constexpr uint16_t kBofLength = 16;
constexpr uint16_t kBoundSheetFixed = 8;
constexpr uint16_t kLabelSstLength = 10;
constexpr uint16_t kDimensionsLength = 14;
constexpr uint16_t kWindow2Length = 18;
constexpr uint16_t kRowLength = 16;
// Whole records, unlike the lengths above: COUNTRY is a 4-byte head and two 16-bit codes, EOF is a
// head alone. Both serve the worksheet's offset in `assemble`.
constexpr size_t kCountryBytes = 8;
constexpr size_t kEofBytes = 4;

// Starts a substream; the workbook has two, the globals and the worksheet, which differ here only
// in `type`.
void putBof(RFBiffRecordBuffer& out, uint16_t type)
{
    out.head(kBof, kBofLength);
    out.put16(kVersion);
    out.put16(type);
    out.put16(kBuild);
    out.put16(kYear);
    out.put32(kFileHistory);
    out.put32(kLowestVersion);
}

}  // namespace

RFSaveAsFile* RFExcel8Writer::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding)
{
    // The header row is not part of rowCount. With it, 65535 rows become 65536, numbered 0 to
    // 65535, which still fits the 16-bit row field of a cell. No rows at all is accepted, no
    // columns is not.
    if (rowCount < 0 || rowCount > RF_WORKBOOK_MAX_ROWS || columnCount <= 0 ||
        columnCount > RF_WORKBOOK_MAX_COLUMNS)
        return nullptr;
    RFSaveAsFile* file = rfSaveAsFileCreate(
        context, owner, path, rowCount, columnCount, options | RF_SAVE_OWN_OUTPUT, encoding);
    if (!file)
        return nullptr;
    if (!storage_.create(path, u"Workbook")) {
        rfSaveAsFileFree(file);
        return nullptr;
    }
    // Ten data rows with a header give 11.
    rows_ = rowCount + ((options & RF_SAVE_HEADER) ? 1 : 0);
    columns_ = columnCount;
    // The writer object may have served an earlier file, so all gathered state starts afresh.
    rowWritten_ = false;
    strings_.clear();
    cells_.clear();
    globals_.clear();
    // The globals stop after the styles for now: the BOUNDSHEET record that follows needs the
    // worksheet's offset, which depends on the final size of the string table.
    putBof(globals_, kGlobals);
    globals_.head(kWindow1, sizeof kWindow1Body);
    globals_.putBytes(kWindow1Body, sizeof kWindow1Body);
    for (int i = 0; i < kFontCount; ++i) {
        globals_.head(kFont, sizeof kFontBody);
        globals_.putBytes(kFontBody, sizeof kFontBody);
    }
    for (const XfHead* xf : kXfs) {
        // 10 + 8 + 2 = 20 bytes for each XF.
        globals_.head(kXf, kXfHead + kXfZeros + sizeof kXfTail);
        globals_.putBytes(*xf, kXfHead);
        for (size_t i = 0; i < kXfZeros; ++i)
            globals_.put8(0);
        globals_.putBytes(kXfTail, sizeof kXfTail);
    }
    for (const Style& style : kStyles) {
        globals_.head(kStyle, 4);
        // XF 16 is stored as 0x8010.
        globals_.put16(kBuiltInStyle | style.xf);
        globals_.put8(style.style);
        globals_.put8(kStyleLevel);
    }
    return file;
}

// Puts the single ROW record, for row 0 and the columns 0 up to columns_, in front of the first
// cell. Each path that adds a cell calls this first; later calls do nothing, and a sheet without
// cells gets no ROW record.
void RFExcel8Writer::writeRow()
{
    if (rowWritten_)
        return;
    rowWritten_ = true;
    cells_.head(kRow, kRowLength);
    cells_.put16(0);
    cells_.put16(0);
    cells_.put16(static_cast<uint32_t>(columns_));
    cells_.put16(kRowHeight);
    cells_.put16(0);
    cells_.put16(kRowReserved);
    cells_.put16(kRowOptions);
    cells_.put16(kRowXf);
}

// Adds a text cell for a header name or a string value. The text itself goes to strings_ and the
// cell keeps only the entry number that `add` returns.
void RFExcel8Writer::writeString(int32_t row, int32_t column, std::u16string_view text)
{
    if (text.empty())
        return;
    if (text.size() > RF_BIFF8_CELL_TEXT) {
        // Cut between characters, never inside a surrogate pair.
        size_t n = RF_BIFF8_CELL_TEXT;
        // When character 32767 is the first half of a pair, the text is cut to 32766 so that the
        // half does not stand alone.
        if (isHighSurrogate(text[n - 1]))
            --n;
        text = text.substr(0, n);
    }
    writeRow();
    const uint32_t entry = strings_.add(text);
    cells_.head(kLabelSst, kLabelSstLength);
    cells_.put16(static_cast<uint32_t>(row));
    cells_.put16(static_cast<uint32_t>(column));
    cells_.put16(kStringXf);
    cells_.put32(entry);
}

// Declares the next column and, with a header, puts its name in row 0. The name is written first
// because rfSaveAsAddColumn moves currentColumn on. A null name is treated as empty and leaves the
// header cell out.
int32_t RFExcel8Writer::addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    if (file->options & RF_SAVE_HEADER)
        writeString(0, file->currentColumn, name ? name : u"");
    if (!rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind))) {
        // The mark outlasts this call: `end` then skips the assembly even if the caller goes on.
        file->failed = true;
        return 0;
    }
    // The column is back at 0 once the last field is added, so the header row is complete and
    // values begin in row 1.
    if (file->currentColumn == 0 && (file->options & RF_SAVE_HEADER))
        ++file->currentRow;
    return 1;
}

// Writes one value at the current position; values are expected row by row in field order, since
// the column alone decides how `value` is read. A string value must be null-terminated UTF-16.
int32_t RFExcel8Writer::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    const int32_t row = file->currentRow;
    const int32_t column = file->currentColumn;
    const uint8_t kind = file->columns[column].kind;
    // Row, column and kind are taken before this step, which moves to the next cell. It comes
    // ahead of the null test so that a null still uses up its place and later values stay in their
    // columns.
    rfSaveAsNextCell(file);
    if (!value)
        return 1;
    if (kind == RF_KIND_STRING) {
        writeString(row, column, static_cast<const WCHAR*>(value));
    } else {
        uint16_t xf = kNumberXf;
        double number = 0;
        // A value that gives no number leaves its cell out and still counts as written.
        if (rfBiffNumberCell(kind, value, kFormats, xf, number)) {
            writeRow();
            rfBiffPutNumber(cells_, row, column, xf, number);
        }
    }
    return 1;
}

// Writes the stream in its final order: globals, string table, EOF, then the worksheet with its
// cells. globals_ is used again as the buffer for the small records between the large blocks.
// False means that a write or the commit failed.
bool RFExcel8Writer::assemble(const RFSaveAsFile* file)
{
    const std::string name = rfAnsiTextCut(file->baseName, RF_WORKBOOK_SHEET_NAME);
    const RFBiffRecordBuffer& strings = strings_.records();
    globals_.head(kBoundSheet, static_cast<uint16_t>(kBoundSheetFixed + name.size()));
    // The worksheet starts after the rest of the globals.
    const size_t boundSheetEnd = globals_.size() + kBoundSheetFixed + name.size();
    // The offset counts from the start of the stream, which works because globals_ has not been
    // flushed yet and holds everything so far. With 1000 bytes including this record's head and a
    // name of 5, the record ends at 1013; COUNTRY adds 8, a 500-byte string table 500 and EOF 4,
    // so the worksheet's BOF is at 1525. A record added to the globals after this one must be
    // added to the sum.
    globals_.put32(
        static_cast<uint32_t>(boundSheetEnd + kCountryBytes + strings.size() + kEofBytes));
    globals_.put16(0);
    globals_.put8(static_cast<uint8_t>(name.size()));
    globals_.put8(0);  // 8-bit characters
    globals_.putBytes(name.data(), name.size());
    globals_.head(kCountry, 4);
    globals_.put16(kCountryCode);
    globals_.put16(kCountryCode);
    // The flush has to come first, as the strings go directly to the stream and would otherwise
    // land ahead of the globals.
    if (!globals_.flushTo(storage_.stream()) ||
        !rfWriteStream(storage_.stream(), strings.data(), strings.size()))
        return false;
    globals_.head(kEof, 0);
    putBof(globals_, kWorksheet);
    globals_.head(kDimensions, kDimensionsLength);
    globals_.put32(0);
    // The bounds are one past the last row and column; counted from 0, that is simply the number
    // of each.
    globals_.put32(static_cast<uint32_t>(rows_));
    globals_.put16(0);
    globals_.put16(static_cast<uint32_t>(columns_));
    globals_.put16(0);
    if (!globals_.flushTo(storage_.stream()) || !cells_.flushTo(storage_.stream()))
        return false;
    globals_.head(kWindow2, kWindow2Length);
    globals_.put16(kWindow2Options);
    globals_.put16(0);
    globals_.put16(0);
    globals_.put32(kHeaderColour);
    globals_.put16(0);
    globals_.put16(0);
    globals_.put32(0);
    globals_.head(kEof, 0);
    // The commit is reached only when the last records were written.
    return globals_.flushTo(storage_.stream()) && storage_.commit();
}

// Ends the save in success and failure alike: the storage is closed, the buffers are emptied and
// `file` is freed, so the caller must not use it again. A failed file is closed without a commit.
int32_t RFExcel8Writer::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    const bool written = !file->failed && assemble(file);
    storage_.close();
    strings_.clear();
    cells_.clear();
    globals_.clear();
    rfSaveAsFileFree(file);
    return written ? 1 : 0;
}
