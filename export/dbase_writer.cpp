/*
 * Writes a dBASE table as one header followed by fixed-length records in ANSI text. The header
 * goes out in two parts: begin writes the version, date and row count, and the addField call that
 * completes the columns writes the descriptors. From then on writeValue gathers the cells of a row
 * in record_ and puts the record out once the row is complete, and end adds the closing byte. The
 * column cursor, widths and kinds kept in RFSaveAsFile steer each step, so the fields must all be
 * added before the first value.
 */
#include "export/dbase_writer.h"

#include <algorithm>
#include <set>
#include <vector>

#include "export/ansi_text.h"
#include "export/little_endian_bytes.h"
#include "export/number_text.h"
#include "export/save_as_file.h"
#include "platform/base/wide_string.h"
#include "runtime/values/date_time.h"

namespace {

constexpr uint8_t kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;
constexpr char kLiveRecord = ' ';
constexpr char kOverflow = '*';
constexpr size_t kNameBytes = 10;
constexpr int32_t kWidestField = 255;
constexpr int32_t kNumberWidth = 16;
constexpr int32_t kScaledWidth = 17;
constexpr int32_t kTimeWidth = 8;
constexpr int32_t kDateWidthII = 10;
constexpr int32_t kDateWidthIII = 8;
constexpr int kYearBase = 1900;
constexpr int kLastYear = 9999;
constexpr int kYearDigits = 4;
constexpr int kPartDigits = 2;  // of a month, a day, an hour, a minute, a second

// What each version allows, and the size of its header parts.
struct Limits {
    int32_t rows;
    int32_t columns;
    int32_t recordWidth;
};
// Version II stores the row count in 16 bits, so 65535 is the largest count its header can hold.
constexpr Limits kLimitsII{65535, 32, 1000};
constexpr Limits kLimitsIII{1000000000, 128, 4000};
constexpr size_t kDescriptorII = 16;
// A version II header has room for 32 descriptors whatever the column count; writeDescriptors
// fills the unused ones.
constexpr int32_t kDescriptorsII = 32;
constexpr size_t kDescriptorIII = 32;
constexpr size_t kReservedIII = 20;
constexpr size_t kTypeAt = 11;
constexpr size_t kWidthAtII = 12;
constexpr size_t kWidthAtIII = 16;
constexpr size_t kDecimalsAtIII = 17;

// The field type letter and width of a column, and its decimals.
struct FieldShape {
    char type;
    int32_t width;
    int32_t decimals;
};

// The letter depends only on version and kind. That lets writeDescriptors call this again with the
// stored width, which may differ from the requested one, and still get the same letter.
FieldShape shapeOf(RFDBaseWriter::Version version, int32_t width, int32_t kind)
{
    const bool iii = version == RFDBaseWriter::Version::III;
    // The descriptor keeps the width in a single byte, so nothing above 255 may pass.
    width = std::min(width, kWidestField);
    switch (kind) {
    case RF_KIND_STRING:
        return {'C', width == 0 ? kWidestField : width, 0};
    case RF_KIND_NUMBER:
        return {'N', kNumberWidth, 0};
    case RF_KIND_DATETIME:
    case RF_KIND_DATE:
        return iii ? FieldShape{'D', kDateWidthIII, 0} : FieldShape{'C', kDateWidthII, 0};
    case RF_KIND_TIME:
        return {'C', kTimeWidth, 0};
    case RF_KIND_DECIMAL:
        if (!iii)
            return {'N', kNumberWidth, 0};
        // For a decimal the requested width is really its number of decimals: 2 gives a field 17
        // wide with 2 decimals, 0 gives one 16 wide with none.
        return {'N', width != 0 ? kScaledWidth : kNumberWidth, std::max(width, 0)};
    default:
        // A column of an unknown kind still takes up its width; appendField fills it with blanks.
        return {'C', std::max(width, 0), 0};
    }
}

// The descriptors' names: upper case, at most 10 bytes, and each unlike
// the ones before it (a number replaces the end of a name that was cut to
// one already taken).
std::vector<std::string> fieldNames(const RFSaveAsFile* file)
{
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (int32_t i = 0; i < file->columnCount; ++i) {
        std::u16string upper(file->columns[i].name ? file->columns[i].name : u"");
        for (char16_t& c : upper)
            c = CharUpperW(c);
        std::string base = rfAnsiText(upper);
        // A column without a name is called by its position counted from 1, so an unnamed third
        // column becomes COL_3.
        if (base.empty())
            base = "COL_" + std::to_string(i + 1);
        base.resize(rfAnsiCut(base, kNameBytes));
        std::string name = base;
        // Each try starts again from base, so suffixes don't pile up. CUSTOMER_NAME is cut to
        // CUSTOMER_N; CUSTOMER_NUMBER is cut to the same name and becomes CUSTOMER_2. A two-digit
        // suffix takes one more byte of the base.
        for (int k = 2; taken.count(name); ++k) {
            const std::string suffix = std::to_string(k);
            name = base.substr(0, rfAnsiCut(base, kNameBytes - suffix.size())) + suffix;
        }
        // The set takes its copy first, because the next statement moves the name away.
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

// Pads with zeros on the left but never cuts: 7 in two digits gives 07, while a value with more
// digits comes out longer.
void appendDigits(std::string* out, int value, int digits)
{
    const std::string text = std::to_string(value);
    out->append(static_cast<size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0');
    out->append(text);
}

}  // namespace

RFSaveAsFile* RFDBaseWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t)
{
    const Limits& limits = version_ == Version::II ? kLimitsII : kLimitsIII;
    // Checked before the file is created, so a refused table leaves nothing to undo.
    if (rowCount < 0 || rowCount > limits.rows || columnCount < 1 || columnCount > limits.columns)
        return nullptr;
    RFSaveAsFile* file = createFile(context, owner, path, rowCount, columnCount, options);
    if (!file)
        return nullptr;
    ShDateTime now{};
    dtNow(&now);
    // The row count and date are written here and not revisited by end, so the count is right only
    // if the caller then writes exactly rowCount rows.
    const auto year = static_cast<uint8_t>(now.year);  // years since 1900
    const auto month = static_cast<uint8_t>(now.month + 1);
    std::string head(1, static_cast<char>(version_));
    // The two versions differ in order as well as size: II has the count and then month, day,
    // year; III has year, month, day and then the count.
    if (version_ == Version::II) {
        rfAppend16(&head, static_cast<uint32_t>(rowCount));
        head += {static_cast<char>(month), static_cast<char>(now.day), static_cast<char>(year)};
    } else {
        head +=
            {static_cast<char>(year % 100), static_cast<char>(month), static_cast<char>(now.day)};
        rfAppend32(&head, static_cast<uint32_t>(rowCount));
        // The header length covers the 32 leading bytes, 32 per column and the end mark: 3 columns
        // give 129.
        rfAppend16(&head,
            static_cast<uint32_t>(
                kDescriptorIII * static_cast<size_t>(columnCount) + kDescriptorIII + 1));
    }
    record_.clear();
    return put(file, head) ? file : abandon(file);
}

int32_t RFDBaseWriter::addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    const FieldShape shape = shapeOf(version_, width, kind);
    const Limits& limits = version_ == Version::II ? kLimitsII : kLimitsIII;
    // Tested before the column is added, so a field that would make the record too wide leaves the
    // column list unchanged.
    if (file->totalWidth + shape.width > limits.recordWidth)
        return 0;
    // Read first, because adding the column moves the cursor on.
    const int32_t column = file->currentColumn;
    if (!rfSaveAsAddColumn(file, name, shape.width, static_cast<uint8_t>(kind)))
        return 0;
    file->columns[column].decimals = shape.decimals;
    // The cursor is back at 0 once the last column is in, and only then are all names and the
    // total width known.
    if (file->currentColumn == 0 && !writeDescriptors(file))
        return 0;
    return 1;
}

bool RFDBaseWriter::writeDescriptors(RFSaveAsFile* file)
{
    const std::vector<std::string> names = fieldNames(file);
    std::string head;
    // The extra byte is the live-record mark that opens each record.
    rfAppend16(&head, static_cast<uint32_t>(file->totalWidth + 1));
    const bool ii = version_ == Version::II;
    if (!ii)
        head.append(kReservedIII, '\0');
    for (int32_t i = 0; i < file->columnCount; ++i) {
        const RFSaveAsColumn& column = file->columns[i];
        std::string descriptor(ii ? kDescriptorII : kDescriptorIII, '\0');
        // A name has at most 10 bytes, so at least one zero byte is left between it and the type
        // letter at offset 11.
        descriptor.replace(0, names[i].size(), names[i]);
        descriptor[kTypeAt] = shapeOf(version_, column.width, column.kind).type;
        descriptor[ii ? kWidthAtII : kWidthAtIII] = static_cast<char>(column.width);
        if (!ii)
            descriptor[kDecimalsAtIII] = static_cast<char>(column.decimals);
        head += descriptor;
    }
    if (ii) {
        // The end mark follows the last used descriptor and zeros fill the rest, which keeps the
        // header the same size for any column count. With 3 columns, 29 unused descriptors and one
        // byte make 465 bytes.
        const int32_t unused = kDescriptorsII - file->columnCount;
        std::string rest(static_cast<size_t>(unused) * kDescriptorII + 1, '\0');
        rest[0] = static_cast<char>(kHeaderEnd);
        head += rest;
    } else {
        head.push_back(static_cast<char>(kHeaderEnd));
    }
    return put(file, head);
}

bool RFDBaseWriter::appendField(const RFSaveAsFile* file, const void* value)
{
    const RFSaveAsColumn& column = file->columns[file->currentColumn];
    const auto width = static_cast<size_t>(column.width);
    const size_t start = record_.size();
    switch (column.kind) {
    case RF_KIND_STRING: {
        if (!value)
            break;
        record_.append(rfAnsiTextCut(static_cast<const WCHAR*>(value), width));
        break;
    }
    case RF_KIND_NUMBER:
    case RF_KIND_DECIMAL: {
        const double zero = 0;
        // A null number is written as zero. A null decimal gets fixed text instead, since the zero
        // here is a double and can't be read as a decimal.
        const std::u16string text = value || column.kind == RF_KIND_NUMBER
            ? rfNumberText(file, column.kind, value ? value : &zero)
            : u"0.0";
        if (text.size() > width) {
            record_.append(width, kOverflow);
            break;
        }
        // Numbers are aligned to the right; the other kinds start at the left and are padded by
        // the resize at the end.
        record_.append(width - text.size(), ' ');
        record_.append(text.begin(), text.end());
        break;
    }
    case RF_KIND_TIME: {
        if (!value)
            break;
        const auto* when = static_cast<const ShDateTime*>(value);
        appendDigits(&record_, when->hour, kPartDigits);
        record_.push_back(':');
        appendDigits(&record_, when->minute, kPartDigits);
        record_.push_back(':');
        appendDigits(&record_, when->second, kPartDigits);
        break;
    }
    case RF_KIND_DATETIME:
    case RF_KIND_DATE: {
        if (!value)
            break;
        const auto* when = static_cast<const ShDateTime*>(value);
        const int year = when->year + kYearBase;
        // A year from 0 to 9999 fills exactly four digits; any other would shift the rest of the
        // date within its field.
        if (when->year == DT_NO_DATE || year < 0 || year > kLastYear)
            return false;
        const bool ii = version_ == Version::II;
        // 5 March 2024 becomes 2024/03/05 in version II and 20240305 in version III, matching the
        // widths 10 and 8 from shapeOf.
        appendDigits(&record_, year, kYearDigits);
        if (ii)
            record_.push_back('/');
        appendDigits(&record_, when->month + 1, kPartDigits);
        if (ii)
            record_.push_back('/');
        appendDigits(&record_, when->day, kPartDigits);
        break;
    }
    default:
        break;
    }
    // Pads every field to its width, so a null string, date or time becomes blanks and the next
    // field starts at its proper offset.
    record_.resize(start + width, ' ');
    return true;
}

int32_t RFDBaseWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    if (file->currentColumn == 0) {
        record_.clear();
        record_.push_back(kLiveRecord);
    }
    if (!appendField(file, value)) {
        file->failed = true;
        return 0;
    }
    // The record is written in one piece after its last cell; until then a row exists only in
    // record_.
    if (rfSaveAsNextCell(file) && !put(file, record_))
        return 0;
    return 1;
}

int32_t RFDBaseWriter::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    return finish(file, put(file, std::string_view(&kFileEnd, 1)));
}
