/*
 * Tests three layers of path handling: the OsPath object with its own base and separators, free
 * functions that work on strings and semicolon-separated lists, and functions that create files
 * and directories along a path. The first two are checked as text alone, while the last work on
 * real files in a scratch directory made current for the test. Results of OsPath are only read
 * here, whereas strings from the list functions are taken over and deleted.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/utf.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/handle_table.h"
#include "runtime/os/paths/os_path.h"
#include "runtime/os/paths/path_file.h"
#include "runtime/os/paths/path_lists.h"
#include "tests/support/scratch_directory.h"

namespace {

// Turns a null answer into visible text, so that a comparison fails or passes cleanly instead of
// building a string from null.
std::u16string text(const WCHAR* t) { return t ? t : u"(null)"; }

// Copies the string, then releases it with delete[]; only for results the caller owns.
std::u16string owned(WCHAR* t)
{
    std::u16string s = text(t);
    delete[] t;
    return s;
}

class OsPathTest : public ::testing::Test {
protected:
    // Takes both slashes and writes "/". The first flag makes comparisons case-sensitive, and the
    // second makes a path without a leading separator count as absolute, as the "exact" and
    // "rooted" objects show.
    std::unique_ptr<OsPath> path{osPathCreate(u"/base", false, u"/\\", u"/", false, u"/")};
};

}  // namespace

TEST_F(OsPathTest, NormalisingAndValidity)
{
    // A ".." removes the component before it and may lead a relative path, but may not climb above
    // the root. Outer spaces, doubled and trailing separators, and a dot or space at the end of a
    // component are dropped: "a/b. /c" becomes "a/b/c".
    struct Case {
        const WCHAR* path;
        const WCHAR* normalised;  // null: not valid
    } cases[] = {
        {u"a\\.\\b\\..\\c", u"a/c"}, {u"..\\x", u"../x"}, {u"\\..\\x", nullptr},
        {u"/a/../../x", nullptr}, {u"  /a//b/ ", u"/a/b"}, {u"a/b. /c", u"a/b/c"},
        {u"a/.../c", u"c"}, {u"a/b*c", nullptr}, {u"a/<b", nullptr}, {u"", nullptr},
        {u"D:x", nullptr},  // no drive letters
    };
    for (const Case& c : cases) {
        // Normalize edits its argument, so it gets a writable copy; the 64 units must hold the
        // longest case and its terminator.
        WCHAR buffer[64];
        std::char_traits<char16_t>::copy(
            buffer, c.path, std::char_traits<char16_t>::length(c.path) + 1);
        const std::string shown = utf16ToUtf8(c.path);
        EXPECT_EQ(path->IsValid(c.path), c.normalised != nullptr) << shown;
        EXPECT_EQ(path->Normalize(buffer, 64), c.normalised != nullptr) << shown;
        if (c.normalised) {
            EXPECT_EQ(std::u16string(buffer), c.normalised);
        }
    }
    // Climbing above the root doesn't make a path ill-formed, although IsValid refuses it.
    EXPECT_TRUE(path->IsWellFormed(u"/../x"));
    EXPECT_FALSE(path->IsWellFormed(nullptr));
    EXPECT_TRUE(path->IsAbsolute(u"\\x"));
    EXPECT_FALSE(path->IsAbsolute(u"x"));
    std::unique_ptr<OsPath> rooted(osPathCreate(u"/", false, u"/", u"/", true, u"/"));
    EXPECT_TRUE(rooted->IsAbsolute(u"x"));
}

TEST_F(OsPathTest, PartsAndBase)
{
    EXPECT_EQ(text(path->FileName(u"/a/b/c.txt")), u"c.txt");
    // A path ending in a separator has no file name, and the answer is null, not an empty string.
    EXPECT_EQ(text(path->FileName(u"/a/b/")), u"(null)");
    // The separators are converted, but the "." component stays: Directory does not normalise.
    EXPECT_EQ(text(path->Directory(u"a\\.\\b\\c.txt")), u"a/./b");
    EXPECT_EQ(text(path->Directory(u"/c.txt")), u"/");
    EXPECT_EQ(text(path->GetBase()), u"/base");
    // A relative base is refused with null.
    EXPECT_EQ(path->SetBase(u"rel"), nullptr);
    EXPECT_EQ(text(path->SetBase(u"/other")), u"/other");
    EXPECT_EQ(text(path->GetBase()), u"/other");
}

TEST_F(OsPathTest, RelationsBetweenPaths)
{
    EXPECT_TRUE(path->IsInside(u"/a/b", u"/a"));
    // A directory is not inside itself.
    EXPECT_FALSE(path->IsInside(u"/a", u"/a"));
    EXPECT_TRUE(path->IsInside(u"/A/b", u"/a"));
    EXPECT_FALSE(path->IsInside(u"/ab/c", u"/a"));
    // The ".." is resolved first, which makes this "/b/c".
    EXPECT_FALSE(path->IsInside(u"/a/../b/c", u"/a"));
    // A null directory stands for the object's base, here "/base".
    EXPECT_TRUE(path->IsInside(u"/base/x", nullptr));
    std::unique_ptr<OsPath> exact(osPathCreate(u"/", true, u"/\\", u"/", false, u"/"));
    EXPECT_FALSE(exact->IsInside(u"/A/b", u"/a"));

    // The common part is "/a", so one step up leaves "b" and "c/f" follows.
    EXPECT_EQ(text(path->MakeRelative(u"/a/c/f", u"/a/b")), u"../c/f");
    EXPECT_EQ(text(path->MakeRelative(u"/a/b/c", u"/a/b")), u"c");
    EXPECT_EQ(path->MakeRelative(u"a/c", u"/a/b"), nullptr);
    EXPECT_EQ(text(path->MakeAbsolute(u"x/../y", u"/a/b")), u"/a/b/y");
    // Three steps up from "/a" pass the root, which answers null.
    EXPECT_EQ(text(path->MakeAbsolute(u"../../../y", u"/a")), u"(null)");
    EXPECT_EQ(path->MakeAbsolute(u"/x", u"/a"), nullptr);
    EXPECT_EQ(path->MakeAbsolute(u"x", u"a"), nullptr);
    EXPECT_EQ(text(path->MakeAbsolute(u"x", nullptr)), u"/base/x");
}

TEST(PathLists, NormaliseAbsoluteAndRelative)
{
    // The answer counts the ".." components left at the front, 2 for "..\..\x\y". An absolute path
    // that climbs too far stops at "/" here, where OsPath refuses it.
    struct Case {
        const WCHAR* in;
        const WCHAR* out;
        int answer;
    } cases[] = {
        {u" a\\.\\b\\..\\c ", u"a/c", 0},
        {u"..\\..\\x\\y", u"../../x/y", 2},
        {u"\\..\\x", u"/x", 0},
        {u"/a/b/../../..", u"/", 0},
    };
    for (const Case& c : cases) {
        WCHAR buffer[64];
        std::char_traits<char16_t>::copy(
            buffer, c.in, std::char_traits<char16_t>::length(c.in) + 1);
        EXPECT_EQ(osPathNormalize(buffer), c.answer);
        EXPECT_EQ(std::u16string(buffer), c.out);
    }
    // The directory keeps its last separator as written, so a file name can be appended directly.
    EXPECT_EQ(owned(osPathDirDup(u"/a/b\\c.txt")), u"/a/b\\");
    EXPECT_EQ(owned(osPathDirDup(u"c.txt")), u"");

    // Each entry of the list is resolved by itself: "..\c.pbl" drops "app", and the absolute entry
    // passes unchanged.
    EXPECT_EQ(owned(osPathAbsolute(u"lib\\a.pbl;/abs/b.pbl;..\\c.pbl", u"/home/u/app")),
        u"/home/u/app/lib/a.pbl;/abs/b.pbl;/home/u/c.pbl");
    EXPECT_EQ(owned(osPathRelative(u"/a/c/f.txt", u"/a/b")), u"../c/f.txt");
    // "/x/y.txt" shares no component with the base and stays absolute; the base's trailing slash
    // makes no difference.
    EXPECT_EQ(owned(osPathRelative(u"/a/c/f.txt;/x/y.txt", u"/a/b/")), u"../c/f.txt;/x/y.txt");
    // Whole components only: /ab is not below /a.
    EXPECT_EQ(owned(osPathRelative(u"/ab/f.txt", u"/a")), u"/ab/f.txt");
    EXPECT_EQ(owned(osPathRelative(u"/a/b/f.txt", u"/a/b")), u"f.txt");
}

TEST(PathFile, CreatesTheDirectoriesOnItsWay)
{
    ScratchDirectory dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    HANDLE file = osCreatePathFile(u"x\\y/f.txt", false);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(std::filesystem::is_directory(dir.native("x/y")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.native("x/y/f.txt")));
    // The file now exists, and with false an existing file is an error; true replaces it below
    // even though it is read-only.
    EXPECT_EQ(osCreatePathFile(u"x/y/f.txt", false), INVALID_HANDLE_VALUE);
    SetFileAttributesW(dir.wide("x/y/f.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    file = osCreatePathFile(dir.wide("x/y/f.txt").c_str(), true);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // No file name follows the last separator, so the call fails, but the directories have been
    // made by then.
    EXPECT_EQ(osCreatePathFile(u"p/q/", false), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(std::filesystem::is_directory(dir.native("p/q")));
    EXPECT_EQ(osCreatePathFile(u"/../x", false), INVALID_HANDLE_VALUE);
    // A relative path is resolved against the current directory, ".." included.
    file = osCreatePathFile(u"x/../z.txt", false);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.native("z.txt")));
    std::u16string climb;
    // Enough steps to climb past the root from the scratch directory.
    for (int i = 0; i < 64; ++i)
        climb += u"../";
    EXPECT_EQ(osCreatePathFile((climb + u"x").c_str(), false), INVALID_HANDLE_VALUE);
    EXPECT_EQ(osCreatePathFile(u"a|b", false), INVALID_HANDLE_VALUE);
    dir.write("plain", "");
    // A regular file stands where a directory is needed.
    EXPECT_EQ(osCreatePathFile(u"plain/f.txt", false), INVALID_HANDLE_VALUE);

    // The second argument is the directory the new path starts from; 1 is success and 0 failure.
    EXPECT_EQ(osMakeDirs(u"m\\n/o", dir.wide("").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.native("m/n/o")));
    EXPECT_EQ(osMakeDirs(u"plain/z", dir.wide("").c_str()), 0);
    std::filesystem::current_path(before);
}

TEST(PathFile, CharacterClasses)
{
    EXPECT_EQ(osPathCharClass(u'a'), 0);
    // Class 0 does not mean allowed: osCreatePathFile refuses "a|b".
    EXPECT_EQ(osPathCharClass(u'|'), 0);
    EXPECT_EQ(osPathCharClass(u'1'), 1);
    EXPECT_EQ(osPathCharClass(u'.'), 1);
}
