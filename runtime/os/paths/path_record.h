#pragma once
// ShPathObj: the resolved file name of a library and its parts.  A name is
// resolved against the current directory only.

#include <cstdint>

#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;

struct ShPathObj {
    MemContext* context;
    MemSubPool* subPool;
    WCHAR fullPath[260];  // up to 259 characters
    WCHAR fileName[255];  // the last component, up to 254 characters
    WCHAR extension[4];   // after the last "." of the file name; empty when longer than 3
    void* data;           // owned by the record
    uint32_t dataSize;
    int32_t usable;    // 1 for a usable record
    WCHAR separator;   // "/"
    int32_t resolved;  // 1 when the name was found
};

// A record in the context; null when it cannot be allocated.  A null or
// empty name, or one too long for the record, gives an empty record that is
// not usable.  A name found (against the current directory) takes its full
// path; otherwise the name itself is kept as the full path.
ShPathObj* shPathObjCreate(MemContext* context, MemSubPool* subPool, const WCHAR* name);
// Frees the data block and the record; 1.
int shPathObjFree(ShPathObj* record);
// Replaces the extension (without ".") in the full path and the file name;
// 0 for a record that is not resolved or a result too long, else 1.
int shPathObjSetExtension(ShPathObj* record, const WCHAR* extension);
// Cuts the full path and the file name at the file name's last "."; 0 when
// there is none.
int shPathObjStripExtension(ShPathObj* record);
void* shPathObjGetData(ShPathObj* record);
// A terminated wide copy of the data block in the record's context; null
// without data.
WCHAR* shPathObjDataString(ShPathObj* record);
// Replaces the data block by a copy of n bytes; 0 for a null record or source.
int shPathObjSetData(ShPathObj* record, const void* source, uint32_t n);
