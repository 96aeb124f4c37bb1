/*
 * Gathers SQL text in `text_` and hands it to the file in small pieces: the opening of CREATE
 * TABLE in `begin`, a column definition per `addField`, and a literal per `writeValue`. The file's
 * current column decides where statements open, separate and close, so the calls must come in
 * column order, row by row. The quoted table name is kept from `begin` because every row's INSERT
 * INTO repeats it. `emit` empties the buffer after each piece, whether or not the write succeeded.
 */
#include "export/sql_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "export/save_as_file.h"
#include "export/text_writers.h"
#include "platform/base/utf.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

constexpr char16_t kLineEnd[] = u"\r\n";
constexpr int kDecimalPrecision = 16;
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kDelete = 0x7F;
constexpr int kFirstYear = 1900;
constexpr int kLiteralRoom = 48;

void appendAscii(std::u16string* out, const char* text)
{
    for (; *text; ++text)
        out->push_back(static_cast<char16_t>(*text));
}

void appendNumber(std::u16string* out, int64_t number)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out->append(digits, end);
}

// The declared type of a column of the field kind; false for another kind.
bool appendColumnType(std::u16string* out, uint8_t kind, int32_t width)
{
    switch (kind) {
    case RF_KIND_STRING:
        out->append(u"char(");
        appendNumber(out, width);
        out->push_back(u')');
        return true;
    case RF_KIND_NUMBER:
        out->append(u"float");
        return true;
    case RF_KIND_DATETIME:
        out->append(u"datetime");
        return true;
    case RF_KIND_DATE:
        out->append(u"date");
        return true;
    case RF_KIND_TIME:
        out->append(u"time");
        return true;
    case RF_KIND_DECIMAL:
        // A scale never exceeds its precision.
        out->append(u"decimal(");
        // The width serves as the scale, and the precision grows with it where needed: width 2
        // gives decimal(16, 2), width 20 gives decimal(20, 20).
        appendNumber(out, std::max(kDecimalPrecision, width));
        out->append(u", ");
        appendNumber(out, width);
        out->push_back(u')');
        return true;
    default:
        return false;
    }
}

// The shortest text that reads back as the same double, with "." whatever
// the locale; NULL for a value SQL has no literal for.
void appendDouble(std::u16string* out, double number)
{
    // Infinities and NaN would otherwise come out as words such as inf, which are no numeric
    // literals.
    if (!std::isfinite(number)) {
        out->append(u"NULL");
        return;
    }
    char digits[kLiteralRoom];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out->append(digits, end);
}

void appendDecimal(std::u16string* out, const ShDecimal& value)
{
    WCHAR digits[SHDEC_TEXT_SIZE] = {};
    // A decimal flagged as null becomes NULL, while one that cannot be converted, or converts to
    // no digits, becomes 0.
    if ((value.flags & SHDEC_NULL) || !shDecToAscii(digits, &value) || !digits[0]) {
        out->append(value.flags & SHDEC_NULL ? u"NULL" : u"0");
        return;
    }
    out->append(digits);
}

// 'YYYY-MM-DD', 'HH:MM:SS' or both, with the microseconds when there are
// any: the forms SQL reads in every locale.
void appendDateTime(std::u16string* out, const ShDateTime& value, uint8_t kind)
{
    char text[kLiteralRoom];
    int n = 0;
    // A part is written only when the column's kind wants it and the value has it, so a datetime
    // column whose value lacks a time gets the date alone.
    const bool date = kind != RF_KIND_TIME && value.year != DT_NO_DATE;
    const bool time = kind != RF_KIND_DATE && value.hour != DT_NO_TIME;
    // The year counts from 1900 and the month from 0: year 124, month 0, day 5 gives 2024-01-05.
    if (date)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%04d-%02d-%02d",
            value.year + kFirstYear, value.month + 1, value.day);
    if (time) {
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s%02d:%02d:%02d",
            date ? " " : "", value.hour, value.minute, value.second);
        // Padding to six digits keeps the fraction's value: 5 microseconds are .000005, not .5.
        if (value.microseconds)
            std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%06u",
                static_cast<unsigned>(value.microseconds % 1000000));
    }
    // Nothing has been put into `text` in this case, so it must not be read.
    if (!date && !time) {
        out->append(u"NULL");
        return;
    }
    out->push_back(u'\'');
    appendAscii(out, text);
    out->push_back(u'\'');
}

// Doubling each single quote keeps it from ending the literal: O'Brien becomes 'O''Brien'.
void appendString(std::u16string* out, const WCHAR* text)
{
    out->push_back(u'\'');
    for (; *text; ++text) {
        if (*text == u'\'')
            out->push_back(u'\'');
        out->push_back(*text);
    }
    out->push_back(u'\'');
}

}  // namespace

