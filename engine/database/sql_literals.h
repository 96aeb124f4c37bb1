#pragma once
// Values written into SQL text as literals: strings in single quotes with
// every inner quote doubled, numbers in the shortest text that reads back as
// the same value, decimals exact (or as the driver rewrites them), date-times
// and binary-hexadecimal strings as the driver writes them.

#include <string>

struct DBITransaction;
struct RFColumnDef;

// Appends the text in single quotes, inner quotes doubled.
void rfSqlQuoted(std::u16string& out, const char16_t* text);
// Appends the literal of a non-null item value of the column; 0 when the
// value cannot be written (a conversion of the driver failed, a number that
// is not finite, a binary-hexadecimal text the driver refuses): the block
// then holds the error.  `name` names the column in messages.
int32_t rfSqlValueLiteral(DBITransaction* block, const RFColumnDef& def, const void* value,
    bool decimalConversion, const std::u16string& name, std::u16string& out);
