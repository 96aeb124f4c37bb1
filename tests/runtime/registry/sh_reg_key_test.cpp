/*
 * Tests the registry key object against a registry file in a scratch directory. The fixture names
 * that file through an environment variable, opens one key that the tests work under, and releases
 * it before clearing the variable. Str carries strings into and out of the calls and owns the
 * reference it receives, so the tests release by hand only keys and the pointer from
 * QueryInterface.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "runtime/com/sh_string.h"
#include "runtime/registry/sh_reg_key.h"
#include "tests/support/scratch_directory.h"

namespace {

// A string object released at the end of the scope.
class Str {
public:
    explicit Str(const WCHAR* text) { shStringCreate(text, &s_); }
    Str() = default;
    ~Str()
    {
        if (s_)
            s_->Release();
    }
    // Copying is barred because two objects holding the same pointer would each release it.
    Str(const Str&) = delete;
    Str& operator=(const Str&) = delete;
    // Lends the pointer without adding a reference. A temporary such as Str(u"Name") lives until
    // the end of the full call expression, which is long enough for an argument.
    operator IShString*() const { return s_; }
    // Hands out the slot without releasing what it holds, so a Str that has already received a
    // string should not be filled again; the tests take a fresh one for each successful read.
    IShString** out() { return &s_; }
    std::u16string text() const
    {
        // The text is copied into the result, so it outlives the string object. A null object
        // reads as an empty string.
        const WCHAR* t = nullptr;
        if (s_)
            s_->GetText(&t);
        return t ? t : u"";
    }

private:
    IShString* s_ = nullptr;
};

class ShRegKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable must be set before the first key is opened, since the open below is meant
        // to use this file.
        setenv("VX_REGISTRY_FILE", dir.native("registry.txt").c_str(), 1);
        ASSERT_EQ(
            shRegOpenKey(HKEY_CURRENT_USER, Str(u"Software\\Test"), KEY_ALL_ACCESS, &key), S_OK);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp fails, and key may then still be null.
        if (key)
            key->Release();
        unsetenv("VX_REGISTRY_FILE");
    }
    ScratchDirectory dir;
    IShRegKey* key = nullptr;
};

}  // namespace

TEST_F(ShRegKeyTest, ErrorMapping)
{
    EXPECT_EQ(shRegResult(0), S_OK);
    EXPECT_EQ(shRegResult(2), SHREG_E_NOTFOUND);
    EXPECT_EQ(shRegResult(3), SHREG_E_NOTFOUND);
    EXPECT_EQ(shRegResult(5), E_ACCESSDENIED);
    EXPECT_EQ(shRegResult(122), SHREG_E_BUFFER);
    EXPECT_EQ(shRegResult(259), SHREG_E_NOMOREITEMS);
    // A code without a mapping of its own keeps its number under the failure bit: 234 is 0xEA,
    // which gives 0x800000EA.
    EXPECT_EQ(shRegResult(234), static_cast<HRESULT>(0x800000EA));
}

TEST_F(ShRegKeyTest, OpeningKeys)
{
    IShRegKey* missing = nullptr;
    // The free function answers a missing path with plain E_FAIL, while OpenSubKey below reports
    // SHREG_E_NOTFOUND for the same situation.
    EXPECT_EQ(
        shRegOpenKey(HKEY_CURRENT_USER, Str(u"Software\\Absent"), KEY_READ, &missing), E_FAIL);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(key->OpenSubKey(Str(u"Absent"), KEY_READ, &missing), SHREG_E_NOTFOUND);

    // An empty path wraps the root key, which stays open after the release.
    IShRegKey* root = nullptr;
    ASSERT_EQ(shRegOpenKey(HKEY_CURRENT_USER, nullptr, KEY_READ, &root), S_OK);
    IShRegKey* software = nullptr;
    ASSERT_EQ(root->OpenSubKey(Str(u"Software"), KEY_READ, &software), S_OK);
    software->Release();
    root->Release();
    // An empty string must act like the null path above. Opening Software again also shows that
    // the first release left the root usable.
    ASSERT_EQ(shRegOpenKey(HKEY_CURRENT_USER, Str(u""), KEY_READ, &root), S_OK);
    ASSERT_EQ(root->OpenSubKey(Str(u"Software"), KEY_READ, &software), S_OK);
    software->Release();
    root->Release();

    IUnknown* unknown = nullptr;
    EXPECT_EQ(key->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    unknown->Release();
    EXPECT_EQ(
        key->QueryInterface(IID_IShString, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
}

TEST_F(ShRegKeyTest, StringsAndNumbers)
{
    EXPECT_EQ(key->SetString(Str(u"Name"), Str(u"converter")), S_OK);
    Str text;
    EXPECT_EQ(key->GetString(Str(u"Name"), text.out()), S_OK);
    EXPECT_EQ(text.text(), u"converter");

    EXPECT_EQ(key->SetNumber(Str(u"Count"), -5), S_OK);
    DWORD type = 0;
    BYTE data[32];
    DWORD length = sizeof data;
    // Numbers are stored as text: "-5" is two characters and a terminator, three units of two
    // bytes, so length goes in as 32 and comes back as 6.
    EXPECT_EQ(key->GetValue(Str(u"Count"), &type, data, &length), S_OK);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(length, 6u);
    int32_t number = 0;
    EXPECT_EQ(key->GetNumber(Str(u"Count"), &number), S_OK);
    EXPECT_EQ(number, -5);

    key->SetString(Str(u"Answer"), Str(u"42"));
    EXPECT_EQ(key->GetNumber(Str(u"Answer"), &number), S_OK);
    EXPECT_EQ(number, 42);
    key->SetString(Str(u"Bad"), Str(u"12ab"));
    // The 7 is a marker: the failed conversion of "12ab" must leave the output alone and not store
    // the leading 12.
    number = 7;
    EXPECT_EQ(key->GetNumber(Str(u"Bad"), &number), SHREG_E_NOTANUMBER);
    EXPECT_EQ(number, 7);

    const DWORD raw = 9;
    EXPECT_EQ(key->SetValue(Str(u"Raw"), REG_DWORD, reinterpret_cast<const BYTE*>(&raw), 4), S_OK);
    Str none;
    EXPECT_EQ(key->GetString(Str(u"Raw"), none.out()), SHREG_E_WRONGTYPE);
    EXPECT_EQ(key->GetString(Str(u"Absent"), none.out()), SHREG_E_NOTFOUND);

    // The default value has no name.
    EXPECT_EQ(key->SetString(nullptr, Str(u"default")), S_OK);
    Str byDefault;
    EXPECT_EQ(key->GetString(nullptr, byDefault.out()), S_OK);
    EXPECT_EQ(byDefault.text(), u"default");

    EXPECT_EQ(key->DeleteValue(Str(u"Name")), S_OK);
    EXPECT_EQ(key->GetString(Str(u"Name"), none.out()), SHREG_E_NOTFOUND);
}

TEST_F(ShRegKeyTest, Enumerations)
{
    // The values are expected back in the order they were written, First at index 0 and Second at
    // index 1.
    key->SetString(Str(u"First"), Str(u"one"));
    const DWORD raw = 9;
    key->SetValue(Str(u"Second"), REG_DWORD, reinterpret_cast<const BYTE*>(&raw), 4);
    Str name;
    Str data;
    EXPECT_EQ(key->EnumStringValue(0, name.out(), data.out()), S_OK);
    EXPECT_EQ(name.text(), u"First");
    EXPECT_EQ(data.text(), u"one");
    Str name2;
    Str data2;
    // The string form refuses the REG_DWORD at index 1, whereas EnumValue below reads the same
    // entry with its type.
    EXPECT_EQ(key->EnumStringValue(1, name2.out(), data2.out()), SHREG_E_WRONGTYPE);
    Str name3;
    DWORD type = 0;
    BYTE bytes[8];
    DWORD length = sizeof bytes;
    EXPECT_EQ(key->EnumValue(1, name3.out(), &type, bytes, &length), S_OK);
    EXPECT_EQ(name3.text(), u"Second");
    EXPECT_EQ(type, REG_DWORD);
    Str past;
    EXPECT_EQ(key->EnumValue(2, past.out(), &type, bytes, &length), SHREG_E_NOMOREITEMS);

    IShRegKey* sub = nullptr;
    ASSERT_EQ(key->CreateSubKey(Str(u"Alpha"), KEY_ALL_ACCESS, &sub), S_OK);
    sub->Release();
    Str subName;
    // Sub keys are counted apart from values: Alpha is at index 0 although the key already holds
    // two values.
    EXPECT_EQ(key->EnumSubKey(0, subName.out()), S_OK);
    EXPECT_EQ(subName.text(), u"Alpha");
    Str none;
    EXPECT_EQ(key->EnumSubKey(1, none.out()), SHREG_E_NOMOREITEMS);
}

TEST_F(ShRegKeyTest, DeleteSubKeyRemovesTheWholeTree)
{
    IShRegKey* a = nullptr;
    ASSERT_EQ(key->CreateSubKey(Str(u"A"), KEY_ALL_ACCESS, &a), S_OK);
    // Two of the paths have two levels, so B comes into being on the way to C and D. Each leaf
    // also gets a value, so the delete has to cope with nested keys that are not empty.
    for (const WCHAR* path : {u"B\\C", u"B\\D", u"E"}) {
        IShRegKey* k = nullptr;
        ASSERT_EQ(a->CreateSubKey(Str(path), KEY_ALL_ACCESS, &k), S_OK);
        k->SetString(Str(u"v"), Str(u"x"));
        k->Release();
    }
    a->Release();
    EXPECT_EQ(key->DeleteSubKey(Str(u"A")), S_OK);
    IShRegKey* gone = nullptr;
    EXPECT_EQ(key->OpenSubKey(Str(u"A"), KEY_READ, &gone), SHREG_E_NOTFOUND);
    EXPECT_EQ(key->DeleteSubKey(Str(u"A")), SHREG_E_NOTFOUND);
}
