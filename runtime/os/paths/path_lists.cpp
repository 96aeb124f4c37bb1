/*
 * Normalises path texts and applies the same folding to each entry of a ";" list. split turns a
 * text into folded components and join writes them with "/", so a trip through both is the normal
 * form. The list functions hand eachOfList a function for one element, and it keeps the entries in
 * order. Their results are new heap texts that the caller owns.
 */
#include "runtime/os/paths/path_lists.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/os/files/path_parts.h"

namespace {

struct Components {
    bool absolute = false;
    std::vector<std::u16string> names;
    int climbs = 0;  // leading ".." of a relative path
};

// Folds while reading, so names never holds an empty or "." entry, and any ".." entries stand in
// front of all names. Blanks are trimmed at the ends of the whole text only. " /a/./b/../c " gives
// "/a/c".
Components split(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    Components c;
    c.absolute = !text.empty() && osIsPathSeparator(text.front());
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        while (end < text.size() && !osIsPathSeparator(text[end]))
            ++end;
        const std::u16string name(text.substr(i, end - i));
        // Advanced before the tests, because the continue statements below skip the rest of the
        // loop. It may pass the end of the text, which ends the loop.
        i = end + 1;
        if (name.empty() || name == u".")
            continue;
        if (name == u"..") {
            // At the root of an absolute path a ".." is dropped; in a relative path it is kept and
            // later counted, so "../../x" has 2 climbs.
            if (!c.names.empty() && c.names.back() != u"..")
                c.names.pop_back();
            else if (!c.absolute)
                c.names.push_back(name);
            continue;
        }
        c.names.push_back(name);
    }
    for (const std::u16string& n : c.names)
        if (n == u"..")
            ++c.climbs;
    return c;
}

std::u16string join(const Components& c)
{
    std::u16string text = c.absolute ? u"/" : u"";
    for (size_t i = 0; i < c.names.size(); ++i) {
        if (i > 0)
            text += u'/';
        text += c.names[i];
    }
    return text;
}

WCHAR* heapCopy(const std::u16string& text)
{
    auto* copy = new WCHAR[text.size() + 1];
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return copy;
}

// Applies one to each element of a ";" list and joins the results again.
template <class Fn>
WCHAR* eachOfList(const WCHAR* paths, Fn one)
{
    if (!paths)
        return nullptr;
    const std::u16string_view list(paths);
    std::u16string out;
    size_t i = 0;
    for (;;) {
        const size_t end = list.find(u';', i);
        const std::u16string_view element =
            list.substr(i, end == std::u16string_view::npos ? end : end - i);
        // Empty entries stay empty and are not passed on, so "a;;b" still has three entries and
        // positions in the list keep their meaning.
        out += element.empty() ? std::u16string() : one(element);
        if (end == std::u16string_view::npos)
            break;
        out += u';';
        i = end + 1;
    }
    return heapCopy(out);
}

}  // namespace

int osPathNormalize(WCHAR* path)
{
    if (!path)
        return 0;
    // The components are copies, so the source buffer may be overwritten afterwards. "a/.." leaves
    // an empty text.
    const Components c = split(path);
    const std::u16string text = join(c);
    // Never longer than the text it came from.
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return c.climbs;
}

WCHAR* osPathDirDup(const WCHAR* path)
{
    if (!path)
        return nullptr;
    // The text is copied without normalising: "/a/b.txt" gives "/a/".
    const WCHAR* last = osPathLastSeparator(path);
    return heapCopy(
        last ? std::u16string(path, static_cast<size_t>(last - path) + 1) : std::u16string());
}

WCHAR* osPathAbsolute(const WCHAR* paths, const WCHAR* base)
{
    const std::u16string root = join(split(base ? base : u""));
    return eachOfList(paths, [&](std::u16string_view element) {
        const Components c = split(element);
        if (c.absolute)
            return join(c);
        // The second split folds the element's leading ".." into the base: "/a/b" and "../c" give
        // "/a/c". It also removes the double separator that a root of "/" produces.
        return join(split(root + u"/" + join(c)));
    });
}

WCHAR* osPathRelative(const WCHAR* paths, const WCHAR* base)
{
    const Components b = split(base ? base : u"");
    return eachOfList(paths, [&](std::u16string_view element) {
        const Components p = split(element);
        if (!p.absolute || !b.absolute)
            return std::u16string(element);
        size_t shared = 0;
        // Names are compared exactly, with case.
        while (shared < p.names.size() && shared < b.names.size() &&
            p.names[shared] == b.names[shared])
            ++shared;
        // The element is returned as it was written, blanks and separators included.
        if (shared == 0)
            return std::u16string(element);
        Components relative;
        // With base "/lib/a", the path "/lib/b/c" shares one name and becomes "../b/c".
        relative.names.assign(b.names.size() - shared, u"..");
        relative.names.insert(relative.names.end(),
            p.names.begin() + static_cast<std::ptrdiff_t>(shared), p.names.end());
        const std::u16string text = join(relative);
        // A path equal to the base becomes ".", since an empty text would look like an empty list
        // entry.
        return text.empty() ? std::u16string(u".") : text;
    });
}
