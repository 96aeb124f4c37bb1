#include "export/dif_writer.h"

#include "export/delimited_text.h"
#include "export/number_text.h"
#include "export/save_as_file.h"
#include "export/text_writers.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

std::u16string number(int64_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A string item's text: between double quotes, and a line break, which
// would end the item, written as a blank.  Its own quotes stay as they
// are: the string runs from the first quote of its line to the last, and
// readers take a doubled quote as two.
std::u16string quoted(std::u16string_view text)
{
    std::u16string out(1, u'"');
    for (const char16_t c : text) {
        out.push_back(c == u'\r' || c == u'\n' ? u' ' : c);
    }
    out.push_back(u'"');
    return out;
}

// The header item: its name, the vector and the value, and the string.
std::u16string headerItem(
    std::u16string_view name, std::u16string_view numbers, std::u16string_view text)
{
    std::u16string out(name);
    out.append(kLineEnd).append(numbers).append(kLineEnd);
    out.append(quoted(text)).append(kLineEnd);
    return out;
}

// The value item of a cell of the kind (null for a null value).
std::u16string valueItem(const RFSaveAsFile* file, uint8_t kind, const void* value)
{
    std::u16string out;
    switch (kind) {
    case RF_KIND_STRING:
        out.append(u"1,0").append(kLineEnd);
        out.append(quoted(value ? static_cast<const WCHAR*>(value) : u"")).append(kLineEnd);
        break;
    case RF_KIND_NUMBER:
    case RF_KIND_DECIMAL: {
        const double zero = 0;
        out.append(u"0,");
        if (value || kind == RF_KIND_NUMBER)
            out.append(rfNumberText(file, kind, value ? value : &zero));
        else
            out.append(u"0.0");
        out.append(kLineEnd).append(u"V").append(kLineEnd);
        break;
    }
    case RF_KIND_DATETIME:
    case RF_KIND_DATE:
    case RF_KIND_TIME: {
        std::u16string text;
        if (value)
            rfAppendValueText(&text, file, kind, value, RFQuoting::None, file->timeFraction);
        out.append(u"1,0").append(kLineEnd).append(quoted(text)).append(kLineEnd);
        break;
    }
    default:
        break;
    }
    return out;
}

}  // namespace

RFSaveAsFile* RFDifWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding)
{
    RFSaveAsFile* file = createFile(context, owner, path, rowCount, columnCount, options, encoding);
    if (!file)
        return nullptr;
    const std::u16string head = headerItem(u"TABLE", u"0,1", path ? path : u"") +
        headerItem(u"VECTORS", u"0," + number(columnCount), u"") +
        headerItem(u"TUPLES", u"0," + number(rowCount), u"");
    return put(file, head) ? file : abandon(file);
}

int32_t RFDifWriter::addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    const int32_t column = file->currentColumn + 1;
    if (!put(file, headerItem(u"LABEL", number(column) + u",1", name ? name : u"")))
        return 0;
    if (!rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind)))
        return 0;
    if (file->currentColumn == 0 && !put(file, headerItem(u"DATA", u"0,0", u"")))
        return 0;
    return 1;
}

int32_t RFDifWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    std::u16string item;
    if (file->currentColumn == 0)
        item.append(u"-1,0").append(kLineEnd).append(u"BOT").append(kLineEnd);
    item.append(valueItem(file, file->columns[file->currentColumn].kind, value));
    if (!put(file, item))
        return 0;
    rfSaveAsNextCell(file);
    return 1;
}

int32_t RFDifWriter::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    const bool written = put(file, u"-1,0\r\nEOD\r\n");
    return finish(file, written);
}
