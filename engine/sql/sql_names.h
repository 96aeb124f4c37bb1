#pragma once
// Dotted names in SQL text: a name of up to five parts (database, owner,
// table, column), each plain or in double quotes, read by the scanners and
// by query mode.  A part that the driver recognises as something other than
// a plain name (its name test, request 19) stops the reading: the text is an
// expression.

#include <cstdint>

#include "platform/base/types.h"

struct DBITransaction;

// The most characters of one part, and of a stored part with its
// terminator.
inline constexpr int32_t RF_NAME_PART_MAX = 138;
inline constexpr int32_t RF_NAME_PART_CHARS = RF_NAME_PART_MAX + 1;

struct RFNameParts {
    WCHAR column[RF_NAME_PART_CHARS];
    WCHAR table[RF_NAME_PART_CHARS];
    WCHAR owner[RF_NAME_PART_CHARS];
    const WCHAR* position;  // in: where the name begins; out: after it
    int32_t tableMode;      // 1 reads a table name, 0 a column name
    int32_t stop;           // the text at the position is not a plain name
    int32_t malformed;      // a part too long, more than five parts, an unclosed quote
    WCHAR database[RF_NAME_PART_CHARS];
};

// Reads a dotted name at `parts->position` (the record zero-filled by the
// caller, its mode set).  Unless the reading stops, the parts are assigned
// from the last one backwards (table mode: table, owner, database; column
// mode: column, table, owner, database), quoted parts without their quotes;
// an empty owner becomes the block's owner name.
void sqlReadName(DBITransaction* block, RFNameParts* parts);

// The block's owner name (the session's user name), or an empty text.
const WCHAR* sqlOwnerName(const DBITransaction* block);
