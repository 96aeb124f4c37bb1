#pragma once
// The clipboard writer (writer type 15): the rows as tab-separated UTF-16
// text collected in memory and put on the clipboard at the end.

#include <string>

#include "export/save_as_writer.h"

class RFClipboardWriter : public RFSaveAsWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    // 1 when the clipboard took the text (or it was emptied for no text),
    // 0 when the clipboard or the block could not be had.
    int32_t end(RFSaveAsFile* file) override;

private:
    void EndCell(bool last);

    std::u16string text_;
};
