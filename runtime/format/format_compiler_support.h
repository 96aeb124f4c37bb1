#pragma once
// Pieces shared by the three format compilers (not part of their interface).

#include <string>
#include <string_view>

#include "runtime/format/format_compiler.h"

namespace vx::format {

// Thrown inside a compiler with its result code; caught at its entry.
struct CompileFailure {
    int code;
};

[[noreturn]] inline void fail(int code) { throw CompileFailure{code}; }

// The compiled units being written into the caller's buffer.
struct UnitSink {
    WCHAR* out;
    int capacity;
    int pos = 0;

    void put(WCHAR unit)
    {
        if (pos >= capacity)
            fail(FMT_ERR_TOO_LARGE);
        out[pos++] = unit;
    }
    void putNumber(uint32_t value)
    {
        WCHAR digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0)
            put(digits[--n]);
    }
};

inline bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// What a "[...]" holds.
struct Bracket {
    bool colorDigits = false;  // "[" digits "]"
    std::u16string content;    // the digits or the name
};

// Reads the bracket whose "[" is at text[i]; leaves i after the "]".  A
// non-digit after a leading digit gives FMT_ERR_COLOR, a name of more than 19
// characters FMT_ERR_KEYWORD, a missing "]" FMT_ERR_END unless `openAtEnd`
// lets the bracket run to the end of the text.
Bracket readBracket(std::u16string_view text, size_t& i, bool openAtEnd = false);

// Copies the character after the backslash at text[i] as a literal; a
// backslash that ends the text gives FMT_ERR_END.
void escapedLiteral(UnitSink& sink, std::u16string_view text, size_t& i);

// Copies the text quoted by `quote` at text[i] as literals (with `doubling`,
// two quotes inside stand for one); an open quote gives FMT_ERR_END.
void quotedLiteral(UnitSink& sink, std::u16string_view text, size_t& i, WCHAR quote, bool doubling);

// Writes a colour bracket ("[" digits "]" or a colour name) as `open`, the
// value's decimal digits and `close`; false (nothing written) for any other
// name.
bool writeColor(UnitSink& sink, const Bracket& bracket, WCHAR open, WCHAR close);

// Writes the marker of the next section, `first` + the sections so far;
// more than `most` sections give FMT_ERR_SECTIONS.
void startSection(UnitSink& sink, int& sections, int most, WCHAR first);

// Every function's compile entry: runs `body`, answering its failure code.
template <typename Body>
int runCompiler(Body&& body)
{
    try {
        body();
        return FMT_OK;
    } catch (const CompileFailure& failure) {
        return failure.code;
    }
}

// A compile of the date-time language with its locale pictures expanded to
// `pictureDepth` levels (a locale picture that names a locale picture is
// refused instead of expanded without end).
int compileDateTime(WCHAR* out, const WCHAR* format, int capacity, int pictureDepth);
int profileDatePicture(WCHAR* out, int capacity, int which, int* written, int pictureDepth);
int profileTimePicture(WCHAR* out, int capacity, int* written, int pictureDepth);

}  // namespace vx::format
