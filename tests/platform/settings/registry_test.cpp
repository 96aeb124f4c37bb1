/*
 * Exercises the registry functions by calling them and comparing results with the text file that
 * backs them. The fixture puts the file in a scratch directory, so a test can inspect what a call
 * wrote, or plant a file and see what the next call reads. Handles and file are two views of the
 * same state: a change to either shows in the other, with no flush or reload call in between.
 * Several tests point VX_REGISTRY_FILE at a copy, which makes the next open read from disk what
 * was written earlier. The rest cover error codes, enumeration order, volatile keys, escapes and
 * damaged input.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_tree.h"
#include "tests/platform/settings/temp_settings.h"

namespace {

// Adds registry shorthands to the scratch-directory fixture. The handles they return belong to the
// test, which closes them itself.
class Registry : public TempSettings {
protected:
    // Checks for success with EXPECT rather than ASSERT, since ASSERT cannot be used in a function
    // that returns a value. After a failure the test goes on with whatever handle came back,
    // possibly null.
    HKEY create(
        HKEY parent, const char16_t* path, REGSAM rights = KEY_ALL_ACCESS, DWORD options = 0)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExW(parent, path, 0, nullptr, options, rights, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }
    // The byte count takes in the terminator, so one unit past the view is read. The text must
    // therefore come from a literal or a std::u16string, not from a slice of a longer string. The
    // status is returned unchecked because some tests expect a refusal.
    static LSTATUS setString(
        HKEY key, const char16_t* name, std::u16string_view text, DWORD type = REG_SZ)
    {
        return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.data()),
            static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    }
    // Folds a failure into the returned text, so one comparison covers both status and value:
    // ERROR_FILE_NOT_FOUND (2) gives "<2>". Only the last decimal digit is kept, so 234 gives
    // "<4>". The buffer holds 255 characters and a terminator.
    static std::u16string getString(HKEY key, const char16_t* name)
    {
        char16_t buffer[256] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        LSTATUS status =
            RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        return status == ERROR_SUCCESS ? std::u16string(buffer)
                                       : u"<" + std::u16string(1, u'0' + status % 10) + u">";
    }
};

TEST_F(Registry, CreatesOpensAndKeepsValuesInTheFile)
{
    DWORD disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kelvra\\ReportflowDesigner\\2.0", 0,
                  nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // Holds a backslash, quotes, a newline and a non-ASCII letter, which must all survive a format
    // that is itself made of quoted lines.
    ASSERT_EQ(setString(key, u"InitPath", u"C:\\dir\\ \"q\"\n\u00E9"), ERROR_SUCCESS);
    DWORD number = 42;
    ASSERT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
        ERROR_SUCCESS);
    const BYTE blob[] = {0, 1, 0xFF};
    ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
    // The literal adds its own terminator after the written one, which gives the double null that
    // ends a REG_MULTI_SZ list: 9 units, 18 bytes.
    const char16_t multi[] = u"one\0two\0";
    ASSERT_EQ(RegSetValueExW(key, u"List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi),
                  sizeof multi),
        ERROR_SUCCESS);
    ASSERT_EQ(setString(key, u"Expand", u"%HOME%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    std::string text = readFile("registry.txt");
    // The header is 14 bytes long, line feed included.
    EXPECT_EQ(text.substr(0, 14), "VX-REGISTRY 1\n");
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Kelvra\\ReportflowDesigner\\2.0]\n"),
        std::string::npos);
    EXPECT_NE(text.find("\"Count\"=dword:0000002a\n"), std::string::npos);
    // The value set with a null name is written as @, and its type number, 3 for REG_BINARY,
    // stands in the parentheses.
    EXPECT_NE(text.find("@=hex(3):00,01,ff\n"), std::string::npos);

    // Another process's view: the file read afresh.
    std::filesystem::copy_file(path("registry.txt"), path("copy.txt"));
    // The path changes while the process runs, so the open below has to read the copy and cannot
    // answer from what was kept for the first file.
    setenv("VX_REGISTRY_FILE", path("copy.txt").c_str(), 1);
    // Differs from the created path in case and by a trailing backslash; both must lead to the
    // same key.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\kelvra\\reportflowdesigner\\2.0\\", 0,
                  KEY_READ, &key),
        ERROR_SUCCESS);
    EXPECT_EQ(getString(key, u"initpath"), u"C:\\dir\\ \"q\"\n\u00E9");
    EXPECT_EQ(getString(key, u"Expand"), u"%HOME%\\x");
    DWORD type = 0, size = 4;
    // Cleared so that the 42 checked below can only come from the query.
    number = 0;
    EXPECT_EQ(
        RegQueryValueExW(key, u"count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 42u);
    BYTE back[8];
    // The size goes in as the buffer's capacity, 8, and comes back as the length of the data, 3.
    size = sizeof back;
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(back, blob, 3), 0);
    char16_t list[16];
    size = sizeof list;
    EXPECT_EQ(RegQueryValueExW(key, u"List", nullptr, &type, reinterpret_cast<BYTE*>(list), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof multi);
    // Built with an explicit length because the data has nulls inside; a plain conversion would
    // stop after "one".
    EXPECT_EQ(std::u16string(list, size / 2), std::u16string(multi, sizeof multi / 2));
    RegCloseKey(key);
}

TEST_F(Registry, ErrorCodes)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"No\\Such\\Key", 0, KEY_READ, &key),
        ERROR_FILE_NOT_FOUND);
    // A leading backslash makes the path malformed, which is told apart from a key that is absent.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"\\Lead", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
    // A value that was not handed out as a handle must be refused by open and close alike.
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x1234), u"x", 0, KEY_READ, &key),
        ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);

    HKEY app = create(HKEY_LOCAL_MACHINE, u"Software\\App");
    // With every output pointer null the query only asks whether the value exists.
    EXPECT_EQ(RegQueryValueExW(app, u"missing", nullptr, nullptr, nullptr, nullptr),
        ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(app, u"missing"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(setString(app, u"Name", u"abcdef"), ERROR_SUCCESS);

    // Sizes: a null buffer asks, a short one answers 234 with the size.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(app, u"Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // Six characters and the terminator make 7 units of 2 bytes, so 14.
    EXPECT_EQ(size, 14u);
    BYTE small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(app, u"Name", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);

    // Rights: a key opened for reading cannot be written.
    HKEY readOnly = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\App", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(setString(readOnly, u"Name", u"x"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // The rights asked for the new key do not help: creating a sub-key needs write access on the
    // parent handle, which has only KEY_READ.
    EXPECT_EQ(
        RegCreateKeyExW(readOnly, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
        ERROR_ACCESS_DENIED);

    // Deleting: 5 while sub-keys exist, 2 when absent; open handles notice.
    HKEY child = create(app, u"Child\\Grandchild");
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\App"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(app, u"Child"), ERROR_ACCESS_DENIED);
    // Only a key without sub-keys can go, so Grandchild is deleted before Child. The lower-case
    // path shows that deletion ignores case too.
    EXPECT_EQ(RegDeleteKeyW(app, u"child\\grandchild"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(app, u"Child\\Grandchild"), ERROR_FILE_NOT_FOUND);
    // The handle to Grandchild is still open, yet its key is gone, so a write reports that instead
    // of bringing the key back.
    EXPECT_EQ(setString(child, u"v", u"x"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(app, u"Child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
    // A handle must still be closed after its key is deleted, and closing it succeeds.
    for (HKEY h : {app, readOnly, child})
        EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
}

TEST_F(Registry, Enumerates)
{
    HKEY root = create(HKEY_CURRENT_USER, u"Enum");
    // Made out of alphabetical order, to tell sorted enumeration from creation order.
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma"})
        RegCloseKey(create(root, name));
    for (const char16_t* name : {u"z", u"a", u"m"})
        ASSERT_EQ(setString(root, name, u"v"), ERROR_SUCCESS);

    std::vector<std::u16string> keys;
    char16_t name[32];
    DWORD index = 0;
    for (;; ++index) {
        // Reset on each pass because the call overwrites it: in goes the room in characters with
        // the terminator, out comes the length without it.
        DWORD count = 32;
        LSTATUS status =
            RegEnumKeyExW(root, index, name, &count, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(count, std::char_traits<char16_t>::length(name));
        keys.emplace_back(name);
    }
    // Sub-keys come sorted by name, whatever the order of creation. The values further down come
    // in the order they were set.
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    DWORD count = 5;  // "Alpha" and its terminator need 6
    EXPECT_EQ(
        RegEnumKeyExW(root, 0, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    std::vector<std::u16string> values;
    for (index = 0;; ++index) {
        DWORD nameCount = 32, type = 0, size = 0;
        LSTATUS status =
            RegEnumValueW(root, index, name, &nameCount, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        // One character and its terminator, 2 units of 2 bytes. With a null data pointer the call
        // reports the size alone.
        EXPECT_EQ(size, 4u);
        values.emplace_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::u16string>{u"z", u"a", u"m"}));

    DWORD subKeys = 0, valueCount = 0, maxKey = 0;
    ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, &maxKey, nullptr,
                  &valueCount, nullptr, nullptr, nullptr, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    EXPECT_EQ(valueCount, 3u);
    // The longest names, "Alpha" and "gamma", have 5 characters; the terminator is not counted, so
    // a caller adds one for its buffer.
    EXPECT_EQ(maxKey, 5u);
    RegCloseKey(root);
}

TEST_F(Registry, VolatileKeysAreNotWritten)
{
    HKEY temp = create(HKEY_CURRENT_USER, u"Volatile", KEY_ALL_ACCESS, REG_OPTION_VOLATILE);
    ASSERT_EQ(setString(temp, u"v", u"x"), ERROR_SUCCESS);
    EXPECT_EQ(getString(temp, u"v"), u"x");
    HKEY sub = nullptr;
    // Options of 0 ask for a lasting key, which cannot sit below one that is not stored.
    EXPECT_EQ(
        RegCreateKeyExW(temp, u"Lasting", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
        ERROR_CHILD_MUST_BE_VOLATILE);
    // Makes a lasting key so that the file gets written. Without it the check below could pass on
    // a missing file, which readFile returns as empty text.
    RegCloseKey(create(HKEY_CURRENT_USER, u"Lasting"));
    EXPECT_EQ(readFile("registry.txt").find("Volatile"), std::string::npos);
    RegCloseKey(temp);
}

TEST_F(Registry, ControlCharactersAndLoneSurrogatesReadBackFromTheirEscapes)
{
    // Two control characters and a high surrogate without its partner, which has no valid UTF-8
    // form and so cannot be stored as plain text.
    const std::u16string odd = u"a\x01\x7F\xD800z";
    HKEY key = create(HKEY_CURRENT_USER, u"E");
    ASSERT_EQ(setString(key, u"v", odd), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(readFile("registry.txt").find("\"v\"=str(1):\"a\\u0001\\u007f\\ud800z\"\n"),
        std::string::npos);

    std::filesystem::copy_file(path("registry.txt"), path("copy.txt"));
    setenv("VX_REGISTRY_FILE", path("copy.txt").c_str(), 1);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"E", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(getString(key, u"v"), odd);
    RegCloseKey(key);
}

// Each case breaks one line. That line is dropped, while the well-formed key G after it must still
// be read.
TEST_F(Registry, DamagedLinesAreLostAndTheFileIsKept)
{
    // Opens key A, so that the broken line which follows would belong to it.
    const std::string head = "VX-REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n";
    const std::string good = "[HKEY_CURRENT_USER\\G]\n\"w\"=str(1):\"kept\"\n";
    // The cases cover text without the header, a value before any key, an unknown root, an
    // unclosed string, a bad hex digit, half a byte, a dword of seven digits, an escape of three
    // digits, and bad key names. After a bad key name the values below it are dropped too: they
    // must not land in A, the key read before.
    struct Case {
        std::string text;
        bool hasA;  // key A survives (its value "v" never does)
    } cases[] = {
        {"garbage\x01\xFF", false},
        {"VX-REGISTRY 1\n\"v\"=dword:1\n" + good, false},
        {"VX-REGISTRY 1\n[HKEY_NOWHERE]\n\"v\"=dword:00000001\n" + good, false},
        {head + "\"v\"=str(1):\"unterminated\n" + good, true},
        {head + "\"v\"=hex(3):0g\n" + good, true},
        {head + "\"v\"=hex(3):00,0\n" + good, true},
        {head + "\"v\"=dword:0000002\n" + good, true},
        {head + "\"v\"=str(1):\"\\u001\"\n" + good, true},
        {head + "[HKEY_CURRENT_USER\\B%4]\n\"v\"=dword:00000001\n" + good, true},
        {head + "[HKEY_CURRENT_USER\\A\\]\n\"v\"=dword:00000001\n" + good, true},
        {"VX-REGISTRY 1\n[HKEY_CURRENT_USER\\A%Z]\n" + good, false},
    };
    for (const Case& c : cases) {
        // Replaces the file between opens in one process, so each open must notice the new
        // content.
        writeFile("registry.txt", c.text);
        HKEY key = nullptr;
        const LSTATUS opened = RegOpenKeyExW(HKEY_CURRENT_USER, u"A", 0, KEY_READ, &key);
        EXPECT_EQ(opened, c.hasA ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND) << c.text;
        if (opened == ERROR_SUCCESS) {
            EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, nullptr),
                ERROR_FILE_NOT_FOUND)
                << c.text;
            RegCloseKey(key);
        }
        // Text without the header yields no keys at all, so G is looked for only where the header
        // is present.
        if (c.text.starts_with("VX")) {
            ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"G", 0, KEY_READ, &key), ERROR_SUCCESS)
                << c.text;
            EXPECT_EQ(getString(key, u"w"), u"kept");
            RegCloseKey(key);
        }
    }
    // The damaged file is kept aside at the next write; what was read of it
    // is written anew.
    RegCloseKey(create(HKEY_CURRENT_USER, u"B"));
    // The loop leaves its last case in the file, so that is the text set aside, byte for byte.
    EXPECT_EQ(readFile("registry.txt.damaged"), "VX-REGISTRY 1\n[HKEY_CURRENT_USER\\A%Z]\n" + good);
    // B stands before G because keys are written sorted by name. The line with the bad escape is
    // gone.
    EXPECT_EQ(readFile("registry.txt"), "VX-REGISTRY 1\n[HKEY_CURRENT_USER\\B]\n" + good);
}

TEST_F(Registry, KeyNamesRoundTripExactly)
{
    // A name holding "\\" (possible only from the file, as the functions
    // split paths there) is written back escaped, and so is every other
    // escaped character.
    const std::string text = "VX-REGISTRY 1\n"
                             "[HKEY_CURRENT_USER\\a%5c]\n\"v\"=dword:00000001\n"
                             "[HKEY_CURRENT_USER\\b%5c%5cc]\n"
                             "[HKEY_CURRENT_USER\\b%5c%5cc\\%25%0a]\n\"v\"=dword:00000002\n"
                             "[HKEY_CURRENT_USER\\x]y]\n"
                             "[HKEY_CURRENT_USER\\x]y\\\xC3\xA9]\n\"v\"=dword:00000003\n";
    // The text is already in the form the writer produces: keys in order, lower-case escapes, and
    // a line for the parent key that has no values. Parsing and writing it must therefore give
    // identical bytes. The "]" inside a name shows that only the one ending the line closes it.
    std::optional<vx::settings::RegistryTree> tree = vx::settings::RegistryTree::parse(text);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->text(), text);

    writeFile("registry.txt", text);
    // Creating a key forces a rewrite of the whole file, so the names pass through the registry
    // functions as well as the parser.
    RegCloseKey(create(HKEY_CURRENT_USER, u"New"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"New", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    char16_t name[64] = {};
    DWORD length = 64;
    // A null path opens the root key itself, whose first sub-key is then read.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_EQ(
        RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // %5c is decoded to one backslash inside the name; it does not split the path.
    EXPECT_EQ(std::u16string(name, length), u"a\\");
    RegCloseKey(key);
    EXPECT_NE(readFile("registry.txt")
                  .find("[HKEY_CURRENT_USER\\b%5c%5cc\\%25%0a]\n\"v\"=dword:00000002\n"),
        std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("registry.txt.damaged")));
}

TEST_F(Registry, ReadsChangesOtherProcessesMadeToTheFile)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Shared");
    ASSERT_EQ(setString(key, u"v", u"mine"), ERROR_SUCCESS);
    // Written under another name and then renamed over the file, so a reader finds the old content
    // or the new, not half of it.
    writeFile("registry.txt.new",
        "VX-REGISTRY 1\n[HKEY_CURRENT_USER\\Shared]\n\"v\"=str(1):\"theirs\"\n");
    std::filesystem::rename(path("registry.txt.new"), path("registry.txt"));
    // The handle was opened before the file was replaced, so it must look its key up again and not
    // keep the old data.
    EXPECT_EQ(getString(key, u"v"), u"theirs");
    std::filesystem::remove(path("registry.txt"));
    // With the file gone its keys are gone, and a write through the old handle fails instead of
    // creating the key anew.
    EXPECT_EQ(setString(key, u"v", u"x"), ERROR_KEY_DELETED);
    RegCloseKey(key);
}

TEST_F(Registry, DefaultFileLivesInTheConfigurationDirectory)
{
    // With this variable unset the path is derived from XDG_CONFIG_HOME. The next test's SetUp
    // sets it again.
    unsetenv("VX_REGISTRY_FILE");
    RegCloseKey(create(HKEY_CLASSES_ROOT, u"Name\u00E9%\x01"));
    EXPECT_EQ(readFile("reportflow/registry.txt"),
        "VX-REGISTRY 1\n[HKEY_CLASSES_ROOT\\Name\xC3\xA9%25%01]\n");
    HKEY key = nullptr;
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_CLASSES_ROOT, u"NAME\u00C9%\x01", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace
