#pragma once
// Values written into SQL text as literals: strings in single quotes with
// every inner quote doubled, numbers in the general format ("[GENERAL]") up
// to 2147483647 and in the float format "0.0##############e+##0" above it,
// always with a point, decimals exact (or as the driver rewrites them), date-times
// and binary-hexadecimal strings as the driver writes them.

#include <string>

struct DBITransaction;
struct RFColumnDef;

// Appends the text in single quotes, inner quotes doubled.
void rfSqlQuoted(std::u16string& out, const char16_t* text);
// How the statement's writer writes numbers: the decimal separator of the
// international settings (a comma is written as a point), and whether the
// driver rewrites decimal literals (request 221).
struct RFSqlLiteralForms {
    char16_t decimalSeparator = u'.';
    bool decimalConversion = false;
};

// Appends the literal of a non-null item value of the column; 0 when the
// value cannot be written (a conversion of the driver failed, a number that
// is not finite, a binary-hexadecimal text the driver refuses): the block
// then holds the error.  `name` names the column in messages.
int32_t rfSqlValueLiteral(DBITransaction* block, const RFColumnDef& def, const void* value,
    const RFSqlLiteralForms& forms, const std::u16string& name, std::u16string& out);
