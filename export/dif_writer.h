#pragma once
// The DIF writer (writer type 7): the TABLE, VECTORS and TUPLES header
// items, a LABEL item per column, then per row a BOT item and a value item
// per column, and EOD; text in the save's encoding.  Strings are quoted,
// each on one line, and numbers carry "." as decimal point.

#include <string>

#include "export/text_file_writer.h"

class RFDifWriter : public RFTextFileWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    int32_t end(RFSaveAsFile* file) override;
};
