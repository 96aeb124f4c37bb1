/*
 * Writes a worksheet as a run of small binary records, each built as a byte string and handed to
 * the base class to write. begin writes the head, addField registers a column and may write its
 * header label, writeValue writes one cell, and end writes the closing record. The calls must come
 * in that order, because a cell record takes its row and column from the position kept in the
 * RFSaveAsFile, which moves on as cells are passed.
 */
#include "export/lotus_writer.h"

#include <cstring>
#include <string>

#include "export/ansi_text.h"
#include "export/delimited_text.h"
#include "export/little_endian_bytes.h"
#include "export/save_as_file.h"
#include "runtime/values/decimal.h"

namespace {

constexpr uint16_t kBof = 0;
constexpr uint16_t kEof = 1;
constexpr uint16_t kRange = 6;
constexpr uint16_t kNumber = 14;
constexpr uint16_t kLabel = 15;
constexpr uint16_t kVersion = 0x0406;
// The two body lengths must match what begin appends: one 16-bit value here and four for the
// range.
constexpr uint32_t kBofBody = 2;
constexpr uint32_t kRangeBody = 8;
constexpr uint8_t kFormat = 0x71;
constexpr char kLeftAligned = '\'';
// The longest label text, in bytes, and the widest column.
constexpr size_t kLabelBytes = 239;
constexpr int32_t kWidestColumn = 239;
// The largest count a 16-bit row or column field holds.
constexpr int32_t kLargestCount = 65535;

// The head of a record: opcode and body length.
std::string recordHead(uint16_t opcode, uint32_t length)
{
    std::string out;
    rfAppend16(&out, opcode);
    rfAppend16(&out, length);
    return out;
}

// A cell's record: the format byte, the column and the row after the head.
std::string cellHead(uint16_t opcode, uint32_t length, const RFSaveAsFile* file)
{
    std::string out = recordHead(opcode, length);
    out.push_back(static_cast<char>(kFormat));
    rfAppend16(&out, static_cast<uint32_t>(file->currentColumn));
    rfAppend16(&out, static_cast<uint32_t>(file->currentRow));
    return out;
}

// A LABEL at the current cell: at most 239 bytes of the text in ANSI.
std::string label(const RFSaveAsFile* file, std::u16string_view text)
{
    const std::string bytes = rfAnsiTextCut(text, kLabelBytes);
    const size_t n = bytes.size();
    constexpr uint32_t kLabelFrame = 7;  // format, column, row, prefix, terminator
    // For the text "abc" the body is 3 + 7 = 10 bytes, and the record 14 with its four-byte head.
    // The longest label gives a body of 246.
    std::string out = cellHead(kLabel, static_cast<uint32_t>(n) + kLabelFrame, file);
    out.push_back(kLeftAligned);
    out.append(bytes, 0, n);
    out.push_back('\0');
    return out;
}

std::string number(const RFSaveAsFile* file, double value)
{
    // Five bytes of cell position and format plus the eight of the double.
    constexpr uint32_t kNumberBody = 13;
    std::string out = cellHead(kNumber, kNumberBody, file);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifting out the low byte first makes the file independent of the machine's byte order. The
    // value 1.0 gives six zero bytes, then F0 and 3F.
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return out;
}

// The record of a value that is not null; empty for an unknown kind.
std::string cell(const RFSaveAsFile* file, uint8_t kind, const void* value)
{
    switch (kind) {
    case RF_KIND_STRING:
        return label(file, static_cast<const WCHAR*>(value));
    case RF_KIND_NUMBER:
        return number(file, *static_cast<const double*>(value));
    case RF_KIND_DECIMAL: {
        double converted = 0;
        // Digits beyond the precision of a double are lost here.
        shDecToDouble(&converted, static_cast<const ShDecimal*>(value));
        return number(file, converted);
    }
    // Dates and times are stored as text labels, so a worksheet does not see them as numbers.
    case RF_KIND_DATETIME:
    case RF_KIND_DATE:
    case RF_KIND_TIME: {
        std::u16string text;
        rfAppendValueText(&text, file, kind, value, RFQuoting::None, file->timeFraction);
        return label(file, text);
    }
    default:
        return {};
    }
}

}  // namespace

RFSaveAsFile* RFLotusWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t)
{
    // The header takes one of the 65535 rows, so with it at most 65534 data rows fit. The check
    // precedes createFile, so a refused save creates no file.
    const int32_t headerRows = (options & RF_SAVE_HEADER) ? 1 : 0;
    if (rowCount < 0 || rowCount > kLargestCount - headerRows || columnCount > kLargestCount)
        return nullptr;
    RFSaveAsFile* file = createFile(context, owner, path, rowCount, columnCount, options);
    if (!file)
        return nullptr;
    std::string head = recordHead(kBof, kBofBody);
    rfAppend16(&head, kVersion);
    head += recordHead(kRange, kRangeBody);
    rfAppend16(&head, 0);
    rfAppend16(&head, 0);
    rfAppend16(&head, static_cast<uint32_t>(columnCount));
    rfAppend16(&head, static_cast<uint32_t>(rowCount));
    return put(file, head) ? file : abandon(file);
}

int32_t RFLotusWriter::addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    // A string column of width 0 gets the widest width, while other kinds keep their 0.
    if (width >= kWidestColumn || (kind == RF_KIND_STRING && width == 0))
        width = kWidestColumn;
    const bool header = file->options & RF_SAVE_HEADER;
    // The label is written before the column is added, while the position still points at this
    // column's header cell.
    if (header && !put(file, label(file, name ? name : u"")))
        return 0;
    if (!rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind)))
        return 0;
    // A column position of 0 after adding means the header row is complete, so the data starts on
    // row 1.
    if (header && file->currentColumn == 0)
        file->currentRow = 1;
    return 1;
}

int32_t RFLotusWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    // A null value writes no record, but the position still advances, which leaves the cell blank
    // and keeps later values in their columns.
    if (value && !put(file, cell(file, file->columns[file->currentColumn].kind, value)))
        return 0;
    rfSaveAsNextCell(file);
    return 1;
}

int32_t RFLotusWriter::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    // The closing record is written first, and finish is told whether that worked, so it runs in
    // either case.
    return finish(file, put(file, recordHead(kEof, 0)));
}
