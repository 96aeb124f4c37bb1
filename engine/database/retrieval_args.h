#pragma once
// Retrieval arguments given as texts (typed into the arguments prompt, or
// passed on as text): each converted by its argument's type, the text of a
// list argument split into items first, into the values a retrieve takes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct MemContext;
struct RFReportRecord;
struct RFRetrieveArgList;

// One value of argument type `type` (1 text, 2 number, 3 date and time, 4
// date, 5 time, 10 decimal) made of `text` in the memory: WCHAR*, double*,
// ShDateTime* or ShDecimal*.  Numbers lose their thousands separators and
// take [intl] "sDecimal" as their decimal point; dates are read strictly,
// then in the locale's forms.  Null when the text is no such value.
void* rfArgValueFromText(MemContext* memory, int16_t type, const WCHAR* text);

// The items of a list argument's text: split at white space and at commas
// (commas only when the decimal separator is not a comma); an item in
// single quotes runs to the closing quote.
std::vector<std::u16string> rfArgumentItems(const std::u16string& text);

// The report's retrieval arguments with values converted from `texts`, one
// per argument (a list argument's as a list); null unless `count` is the
// number of arguments.  Freed with tblFreeArgumentArray.
RFRetrieveArgList* rfRetrievalArgsFromTexts(
    RFReportRecord* report, const WCHAR* const* texts, int32_t count);

// Converts `text` as a list of values into argument `index` (from 0) of the
// list, replacing its value: 1, or 0 for an index the list does not have.
int32_t rfRetrievalArgFromText(
    RFReportRecord* report, RFRetrieveArgList* list, int32_t index, const WCHAR* text);
