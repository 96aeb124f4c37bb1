#pragma once
// The Modify statements that printing's dialogs and the host's print verb
// make of texts a person typed (a page range, a file name, a printer),
// escaped as every Modify statement made of an outside text.

#include <string>

// "reportflow.ATTRIBUTE='text'" with the text escaped.
std::u16string rfPrintStatement(const char16_t* attribute, const std::u16string& text);
