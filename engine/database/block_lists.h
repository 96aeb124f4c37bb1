#pragma once
// The lists and tables that hang from a transaction block and own their
// texts: the three cached tables that drivers answer requests 89, 90 and 215
// with, the block's list of owned texts, and the lists of named entries and
// of entries owning one, two or four texts that drivers hand back.  Every
// text and entry lives in the block's memory context.

#include "engine/database/transaction.h"

// An entry of a cached table: three owned texts first, then what the
// driver keeps.
struct DBICachedEntry {
    char16_t* texts[3];
};

// An entry of a named list: its name and a second text, both owned, then
// what the driver keeps.
struct DBINamedEntry {
    char16_t* name;
    char16_t* text;
};

// Frees the block's cached table of the request (89, 90 or 215) and, unless
// the block says no cached tables, asks the driver again and keeps the
// table it answers; with the flag set the table, the result word and the
// error code are cleared.
int32_t dbiRefreshCache89(DBITransaction* block);
int32_t dbiRefreshCache90(DBITransaction* block);
int32_t dbiRefreshCache215(DBITransaction* block);
// Frees a cached table: each entry's three texts, the entry, the table.
void dbiFreeTable(DBITransaction* block, ShHashTable* table);
// Frees the three cached tables of a block and clears them.
void dbiFreeCachedTables(DBITransaction* block);

// Frees a list of named entries with their texts.
void dbiFreeNamedList(DBITransaction* block, ShList* list);
// The first entry whose name equals `name` without regard to case, or null.
DBINamedEntry* dbiFindNamed(DBITransaction* block, ShList* list, const char16_t* name);

// Frees the block's list of owned texts; appends a copy of a text to it,
// making the list when there is none.
void dbiFreeTextList(DBITransaction* block);
int32_t dbiAddText(DBITransaction* block, const char16_t* text);

// Free lists whose entries begin with one, two or four owned texts.
void dbiFreeList(DBITransaction* block, ShList* list);
void dbiFreePairList(DBITransaction* block, ShList* list);
void dbiFreeQuadList(DBITransaction* block, ShList* list);
