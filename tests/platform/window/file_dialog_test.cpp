/*
 * Checks the open and save file dialogs with a Chooser in the user's place. The fixture installs
 * it as the responder and fills an OPENFILENAMEW; each dialog call shows the Chooser its settings,
 * takes the prepared answer and writes the result back into the structure and the file buffer.
 * Both carry over from call to call within a test, so a test changes only the fields it is about.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/common_dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/responder.h"

namespace {

struct Chooser : vx::ui::Responder {
    vx::ui::FileDialogAnswer answer;
    vx::ui::FileDialogShown seen;
    vx::ui::FileDialogAnswer fileDialog(const vx::ui::FileDialogShown& shown) override
    {
        seen = shown;
        return answer;
    }
};

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::ui::setResponder(&chooser);
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = 260;
        // Pairs of description and pattern, each ended by a null; the literal's own terminator
        // adds the empty string that ends the list.
        ofn.lpstrFilter = u"Reports\0*.rpt\0All files\0*.*\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrInitialDir = u"/data/reports";
        ofn.lpstrTitle = u"Open Report";
    }
    // The chooser dies with the fixture, so the responder pointer must be cleared first.
    void TearDown() override { vx::ui::setResponder(nullptr); }

    Chooser chooser;
    OPENFILENAMEW ofn{};
    WCHAR file[260] = u"start.rpt";
};

}  // namespace

TEST_F(FileDialogTest, TheResponderSeesTheDialogAndChoosesAFile)
{
    chooser.answer = {{u"sales.rpt"}, 2};
    WCHAR title[32];
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 32;
    ofn.Flags = OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(chooser.seen.title, u"Open Report");
    ASSERT_EQ(chooser.seen.filter.size(), 2u);
    EXPECT_EQ(chooser.seen.filter[1].first, u"All files");
    EXPECT_EQ(chooser.seen.filter[1].second, u"*.*");
    EXPECT_EQ(chooser.seen.initialDirectory, u"/data/reports");
    EXPECT_EQ(chooser.seen.fileName, u"start.rpt");
    EXPECT_EQ(chooser.seen.flags, OFN_FILEMUSTEXIST);
    EXPECT_FALSE(chooser.seen.save);
    EXPECT_EQ(std::u16string(file), u"/data/reports/sales.rpt")
        << "a relative name is taken in the initial directory";
    // /data/reports/ has 14 characters, so the name starts at 14; "sales." takes six more, which
    // puts the extension at 20.
    EXPECT_EQ(ofn.nFileOffset, 14);
    EXPECT_EQ(ofn.nFileExtension, 20);
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(std::u16string(title), u"sales.rpt");
    EXPECT_EQ(vx::ui::shownLog().back().kind, vx::ui::Shown::Kind::FileDialog);

    ofn.lpstrDefExt = u"rpt";
    // The answer has no extension, so lpstrDefExt is added; it starts at 9, after "/tmp/out" and
    // the dot.
    chooser.answer = {{u"/tmp/out"}, 0};
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_TRUE(chooser.seen.save);
    EXPECT_EQ(std::u16string(file), u"/tmp/out.rpt");
    EXPECT_EQ(ofn.nFileExtension, 9);
}

TEST_F(FileDialogTest, MultipleSelectionsInBothForms)
{
    chooser.answer = {{u"/d/a.rpt", u"/d/b c.rpt"}, 0};
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    // Directory, then names, each ended by a null, and one more null at the end: 3 + 6 + 8 + 1 =
    // 18. The explicit length keeps the comparison from stopping at the first null.
    EXPECT_EQ(std::u16string(file, 18), std::u16string(u"/d\0a.rpt\0b c.rpt\0\0", 18));
    EXPECT_EQ(ofn.nFileOffset, 3);

    ofn.Flags = OFN_ALLOWMULTISELECT;
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::u16string(file), u"/d a.rpt b c.rpt");
    EXPECT_EQ(ofn.nFileOffset, 3);

    // Both forms hold a single directory, so files from two cannot be written.
    chooser.answer = {{u"/d/a.rpt", u"/e/b.rpt"}, 0};
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME);

    ofn.Flags = 0;
    ASSERT_TRUE(GetOpenFileNameW(&ofn)) << "without multiple selection the first file is taken";
    EXPECT_EQ(std::u16string(file), u"/d/a.rpt");
}

TEST_F(FileDialogTest, CancelErrorsAndSmallBuffers)
{
    // The answer is still empty, which counts as Cancel: FALSE with error 0, unlike the failures
    // below.
    EXPECT_FALSE(GetOpenFileNameW(&ofn)) << "the responder chose nothing";
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    vx::ui::setResponder(nullptr);
    chooser.answer = {{u"/x.rpt"}, 0};
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    vx::ui::setResponder(&chooser);

    // /x.rpt is 6 characters and needs 7 with its terminator: 6 fails and the first element takes
    // the size, 7 just fits.
    ofn.nMaxFile = 6;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(file[0], 7) << "the size needed, terminator included";
    ofn.nMaxFile = 7;
    EXPECT_TRUE(GetOpenFileNameW(&ofn));

    ofn.lStructSize = 8;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}
