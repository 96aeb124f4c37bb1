#pragma once
// The Excel5 row writer (writer type 11): a BIFF5 workbook with one
// worksheet in the stream "Book" of a new compound file.  Strings are ANSI
// labels of at most 255 bytes; numbers and decimals are numbers; dates,
// times and date-times are serial numbers in a date format.  Null values
// leave their cell out.

#include <cstdint>

#include "export/biff_record_buffer.h"
#include "export/save_as_writer.h"
#include "export/workbook_storage.h"

class RFExcel5Writer : public RFSaveAsWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    // Writes the worksheet's end and the file; 0 when the save failed.
    int32_t end(RFSaveAsFile* file) override;

private:
    void writeLabel(int32_t row, int32_t column, const WCHAR* text);
    // 1 once the records gathered went to the stream (or may wait), 0 when
    // the stream refused them.
    int32_t flushed(RFSaveAsFile* file);

    RFWorkbookStorage storage_;
    RFBiffRecordBuffer records_;
};

// The most rows and columns a BIFF5 or BIFF8 worksheet numbers.
inline constexpr int32_t RF_WORKBOOK_MAX_ROWS = 65535;
inline constexpr int32_t RF_WORKBOOK_MAX_COLUMNS = 256;
// The longest sheet name.
inline constexpr size_t RF_WORKBOOK_SHEET_NAME = 31;
