/*
 * Splits and joins paths as plain text, without asking the file system. Each function that writes
 * a target answers the length without the NUL, or -1 with the target untouched when an argument is
 * null or the result does not fit.
 */
#include "runtime/os/files/path_parts.h"

#include <cstring>

namespace {

size_t length(const WCHAR* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

int32_t copyOut(const WCHAR* text, size_t n, WCHAR* target, int32_t targetSize)
{
    if (!target || targetSize <= 0 || n + 1 > static_cast<size_t>(targetSize))
        return -1;
    // The source may lie in the target's own buffer, as when a path is cut in place, so the ranges
    // can overlap.
    std::memmove(target, text, n * sizeof(WCHAR));
    target[n] = 0;
    return static_cast<int32_t>(n);
}

}  // namespace

const WCHAR* osPathLastSeparator(const WCHAR* path)
{
    const WCHAR* last = nullptr;
    for (; *path; ++path)
        if (osIsPathSeparator(*path))
            last = path;
    return last;
}

// "a/b/c.txt" gives "a/b", "c.txt" gives an empty text with length 0, and "/c.txt" gives "/",
// since cutting at the separator would lose the root.
int32_t osPathDirectory(const WCHAR* path, WCHAR* target, int32_t targetSize)
{
    if (!path)
        return -1;
    const WCHAR* last = osPathLastSeparator(path);
    if (!last)
        return copyOut(path, 0, target, targetSize);
    if (last == path)
        return copyOut(u"/", 1, target, targetSize);
    return copyOut(path, static_cast<size_t>(last - path), target, targetSize);
}

int32_t osPathFileName(const WCHAR* path, WCHAR* target, int32_t targetSize)
{
    if (!path)
        return -1;
    const WCHAR* last = osPathLastSeparator(path);
    const WCHAR* name = last ? last + 1 : path;
    return copyOut(name, length(name), target, targetSize);
}

int32_t osPathJoin(const WCHAR* directory, const WCHAR* name, WCHAR* target, int32_t targetSize)
{
    if (!directory || !name || !target || targetSize <= 0)
        return -1;
    const size_t d = length(directory);
    const size_t n = length(name);
    const bool separator = d > 0 && !osIsPathSeparator(directory[d - 1]);
    // "docs" and "a.txt" give 4 + 1 + 5 = 10, so the target needs 11 characters. An empty
    // directory adds no separator, which would otherwise turn the name into a path from the root.
    const size_t total = d + (separator ? 1 : 0) + n;
    if (total + 1 > static_cast<size_t>(targetSize))
        return -1;
    // The target may be the directory's own buffer.
    std::memmove(target, directory, d * sizeof(WCHAR));
    if (separator)
        target[d] = u'/';
    std::memmove(target + d + (separator ? 1 : 0), name, n * sizeof(WCHAR));
    target[total] = 0;
    return static_cast<int32_t>(total);
}
