#pragma once
// Lines of long SQL laid out for a window: a fixed number of lines of 120
// characters, each measured in the window's font when it ends.  The writer
// appends characters to the current line at `column`; a line that follows
// another starts with seven blanks.

#include <cstdint>

#include "platform/base/handles.h"

struct DBITransaction;

struct DBISqlLayout {
    static constexpr int32_t kLineLength = 120;
    static constexpr int32_t kIndent = 7;

    HWND window;
    HDC dc;                  // the window's device context, held until the end
    int32_t value;           // the caller's value, kept with the layout
    int32_t semicolonWidth;  // the width of ";" in the window's font
    int32_t lineCount;
    int32_t line;     // the current line
    int32_t column;   // characters written into the current line
    char16_t* text;   // lineCount lines of kLineLength characters and a terminator
    int32_t* widths;  // the measured width of each ended line

    char16_t* lineText(int32_t index) { return text + index * (kLineLength + 1); }
};

// A layout of `lineCount` empty lines with the window's device context, in
// the block's memory context; null when the count is below 1 or memory runs
// out.
void dbiLayoutBegin(
    DBITransaction* block, int32_t lineCount, HWND window, int32_t value, DBISqlLayout** layout);
// Ends the current line: measures it and fills the rest with blanks; unless
// it is the last (or no line follows), the next line starts with seven
// blanks.  While the block's measuring flag is set the line is only
// terminated.
void dbiLayoutBreak(DBITransaction* block, int32_t lastLine, DBISqlLayout* layout);
// Releases the device context and frees the layout.
void dbiLayoutEnd(DBITransaction* block, DBISqlLayout* layout);
