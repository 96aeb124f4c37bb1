// The report's save as a portable report file, through the report object
// and the save-as message: the row count, or -1 for every failure (no
// path, a path it would have to cut, a folder that does not exist), with
// the old file kept.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/report_window_link.h"
#include "engine/base/save_as_args.h"
#include "engine/base/window_messages.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"
#include "platform/base/utf.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/save_as_files.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace window_fixture;
namespace fs = std::filesystem;

const char16_t* const kRows = u"release 11;\r\n"
                              u"table(column=(type=char(20) name=region dbname=\"region\") "
                              u"column=(type=number name=amount dbname=\"amount\"))\r\n"
                              u"data(\"North\", 120.5, \"South\", 80.25, \"West\", 99.9)\r\n";

class ReportFileSave : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
        fs::create_directories(dir.native("out"));
    }
    ScratchDirectory dir{"vx-report-file-save"};
};

TEST_F(ReportFileSave, AnswersMinusOneOnEveryFailureAndKeepsTheOldFile)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    RFReportflow* report = rfFromWindow(w)->object;
    dir.write("out/keep.rfr", "old");
    // A path of as many characters as a request holds with its terminator.
    const std::u16string folder = dir.wide("out/");
    const std::u16string longName = folder + std::u16string(RF_SAVE_AS_PATH - folder.size(), u'r');
    struct Case {
        std::u16string path;
        int32_t result;
    } cases[] = {
        {dir.wide("out/rows.rfr"), 3},
        {u"", -1},
        // Never cut short to a name of its own.
        {longName, -1},
        {dir.wide("none/rows.rfr"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report->saveAsRFRFile(c.path.c_str()), c.result) << utf16ToUtf8(c.path);
    EXPECT_EQ(dir.read("out/keep.rfr"), "old");
    EXPECT_EQ(folderEntries(dir.native("out")), (std::vector<std::string>{"keep.rfr", "rows.rfr"}));
    // Through the save-as message too.
    RFSaveAsArgs args =
        saveAsRequest(dir.native("none/rows.rfr"), RF_SAVE_AS_REPORT_FILE, RF_ENCODING_UTF16LE);
    EXPECT_EQ(SendMessageW(w, RF_MSG_SAVE_AS, 0, reinterpret_cast<LPARAM>(&args)), -1);
    args = saveAsRequest(dir.native("out/keep.rfr"), RF_SAVE_AS_REPORT_FILE, RF_ENCODING_UTF16LE);
    EXPECT_EQ(SendMessageW(w, RF_MSG_SAVE_AS, 0, reinterpret_cast<LPARAM>(&args)), 3);
    EXPECT_EQ(dir.read("out/keep.rfr").substr(0, 4), "\xD0\xCF\x11\xE0");
}

}  // namespace
