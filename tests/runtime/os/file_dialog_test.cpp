/*
 * Checks the runtime's open and save dialog calls without showing a dialog. A responder installed
 * for the test gives the answer and records the flags it was shown. The tests follow that answer
 * into the caller's file buffer, in the old blank-separated form and in the explorer form with
 * zero-separated names, and on into the list of full paths that osFileNameList builds.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/responder.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/module/shell.h"
#include "runtime/os/files/file_dialog.h"
#include "runtime/os/files/file_names.h"

namespace {

struct Chooser : vx::ui::Responder {
    vx::ui::FileDialogAnswer answer;
    DWORD flagsSeen = 0;
    vx::ui::FileDialogAnswer fileDialog(const vx::ui::FileDialogShown& shown) override
    {
        flagsSeen = shown.flags;
        return answer;
    }
};

class OsFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder is a pointer to a member of the fixture, so teardown must clear it before
        // the fixture is gone.
        vx::ui::setResponder(&chooser);
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = 64;
    }
    void TearDown() override { vx::ui::setResponder(nullptr); }
    Chooser chooser;
    OPENFILENAMEW ofn{};
    WCHAR file[64] = {};
};

}  // namespace

TEST_F(OsFileDialogTest, NewShellAddsTheExplorerFlag)
{
    EXPECT_TRUE(shNewShell()) << "the platform answers version 5";
    chooser.answer = {{u"/d/a.rpt", u"/d/b.rpt"}, 0};
    ofn.Flags = OFN_ALLOWMULTISELECT;
    ASSERT_TRUE(osGetOpenFileName(&ofn));
    EXPECT_EQ(chooser.flagsSeen, OFN_ALLOWMULTISELECT | OFN_EXPLORER);
    // The length is given because the text holds zeros: "/d" and its zero take 3 units, the two
    // names 6 each and the closing zero 1, 16 in all.
    EXPECT_EQ(std::u16string(file, 16), std::u16string(u"/d\0a.rpt\0b.rpt\0\0", 16));

    ofn.Flags = 0;
    ASSERT_TRUE(osGetSaveFileName(&ofn));
    EXPECT_EQ(chooser.flagsSeen, OFN_EXPLORER);
    // Without multiple selection only the first answer is used, as one full path.
    EXPECT_EQ(std::u16string(file), u"/d/a.rpt");
}

TEST_F(OsFileDialogTest, OldStyleSelectionsBecomeTheExplorerForm)
{
    // The offset is where the first name starts. It is 3 both in "/d a.rpt" and in "/d/only.rpt",
    // but only the first is a directory followed by names.
    struct Case {
        std::u16string answer;  // blank-separated, as an old-style dialog answers
        WORD offset;
        std::u16string expected;
    } cases[] = {
        {u"/d a.rpt b.rpt", 3, std::u16string(u"/d\0a.rpt\0b.rpt\0\0", 16)},
        // A blank inside a later name before its extension survives.
        {u"/d a.rpt my file.rpt", 3, std::u16string(u"/d\0a.rpt\0my file.rpt\0\0", 22)},
        {u"/d/only.rpt", 3, std::u16string(u"/d/only.rpt\0\0", 13)},
    };
    MemContext* ctx = memContextCreate(0);
    for (const Case& c : cases) {
        // Filling with 'x' makes sure that the closing zeros were written by the conversion and
        // are not left over from an earlier case.
        std::fill(std::begin(file), std::end(file), u'x');
        c.answer.copy(file, c.answer.size());
        file[c.answer.size()] = 0;
        ofn.nFileOffset = c.offset;
        osExplorerSelection(&ofn);
        EXPECT_EQ(std::u16string(file, c.expected.size()), c.expected);
    }
    // An old-style dialog's answer, converted, is what the multiple-selection reader takes.
    chooser.answer = {{u"/d/a.rpt", u"/d/b.rpt"}, 0};
    ofn.Flags = OFN_ALLOWMULTISELECT;
    // The platform function is called directly, so no explorer flag is added and the answer comes
    // in the old form.
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    osExplorerSelection(&ofn);
    ShList* names = osFileNameList(ctx, nullptr, file);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(shListCount(names), 2u);
    EXPECT_EQ(std::u16string(static_cast<WCHAR*>(shListFirst(names))), u"/d/a.rpt");
    EXPECT_EQ(std::u16string(static_cast<WCHAR*>(shListNext(names))), u"/d/b.rpt");
    shListFreeAll(names);
    memContextDestroy(ctx);
}
