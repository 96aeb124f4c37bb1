#pragma once
// What the row writers of byte files share (SYLK, the Lotus worksheet, the
// dBASE tables, the XML rows): the binary save-as file `begin` makes, the
// bytes written with a check that none falls short, and the close that
// moves the file over the target only when every write went through.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/save_as_writer.h"

class RFByteFileWriter : public RFSaveAsWriter {
protected:
    // A binary file on the path (none is made without a path); null when it
    // cannot be created.
    static RFSaveAsFile* createFile(MemContext* context, MemSubPool* owner, const WCHAR* path,
        int32_t rowCount, int32_t columnCount, int32_t options);
    // Writes the bytes; false (and the save marked as failed) when the
    // write falls short.
    static bool put(RFSaveAsFile* file, const void* data, size_t size);
    static bool put(RFSaveAsFile* file, std::string_view bytes)
    {
        return put(file, bytes.data(), bytes.size());
    }
    // Closes the file without flushing and frees it: what `begin` answers
    // after a failed write (null).
    static RFSaveAsFile* abandon(RFSaveAsFile* file);
    // Closes the file, flushed when the last write went through, moves it
    // over the target when nothing failed, and frees it: 1, or 0.
    static int32_t finish(RFSaveAsFile* file, bool lastWritten);
};