// The whole name is checked before anything is appended, so a refused name leaves `out` as it was.
// The result is appended, not assigned, which lets `addField` build straight into its line. A name
// a"b gives "a""b".
bool rfSqlIdentifier(std::u16string_view name, std::u16string* out)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c < kFirstPrintable || c == kDelete)
            return false;
        // A high surrogate must be followed by its low one; the pair is then skipped together, so
        // a low surrogate met on its own is an error.
        if (isHighSurrogate(c)) {
            if (i + 1 >= name.size() || !isLowSurrogate(name[i + 1]))
                return false;
            ++i;
        } else if (isLowSurrogate(c))
            return false;
    }
    out->push_back(u'"');
    for (char16_t c : name) {
        if (c == u'"')
            out->push_back(u'"');
        out->push_back(c);
    }
    out->push_back(u'"');
    return true;
}

bool RFSqlWriter::emit(RFSaveAsFile* file)
{
    const bool written = put(file, text_);
    text_.clear();
    return written;
}

RFSaveAsFile* RFSqlWriter::begin(MemContext* context, MemSubPool* owner, const WCHAR* path,
    int32_t rowCount, int32_t columnCount, int32_t options, int32_t encoding)
{
    RFSaveAsFile* file = createFile(context, owner, path, rowCount, columnCount, options, encoding);
    if (!file)
        return nullptr;
    table_.clear();
    text_.assign(u"CREATE TABLE ");
    // The table is named after the file's base name; when that cannot be quoted, the file just
    // created is abandoned before anything is written.
    if (!rfSqlIdentifier(file->baseName, &table_)) {
        text_.clear();
        return abandon(file);
    }
    text_.append(table_).append(u" (");
    return emit(file) ? file : abandon(file);
}

int32_t RFSqlWriter::addField(RFSaveAsFile* file, const WCHAR* name, int32_t width, int32_t kind)
{
    // Decides between the comma and the closing of the statement: with three columns it is true at
    // column index 2. It is worked out before the column is registered with the file.
    const bool last = file->currentColumn + 1 >= file->columnCount;
    text_.append(kLineEnd).push_back(u'\t');
    if (!rfSqlIdentifier(name ? name : u"", &text_)) {
        // Half a column definition must not stay in the buffer, or the next piece emitted would
        // begin with it.
        text_.clear();
        file->failed = true;
        return 0;
    }
    text_.push_back(u' ');
    appendColumnType(&text_, static_cast<uint8_t>(kind), width);
    text_.append(last ? u");" : u",");
    if (!rfSaveAsAddColumn(file, name, width, static_cast<uint8_t>(kind))) {
        text_.clear();
        file->failed = true;
        return 0;
    }
    return emit(file) ? 1 : 0;
}

int32_t RFSqlWriter::writeValue(RFSaveAsFile* file, const void* value)
{
    if (file->columnCount <= 0)
        return 0;
    // The first column opens a new INSERT INTO statement; later ones only need the comma after the
    // previous value.
    if (file->currentColumn == 0)
        text_.append(kLineEnd).append(u"INSERT INTO ").append(table_).append(u" VALUES (");
    else
        text_.push_back(u',');
    text_.append(kLineEnd).push_back(u'\t');
    // The value arrives without a type, so the kind stored by `addField` decides how the pointer
    // is read. A caller passing another form would have its memory misread.
    const uint8_t kind = file->columns[file->currentColumn].kind;
    if (!value)
        text_.append(u"NULL");
    else
        switch (kind) {
        case RF_KIND_STRING:
            appendString(&text_, static_cast<const WCHAR*>(value));
            break;
        case RF_KIND_NUMBER:
            appendDouble(&text_, *static_cast<const double*>(value));
            break;
        case RF_KIND_DECIMAL:
            appendDecimal(&text_, *static_cast<const ShDecimal*>(value));
            break;
        case RF_KIND_DATETIME:
        case RF_KIND_DATE:
        case RF_KIND_TIME:
            appendDateTime(&text_, *static_cast<const ShDateTime*>(value), kind);
            break;
        default:
            text_.append(u"NULL");
            break;
        }
    // A true answer marks the row's last cell, which closes the statement.
    if (rfSaveAsNextCell(file))
        text_.append(u");");
    return emit(file) ? 1 : 0;
}

int32_t RFSqlWriter::end(RFSaveAsFile* file)
{
    if (!file)
        return 0;
    // Assigning replaces whatever the buffer still holds, so only the final line break goes out.
    text_.assign(kLineEnd);
    const bool written = emit(file);
    // The file is finished even when the last write failed, and the outcome is passed along.
    return finish(file, written);
}
