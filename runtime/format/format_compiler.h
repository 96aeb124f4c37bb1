#pragma once
// Compilers of the three display format languages (numbers, date-times,
// strings) into a CompiledFormat, the locale pictures they expand, and the
// texts of their result codes.

#include <cstdint>
#include <string>

#include "runtime/format/compiled_format.h"

// Each compiler writes at most `capacity` units to `out` (terminator
// included) and answers FMT_OK or the first error's code; after an error
// `out` holds a partial compilation that must not be used.
int fmtCompileNumber(WCHAR* out, const WCHAR* format, int capacity);
int fmtCompileDateTime(WCHAR* out, const WCHAR* format, int capacity);
int fmtCompileString(WCHAR* out, const WCHAR* format, int capacity);

// Writes the message of a result code into `out` (at least 256 units).
void fmtErrorText(WCHAR* out, int code);

// A (name, value) pair of a keyword table.
struct FmtKeyword {
    const WCHAR* name;
    int32_t value;
};

// Case-insensitive binary search of `name` in a table sorted by name: the
// value, or -1.
int32_t fmtKeywordLookup(const FmtKeyword* table, int count, const WCHAR* name);

// The colour names of all three languages, as 0x00BBGGRR colour words.
extern const FmtKeyword fmtColorTable[];
extern const int fmtColorCount;

// Locale pictures.
enum : int {
    FMT_PICTURE_SHORTDATE = 32,
    FMT_PICTURE_LONGDATE = 33,
};

// Compiles the locale's short or long date picture and writes its body
// (without section marker and section end, no terminator) to `out`; answers
// the number of units written through `written` and FMT_OK or the compile
// error.
int fmtProfileDatePicture(WCHAR* out, int capacity, int which, int* written);
// The same for the time picture built from the time separator.
int fmtProfileTimePicture(WCHAR* out, int capacity, int* written);

// One international setting ("sShortDate", "sLongDate", "sDate", "sTime"):
// the value under the user's international settings, else the WIN.INI [intl]
// entry of the same name, else the built-in default.  Nothing is written back.
std::u16string intlProfileValue(const WCHAR* name);

// Append the locale's currency pictures to a format text.
void fmtPositiveCurrencyPicture(std::u16string& text);
void fmtNegativeCurrencyPicture(std::u16string& text);
