#pragma once
// The driver requests of the select converter, the scanners and query
// mode: the driver's answers about its SQL dialect, sent through the
// transaction block.

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct DBITransaction;

// The driver's name test (request 19) of a name part (cut at its next dot):
// true when the driver recognises the text as something other than a plain
// name.  With `clear` the error code is cleared afterwards; otherwise it is
// left as the driver set it.
bool rfSqlNameTest(DBITransaction* block, const WCHAR* part, bool clear);

// The driver's mapping of a name (request 172), or the name itself when the
// driver answers with an empty text or the block maps no names.
std::u16string rfQueryMapOrCopy(DBITransaction* block, const WCHAR* name);

// The extra words of the driver's dialect (requests 184, 185 and 186): an
// array ended by an empty text, or null when the driver gives none.
const WCHAR* const* rfSqlDriverWords(DBITransaction* block, int32_t code);

// Declares an error in the block: the message's text in its error text and
// `code` in its error code.
void rfSqlDeclareError(DBITransaction* block, uint32_t message, int32_t code);
