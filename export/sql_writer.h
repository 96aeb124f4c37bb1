#pragma once
// The SQL row writer (writer type 10): a script of one CREATE TABLE
// statement named after the file, with a column per report column, and one
// INSERT INTO statement per row, in the save's text encoding.  The table
// and column names are quoted identifiers; numbers, decimals, dates and
// times are written the same in every locale.

#include <cstdint>
#include <string>

#include "export/text_file_writer.h"

class RFSqlWriter : public RFTextFileWriter {
public:
    // Null also when the file's base name cannot be a table name.
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    // 0 also for a column name that cannot be an identifier.
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    int32_t end(RFSaveAsFile* file) override;

private:
    // Writes the text gathered and empties it.
    bool emit(RFSaveAsFile* file);

    std::u16string table_;  // the quoted table name
    std::u16string text_;
};

// The name as a quoted SQL identifier (between double quotes, each double
// quote doubled); false for an empty name or one holding a control
// character or a lone surrogate.
bool rfSqlIdentifier(std::u16string_view name, std::u16string* out);
