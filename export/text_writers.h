#pragma once
// The delimited text file writers: tab-separated text (writer type 2, and
// every type without a writer of its own) and CSV (writer type 3), in the
// save's text encoding.  Names and values are quoted where their separator
// needs it: tab text by the tab rule, CSV by RFC 4180.

#include <string>

#include "export/delimited_text.h"
#include "export/save_as_writer.h"

class RFDelimitedFileWriter : public RFSaveAsWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    int32_t end(RFSaveAsFile* file) override;

protected:
    RFDelimitedFileWriter(char16_t separator, RFQuoting quoting)
        : separator_(separator), quoting_(quoting)
    {
    }
    // The separator before a fraction of a second.
    virtual std::u16string FractionSeparator() const = 0;

private:
    // Writes the cell collected with its separator, or CR LF after the
    // last column: false when the write falls short.
    bool WriteCell(RFSaveAsFile* file, bool last);

    char16_t separator_;
    RFQuoting quoting_;
    uint32_t encoding_ = 0;
    std::u16string cell_;
};

class RFTabTextWriter : public RFDelimitedFileWriter {
public:
    RFTabTextWriter() : RFDelimitedFileWriter(u'\t', RFQuoting::Tab) { }

protected:
    std::u16string FractionSeparator() const override { return rfDecimalFractionSeparator(); }
};

class RFCsvWriter : public RFDelimitedFileWriter {
public:
    RFCsvWriter() : RFDelimitedFileWriter(u',', RFQuoting::Comma) { }

protected:
    std::u16string FractionSeparator() const override { return rfTimeFractionSeparator(); }
};

// The file writers' encoding flags for a save-as encoding code (the
// default, UTF-16 little endian, for a code that names none).
uint32_t rfSaveAsEncodingFlags(int32_t encoding);
