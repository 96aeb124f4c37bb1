// dBASE II and III files.

#include "engine/import/import_data_dbf.h"

#include <algorithm>
#include <cstring>

#include "platform/nls/code_pages.h"
#include "runtime/locale/intl_settings.h"

namespace {

// Reads dBASE files record by record for the import loop. Open checks the request, reads the
// version byte and turns the header into a list of fields with type, length and offset, then makes
// the first wanted record current. NextLine loads a whole record into record_ and sets current_
// back to its first field, and NextField cuts the fields out of it in order as trimmed text or a
// date. Offsets are checked once in Open, and the later steps rely on that.
constexpr uint8_t kEndOfDescriptors = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
// The first byte of a record is its deletion mark, which is why field offsets start at 1.
constexpr uint8_t kDeleted = '*';

// dBASE II: the version byte, 7 more header bytes, 32 descriptors of 16
// bytes and one more byte.
constexpr uint32_t kVersion2Header = 8;
constexpr uint32_t kVersion2Descriptors = 32;
constexpr uint32_t kVersion2Descriptor = 16;
// dBASE III: a 32-byte header, then descriptors of 32 bytes up to a CR.
constexpr uint32_t kVersion3Header = 32;
constexpr uint32_t kVersion3Descriptor = 32;

// The low byte comes first in the file, whatever the machine's own order: the bytes 0x21 0x01 give
// 0x0121, which is 289.
uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Zero bytes count as blanks too, since fields may be padded with either.
bool blank(const uint8_t* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        if (p[i] != ' ' && p[i] != 0)
            return false;
    }
    return true;
}

}  // namespace

// The date order comes from the user's regional settings: 0 is month first, 1 day first and 2 year
// first. It is read once here, so one import writes its dates in one order.
RFImportDataDBF::RFImportDataDBF(
    RFReportRecord* report, MemContext* context, MemSubPool* subPool, const RFImportArgs& args)
    : RFImportData(report, context, subPool, args), dateOrder_(intlProfileInt(u"iDate", 0))
{
    format_ = RF_IMPORT_FORMAT_DBF;
}

// Close is called here because a base class destructor could no longer reach this override.
RFImportDataDBF::~RFImportDataDBF() { Close(); }

// A partial read counts as failure, so callers need no byte counts.
bool RFImportDataDBF::Read(void* target, uint32_t n)
{
    return osBufFileRead(&file_, target, n) == n;
}

int32_t RFImportDataDBF::Open()
{
    // Only files can be read in this format. A request refused here has opened nothing.
    if (lastColumn_ < firstColumn_ || lastLine_ < firstLine_ ||
        sourceKind_ != RF_IMPORT_SOURCE_FILE || !source_)
        return RF_IMPORT_BAD_ARGUMENTS;
    if (!osBufFileOpenRead(context_, subPool_, &file_, source_, 0))
        return RF_IMPORT_DBF_CANNOT_OPEN;
    // Set at once, so that Close releases the file when one of the header checks below fails.
    open_ = true;
    fileSize_ = osBufFileSize(&file_);
    if (!Read(&version_, 1))
        return RF_IMPORT_DBF_SHORT;
    int32_t result;
    if (version_ == 2)
        result = ReadVersion2Header();
    else if (version_ == 3 || version_ == 131)
        result = ReadVersion3Header();
    else
        return RF_IMPORT_DBF_VERSION;
    // Both header layouts pass this check before a record is read, since the field readers index
    // record_ without testing bounds.
    if (result == 0)
        result = CheckFields();
    if (result != 0)
        return result;
    record_.assign(recordLength_, 0);
    CPINFO info{};
    // The table works only where one byte is one character; with other code pages FieldText
    // converts each field by itself.
    singleByte_ = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    if (singleByte_) {
        // A byte is a character: the characters of the 256 bytes, once.
        char bytes[256];
        for (int b = 0; b < 256; ++b)
            bytes[b] = static_cast<char>(b);
        singleByte_ = MultiByteToWideChar(CP_ACP, 0, bytes, 256, units_.data(), 256) == 256;
        units_[0] = u' ';  // a NUL inside a field is read as a blank
    }
    // Leaves the first wanted record loaded, so fields can be read without calling NextLine first.
    return SkipToStartLine();
}

int64_t RFImportDataDBF::LinesAhead() const
{
    // An upper limit, as deleted records and those before the first line are counted too. A file
    // of 1000 bytes with a 200-byte header and 50-byte records gives 16. The division relies on
    // CheckFields having refused a record length of 0.
    return fileSize_ > headerSize_ ? static_cast<int64_t>((fileSize_ - headerSize_) / recordLength_)
                                   : 0;
}

int32_t RFImportDataDBF::ReadVersion2Header()
{
    uint8_t header[kVersion2Header];
    // The version byte was already read by Open; filling from index 1 keeps the indexes equal to
    // the positions in the file.
    if (!Read(header + 1, kVersion2Header - 1))
        return RF_IMPORT_DBF_SHORT;
    recordLength_ = word(header + 6);
    bool ended = false;
    uint32_t offset = 1;
    for (uint32_t i = 0; i < kVersion2Descriptors; ++i) {
        uint8_t d[kVersion2Descriptor];
        if (!Read(d, kVersion2Descriptor))
            return RF_IMPORT_DBF_SHORT;
        // Once the end mark is seen the remaining descriptors are still read but dropped, because
        // the records start after all 32: at 8 + 32 * 16 + 1 = 521.
        ended = ended || d[0] == kEndOfDescriptors;
        if (ended)
            continue;
        fields_.push_back(Field{static_cast<char>(d[11]), d[12], offset, d[15]});
        // Offsets add up from the lengths: fields of 10 and 5 bytes lie at 1 and 11, and a third
        // would start at 16.
        offset += d[12];
    }
    uint8_t last;
    headerSize_ = kVersion2Header + kVersion2Descriptors * kVersion2Descriptor + 1;
    return Read(&last, 1) ? 0 : RF_IMPORT_DBF_SHORT;
}

int32_t RFImportDataDBF::ReadVersion3Header()
{
    uint8_t header[kVersion3Header];
    if (!Read(header + 1, kVersion3Header - 1))
        return RF_IMPORT_DBF_SHORT;
    const uint32_t headerLength = word(header + 8);
    recordLength_ = word(header + 10);
    headerSize_ = headerLength;
    if (headerLength > fileSize_)
        return RF_IMPORT_DBF_SHORT;
    uint32_t at = kVersion3Header;
    uint32_t offset = 1;
    for (;;) {
        uint8_t d[kVersion3Descriptor];
        // Only one byte is read first, because it may be the end mark instead of the start of a
        // descriptor.
        if (!Read(d, 1))
            return RF_IMPORT_DBF_SHORT;
        ++at;
        if (d[0] == kEndOfDescriptors)
            break;
        // The descriptors must end inside the header and within the most
        // fields a file may have.
        if (fields_.size() >= static_cast<size_t>(kMostFields) ||
            at - 1 + kVersion3Descriptor >= headerLength || !Read(d + 1, kVersion3Descriptor - 1))
            return RF_IMPORT_DBF_SHORT;
        at += kVersion3Descriptor - 1;
        fields_.push_back(Field{static_cast<char>(d[11]), d[16], offset, d[17]});
        offset += d[16];
    }
    if (at > headerLength)
        return RF_IMPORT_DBF_SHORT;
    // Whatever the header holds after the end mark is read past, so that the next read starts at
    // the first record.
    for (uint8_t skip[64]; at < headerLength;) {
        const uint32_t n = std::min<uint32_t>(headerLength - at, sizeof skip);
        if (!Read(skip, n))
            return RF_IMPORT_DBF_SHORT;
        at += n;
    }
    return 0;
}

int32_t RFImportDataDBF::CheckFields() const
{
    if (recordLength_ == 0)
        return RF_IMPORT_DBF_SHORT;
    for (const Field& f : fields_) {
        // A field at offset 11 with 5 bytes needs a record of at least 16 bytes.
        if (f.offset + f.length > recordLength_)
            return RF_IMPORT_DBF_SHORT;
    }
    return 0;
}

void RFImportDataDBF::Close()
{
    if (open_ && !ReportAlive())
        file_.buffer = nullptr;  // it went with the report's memory
    // The file is closed even when the report is gone; only its buffer pointer is dropped before
    // that.
    if (open_)
        osBufFileClose(&file_, 0);
    open_ = false;
    fields_.clear();
    record_.clear();
}

