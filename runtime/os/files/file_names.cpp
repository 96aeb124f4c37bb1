/*
 * Answers questions about file names and turns a dialog's multiple selection into a list of full
 * paths. The extension tests look only at the text after the last separator. The path rebuilding
 * asks the file system about one component at a time, while the selection list is built from the
 * text alone, without checking that the files exist.
 */
#include "runtime/os/files/file_names.h"

#include <cstring>
#include <string>

#include "platform/base/wide_string.h"
#include "platform/kernel/find_file.h"
#include "platform/kernel/handle_table.h"
#include "runtime/containers/sh_list.h"
#include "runtime/os/files/path_parts.h"
#include "runtime/os/text/text_memory.h"

namespace {

// Points into the name at its last dot, or answers null. A separator clears an earlier dot, so
// "a.b/c" has no extension, and "setup.exe.bak" yields ".bak".
const WCHAR* extensionOf(const WCHAR* name)
{
    if (!name)
        return nullptr;
    const WCHAR* dot = nullptr;
    for (const WCHAR* p = name; *p; ++p)
        if (*p == u'.')
            dot = p;
        else if (osIsPathSeparator(*p))
            dot = nullptr;
    return dot;
}

WCHAR* copyIn(MemContext* context, MemSubPool* subPool, const std::u16string& text)
{
    auto* copy =
        static_cast<WCHAR*>(textAlloc(context, subPool, (text.size() + 1) * sizeof(WCHAR)));
    if (copy)
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return copy;
}

}  // namespace

int32_t osPathLongName(const WCHAR* path, WCHAR* target, int32_t targetSize)
{
    if (!path || !target || targetSize <= 0)
        return -1;
    std::u16string result;
    const WCHAR* p = path;
    if (osIsPathSeparator(*p)) {
        result += *p;
        ++p;
    }
    while (*p) {
        const WCHAR* end = p;
        while (*end && !osIsPathSeparator(*end))
            ++end;
        std::u16string component(p, end);
        // Empty and dot components have no name to look up, and a wildcard would match some other
        // entry.
        if (!component.empty() && component != u"." && component != u".." &&
            component.find_first_of(u"*?") == std::u16string::npos) {
            WIN32_FIND_DATAW data;
            // The search path uses the components already corrected, so each lookup builds on the
            // one before.
            HANDLE search = FindFirstFileW((result + component).c_str(), &data);
            if (search != INVALID_HANDLE_VALUE) {
                FindClose(search);
                // A reported name of another length is not taken, so the result is always as long
                // as the path given, and the target needs that length plus one.
                if (crt::wcslen(data.cFileName) == component.size())
                    component = data.cFileName;
            }
        }
        result += component;
        if (*end)
            result += *end++;
        p = end;
    }
    if (result.size() + 1 > static_cast<size_t>(targetSize))
        return -1;
    std::memcpy(target, result.c_str(), (result.size() + 1) * sizeof(WCHAR));
    return static_cast<int32_t>(result.size());
}

bool osIsExeName(const WCHAR* name)
{
    const WCHAR* ext = extensionOf(name);
    return ext && crt::_wcsicmp(ext, u".exe") == 0;
}

bool osIsModuleName(const WCHAR* name)
{
    const WCHAR* ext = extensionOf(name);
    return ext &&
        (crt::_wcsicmp(ext, u".exe") == 0 || crt::_wcsicmp(ext, u".dll") == 0 ||
            crt::_wcsicmp(ext, u".ocx") == 0);
}

ShList* osFileNameList(MemContext* context, MemSubPool* subPool, const WCHAR* selection)
{
    if (!selection)
        return nullptr;
    ShList* list = shListCreate(context, subPool);
    if (!list)
        return nullptr;
    const std::u16string directory(selection);
    const WCHAR* name = selection + directory.size() + 1;
    bool ok = true;
    // The text after the first NUL decides: "/home/a.txt" followed by a second NUL is a single
    // full path, while "/home", "a.txt", "b.txt" gives "/home/a.txt" and "/home/b.txt". Reading
    // that far relies on the second NUL being there.
    if (!*name) {
        WCHAR* copy = copyIn(context, subPool, directory);
        ok = copy && shListAppend(list, copy);
    }
    for (; ok && *name; name += crt::wcslen(name) + 1) {
        std::u16string full = directory;
        if (!full.empty() && !osIsPathSeparator(full.back()))
            full += u'/';
        full += name;
        WCHAR* copy = copyIn(context, subPool, full);
        ok = copy && shListAppend(list, copy);
    }
    // One failed copy or append gives up the whole list, so a caller never gets a partial
    // selection.
    if (!ok) {
        shListFreeAll(list);
        return nullptr;
    }
    return list;
}
