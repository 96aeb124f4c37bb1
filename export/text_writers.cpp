/*
 * Turns column names and values into delimited cells and, for the file writers, sends each
 * finished cell to a text file. addField and writeValue append to the shared cell_ buffer; EndCell
 * adds the separator or line end, hands the buffer to Emit and empties it. The save's current
 * column decides where a line ends. begin must come first, because it sets the encoding that Emit
 * and end use.
 */
#include "export/text_writers.h"

#include "engine/base/save_as_args.h"
#include "export/save_as_file.h"
#include "runtime/os/files/buf_file.h"

uint32_t rfSaveAsEncodingFlags(int32_t encoding)
{
    switch (encoding) {
    case RF_ENCODING_ANSI:
    case RF_ENCODING_UTF8:
    case RF_ENCODING_UTF16LE:
    case RF_ENCODING_UTF16BE:
        return static_cast<uint32_t>(encoding);
    default:
        return static_cast<uint32_t>(RF_ENCODING_UTF16LE);
    }
}

bool RFDelimitedWriter::EndCell(RFSaveAsFile* file, bool last)
{
    if (last)
        cell_.append(u"\r\n");
    else
        cell_.push_back(separator_);
    const bool written = Emit(file, cell_);
    // Emptied after a failed write too, so that this text cannot run into the next cell.
    cell_.clear();
    if (!written)
        file->failed = true;
    return written;
}

int32_t RFDelimitedWriter::addField(
    RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    // With three columns, currentColumn 2 is the last one, since 2 + 1 >= 3, and its cell ends the
    // line.
    const bool last = file->currentColumn + 1 >= file->columnCount;
    if (file->options & RF_SAVE_HEADER) {
        rfAppendQuoted(&cell_, name ? name : u"", quoting_);
        if (!EndCell(file, last))
            return 0;
    }
    // The column is recorded even when no header is asked for, because writeValue looks up its
    // kind.
    return rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind)) ? 1 : 0;
}

int32_t RFDelimitedWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    const bool last = file->currentColumn + 1 >= file->columnCount;
    // A null value adds no text, but its separator or line end is still written, so later values
    // stay in their columns.
    if (value) {
        const uint8_t kind = file->columns[file->currentColumn].kind;
        const bool fraction = kind == RF_KIND_DATETIME || kind == RF_KIND_TIME;
        rfAppendValueText(
            &cell_, file, kind, value, quoting_, fraction ? FractionSeparator(file) : u"");
    }
    if (!EndCell(file, last))
        return 0;
    // The position moves on after a successful write; a failed cell leaves it where it was.
    rfSaveAsNextCell(file);
    return 1;
}

RFSaveAsFile* RFDelimitedFileWriter::begin(MemContext* context, MemSubPool* owner,
    const WCHAR* path, int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding)
{
    encoding_ = rfSaveAsEncodingFlags(encoding);
    RFSaveAsFile* file =
        rfSaveAsTextFileCreate(context, owner, path, rowCount, columnCount, options, encoding);
    if (file && file->kind != RFSaveAsFileKind::Text) {
        rfSaveAsFileFree(file);
        return nullptr;
    }
    return file;
}

bool RFDelimitedFileWriter::Emit(RFSaveAsFile* file, const std::u16string& cell)
{
    const auto bytes = static_cast<uint32_t>(cell.size() * sizeof(char16_t));
    return osTextFileWrite(&file->file, cell.data(), bytes, encoding_) == bytes;
}

int32_t RFDelimitedFileWriter::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    const int closed = osTextFileClose(&file->file, 1, encoding_);
    file->file.file = INVALID_HANDLE_VALUE;
    if (!closed)
        file->failed = true;
    const int32_t result = rfSaveAsFileFinish(file);
    rfSaveAsFileFree(file);
    return result;
}
