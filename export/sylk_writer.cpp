#include "export/sylk_writer.h"

#include <string>

#include "export/ansi_text.h"
#include "export/delimited_text.h"
#include "export/number_text.h"
#include "export/save_as_file.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The cell record's start: the row only at the first column.
std::string cellPrefix(const RFSaveAsFile* file)
{
    const int32_t column = file->currentColumn + 1;
    if (file->currentColumn == 0)
        return "C;Y" + std::to_string(file->currentRow + 1) + ";X" + std::to_string(column) + ";K";
    return "C;X" + std::to_string(column) + ";K";
}

// A text between double quotes: its semicolons doubled (a single ";"
// would start the record's next field), and a line break, which would end
// the record, written as a blank.  Its own quotes stay as they are: the
// text runs from the first quote to the last one of the field, and readers
// take a doubled quote as two.
void appendQuoted(std::string* out, std::u16string_view text)
{
    out->push_back('"');
    for (const char c : rfAnsiText(text)) {
        if (c == ';')
            out->push_back(c);
        out->push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    out->push_back('"');
}

std::string asciiOf(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// What follows the prefix for a value of the kind (null for a null value).
std::string cellValue(const RFSaveAsFile* file, uint8_t kind, const void* value)
{
    std::string out;
    switch (kind) {
    case RF_KIND_STRING:
        appendQuoted(&out, value ? static_cast<const WCHAR*>(value) : u"");
        break;
    case RF_KIND_NUMBER: {
        const double zero = 0;
        out = asciiOf(rfNumberText(file, kind, value ? value : &zero));
        break;
    }
    case RF_KIND_DECIMAL:
        out = value ? asciiOf(rfNumberText(file, kind, value)) : "0.0";
        break;
    case RF_KIND_DATETIME:
    case RF_KIND_DATE:
    case RF_KIND_TIME: {
        std::u16string text;
        if (value)
            rfAppendValueText(&text, file, kind, value, RFQuoting::None, file->timeFraction);
        appendQuoted(&out, text);
        break;
    }
    default:
        break;
    }
    out.append(kLineEnd);
    return out;
}

}  // namespace

RFSaveAsFile* RFSylkWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t)
{
    RFSaveAsFile* file = createFile(context, owner, path, rowCount, columnCount, options);
    if (!file)
        return nullptr;
    const std::string head = "ID;PVX\r\nB;Y" + std::to_string(rowCount) + ";X" +
        std::to_string(columnCount) + std::string(kLineEnd);
    return put(file, head) ? file : abandon(file);
}

int32_t RFSylkWriter::addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    const bool header = file->options & RF_SAVE_HEADER;
    if (header) {
        std::string cell = cellPrefix(file);
        appendQuoted(&cell, name ? name : u"");
        cell.append(kLineEnd);
        if (!put(file, cell))
            return 0;
    }
    if (!rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind)))
        return 0;
    if (header && file->currentColumn == 0)
        ++file->currentRow;
    return 1;
}

int32_t RFSylkWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    const uint8_t kind = file->columns[file->currentColumn].kind;
    if (!put(file, cellPrefix(file) + cellValue(file, kind, value)))
        return 0;
    rfSaveAsNextCell(file);
    return 1;
}

int32_t RFSylkWriter::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    const bool written = put(file, "E\r\n");
    return finish(file, written);
}
