/*
 * Creates, fills and closes a text save for writers that build their own rows. createFile settles
 * the encoding flags that put, abandon and finish later pass to the text file calls, so it has to
 * run first. Both abandon and finish free the save-as file, which must not be used after either.
 */
#include "export/text_file_writer.h"

#include "export/save_as_file.h"
#include "export/text_writers.h"
#include "runtime/os/files/buf_file.h"

RFSaveAsFile* RFTextFileWriter::createFile(MemContext* context, MemSubPool* owner,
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

bool RFTextFileWriter::put(RFSaveAsFile* file, std::u16string_view text)
{
    if (text.empty())
        return true;
    const size_t size = text.size() * sizeof(char16_t);
    const auto bytes = static_cast<uint32_t>(size);
    // The cast above drops the high bits of a size over 32 bits, so such a text is refused before
    // anything is written.
    if (size > UINT32_MAX || osTextFileWrite(&file->file, text.data(), bytes, encoding_) != bytes) {
        file->failed = true;
        return false;
    }
    return true;
}

RFSaveAsFile* RFTextFileWriter::abandon(RFSaveAsFile* file)
{
    osTextFileClose(&file->file, 0, encoding_);
    // The text file call has just closed the handle; the record gets the invalid value before it
    // is passed on to be freed.
    file->file.file = INVALID_HANDLE_VALUE;
    file->failed = true;
    rfSaveAsFileFree(file);
    return nullptr;
}

int32_t RFTextFileWriter::finish(RFSaveAsFile* file, bool lastWritten)
{
    if (!file)
        return 0;
    const int closed = osTextFileClose(&file->file, lastWritten ? 1 : 0, encoding_);
    file->file.file = INVALID_HANDLE_VALUE;
    if (!closed || !lastWritten)
        file->failed = true;
    const int32_t result = rfSaveAsFileFinish(file);
    rfSaveAsFileFree(file);
    return result;
}
