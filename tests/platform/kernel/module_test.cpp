/*
 * Exercises loading shared libraries through the Windows module calls: how a name becomes a file
 * name, where the file is looked for, and which error each failure leaves. The tests use a fixture
 * library lying beside the test program, whose directory is derived from the program's own module
 * path. They share the process's table of loaded modules and its current directory, so each test
 * frees what it loads and goes back to the directory it left.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/module.h"
#include "tests/support/scratch_directory.h"

namespace {

// A null module stands for the program itself. The returned count leaves out the terminator, so it
// serves directly as the string length.
std::string moduleFile(HMODULE module)
{
    char16_t buf[4096];
    const DWORD n = GetModuleFileNameW(module, buf, 4096);
    return utf16ToUtf8(std::u16string(buf, n));
}

// The directory of the test program, which also holds the fixture library.
std::string programDirectory()
{
    return std::filesystem::path(moduleFile(nullptr)).parent_path().string();
}

}  // namespace

TEST(Module, NamesMapToSharedLibraryFiles)
{
    // Names are lower-cased, lose ".dll" and gain "lib" and ".so". A name that already starts with
    // "lib" gets no second prefix, and one with ".so" inside, such as libz.so.1, passes unchanged.
    EXPECT_EQ(moduleLibraryFileName("vxfixture"), "libvxfixture.so");
    EXPECT_EQ(moduleLibraryFileName("VXRFN110.DLL"), "libvxrfn110.so");
    EXPECT_EQ(moduleLibraryFileName("UxTheme.dll"), "libuxtheme.so");
    EXPECT_EQ(moduleLibraryFileName("libz.so.1"), "libz.so.1");
    EXPECT_EQ(moduleLibraryFileName("libzrt.dll"), "libzrt.so");
}

TEST(Module, LoadsFromTheLibraryDirectoryAndFindsEntries)
{
    // This holds only while nothing in the process has the fixture loaded; a reference left behind
    // by another test would break it.
    EXPECT_EQ(GetModuleHandleW(u"vxfixture.dll"), nullptr);  // not loaded yet
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    HMODULE module = LoadLibraryW(u"VXFIXTURE.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleW(u"vxfixture"), module);
    EXPECT_EQ(moduleFile(module), programDirectory() + "/libvxfixture.so");

    using Answer = int (*)();
    // The detour through void (*)() keeps compilers from warning about a cast between unlike
    // function types.
    auto answer = reinterpret_cast<Answer>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "vx_fixture_answer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "vx_fixture_missing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(LoadLibraryW(u"vxmissing"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Module, NeverLoadsFromTheCurrentDirectory)
{
    ScratchDirectory dir;
    // A loadable library is put in the current directory, so the refusals below can come only from
    // where it lies, not from its contents.
    std::filesystem::copy_file(
        programDirectory() + "/libvxfixture.so", dir.path() + "/libcwdonly.so");
    dir.write("libbroken.so", "not a library");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    for (const char16_t* name : {u"cwdonly", u"cwdonly.dll", u"./cwdonly", u"libcwdonly.so"}) {
        EXPECT_EQ(LoadLibraryW(name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }
    // An absolute path is loaded from where it points.
    HMODULE module = LoadLibraryW(dir.wide("cwdonly.dll").c_str());
    // The path said cwdonly.dll while the directory holds libcwdonly.so, so the name mapping also
    // applies to the last part of an absolute path.
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleW(u"cwdonly"), module);  // found among the loaded ones
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(LoadLibraryW(dir.wide("libbroken.so").c_str()), nullptr);
    // The file exists but cannot be loaded, which is reported differently from a file that was not
    // found.
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);

    ASSERT_EQ(chdir(old), 0);
}

TEST(Module, FileNamesOfTheProgramAndOfAnAddress)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    ASSERT_GT(n, 0);
    // readlink writes no terminator, so the string is built from the returned length.
    const std::string program(exe, static_cast<size_t>(n));
    EXPECT_EQ(moduleFile(nullptr), program);

    HMODULE self = nullptr;
    // With the FROM_ADDRESS flag the name parameter carries an address, here that of a function in
    // this program. UNCHANGED_REFCOUNT takes no reference, so no FreeLibrary follows.
    ASSERT_TRUE(GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&programDirectory), &self));
    EXPECT_EQ(self, GetModuleHandleW(nullptr));
    EXPECT_EQ(moduleFile(self), program);

    // A buffer too small gets the path cut, terminated, and its own size back.
    char16_t small[5];
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // Five units hold four characters of the path and the terminator.
    EXPECT_EQ(utf16ToUtf8(small), program.substr(0, 4));
}
