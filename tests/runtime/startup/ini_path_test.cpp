/*
 * Tests how the ini file's path is found and how profile reads and writes use it. The tests expect
 * the registry's InitPath to win over the WIN.INI entries, and the program's own directory to
 * serve when none is set. The found path is kept between calls, so the fixture resets it around
 * each test, and a test that changes WIN.INI directly must reset it again before looking. The
 * shared profile calls go to a second file, named inside the first.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/settings/profile.h"
#include "platform/settings/registry.h"
#include "runtime/module/module_instance.h"
#include "runtime/startup/host_program.h"
#include "runtime/startup/ini_path.h"
#include "runtime/startup/product_profile.h"
#include "tests/platform/settings/temp_settings.h"

namespace {

// Keeps only the low byte of each unit, so it suits ASCII text alone. Backslashes become slashes,
// which lets the result serve as a file path as well as a failure message.
std::string narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c == u'\\' ? '/' : static_cast<char>(c);
    return out;
}

TEST(HostProgram, TableOfHostsAndProducts)
{
    struct Case {
        const char16_t* program;
        bool listed;
        const char16_t* host;
        const char16_t* product;
    };
    // The rows cover upper case, a missing extension, two programs sharing one host (lx110 and
    // LG110 both give lg) and a host with an empty product. An unlisted program returns false but
    // still fills in the default host vx.
    const Case cases[] = {
        {u"vx110.exe", true, u"vx", u"VeltraxSuite"},
        {u"LG110.EXE", true, u"lg", u"Lumigraph"},
        {u"lx110.exe", true, u"lg", u"Lumigraph"},
        {u"rf110", true, u"rf", u"ReportflowDesigner"},
        {u"javaw.exe", true, u"dbcomponents", u""},
        {u"tests_runtime", false, u"vx", u"VeltraxSuite"},
    };
    for (const Case& c : cases) {
        WCHAR host[kHostNameSize];
        WCHAR product[64];
        EXPECT_EQ(shHostOfProgram(c.program, host, kHostNameSize), c.listed) << narrow(c.program);
        EXPECT_EQ(std::u16string(host), c.host);
        EXPECT_EQ(std::u16string(shGetProductName(host, product, 64)), c.product);
    }
    WCHAR host[kHostNameSize];
    EXPECT_EQ(
        shGetHostProgram(host, kHostNameSize), nullptr);  // the test program is no listed host
    EXPECT_EQ(std::u16string(host), u"vx");
}

class IniPathTest : public TempSettings {
protected:
    std::u16string programDir;
    const char16_t* product = u"VeltraxSuite";

    void SetUp() override
    {
        // The base goes first so that the reset below acts on the temporary settings.
        TempSettings::SetUp();
        WCHAR dir[MAX_PATH];
        programDir = shModulePath(MAX_PATH, nullptr, dir);
        // Drops the trailing separator, so that the expected paths can add "/" themselves.
        programDir.pop_back();
        shSetInitPath(u"", product);  // forgets the kept path too
    }
    void TearDown() override
    {
        // Resets the kept path while the temporary settings are still in place; otherwise it could
        // carry over into the next test.
        shSetInitPath(u"", product);
        TempSettings::TearDown();
    }
    std::u16string iniPath(bool check = false)
    {
        WCHAR path[MAX_PATH];
        return shGetIniPath(path, MAX_PATH, check);
    }
    // Reads the stored text directly, bypassing shGetInitPath, which adds a separator. The
    // bracketed answers tell a missing key or value from an empty one.
    std::u16string registryInitPath()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(
                HKEY_CURRENT_USER, u"Software\\Kelvra\\VeltraxSuite\\11.0", 0, KEY_READ, &key) != 0)
            return u"<no key>";
        WCHAR value[MAX_PATH] = {};
        // One unit is held back from the zeroed buffer, so the text ends in a null even if the
        // stored data has none: 520 bytes less 2 leaves room for 259 units.
        DWORD bytes = sizeof value - 2;
        LSTATUS status = RegQueryValueExW(
            key, u"InitPath", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes);
        RegCloseKey(key);
        return status == 0 ? std::u16string(value) : u"<no value>";
    }
};

TEST_F(IniPathTest, ProgramDirectoryWithoutSettings)
{
    EXPECT_EQ(iniPath(), programDir + u"/vx.ini");
}

TEST_F(IniPathTest, RegistryThenWinIni)
{
    std::u16string dir = widePath("conf");
    // WIN.INI: InitPath110 wins over InitPath.
    WriteProfileStringW(product, u"InitPath", u"/elsewhere");
    shSetInitPath(u"", product);
    EXPECT_EQ(iniPath(), u"/elsewhere/vx.ini");
    WriteProfileStringW(product, u"InitPath110", dir.c_str());
    // Without this reset the lookup could answer with the path kept from the check above, and the
    // new entry would go unseen.
    shSetInitPath(u"", product);
    EXPECT_EQ(iniPath(), dir + u"/vx.ini");

    // The registry wins over both; a trailing separator is not doubled, and
    // one is added as "/".
    for (const std::u16string& given : {dir + u"/", dir, dir + u"\\"}) {
        ASSERT_EQ(shSetInitPath(given.c_str(), product), 1);
        EXPECT_EQ(iniPath(), (given.back() == u'\\' ? given : dir + u"/") + u"vx.ini");
        WCHAR init[MAX_PATH];
        EXPECT_EQ(std::u16string(shGetInitPath(MAX_PATH, init, product, nullptr)),
            given.back() == u'\\' ? given : dir + u"/");
    }
    EXPECT_EQ(registryInitPath(), dir + u"\\");
}

TEST_F(IniPathTest, WriteIntoMissingIniKeepsTheInitPath)
{
    std::u16string dir = widePath("no-ini-here");
    ASSERT_EQ(shSetInitPath(dir.c_str(), product), 1);
    std::string programIni = narrow(programDir) + "/vx.ini";
    // A file left by an earlier run would spoil the test, so it is removed here and again at the
    // end.
    std::remove(programIni.c_str());

    EXPECT_TRUE(shWriteProfileString(u"Options", u"Colour", u"blue"));
    // The write went to the program's directory, and later lookups follow it there, although the
    // registry still names the other one.
    EXPECT_EQ(iniPath(), programDir + u"/vx.ini");
    EXPECT_EQ(registryInitPath(), dir) << "the person's setting stays";
    WCHAR value[16];
    shGetProfileString(u"Options", u"Colour", u"", value, 16);
    EXPECT_EQ(std::u16string(value), u"blue");
    EXPECT_EQ(shGetProfileInt(u"Options", u"Missing", 7), 7u);
    std::remove(programIni.c_str());
}

TEST_F(IniPathTest, ProfileOfAnExistingIni)
{
    // The sharedIni entry in the host's own section is what leads the shared calls below to the
    // second file.
    writeFile("conf/vx.ini", "[vx]\nsharedIni=" + path("shared.ini") + "\n[Options]\nLevel=3\n");
    writeFile("shared.ini", "[Common]\nName=team\n");
    ASSERT_EQ(shSetIniDirectory(widePath("conf").c_str()), 1);
    EXPECT_EQ(shGetProfileInt(u"Options", u"Level", 0), 3u);
    EXPECT_TRUE(shWriteProfileString(u"Options", u"Level", u"4"));
    // Reading the file itself shows that the write reached the disk.
    EXPECT_NE(readFile("conf/vx.ini").find("Level=4"), std::string::npos);

    WCHAR value[16];
    EXPECT_EQ(shGetSharedProfileString(u"Common", u"Name", u"", value, 16), 4u);
    EXPECT_EQ(std::u16string(value), u"team");
    EXPECT_TRUE(shWriteSharedProfileString(u"Common", u"Size", u"9"));
    EXPECT_EQ(shGetSharedProfileInt(u"Common", u"Size", 0), 9u);

    // A directory without the host's ini file is refused.
    EXPECT_EQ(shSetIniDirectory(widePath("nowhere").c_str()), 0);
}

TEST_F(IniPathTest, SharedProfileWithoutSharedIni)
{
    WCHAR out[6];
    // The six units hold five characters and the terminator, so the default is cut to "a lon" and
    // the answer is 5, the length without the terminator.
    EXPECT_EQ(shGetSharedProfileString(u"a", u"b", u"a long default", out, 6), 5u);
    EXPECT_EQ(std::u16string(out), u"a lon");
    EXPECT_EQ(shGetSharedProfileString(u"a", u"b", nullptr, out, 6), 0u);
    // The buffer still held "a lon", so this shows that a null default empties it.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(shGetSharedProfileInt(u"a", u"b", 42), 42u);
    EXPECT_FALSE(shWriteSharedProfileString(u"a", u"b", u"c"));
}

}  // namespace
