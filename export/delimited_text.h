#pragma once
// The text of one cell of delimited text (tab text, CSV, the clipboard):
// a value written by its field kind through the save's display formats,
// and a text quoted where its separator needs it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/types.h"

struct RFSaveAsFile;

// When a text is written between double quotes (its quotes doubled).
enum class RFQuoting {
    // It begins with a quote or holds a tab, CR or LF (tab-separated text).
    Tab,
    // It holds a quote, a comma, CR or LF (CSV).
    Comma,
    // Never (a cell of a worksheet).
    None,
};

// Appends the text, quoted by the rule.
void rfAppendQuoted(std::u16string* out, std::u16string_view text, RFQuoting rule);

// The separator that goes before a fraction of a second in tab text: the
// first character of the locale's decimal separator (the other formats take
// the file's `timeFraction`).
std::u16string rfDecimalFractionSeparator();

// Appends the value (in the form of its field kind; never null) as text,
// quoted by the rule: strings as they are, numbers and decimals by
// "[GENERAL]", dates, times and date-times by their formats with the
// fraction of a second after `fraction` where the kind has one.  False for an unknown kind
// (nothing is appended).
bool rfAppendValueText(std::u16string* out, const RFSaveAsFile* file, uint8_t kind,
    const void* value, RFQuoting rule, std::u16string_view fraction);
