#pragma once
// RFImportDataDBF: dBASE II (version 2) and dBASE III files (versions 3 and
// 131), read record by record.  Character, logical and numeric fields give
// their text (ANSI code page, trimmed); date fields a date text in the order
// of [intl] "iDate"; other fields an empty text.  Deleted records are
// skipped; the records end with the file or a 0x1A byte.  A header whose
// fields do not fit in its record, or that the file's size contradicts, is
// refused (RF_IMPORT_DBF_SHORT).

#include <array>
#include <vector>

#include "engine/import/import_data.h"
#include "runtime/os/files/buf_file.h"

class RFImportDataDBF : public RFImportData {
public:
    RFImportDataDBF(
        RFReportRecord* report, MemContext* context, MemSubPool* subPool, const RFImportArgs& args);
    ~RFImportDataDBF() override;

    int32_t Open() override;
    void Close() override;
    int32_t NextLine() override;
    int32_t NextField(std::u16string* text) override;
    int32_t SkipToStartLine() override;

    // The most field descriptors a header may hold.
    static constexpr int32_t kMostFields = 255;

protected:
    bool PlainNumbers() const override { return true; }
    // The records the file's size leaves room for.
    int64_t LinesAhead() const override;

private:
    struct Field {
        char type;
        uint8_t length;
        uint32_t offset;  // in the record; the first field at 1, after the deletion mark
        uint8_t decimals;
    };

    bool Read(void* target, uint32_t n);
    int32_t ReadVersion2Header();
    int32_t ReadVersion3Header();
    int32_t CheckFields() const;
    void DateText(const uint8_t* bytes, uint32_t length, std::u16string* text) const;
    // The characters of a field's bytes, trimmed of white space.
    void FieldText(const Field& field, std::u16string* text) const;

    OsBufFile file_{};
    bool open_ = false;
    uint8_t version_ = 0;
    std::vector<Field> fields_;
    size_t current_ = 0;  // the next field of the current record
    std::vector<uint8_t> record_;
    // The ANSI code page has single-byte characters: the character of each
    // byte (a NUL as a blank); else each field is converted by itself.
    bool singleByte_ = false;
    std::array<WCHAR, 256> units_{};
    uint32_t recordLength_ = 0;
    uint64_t fileSize_ = 0;
    uint64_t headerSize_ = 0;
    int32_t dateOrder_;  // [intl] "iDate": 0 month/day/year, 1 day/month/year, 2 year/month/day
};
