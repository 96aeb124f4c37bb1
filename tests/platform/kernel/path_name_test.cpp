/*
 * Tests path building, path searching and directory listing against real scratch directories. Most
 * path calls share one buffer rule: on success they return the length without the terminator, and
 * for a buffer too small the size needed with it. The current directory and TMPDIR belong to the
 * whole process, so two guard classes change them for one scope and put them back in their
 * destructors. A guard declared after the scratch directory is destroyed first, so the process has
 * left that directory before the scratch object goes away.
 */
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/find_file.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/path_name.h"
#include "tests/support/scratch_directory.h"

namespace {

// Runs a test body in another current directory and goes back afterwards.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& dir)
    {
        char old[4096];
        // Falls back to the root when the old directory cannot be read, so the destructor still
        // has somewhere to go.
        old_ = getcwd(old, sizeof old) ? old : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    // The negation uses the result of chdir, because GCC warns about an ignored result even when
    // it is cast to void.
    ~CurrentDirectory() { (void)!chdir(old_.c_str()); }

private:
    std::string old_;
};

// Sets TMPDIR for one scope, or removes it when given null, and restores it afterwards. An unset
// variable and an empty one are different states, so had_ is kept beside the old text.
class TmpDir {
public:
    explicit TmpDir(const char* value)
    {
        const char* old = getenv("TMPDIR");
        had_ = old != nullptr;
        // The text is copied because the setenv or unsetenv below may invalidate the pointer that
        // getenv returned.
        old_ = old ? old : "";
        if (value)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
    }
    ~TmpDir()
    {
        if (had_)
            setenv("TMPDIR", old_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool had_;
    std::string old_;
};

std::string narrow(const char16_t* text) { return utf16ToUtf8(text); }

// The stem, one to four upper-case hexadecimal digits, and ".tmp".
bool isTempName(const std::string& name, const std::string& stem)
{
    // The length check comes before the suffix comparison: with at least five characters after the
    // stem, one digit and ".tmp", subtracting 4 from the size cannot wrap round.
    if (name.compare(0, stem.size(), stem) != 0 || name.size() < stem.size() + 5 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    // What lies between stem and suffix: for the stem "/d/VXO", the name "/d/VXO1A2B.tmp" leaves
    // "1A2B".
    const std::string hex = name.substr(stem.size(), name.size() - stem.size() - 4);
    return hex.size() <= 4 && hex.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

TEST(PathName, TempPathEndsWithASeparatorAndKeepsTheBufferRule)
{
    {
        TmpDir tmp("/var/tmp");
        char16_t buf[MAX_PATH];
        // "/var/tmp" has 8 characters and the added separator makes 9. With the terminator 10
        // units are needed, so a buffer of exactly 10 succeeds below while one of 4 is refused.
        EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 9u);
        EXPECT_EQ(std::u16string(buf), u"/var/tmp/");
        // Too small: the size needed, terminator included; the buffer untouched.
        char16_t small[4] = {u'k', 0};
        EXPECT_EQ(GetTempPathW(4, small), 10u);
        EXPECT_EQ(small[0], u'k');
        EXPECT_EQ(GetTempPathW(10, buf), 9u);
    }
    {
        // Without TMPDIR the path falls back to /tmp/.
        TmpDir tmp(nullptr);
        char16_t buf[MAX_PATH];
        GetTempPathW(MAX_PATH, buf);
        EXPECT_EQ(std::u16string(buf), u"/tmp/");
    }
}

TEST(PathName, TempFileNamesTakeThreePrefixCharactersAndHexadecimalNumbers)
{
    ScratchDirectory dir;
    char16_t buf[MAX_PATH];
    // Of the prefix "VXRF" three characters are used, giving VXR1A2B.tmp.
    EXPECT_EQ(GetTempFileNameW(dir.wide().c_str(), u"VXRF", 0x1A2B, buf), 0x1A2Bu);
    EXPECT_EQ(narrow(buf), dir.path() + "/VXR1A2B.tmp");
    EXPECT_FALSE(dir.exists("VXR1A2B.tmp"));  // a given number only forms the name
    // Only the low 16 bits of the number count: 0x12345 becomes 0x2345, both in the name and in
    // the result. The separator already at the end of the directory is not doubled.
    EXPECT_EQ(GetTempFileNameW((dir.wide() + u"/").c_str(), u"rf", 0x12345, buf), 0x2345u);
    EXPECT_EQ(narrow(buf), dir.path() + "/rf2345.tmp");
    EXPECT_EQ(GetTempFileNameW(dir.wide().c_str(), nullptr, 1, buf), 1u);
    EXPECT_EQ(narrow(buf), dir.path() + "/1.tmp");

    // Number 0: a new empty file under a free number.
    std::set<std::string> names;
    // Each call leaves its file in place, so the next one has to pick another number and the set
    // ends with three names.
    for (int i = 0; i < 3; ++i) {
        const UINT number = GetTempFileNameW(dir.wide().c_str(), u"VXO", 0, buf);
        ASSERT_NE(number, 0u);
        const std::string name = narrow(buf);
        EXPECT_TRUE(isTempName(name, dir.path() + "/VXO")) << name;
        EXPECT_TRUE(dir.exists(name.substr(dir.path().size() + 1)));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);

    EXPECT_EQ(GetTempFileNameW(dir.wide("missing").c_str(), u"VX", 0, buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // With MAX_PATH at 260 the directory takes 252 characters, a separator 1 and "VX5.tmp" 7. That
    // makes 260 and leaves no room for the terminator.
    const std::u16string longDir(MAX_PATH - 8, u'd');
    EXPECT_EQ(GetTempFileNameW(longDir.c_str(), u"VX", 5, buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

TEST(PathName, FullPathNamesFoldDotsAgainstTheCurrentDirectory)
{
    ScratchDirectory dir;
    CurrentDirectory cd(dir.path());
    char16_t buf[MAX_PATH];
    LPWSTR filePart = nullptr;
    // Backslashes count as separators, "." is dropped and "b\.." cancels out. This is done on the
    // text alone: neither a nor c.txt exists in the scratch directory.
    const DWORD length = GetFullPathNameW(u"a\\.\\b\\..\\c.txt", MAX_PATH, buf, &filePart);
    const std::string expected = dir.path() + "/a/c.txt";
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(narrow(buf), expected);
    ASSERT_NE(filePart, nullptr);
    EXPECT_EQ(narrow(filePart), "c.txt");

    // A ".." above the root stays at the root, and doubled separators become one. The trailing
    // separator is kept, so there is no file part and the pointer is set to null.
    EXPECT_EQ(GetFullPathNameW(u"/x/../../y//z/", MAX_PATH, buf, &filePart), 5u);
    EXPECT_EQ(narrow(buf), "/y/z/");
    EXPECT_EQ(filePart, nullptr);

    // Too small: the size needed, terminator included.
    EXPECT_EQ(GetFullPathNameW(u"c.txt", 3, buf, nullptr), dir.path().size() + 7);
}

TEST(PathName, CurrentDirectoryKeepsTheBufferRule)
{
    ScratchDirectory dir;
    // Makes the scope restore the directory that SetCurrentDirectoryW changes below.
    CurrentDirectory cd("/");
    ASSERT_TRUE(SetCurrentDirectoryW(dir.wide().c_str()));
    char16_t buf[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), dir.path().size());
    EXPECT_EQ(narrow(buf), dir.path());
    EXPECT_EQ(GetCurrentDirectoryW(2, buf), dir.path().size() + 1);
    // Size 0 with a null buffer is the way to ask for the space needed.
    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), dir.path().size() + 1);
    EXPECT_FALSE(SetCurrentDirectoryW(dir.wide("missing").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(PathName, SearchPathLooksOnlyWhereTheCallerSays)
{
    ScratchDirectory dir;
    ASSERT_TRUE(CreateDirectoryW(dir.wide("one").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(dir.wide("two").c_str(), nullptr));
    dir.write("two/lib.txt", "");
    dir.write("here.txt", "");
    CurrentDirectory cd(dir.path());

    char16_t buf[MAX_PATH];
    LPWSTR filePart = nullptr;
    // The first directory has no lib.txt, so the search must go on to the second.
    const std::u16string list = dir.wide("one") + u";" + dir.wide("two");
    EXPECT_EQ(SearchPathW(list.c_str(), u"lib", u".txt", MAX_PATH, buf, &filePart),
        dir.path().size() + 12);
    EXPECT_EQ(narrow(buf), dir.path() + "/two/lib.txt");
    EXPECT_EQ(narrow(filePart), "lib.txt");
    // Buffer rule.
    EXPECT_EQ(
        SearchPathW(list.c_str(), u"lib.txt", nullptr, 5, buf, nullptr), dir.path().size() + 13);

    // The current directory is searched only when the list names it.
    EXPECT_EQ(SearchPathW(nullptr, u"here.txt", nullptr, MAX_PATH, buf, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SearchPathW(list.c_str(), u"here.txt", nullptr, MAX_PATH, buf, nullptr), 0u);
    // Here the list names the current directory, and the relative entry "." still yields a full
    // path.
    EXPECT_NE(SearchPathW(u".", u"here.txt", nullptr, MAX_PATH, buf, nullptr), 0u);
    EXPECT_EQ(narrow(buf), dir.path() + "/here.txt");
    // An absolute name is checked as it is.
    EXPECT_NE(
        SearchPathW(nullptr, dir.wide("here.txt").c_str(), nullptr, MAX_PATH, buf, nullptr), 0u);
}

TEST(FindFile, ListsMatchesWithTheirData)
{
    ScratchDirectory dir;
    dir.write("Report.TXT", "12345");
    dir.write("notes.txt", "");
    dir.write("a1.srd", "");
    dir.write("a22.srd", "");
    ASSERT_TRUE(CreateDirectoryW(dir.wide("sub.txt").c_str(), nullptr));

    // Collects the names matching a pattern. FindFirstFileW already delivers the first entry,
    // hence the do loop. The last error is checked before FindClose can change it, and the names
    // are sorted because directory order is not fixed.
    const auto list = [&](const std::u16string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW((dir.wide() + u"\\" + pattern).c_str(), &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(narrow(data.cFileName));
        while (FindNextFileW(h, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(list(u"*.txt"), (std::vector<std::string>{"Report.TXT", "notes.txt", "sub.txt"}));
    EXPECT_EQ(list(u"a?.srd"), (std::vector<std::string>{"a1.srd"}));
    EXPECT_EQ(list(u"a*d"), (std::vector<std::string>{"a1.srd", "a22.srd"}));
    // Four files, one directory and the two dot entries.
    EXPECT_EQ(list(u"*.*").size(), 7u);                                        // with "." and ".."
    EXPECT_EQ(list(u"report.txt"), (std::vector<std::string>{"Report.TXT"}));  // the name as stored

    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(dir.wide("Report.TXT").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    // FILETIME counts 100-nanosecond steps from 1601, so a present-day time has a nonzero high
    // half.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    // The refused CloseHandle must leave the search open, as FindClose still has to end it.
    EXPECT_FALSE(CloseHandle(h));  // a search ends with FindClose
    FindClose(h);
    h = FindFirstFileW(dir.wide("sub.txt").c_str(), &data);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);

    EXPECT_EQ(FindFirstFileW(dir.wide("*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing directory gives ERROR_PATH_NOT_FOUND, while an existing one without a match gives
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(FindFirstFileW(dir.wide("missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FindFile, WildcardsMatchWithoutRegardToCase)
{
    EXPECT_TRUE(wildcardMatch(u"*", u""));
    // "*.*" also matches a name without a dot, as on Windows.
    EXPECT_TRUE(wildcardMatch(u"*.*", u"noext"));
    // The stars take "xx" and "yy"; without the final c, as in the next line, the pattern has an
    // unmatched letter left over.
    EXPECT_TRUE(wildcardMatch(u"A*B*C", u"axxbyyc"));
    EXPECT_FALSE(wildcardMatch(u"A*B*C", u"axxbyy"));
    EXPECT_TRUE(wildcardMatch(u"??.x", u"ab.X"));
    EXPECT_FALSE(wildcardMatch(u"??.x", u"abc.x"));
    // Case is also ignored outside ASCII: the capital and the small e with acute match.
    EXPECT_TRUE(wildcardMatch(u"\u00C9t*", u"\u00E9t\u00E9"));
}
