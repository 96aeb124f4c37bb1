#pragma once
// What the row writers of text files share (DIF, the SQL script): the text
// save-as file `begin` makes in the save's encoding, the text written with
// a check that none falls short, and the close that moves the file over the
// target only when every write went through.

#include <cstdint>
#include <string_view>

#include "export/save_as_writer.h"

class RFTextFileWriter : public RFSaveAsWriter {
protected:
    // A text file on the path in the encoding (none is made without a
    // path); null when it cannot be created.
    RFSaveAsFile* createFile(MemContext* context, MemSubPool* owner, const WCHAR* path,
        int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding);
    // Writes the text; false (and the save marked as failed) when the write
    // falls short.
    bool put(RFSaveAsFile* file, std::u16string_view text);
    // Closes the file without flushing and frees it: what `begin` answers
    // after a failed write (null).
    RFSaveAsFile* abandon(RFSaveAsFile* file);
    // Closes the file, flushed when the last write went through, moves it
    // over the target when nothing failed, and frees it: 1, or 0.
    int32_t finish(RFSaveAsFile* file, bool lastWritten);

private:
    uint32_t encoding_ = 0;
};
