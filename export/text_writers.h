#pragma once
// The delimited text writers: tab-separated text (writer type 2, and every
// type without a writer of its own) and CSV (writer type 3) in files in the
// save's text encoding, and the clipboard writer (writer type 15), whose
// tab-separated UTF-16 text goes on the clipboard at the end.  Names and
// values are quoted where their separator needs it: tab text and the
// clipboard by the tab rule, CSV by RFC 4180.

#include <string>

#include "export/delimited_text.h"
#include "export/save_as_file.h"
#include "export/save_as_writer.h"

// What the three share: each cell's text, with its separator or CR LF
// after the last column, handed to Emit.
class RFDelimitedWriter : public RFSaveAsWriter {
public:
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;

protected:
    RFDelimitedWriter(char16_t separator, RFQuoting quoting)
        : separator_(separator), quoting_(quoting)
    {
    }
    // The separator before a fraction of a second.
    virtual std::u16string FractionSeparator(const RFSaveAsFile* file) const = 0;
    // Writes a cell: false when the write falls short.
    virtual bool Emit(RFSaveAsFile* file, const std::u16string& cell) = 0;

private:
    bool EndCell(RFSaveAsFile* file, bool last);

    char16_t separator_;
    RFQuoting quoting_;
    std::u16string cell_;
};

class RFDelimitedFileWriter : public RFDelimitedWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t end(RFSaveAsFile* file) override;

protected:
    using RFDelimitedWriter::RFDelimitedWriter;
    bool Emit(RFSaveAsFile* file, const std::u16string& cell) override;

private:
    uint32_t encoding_ = 0;
};

class RFTabTextWriter : public RFDelimitedFileWriter {
public:
    RFTabTextWriter() : RFDelimitedFileWriter(u'\t', RFQuoting::Tab) { }

protected:
    std::u16string FractionSeparator(const RFSaveAsFile*) const override
    {
        return rfDecimalFractionSeparator();
    }
};

class RFCsvWriter : public RFDelimitedFileWriter {
public:
    RFCsvWriter() : RFDelimitedFileWriter(u',', RFQuoting::Comma) { }

protected:
    std::u16string FractionSeparator(const RFSaveAsFile* file) const override
    {
        return file->timeFraction;
    }
};

class RFClipboardWriter : public RFDelimitedWriter {
public:
    RFClipboardWriter() : RFDelimitedWriter(u'\t', RFQuoting::Tab) { }
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    // 1 when the clipboard took the text (or was emptied for no text), 0
    // when the clipboard or the block could not be had.
    int32_t end(RFSaveAsFile* file) override;

protected:
    std::u16string FractionSeparator(const RFSaveAsFile* file) const override
    {
        return file->timeFraction;
    }
    bool Emit(RFSaveAsFile* file, const std::u16string& cell) override;

private:
    std::u16string text_;
};

// The file writers' encoding flags for a save-as encoding code (the
// default, UTF-16 little endian, for a code that names none).
uint32_t rfSaveAsEncodingFlags(int32_t encoding);
