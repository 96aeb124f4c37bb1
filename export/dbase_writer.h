#pragma once
// The dBASE writers: dBASE II (writer type 8) and dBASE III (writer type
// 9) table files.  `begin` writes the header's leading part, the last
// `addField` the field descriptors, and every row is one fixed-length
// record in the ANSI code page.  Numbers carry "." as decimal point
// whatever the locale; a number too wide for its field is written as a
// field of "*", the format's mark of an overflow, never cut.

#include <cstdint>
#include <string>

#include "export/byte_file_writer.h"

class RFDBaseWriter : public RFByteFileWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    // 0 also for a date whose year has no four-digit form.
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    int32_t end(RFSaveAsFile* file) override;

    // The file's version: 2 or 3.
    enum class Version { II = 2, III = 3 };

protected:
    explicit RFDBaseWriter(Version version) : version_(version) { }

private:
    // The descriptors and the rest of the header, after the last field.
    bool writeDescriptors(RFSaveAsFile* file);
    // Appends the field's text, exactly its width in bytes; false when the
    // value has no form in the field.
    bool appendField(const RFSaveAsFile* file, const void* value);

    Version version_;
    std::string record_;
};

class RFDBase2Writer : public RFDBaseWriter {
public:
    RFDBase2Writer() : RFDBaseWriter(Version::II) { }
};

class RFDBase3Writer : public RFDBaseWriter {
public:
    RFDBase3Writer() : RFDBaseWriter(Version::III) { }
};
