#pragma once
// DriverValue: one value as a database library hands it over or takes it,
// and its conversions to and from the forms the engine uses in fetch
// buffers and bind parameters.

#include <cstdint>
#include <string>

#include "engine/database/transaction.h"

struct ShDateTime;

struct DriverValue {
    enum Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // UTF-8 text, or the bytes of a blob

    static DriverValue ofText(std::string text)
    {
        DriverValue v;
        v.kind = Text;
        v.bytes = std::move(text);
        return v;
    }
};

// The value of a bind parameter (DBIBindParam) in the form the parameter's
// bind type gives: text, real (number, real), integer (long, unsigned
// long), text (decimals and date-times, in the database's text forms) or a
// blob (a binary-hexadecimal text).  False, with the reason in `error`, for
// a value that cannot be converted (a hexadecimal text that is not one).
bool driverBindValue(const DBIBindParam& parameter, DriverValue& value, std::string& error);

// Writes a fetched value into a description's fetch buffer in the form its
// type asks (DBIColumnDesc); false, with the reason in `error`, when the
// value does not convert.  A null value sets the indicator to -1.
bool driverStoreFetched(const DriverValue& value, DBIColumnDesc& desc, std::string& error);

// The text forms of date-times: "YYYY-MM-DD HH:MM:SS[.ffffff]", a date
// (hour DT_NO_TIME) "YYYY-MM-DD", a time (year DT_NO_DATE) "HH:MM:SS[.ffffff]".
std::string driverDateTimeText(const ShDateTime& value);
// Reads one of those forms (a "T" between date and time also); false for
// anything else.
bool driverParseDateTime(const std::string& text, ShDateTime& value);
// The shortest text that reads back as the same double.
std::string driverDoubleText(double value);
// The bytes as upper-case hexadecimal digits.
std::string driverHexText(const std::string& bytes);
// The bytes of a hexadecimal text (an even count of hexadecimal digits,
// an optional "0x" before them); false when it is not one.
bool driverHexBytes(std::u16string_view text, std::string& bytes);
