#pragma once
// The life of a block the engine makes itself: connecting (a driver loaded
// by DBMS name and the connection texts copied into its block), a further
// block connected like a given one, and freeing a block with what hangs
// from it.  A handed-over block (the host's) is never freed here.

#include <cstdint>

#include "engine/database/transaction.h"

// The texts of a server connection and of a session on it.
struct DBIConnectTexts {
    const char16_t* serverName;
    const char16_t* userId;
    const char16_t* dbPass;
    const char16_t* dbParm;
};
struct DBISessionTexts {
    const char16_t* database;
    const char16_t* logId;
    const char16_t* logPass;
    const char16_t* lock;
};

// Loads the driver of `dbms` and copies the connection texts into its new
// block (*block), in `context`.  The connection itself opens at the first
// request that needs it (request 58 right after connecting).  Without a
// driver *block is null; the reason is in `reason` (DBI_ERROR_TEXT_CHARS
// characters) when given.  Answers 0.
int32_t dbiConnect(MemContext* context, const char16_t* dbms, const DBIConnectTexts& texts,
    uint32_t options, DBITransaction** block, char16_t* reason = nullptr);
// Copies the session texts into the block.
int32_t dbiOpenSession(DBITransaction* block, const DBISessionTexts& texts);
// Releases a connected block: frees it (request 219 lets the driver close
// its connection first).
int32_t dbiDisconnect(DBITransaction* block);
// A further block connected with the texts of `block` (null on error).
int32_t dbiConnectLike(DBITransaction* block, DBITransaction** out);
// Frees a block the engine made, with its owned texts, cached tables,
// text list, statement cache and owned blocks; the driver is told first
// (request 219) and its library freed as dbiFreeLibrary says.
int32_t dbiFreeTransaction(DBITransaction* block);

// A copy of `text` owned by the block (in its memory context), or null.
char16_t* dbiBlockText(DBITransaction* block, const char16_t* text);
