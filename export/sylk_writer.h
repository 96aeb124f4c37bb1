#pragma once
// The SYLK writer (writer type 4): one record per line in the ANSI code
// page, an identification and a bounds record, then a cell record per
// header name and per value (row and column from 1, the row only where a
// row begins), and the end record.  Texts are quoted, their semicolons
// doubled and line breaks written as blanks, so that no value can end its
// record early.

#include "export/byte_file_writer.h"

class RFSylkWriter : public RFByteFileWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    int32_t end(RFSaveAsFile* file) override;
};
