#pragma once
// The Excel8 row writer (writer type 13): a BIFF8 workbook with one
// worksheet in the stream "Workbook" of a new compound file.  Strings go
// into the shared string table as UTF-16 text (at most 32767 characters)
// and their cells refer to it; numbers and decimals are numbers; dates,
// times and date-times are serial numbers in a date format.  Null values
// and empty strings leave their cell out.  The cells are gathered while the
// rows come and the workbook is put together at `end`, where the string
// table goes into the workbook's globals ahead of the worksheet.

#include <cstdint>
#include <string_view>

#include "export/biff_record_buffer.h"
#include "export/save_as_writer.h"
#include "export/shared_string_table.h"
#include "export/workbook_storage.h"

// The longest text of a cell.
inline constexpr size_t RF_BIFF8_CELL_TEXT = 32767;

class RFExcel8Writer : public RFSaveAsWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    // Puts the workbook together and writes the file; 0 when the save
    // failed.
    int32_t end(RFSaveAsFile* file) override;

private:
    void writeRow();
    void writeString(int32_t row, int32_t column, std::u16string_view text);
    bool assemble(const RFSaveAsFile* file);

    RFWorkbookStorage storage_;
    RFBiffRecordBuffer globals_;
    RFBiffRecordBuffer cells_;
    RFSharedStringTable strings_;
    int32_t rows_ = 0;  // in DIMENSIONS: the header row counts
    int32_t columns_ = 0;
    bool rowWritten_ = false;
};
