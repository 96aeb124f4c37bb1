/*
 * Reads a path into components, folds or compares these, and writes them back with the configured
 * root and output separator. The public methods all start from parse; those that relate or check
 * paths also run normalize, while FileName and Directory use the components as written. Texts that
 * are returned pass through the single result buffer, so each one replaces the previous one. The
 * base is kept as text and parsed anew when a call needs it.
 */
#include "runtime/os/paths/os_path.h"

#include <cstring>
#include <new>

#include "platform/base/wide_string.h"

namespace {

bool isWhite(WCHAR c) { return c == u' ' || c == u'\t'; }

// Characters that no name holds.
bool isExcluded(WCHAR c)
{
    // Both slashes are listed here whatever the object's separators are. With "/" as the only
    // separator, "a\b" therefore does not parse.
    return c < 32 || c == u'"' || c == u'*' || c == u'/' || c == u':' || c == u'<' || c == u'>' ||
        c == u'?' || c == u'\\' || c == u'|';
}

}  // namespace

int osPathCharClass(WCHAR c)
{
    if (isExcluded(c) || IsCharAlphaW(c))
        return 0;
    return 1;
}

// Null texts take the defaults. The base is stored without parsing, and an empty one does not
// parse, so methods that fall back on it then answer null or false.
OsPath::OsPath(const WCHAR* base, bool caseSensitive, const WCHAR* separators,
    const WCHAR* outputSeparator, bool rootedByDefault, const WCHAR* rootText)
    : base_(base ? base : u""), caseSensitive_(caseSensitive),
      separators_(separators ? separators : u"/\\"),
      outputSeparator_(outputSeparator ? outputSeparator : u"/"), rootedByDefault_(rootedByDefault),
      rootText_(rootText ? rootText : u"/")
{
}

bool OsPath::isSeparator(WCHAR c) const
{
    // The terminator never counts as a separator, so loops that skip separators stop at the end of
    // the text.
    return c != 0 && separators_.find(c) != std::u16string::npos;
}

bool OsPath::same(const std::u16string& a, const std::u16string& b) const
{
    return caseSensitive_ ? a == b : crt::_wcsicmp(a.c_str(), b.c_str()) == 0;
}

// Callers have already copied their input into components, so a text returned earlier may be
// passed in as the next path.
const WCHAR* OsPath::answer(std::u16string text)
{
    result_ = std::move(text);
    return result_.c_str();
}

// Fills out from scratch. Null and empty paths fail, but a path of blanks alone parses with no
// components. On failure out may hold the components read so far.
bool OsPath::parse(const WCHAR* path, OsPathParse& out) const
{
    out = OsPathParse{};
    // With this default a path without a leading separator counts as absolute too.
    out.absolute = rootedByDefault_;
    if (!path || !*path)
        return false;
    const WCHAR* p = path;
    while (isWhite(*p))
        ++p;
    if (isSeparator(*p)) {
        out.absolute = true;
        while (isSeparator(*p))
            ++p;
    }
    while (*p) {
        while (isWhite(*p))
            ++p;
        if (!*p)
            break;
        const WCHAR* start = p;
        while (*p && !isExcluded(*p) && !isSeparator(*p))
            ++p;
        if (p == start)
            return false;  // no name where one must be
        std::u16string name(start, p);
        // Trailing blanks and dots are cut, so "notes. " becomes "notes". A name of nothing but
        // those becomes ".." when it starts with two dots, else "."; "..." is thus read as "..".
        const std::u16string::size_type last = name.find_last_not_of(u" \t.");
        if (last == std::u16string::npos)
            name = name.compare(0, 2, u"..") == 0 ? u".." : u".";
        else
            name.resize(last + 1);
        out.components.push_back(std::move(name));
        // Only a path that stops right after a name gets this flag: "a/b" has it, "a/b/" does not.
        if (!*p) {
            out.endsWithName = true;
            break;
        }
        // The name ended at an excluded character that does not separate, such as ":" or a tab.
        if (!isSeparator(*p))
            return false;
        while (isSeparator(*p))
            ++p;
    }
    return true;
}

// A ".." removes the name before it and is kept only when no name is left to remove. Kept ".."
// entries therefore all stand at the front, and looking at the first one is enough: "a/../../b"
// gives "../b", while "/a/../../b" fails. The components are replaced even when the answer is
// false.
bool OsPath::normalize(OsPathParse& path)
{
    std::vector<std::u16string> kept;
    for (std::u16string& c : path.components) {
        if (c == u".")
            continue;
        if (c == u".." && !kept.empty() && kept.back() != u"..") {
            kept.pop_back();
            continue;
        }
        kept.push_back(std::move(c));
    }
    path.components = std::move(kept);
    return !(path.absolute && !path.components.empty() && path.components.front() == u"..");
}

