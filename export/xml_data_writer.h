#pragma once
// The XML rows writer (writer type 12): a UTF-16 little-endian file with a
// root element named after the file, a row element per row and an element
// per value named after its column.  Element names are made valid XML
// names, every "&", "<", ">" and double quote of a value is escaped, and
// characters that XML cannot hold are left out.

#include <string>

#include "export/byte_file_writer.h"

class RFXmlDataWriter : public RFByteFileWriter {
public:
    RFSaveAsFile* begin(MemContext* context, MemSubPool* owner, const WCHAR* path, int32_t rowCount,
        int32_t columnCount, int32_t options, int32_t encoding) override;
    int32_t addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind) override;
    int32_t writeValue(RFSaveAsFile* file, const void* value) override;
    int32_t end(RFSaveAsFile* file) override;

private:
    std::u16string root_;
    std::u16string row_;
    std::u16string text_;  // of the row being written
};

// The text as a valid XML element name (a character a name cannot hold
// becomes "_", and one goes before a start that cannot begin a name);
// `fallback` for an empty text.
std::u16string rfXmlElementName(std::u16string_view text, std::u16string_view fallback);
// Appends the text as XML character data.
void rfXmlAppendEscaped(std::u16string* out, std::u16string_view text);
