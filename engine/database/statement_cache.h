#pragma once
// The statement cache a transaction block can carry: prepared statements
// kept for reuse by their exact text, most recently used first, with their
// result descriptions.  Its capacity is the connection parameter "SQLCache"
// (0 when not set: one entry at most, replaced by every insert).  Lookups
// scan from the most recently used end; eviction takes the least recently
// used entry and lets the driver drop its statement (request 247).

#include <cstdint>

struct DBITransaction;
struct ShList;

struct DBIStatementCache {
    ShList* entries;  // DBICacheEntry, most recently used first
    int32_t capacity;
    uint32_t hits;
    uint32_t misses;
};

struct DBICacheEntry {
    char16_t* text;        // the statement, leading blanks removed
    ShList* descriptions;  // DBICompactDesc
    intptr_t driverValue;  // the driver's prepared statement
    int32_t uses;
};

// The parts of a result description the cache keeps.
struct DBICompactDesc {
    char16_t* name;
    char16_t* secondName;
    int32_t size;
    int32_t binaryHex;
    int32_t type;
    int32_t precision;
    int32_t scale;
    int32_t nullable;
    int32_t driverWord10;
    int32_t driverWord22;
    int32_t driverWord24;
    int32_t driverWord29;
    int32_t driverWord30;
    int32_t hexLength;
};

// A statement a driver keeps in a list of its own, with its text, a second
// text and a use count; the texts and the record live in the block's memory
// context.
struct DBIStatementRecord {
    char16_t* text;
    char16_t* secondText;
    int32_t uses;
};

// A zeroed cache of `capacity` with an empty entry list (null when memory
// runs out).
DBIStatementCache* sqlCacheCreate(DBITransaction* block, int32_t capacity);
// Gives the block a cache of capacity 0 when it has none, then configures it.
void sqlCacheOpen(DBITransaction* block);
// Makes the "SQLCache" connection parameter the capacity when it is there.
void sqlCacheConfigure(DBITransaction* block);
// A zeroed entry with a copy of the text (leading blanks removed).
DBICacheEntry* sqlCacheNewEntry(DBITransaction* block, const char16_t* text, intptr_t driverValue);
// The entry of an equal text, unlinked from the list (a hit), or null (a
// miss).
DBICacheEntry* sqlCacheLookup(DBIStatementCache* cache, const char16_t* text);
// Puts an entry (back) in as the most recently used, first releasing the
// least recently used entries while the list holds the capacity or more.
// A missing entry is reported to the driver (request 241).
void sqlCacheInsert(DBITransaction* block, DBICacheEntry* entry, DBIStatementCache* cache);
// The driver drops the entry's statement (request 247); the entry's texts
// are freed and the entry zeroed, and freed itself with `freeEntry`.
void sqlCacheRelease(DBITransaction* block, DBICacheEntry* entry, bool freeEntry);
// Keeps compact copies of a list of DBIColumnDesc in the entry.
void sqlCacheSaveDescs(DBITransaction* block, DBICacheEntry* entry, ShList* descriptions);
// A new list of DBIColumnDesc rebuilt from the entry's copies (null when it
// has none), owned by the caller in the block's memory context.
ShList* sqlCacheLoadDescs(DBITransaction* block, DBICacheEntry* entry);
// Frees a list made by sqlCacheLoadDescs.
void sqlCacheFreeDescs(DBITransaction* block, ShList* descriptions);
// "%lu Cache Hits,%lu Cache Misses,%lu entries in Cache" when the block's
// cache has counted a hit or a miss, else an empty text: a new text in the
// block's memory context owned by the caller.  With `publish` the block's
// statistics text becomes a copy of its own.
char16_t* sqlCacheStatistics(DBITransaction* block, bool publish);
// Releases every entry of a list (the list stays, empty).
void sqlCacheReleaseAll(DBITransaction* block, ShList* entries);
// Releases every entry and frees the cache.
void sqlCacheFree(DBITransaction* block, DBIStatementCache* cache);
// Frees the block's cache and clears the field.
void sqlCacheClose(DBITransaction* block);
// Gives the block a cache when its connection parameters name "SQLCache".
void sqlCacheOpenWhenAsked(DBITransaction* block);
// Prepares `text` as the block's current statement (with parameter markers
// when `bound`), through the block's cache when it has one: a hit makes the
// statement the driver kept current again, a miss prepares the text and
// keeps its statement in the cache (the least recently used one dropped
// when the cache is full).  The block's error code tells the outcome, as
// for a plain prepare; the answer is the cache's entry of the statement
// (null when it is not kept), good until the next insert.
DBICacheEntry* sqlCachePrepare(DBITransaction* block, const char16_t* text, bool bound);
// Frees a list of DBIStatementRecord: each record's two texts (the first
// character of the text cleared first when the record was used more than
// once), the record, then the list.
void sqlFreeCursorList(DBITransaction* block, ShList* list);