std::u16string OsPath::write(const OsPathParse& path) const
{
    // A relative path without components, such as a normalised ".", gives an empty text.
    std::u16string text = path.absolute ? rootText_ : u"";
    for (size_t i = 0; i < path.components.size(); ++i) {
        if (i > 0)
            text += outputSeparator_;
        text += path.components[i];
    }
    return text;
}

bool OsPath::IsWellFormed(const WCHAR* path)
{
    OsPathParse p;
    return parse(path, p);
}

bool OsPath::IsValid(const WCHAR* path)
{
    OsPathParse p;
    return parse(path, p) && normalize(p);
}

bool OsPath::Normalize(WCHAR* path, size_t capacity)
{
    OsPathParse p;
    if (!parse(path, p) || !normalize(p))
        return false;
    const std::u16string text = write(p);
    // The result can be longer than the input, because the root text and output separator are
    // configurable. The buffer is untouched unless everything fits.
    if (text.size() + 1 > capacity)
        return false;
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return true;
}

bool OsPath::IsAbsolute(const WCHAR* path)
{
    OsPathParse p;
    return parse(path, p) && p.absolute;
}

const WCHAR* OsPath::SetBase(const WCHAR* path)
{
    if (!IsAbsolute(path))
        return nullptr;
    // The text is stored as given, not normalised. Pointers from an earlier SetBase or GetBase
    // must not be used after this.
    base_ = path;
    return base_.c_str();
}

const WCHAR* OsPath::FileName(const WCHAR* path)
{
    OsPathParse p;
    if (!parse(path, p) || !p.endsWithName || p.components.empty())
        return nullptr;
    return answer(p.components.back());
}

const WCHAR* OsPath::Directory(const WCHAR* path)
{
    OsPathParse p;
    if (!parse(path, p) || !p.endsWithName || p.components.empty())
        return nullptr;
    p.components.pop_back();
    // "/a/b" gives "/a", and "/a" gives the root text alone.
    return answer(write(p));
}

const WCHAR* OsPath::GetBase() { return base_.c_str(); }

bool OsPath::IsInside(const WCHAR* path, const WCHAR* base)
{
    OsPathParse p;
    OsPathParse b;
    if (!parse(path, p) || !parse(base ? base : base_.c_str(), b) || !normalize(p) || !normalize(b))
        return false;
    // The base itself is not inside. Comparing whole components keeps "/ab" out of "/a".
    if (!p.absolute || !b.absolute || p.components.size() <= b.components.size())
        return false;
    for (size_t i = 0; i < b.components.size(); ++i)
        if (!same(p.components[i], b.components[i]))
            return false;
    return true;
}

const WCHAR* OsPath::MakeRelative(const WCHAR* path, const WCHAR* base)
{
    OsPathParse p;
    OsPathParse b;
    if (!parse(path, p) || !parse(base ? base : base_.c_str(), b) || !normalize(p) || !normalize(b))
        return nullptr;
    if (!p.absolute || !b.absolute)
        return nullptr;
    size_t shared = 0;
    while (shared < p.components.size() && shared < b.components.size() &&
        same(p.components[shared], b.components[shared]))
        ++shared;
    OsPathParse relative;
    // One ".." for each base component that is not shared: "/a/b/c" against "/a/d" gives "../b/c".
    // Equal paths give an empty text.
    relative.components.assign(b.components.size() - shared, u"..");
    relative.components.insert(relative.components.end(),
        p.components.begin() + static_cast<std::ptrdiff_t>(shared), p.components.end());
    normalize(relative);
    return answer(write(relative));
}

const WCHAR* OsPath::MakeAbsolute(const WCHAR* path, const WCHAR* base)
{
    OsPathParse p;
    OsPathParse b;
    if (!parse(path, p) || !parse(base ? base : base_.c_str(), b))
        return nullptr;
    // When paths are rooted by default, every path parses as absolute and the answer is null.
    if (p.absolute || !b.absolute)
        return nullptr;
    // Joined before folding, so that the path's ".." can climb into the base: "/a/b" with "../c"
    // gives "/a/c".
    b.components.insert(b.components.end(), p.components.begin(), p.components.end());
    if (!normalize(b))
        return nullptr;
    return answer(write(b));
}

OsPath* osPathCreate(const WCHAR* base, bool caseSensitive, const WCHAR* separators,
    const WCHAR* outputSeparator, bool rootedByDefault, const WCHAR* rootText)
{
    return new (std::nothrow)
        OsPath(base, caseSensitive, separators, outputSeparator, rootedByDefault, rootText);
}

void osPathFree(OsPath* path) { delete path; }
