#pragma once
// ShHashTable: data indexed by a wide-string key (or by a key that is an
// ShList of wide strings), with one ShList per hash slot.  The table never
// owns its data.  Every function answers null, 0 or nothing for a null table.

#include <cstdint>

#include "platform/base/types.h"
#include "runtime/containers/sh_list.h"

// Answers the key of a data pointer; argument is the table's callback argument.
using ShHashKeyFn = void* (*)(void* data, void* argument);

struct ShHashTable {
    MemContext* context;
    MemSubPool* subPool;
    ShList** buckets;   // bucketCount lists, each null until its first insert
    ShHashKeyFn keyOf;  // null: the data pointer is the key
    void* argument;
    uint32_t bucketCount;
    uint32_t currentBucket;  // of the last find, insert or walk
    uint32_t count;
    int32_t unique;
    int32_t listKeys;
};

// Rotate-left-and-xor hash over the key's 16-bit units, made non-negative.
uint32_t shHashString(const WCHAR* key);

// A table of bucketCount buckets (null for 0 buckets or when memory runs out).
ShHashTable* shHashCreate(uint32_t bucketCount, ShHashKeyFn keyOf, int32_t unique, int32_t listKeys,
    MemContext* context, MemSubPool* subPool);
// Frees the bucket lists, the bucket array and the table, not the data.
void shHashFree(ShHashTable* table);
// 1 inserted; 2 a unique table already holds the key (nothing inserted); 0 failure.
int shHashInsert(ShHashTable* table, void* data);
// The first entry of the key; the walk position stays at the match.
void* shHashFind(ShHashTable* table, const void* key);
// The next entry of the same key after the last match (always null for unique keys).
void* shHashFindNext(ShHashTable* table, const void* key);
// Removes the entry at the walk position and answers its data.
void* shHashRemoveCurrent(ShHashTable* table);
// Walk of every entry, bucket by bucket, each list from its head.
void* shHashFirst(ShHashTable* table);
void* shHashNext(ShHashTable* table);
