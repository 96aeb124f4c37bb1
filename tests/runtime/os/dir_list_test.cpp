/*
 * Checks the functions that list a directory into dialog controls. The fixture builds a hidden
 * window with a list box, a combo box and a static control, and a scratch directory with known
 * entries. A listing call takes a path pattern, fills the chosen control, writes the directory to
 * the static control and cuts the caller's buffer down to the bare pattern. osDirCheck takes the
 * same kind of pattern but only answers whether there is something to list. Results are read back
 * from the controls by window messages.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "runtime/os/files/dir_list.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_window_class.h"

namespace {

constexpr int kList = 10;
constexpr int kCombo = 11;
constexpr int kStatic = 12;

class DirListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testWindowClass(u"VxDirListParent");
        dialog = CreateWindowExW(0, u"VxDirListParent", nullptr, WS_POPUP, 0, 0, 300, 200, nullptr,
            nullptr, nullptr, nullptr);
        child(u"LISTBOX", kList);
        child(u"COMBOBOX", kCombo, CBS_DROPDOWNLIST);
        child(u"STATIC", kStatic);
        dir.write("a.txt", "");
        dir.write("B.TXT", "");
        dir.write("c.dat", "");
        // A leading dot makes an entry hidden, for this file and for the directory ".secret"
        // below.
        dir.write(".hidden.txt", "");
        dir.write("locked.txt", "");
        // Without the owner's write permission the file counts as read-only, which the
        // OS_DDL_READONLY case relies on.
        std::filesystem::permissions(dir.native("locked.txt"), std::filesystem::perms::owner_write,
            std::filesystem::perm_options::remove);
        std::filesystem::create_directory(dir.native("sub"));
        std::filesystem::create_directory(dir.native(".secret"));
    }
    void TearDown() override { DestroyWindow(dialog); }

    void child(LPCWSTR cls, int id, DWORD style = 0)
    {
        // For a child window the menu argument carries the control's id, by which the dialog
        // functions find it.
        CreateWindowExW(0, cls, u"", WS_CHILD | style, 0, 0, 100, 100, dialog,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    // The items of the list box or combo box, sorted.
    std::vector<std::u16string> items(bool combo = false)
    {
        const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
        const UINT get = combo ? CB_GETLBTEXT : LB_GETTEXT;
        std::vector<std::u16string> out;
        const auto n = SendDlgItemMessageW(dialog, combo ? kCombo : kList, count, 0, 0);
        // An error answer is negative, so the loop then does not run and the list comes back
        // empty.
        for (LRESULT i = 0; i < n; ++i) {
            // The message that fetches the text takes no buffer size, so an item must fit in
            // MAX_PATH units.
            WCHAR text[MAX_PATH];
            SendDlgItemMessageW(dialog, combo ? kCombo : kList, get, static_cast<WPARAM>(i),
                reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        // Sorting is by code unit, which puts '.' before 'B', 'B' before '[' and '[' before 'a'.
        // The expected lists must be written in that order.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::u16string staticText()
    {
        WCHAR text[MAX_PATH];
        GetDlgItemTextW(dialog, kStatic, text, MAX_PATH);
        return text;
    }

    HWND dialog = nullptr;
    ScratchDirectory dir;
};

using Items = std::vector<std::u16string>;

}  // namespace

TEST_F(DirListTest, FlagsChooseTheEntries)
{
    // With no flags, ordinary and read-only files are listed and hidden ones are not.
    // OS_DDL_EXCLUSIVE drops the ordinary files. Directories are not held to the pattern, so
    // "[sub]" appears under "*.Txt", while "[.secret]" needs the hidden flag as well.
    struct Case {
        UINT flags;
        Items expected;
    } cases[] = {
        {0, {u"B.TXT", u"a.txt", u"locked.txt"}},
        {OS_DDL_HIDDEN, {u".hidden.txt", u"B.TXT", u"a.txt", u"locked.txt"}},
        {OS_DDL_EXCLUSIVE | OS_DDL_READONLY, {u"locked.txt"}},
        {OS_DDL_DIRECTORY, {u"B.TXT", u"[..]", u"[sub]", u"a.txt", u"locked.txt"}},
        {OS_DDL_DIRECTORY | OS_DDL_HIDDEN | OS_DDL_EXCLUSIVE,
            {u".hidden.txt", u"[..]", u"[.secret]", u"[sub]"}},
        {OS_DDL_DRIVES, {}},  // only drives, and POSIX has none
    };
    for (const Case& c : cases) {
        // The pattern's extension matches in any case.
        std::u16string spec = dir.wide("*.Txt");
        EXPECT_EQ(osDirList(dialog, spec.data(), kList, kStatic, c.flags), 1);
        EXPECT_EQ(items(), c.expected) << "flags " << c.flags;
        // The call shortens the text inside the buffer and the string object keeps its old length,
        // so c_str() is used to stop at the new terminator.
        EXPECT_EQ(std::u16string(spec.c_str()), u"*.Txt");
        EXPECT_EQ(staticText(), utf8ToUtf16(dir.path()));
    }
}

TEST_F(DirListTest, ComboBoxAndBareDirectoryNeverChangeTheCurrentDirectory)
{
    const auto before = std::filesystem::current_path();
    std::u16string spec = dir.wide("sub");
    dir.write("sub/inner.txt", "");
    ASSERT_EQ(osDirListCombo(dialog, spec.data(), kCombo, kStatic, OS_DDL_DIRECTORY), 1);
    EXPECT_EQ(items(true), (Items{u"[..]", u"inner.txt"}));
    // A path that names a directory lists all of it, and the buffer then holds "*.*" as its
    // pattern.
    EXPECT_EQ(std::u16string(spec.c_str()), u"*.*");
    EXPECT_EQ(staticText(), dir.wide("sub"));
    EXPECT_EQ(std::filesystem::current_path(), before);

    // A relative path pattern is resolved against the current directory.
    std::filesystem::current_path(dir.path());
    WCHAR relative[16] = u"sub/*.txt";
    // The id 0 means that there is no static control to fill.
    EXPECT_EQ(osDirList(dialog, relative, kList, 0, 0), 1);
    // The current directory belongs to the whole process, so it is put back before the results are
    // compared.
    std::filesystem::current_path(before);
    EXPECT_EQ(items(), (Items{u"inner.txt"}));

    WCHAR missing[MAX_PATH];
    const std::u16string gone = dir.wide("gone/*.txt");
    gone.copy(missing, gone.size());
    // copy() adds no terminator, so it is set by hand.
    missing[gone.size()] = 0;
    EXPECT_EQ(osDirList(dialog, missing, kList, kStatic, 0), 0);
    EXPECT_EQ(std::u16string(missing), gone) << "a failed listing leaves the path pattern";
}

TEST_F(DirListTest, CheckReportsWhetherAnythingWouldBeListed)
{
    // OS_DDL_DRIVES turns the answer to 1 for an existing directory without a match, but not for a
    // directory that is missing.
    struct Case {
        std::string spec;
        UINT flags;
        int expected;
    } cases[] = {
        {"*.txt", 0, 1},
        {"*.log", 0, 0},
        {"*.log", OS_DDL_DIRECTORY, 1},      // "sub"
        {"sub/*.log", OS_DDL_DIRECTORY, 0},  // ".." alone does not count
        {"sub/*.log", OS_DDL_DRIVES, 1},
        {"*.txt", OS_DDL_EXCLUSIVE | OS_DDL_SYSTEM, 0},
        {"gone/*.txt", OS_DDL_DRIVES, 0},
    };
    for (const Case& c : cases) {
        std::u16string spec = dir.wide(c.spec);
        // No window is needed, because the check fills no control.
        EXPECT_EQ(osDirCheck(nullptr, spec.data(), c.flags), c.expected)
            << c.spec << " " << c.flags;
    }
}
