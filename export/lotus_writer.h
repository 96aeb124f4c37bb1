#pragma once
// The Lotus worksheet writer (writer types 5 and 6, the same file for
// both): BOF and RANGE, a LABEL per header name, a LABEL or NUMBER per
// value that is not null, and EOF; records of a 16-bit opcode, a 16-bit
// body length and the body, little endian.  Rows and columns are 16-bit,
// so a save that needs more is refused in `begin`; labels are ANSI bytes,
// at most 239 of them.

#include "export/byte_file_writer.h"

class RFLotusWriter : public RFByteFileWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    int32_t end(RFSaveAsFile* file) override;
};