int32_t RFImportDataDBF::NextLine()
{
    for (;;) {
        const uint32_t got = osBufFileRead(&file_, record_.data(), recordLength_);
        // The end mark is tested before the length, because it may stand alone as a last byte and
        // would otherwise look like a cut-off record. With nothing read, record_ still holds the
        // previous record, so that case is tested first.
        if (got == 0 || record_[0] == kEndOfFile)
            return RF_IMPORT_NOTHING;
        if (got < recordLength_)
            return RF_IMPORT_DBF_SHORT;
        if (record_[0] == kDeleted)
            continue;
        current_ = 0;
        return 0;
    }
}

int32_t RFImportDataDBF::SkipToStartLine()
{
    // The records before the first line are read past, and the first line's
    // record becomes the current one.
    for (int32_t n = 1; n <= std::max(firstLine_, 1); ++n) {
        const int32_t result = NextLine();
        if (result != 0)
            return result;
    }
    return 0;
}

// Turns year, month and day digits into text in the user's order: "19990307" becomes "03/07/1999",
// "07/03/1999" or "1999/03/07". A blank year adds nothing, and the import then skips the field as
// empty.
void RFImportDataDBF::DateText(const uint8_t* bytes, uint32_t length, std::u16string* text) const
{
    uint8_t date[8];
    std::memset(date, ' ', sizeof date);
    // A short field is padded with blanks and a long one cut at 8 bytes, so "199903" has a blank
    // day and means the first of March.
    std::memcpy(date, bytes, std::min<uint32_t>(length, sizeof date));
    if (blank(date, 4))
        return;
    // Year, month and day; a blank month or day is "01".
    char16_t parts[3][4];
    const int at[3] = {0, 4, 6}, size[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        const bool none = p > 0 && blank(date + at[p], 2);
        for (int i = 0; i < size[p]; ++i)
            parts[p][i] = none ? (i == 0 ? u'0' : u'1') : static_cast<char16_t>(date[at[p] + i]);
    }
    static constexpr int kOrders[3][3] = {{1, 2, 0}, {2, 1, 0}, {0, 1, 2}};
    // Any setting other than 1 or 2 uses the first order, which keeps the index inside the table.
    const int* order = kOrders[dateOrder_ == 1 || dateOrder_ == 2 ? dateOrder_ : 0];
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            text->push_back(u'/');
        text->append(parts[order[k]], size[order[k]]);
    }
}

void RFImportDataDBF::FieldText(const Field& f, std::u16string* text) const
{
    auto isSpace = [](WCHAR c) {
        return c == 0 || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    const uint8_t* bytes = record_.data() + f.offset;
    if (singleByte_) {
        // Each byte's character from the table, trimmed and copied in one
        // pass.
        uint32_t first = 0, last = f.length;
        while (first < last && isSpace(units_[bytes[first]]))
            ++first;
        while (last > first && isSpace(units_[bytes[last - 1]]))
            --last;
        text->resize(last - first);
        WCHAR* out = text->data();
        for (uint32_t i = first; i < last; ++i)
            *out++ = units_[bytes[i]];
        return;
    }
    // Large enough because a field length comes from a single header byte, at most 255, and a byte
    // gives at most one unit.
    WCHAR converted[256 + 1];
    const int n = MultiByteToWideChar(
        CP_ACP, 0, reinterpret_cast<const char*>(bytes), f.length, converted, 256);
    const WCHAR* first = converted;
    const WCHAR* last = converted + (n > 0 ? n : 0);
    while (first < last && isSpace(*first))
        ++first;
    while (last > first && isSpace(last[-1]))
        --last;
    // A NUL inside the field is read as a blank.
    text->assign(first, last);
    std::replace(text->begin(), text->end(), u'\0', u' ');
}

int32_t RFImportDataDBF::NextField(std::u16string* text)
{
    // The caller reuses one string for its fields and DateText appends, so the old text must go
    // first.
    if (text)
        text->clear();
    if (current_ >= fields_.size())
        return RF_IMPORT_END_OF_LINE;
    // The position moves on even when the field is only skipped, which is how the columns before
    // the first one are passed.
    const Field& f = fields_[current_++];
    if (!text)
        return 0;
    switch (f.type) {
    case 'C':
    case 'L':
    case 'N':
        FieldText(f, text);
        break;
    case 'D':
        DateText(record_.data() + f.offset, f.length, text);
        break;
    // Fields of other types give an empty text but still count as an input column, so the fields
    // after them keep their places.
    default:
        break;
    }
    return 0;
}
