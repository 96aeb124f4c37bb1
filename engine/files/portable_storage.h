#pragma once
// The portable storage format: a platform-independent serialisation of a
// tree of named storages and streams, read and written here behind the same
// IStorage and IStream interfaces as a compound file.  Opening a file in
// this format reads its records; the file stays open while the tree lives
// and a stream's content is read from it where it lies (a read fails once
// the file has changed).  The tree is written whole when its root is
// committed (through a new file that replaces the old one only once it is
// complete); a memory tree holds a report file as a byte image.
//
// Bytes (32-bit little-endian numbers): the signature's byte length L (130
// for the UTF-16 form, 65 for the older single-byte form, which is read
// only), the 65-character signature sentence, the root storage record, the
// end marker 0xE100F17E.  A storage record is its kind (1 a file's root and
// every sub-storage, 3 the root of a memory image), the byte length of its
// name with the terminator, the name, its number of sub-storages, one record
// per stream (kind 2, name length, name, content length, content) and the
// records of its sub-storages, depth first.

#include <cstddef>
#include <cstdint>

#include "platform/com/storage.h"

struct MemContext;
struct MemSubPool;

inline constexpr uint32_t RF_PORTABLE_END = 0xE100F17E;
inline constexpr uint32_t RF_PORTABLE_KIND_FILE = 1;
inline constexpr uint32_t RF_PORTABLE_KIND_STREAM = 2;
inline constexpr uint32_t RF_PORTABLE_KIND_MEMORY = 3;
// The signature sentence: 65 characters.
inline constexpr char16_t RF_PORTABLE_SIGNATURE[] =
    u"Reportflow portable storage: named storages and streams in a tree";

// Opens a report file: a compound file through StgOpenStorage (the result
// and storage are its own), else a file of the portable format, whose root
// (named by the path, one reference) is returned with 0.  E_FAIL, and a
// null storage, for a file that cannot be opened or read.  The priority,
// exclusions and reserved arguments are not used here.
HRESULT rfOpenStorage(const WCHAR* path, IStorage* priority, DWORD mode, SNB exclude,
    DWORD reserved, IStorage** storage);

// A new empty tree for a file of the portable format, written when its root
// is committed.  Without a path the file is a new private file named "rfe…"
// in the temporary folder, removed again when the tree goes without having
// been committed.  E_FAIL and a null root when that file cannot be made.
HRESULT rfPortableCreateFile(const WCHAR* path, DWORD mode, DWORD reserved, IStorage** storage);

// A new empty memory tree (root of kind 3, named by `name` or "Temp").
HRESULT rfPortableCreateMemory(const WCHAR* name, DWORD mode, DWORD reserved, IStorage** storage);
// A memory tree read from an image that rfPortableSaveToMemory made; the
// bytes are copied.  E_FAIL and a null storage for bytes that are no whole
// tree.
HRESULT rfPortableOpenMemory(const void* bytes, size_t length, IStorage** storage);
// The image of a memory tree in a new block of the context (its byte count
// in *length); null and 0 for a storage that is no memory tree's root.
void* rfPortableSaveToMemory(
    IStorage* root, MemContext* context, MemSubPool* subPool, uint32_t* length);
