#pragma once
// OsPath: validates, normalises and relates paths with a configured set of
// separator characters, a case rule and a base directory.  Paths are POSIX
// paths: a leading separator makes a path absolute, a run of separators
// counts as one, and there are no drive letters or network shares.
// Returned texts belong to the object and stay valid until its next
// operation that returns a text, or its end.

#include <string>
#include <vector>

#include "platform/base/types.h"

// A path read with an object's separators.
struct OsPathParse {
    bool absolute = false;
    bool endsWithName = false;
    std::vector<std::u16string> components;
};

class OsPath {
public:
    OsPath(const WCHAR* base, bool caseSensitive, const WCHAR* separators,
        const WCHAR* outputSeparator, bool rootedByDefault, const WCHAR* rootText);
    virtual ~OsPath() = default;

    // The path parses and its normalised form does not climb above its root.
    virtual bool IsValid(const WCHAR* path);
    // Rewrites the buffer (capacity characters) with the normalised path;
    // false when the path is invalid or the result does not fit.
    virtual bool Normalize(WCHAR* path, size_t capacity);
    virtual bool IsWellFormed(const WCHAR* path);
    virtual bool IsAbsolute(const WCHAR* path);
    // Makes an absolute path the base directory and answers it; null for a
    // null or relative path.
    virtual const WCHAR* SetBase(const WCHAR* path);
    // The last component when the path ends with a name, else null.
    virtual const WCHAR* FileName(const WCHAR* path);
    // The path as parsed without its last component, when it ends with a name.
    virtual const WCHAR* Directory(const WCHAR* path);
    virtual const WCHAR* GetBase();
    // Both absolute, every component of the base equal to the path's at the
    // same place, and the path longer.  A null base means the object's.
    virtual bool IsInside(const WCHAR* path, const WCHAR* base);
    // The path relative to the base; null when either is not absolute.
    virtual const WCHAR* MakeRelative(const WCHAR* path, const WCHAR* base);
    // The base's components followed by the relative path's, normalised;
    // null when the path is rooted, the base is not absolute or the result
    // climbs above the root.
    virtual const WCHAR* MakeAbsolute(const WCHAR* path, const WCHAR* base);

    // Reads a path; false when it does not parse.
    bool parse(const WCHAR* path, OsPathParse& out) const;
    // Folds "." and ".." components; false when an absolute path climbs
    // above its root.
    static bool normalize(OsPathParse& path);
    std::u16string write(const OsPathParse& path) const;

private:
    bool isSeparator(WCHAR c) const;
    bool same(const std::u16string& a, const std::u16string& b) const;
    const WCHAR* answer(std::u16string text);

    std::u16string base_;
    std::u16string result_;
    bool caseSensitive_;
    std::u16string separators_;
    std::u16string outputSeparator_;
    bool rootedByDefault_;
    std::u16string rootText_;
};

OsPath* osPathCreate(const WCHAR* base, bool caseSensitive, const WCHAR* separators,
    const WCHAR* outputSeparator, bool rootedByDefault, const WCHAR* rootText);
void osPathFree(OsPath* path);

// 0 for the characters that names exclude and for letters, 1 for every other.
int osPathCharClass(WCHAR c);
