/*
 * Keeps a library's full path together with its file name, its extension and an attached data
 * block. Creation looks the name up and splitName derives the parts from the full path, which is
 * how they stay in step when the extension is replaced. The extension functions rely on the file
 * name being the tail of the full path and find their positions by subtracting lengths. The record
 * and its data block come from the same context and end together.
 */
#include "runtime/os/paths/path_record.h"

#include <cstring>
#include <string>

#include "platform/kernel/path_name.h"
#include "runtime/os/files/open_file.h"
#include "runtime/os/files/path_parts.h"
#include "runtime/os/text/text_memory.h"

namespace {

// Writes nothing when the text and its terminator do not fit.
template <size_t N>
bool copyTo(WCHAR (&target)[N], std::u16string_view text)
{
    if (text.size() + 1 > N)
        return false;
    std::memcpy(target, text.data(), text.size() * sizeof(WCHAR));
    target[text.size()] = 0;
    return true;
}

// Fills the file name and the extension from the full path.
void splitName(ShPathObj* r)
{
    const std::u16string_view full(r->fullPath);
    const WCHAR* last = osPathLastSeparator(r->fullPath);
    const std::u16string_view name =
        last ? full.substr(static_cast<size_t>(last - r->fullPath) + 1) : full;
    copyTo(r->fileName, name.substr(0, 254));
    // The extension comes from the last dot: "x.tar.gz" gives "gz", while "a.html" leaves it
    // empty.
    const size_t dot = name.rfind(u'.');
    r->extension[0] = 0;
    if (dot != std::u16string_view::npos && name.size() - dot - 1 <= 3)
        copyTo(r->extension, name.substr(dot + 1));
}

}  // namespace

ShPathObj* shPathObjCreate(MemContext* context, MemSubPool* subPool, const WCHAR* name)
{
    auto* r = static_cast<ShPathObj*>(textAlloc(context, subPool, sizeof(ShPathObj)));
    if (!r)
        return nullptr;
    // Zeroing leaves data null and both flags 0, so the early returns below hand out a record
    // marked as not usable.
    std::memset(r, 0, sizeof *r);
    r->context = context;
    r->subPool = subPool;
    r->separator = u'/';
    if (!name || !*name)
        return r;
    // A leading "./" is dropped for the lookup only; a name that is not found is kept with it.
    const WCHAR* lookup = name;
    if (lookup[0] == u'.' && osIsPathSeparator(lookup[1]))
        lookup += 2;
    WCHAR full[MAX_PATH];
    const DWORD n = GetFullPathNameW(lookup, MAX_PATH, full, nullptr);
    if (osFileExists(lookup) && n > 0 && n < MAX_PATH) {
        copyTo(r->fullPath, full);
        r->resolved = 1;
    } else if (!copyTo(r->fullPath, name)) {
        return r;
    }
    splitName(r);
    r->usable = 1;
    return r;
}

int shPathObjFree(ShPathObj* r)
{
    if (!r)
        return 1;
    // The data goes first, because its pointer and the context are read from the record.
    textFree(r->context, r->data);
    textFree(r->context, r);
    return 1;
}

int shPathObjSetExtension(ShPathObj* r, const WCHAR* extension)
{
    if (!r || !r->resolved || !extension)
        return 0;
    std::u16string full(r->fullPath);
    // A dot before this position belongs to a directory: in "/v1.2/lib" the name starts at 6 and
    // the dot is at 3, so the extension is appended.
    const size_t nameStart = full.size() - std::char_traits<char16_t>::length(r->fileName);
    const size_t dot = full.rfind(u'.');
    if (dot != std::u16string::npos && dot >= nameStart)
        full.resize(dot);
    full += u'.';
    full += extension;
    // The limits are the sizes of the two arrays, terminators included. Checking before the copy
    // leaves the record unchanged on failure.
    if (full.size() + 1 > 260 || full.size() - nameStart + 1 > 255)
        return 0;
    copyTo(r->fullPath, full);
    splitName(r);
    return 1;
}

int shPathObjStripExtension(ShPathObj* r)
{
    if (!r)
        return 0;
    WCHAR* dot = nullptr;
    for (WCHAR* p = r->fileName; *p; ++p)
        if (*p == u'.')
            dot = p;
    if (!dot)
        return 0;
    // Must be computed before the dot is overwritten. In "/a/x.tar.gz" the cut is 11 - 3 = 8,
    // which leaves "/a/x.tar".
    const size_t cut =
        std::char_traits<char16_t>::length(r->fullPath) - std::char_traits<char16_t>::length(dot);
    r->fullPath[cut] = 0;
    *dot = 0;
    r->extension[0] = 0;
    return 1;
}

// The block still belongs to the record; the pointer ends with the next successful
// shPathObjSetData or with the record.
void* shPathObjGetData(ShPathObj* r) { return r ? r->data : nullptr; }

WCHAR* shPathObjDataString(ShPathObj* r)
{
    if (!r || !r->data)
        return nullptr;
    // An odd last byte is dropped: 5 bytes give 2 characters.
    const size_t units = r->dataSize / sizeof(WCHAR);
    auto* copy =
        static_cast<WCHAR*>(textAlloc(r->context, r->subPool, (units + 1) * sizeof(WCHAR)));
    if (copy) {
        std::memcpy(copy, r->data, units * sizeof(WCHAR));
        copy[units] = 0;
    }
    return copy;
}

int shPathObjSetData(ShPathObj* r, const void* source, uint32_t n)
{
    if (!r || !source)
        return 0;
    // One byte is requested for empty data, so that the block is not null and shPathObjDataString
    // answers an empty text.
    void* copy = textAlloc(r->context, r->subPool, n ? n : 1);
    if (!copy)
        return 0;
    // Copied before the old block is freed, so the source may lie inside that block, and a failed
    // allocation keeps the old data.
    std::memcpy(copy, source, n);
    textFree(r->context, r->data);
    r->data = copy;
    r->dataSize = n;
    return 1;
}
