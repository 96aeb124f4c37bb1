/*
 * Turns one column value into the literal that stands for it in an SQL statement. The column's
 * type picks the path: text is quoted, numbers go through the number formatter, and hexadecimal,
 * date and converted decimal values are left to the driver calls on the block. Those calls report
 * through the block's error field, which must therefore be 0 on entry, or an earlier error would
 * be taken for a failure of this value.
 */
#include "engine/database/sql_literals.h"

#include <cmath>
#include <cstring>

#include "engine/base/table_record.h"
#include "engine/database/requests.h"
#include "platform/base/wide_string.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// Numbers up to this magnitude are written in the general format, larger
// ones in the float format.
constexpr double kGeneralLimit = 2147483647.0;
constexpr const char16_t* kGeneralFormat = u"[GENERAL]";
constexpr const char16_t* kFloatFormat = u"0.0##############e+##0";
// The longest number literal, and the room of a compiled format.
constexpr int kNumberRoom = 35;
constexpr int kCompiledRoom = 60;

// A number as a statement writes it: the general format, or the float
// format above kGeneralLimit, with a comma decimal separator turned into a
// point.
std::u16string numberLiteral(DBITransaction* block, double value, char16_t separator)
{
    CompiledFormat program[kCompiledRoom];
    // The sign is ignored: 2147483647 uses the general format, while 2147483648 and -2147483648
    // both use the float format.
    const char16_t* format = std::fabs(value) <= kGeneralLimit ? kGeneralFormat : kFloatFormat;
    WCHAR text[kNumberRoom + 1] = {};
    if (fmtCompileNumber(program, format, kCompiledRoom) == FMT_OK)
        fmtFormatDouble(text, kNumberRoom, program, value, FMT_KIND_VALUE);
    dbiNumberToSQL(block, text, kNumberRoom + 1, separator, false, false);
    return text;
}

}  // namespace

// Appends to `out` with the enclosing quotes, so O'Neil is added as 'O''Neil'. The text must not
// be null.
void rfSqlQuoted(std::u16string& out, const char16_t* text)
{
    out += u'\'';
    for (const char16_t* c = text; *c; ++c) {
        out += *c;
        if (*c == u'\'')
            out += u'\'';
    }
    out += u'\'';
}

// Appends the literal and returns 1, or returns 0 with `out` unchanged and an error set in the
// block. A null value must be dealt with by the caller, as the typed cases read through `value`
// without a test.
int32_t rfSqlValueLiteral(DBITransaction* block, const RFColumnDef& def, const void* value,
    const RFSqlLiteralForms& forms, const std::u16string& name, std::u16string& out)
{
    switch (def.type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP: {
        const auto* text = static_cast<const char16_t*>(value);
        if (!(def.flags & RF_COL_BINARYHEX)) {
            rfSqlQuoted(out, text);
            return 1;
        }
        // Ten places beyond the source text leave room for what the driver puts around the digits
        // and for the terminator.
        const int32_t capacity = static_cast<int32_t>(crt::wcslen(text)) + 10;
        std::u16string buffer(static_cast<size_t>(capacity), u'\0');
        dbiHexLiteral(block, text, buffer.data(), capacity);
        // A value the driver could not convert ends the statement.
        if (block->error != 0 || !buffer[0]) {
            // An error the driver has set is kept; the message here covers an empty result that
            // came without one.
            if (block->error == 0)
                dbiDeclareError(block,
                    (u"The value of column " + name + u" is no binary hexadecimal text.").c_str());
            return 0;
        }
        // Appending through c_str() stops at the terminator and leaves out the unused zeros of the
        // buffer.
        out += buffer.c_str();
        return 1;
    }
    case RF_TYPE_NUMBER:
    case RF_TYPE_REAL: {
        double number = 0;
        if (def.type == RF_TYPE_NUMBER) {
            // Values are copied out bytewise, so they need not be aligned in the row.
            std::memcpy(&number, value, sizeof number);
        } else {
            float real = 0;
            std::memcpy(&real, value, sizeof real);
            // Widening keeps the float's exact value, so a stored 0.1 arrives as about
            // 0.10000000149.
            number = static_cast<double>(real);
        }
        // Infinity and NaN have no literal form, so they are refused before formatting.
        if (!std::isfinite(number)) {
            dbiDeclareError(
                block, (u"The value of column " + name + u" is no finite number.").c_str());
            return 0;
        }
        out += numberLiteral(block, number, forms.decimalSeparator);
        return 1;
    }
    case RF_TYPE_LONG: {
        int32_t number = 0;
        std::memcpy(&number, value, sizeof number);
        out += numberLiteral(block, number, forms.decimalSeparator);
        return 1;
    }
    case RF_TYPE_ULONG: {
        uint32_t number = 0;
        std::memcpy(&number, value, sizeof number);
        // Each 32-bit value fits a double exactly, but one above 2147483647, such as 3000000000,
        // is written in the float format.
        out += numberLiteral(block, number, forms.decimalSeparator);
        return 1;
    }
    case RF_TYPE_DECIMAL: {
        WCHAR text[SHDEC_TEXT_SIZE + 8];
        shDecToAscii(text, static_cast<const ShDecimal*>(value));
        if (forms.decimalConversion) {
            // The driver rewrites the text in place, hence the 8 places of extra room.
            dbiDecimalToSQL(block, text, SHDEC_TEXT_SIZE + 8);
            if (block->error != 0)
                return 0;
        }
        out += text;
        return 1;
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        ShDateTime dt;
        std::memcpy(&dt, value, sizeof dt);
        // The half that the column type does not have is marked absent, so the driver can choose a
        // date, time or datetime literal. This is done on a copy, and the row's value stays as it
        // was.
        if (def.type == RF_TYPE_DATE)
            dt.hour = DT_NO_TIME;
        else if (def.type == RF_TYPE_TIME)
            dt.year = DT_NO_DATE;
        dbiDateTimeToSQL(block, &dt);
        const char16_t* literal = dbiResultText(block);
        // The error is tested before the text is used; an empty text without an error is refused
        // as well, since it would leave a gap in the statement.
        if (block->error != 0)
            return 0;
        if (!literal || !*literal) {
            dbiDeclareError(block, u"The database driver gave no date-time literal.");
            return 0;
        }
        out += literal;
        return 1;
    }
    default:
        // Column types without a literal form here are written as NULL and count as success,
        // without a look at the value.
        out += u"NULL";
        return 1;
    }
}
