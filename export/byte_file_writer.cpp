/*
 * Creates, fills and closes the binary file of a save. createFile comes first, put follows for
 * each piece, and either finish or abandon ends it; both free the file, so its pointer is dead
 * afterwards.
 */
#include "export/byte_file_writer.h"

#include "export/save_as_file.h"
#include "runtime/os/files/buf_file.h"

RFSaveAsFile* RFByteFileWriter::createFile(MemContext* context, MemSubPool* owner,
    const WCHAR* path, int32_t rowCount, int32_t columnCount, int32_t options)
{
    RFSaveAsFile* file =
        rfSaveAsFileCreate(context, owner, path, rowCount, columnCount, options, 0);
    if (file && file->kind != RFSaveAsFileKind::Binary) {
        rfSaveAsFileFree(file);
        return nullptr;
    }
    return file;
}

bool RFByteFileWriter::put(RFSaveAsFile* file, const void* data, size_t size)
{
    if (size == 0)
        return true;
    // The cast cuts a size above UINT32_MAX, but the test below refuses that size before anything
    // is written.
    const auto n = static_cast<uint32_t>(size);
    if (size > UINT32_MAX || osBufFileWrite(&file->file, data, n) != n) {
        file->failed = true;
        return false;
    }
    return true;
}

RFSaveAsFile* RFByteFileWriter::abandon(RFSaveAsFile* file)
{
    osBufFileClose(&file->file, 0);
    file->file.file = INVALID_HANDLE_VALUE;
    file->failed = true;
    rfSaveAsFileFinish(file);
    rfSaveAsFileFree(file);
    return nullptr;
}

int32_t RFByteFileWriter::finish(RFSaveAsFile* file, bool lastWritten)
{
    if (!file)
        return 0;
    const int closed = osBufFileClose(&file->file, lastWritten ? 1 : 0);
    file->file.file = INVALID_HANDLE_VALUE;
    // Must be set before rfSaveAsFileFinish, which is to leave the target alone after a failure.
    if (!closed || !lastWritten)
        file->failed = true;
    const int32_t result = rfSaveAsFileFinish(file);
    rfSaveAsFileFree(file);
    return result;
}
