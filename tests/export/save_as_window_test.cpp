// Save-as through the report window: the right-button menu's "Save Rows
// As..." and the private save-as message ask through the save dialog,
// which the responder answers, or save what the request names; the report
// object's SaveAs of a report without a window; the worksheet's row limit,
// the clipboard that cannot be opened, and the registration's service.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/report_port.h"
#include "engine/base/save_as_args.h"
#include "engine/base/window_messages.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "export/export_registration.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/responder.h"
#include "platform/window/clipboard.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/file_chooser.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace window_fixture;

constexpr UINT kMenuSaveRowsAs = 20;

const char16_t* const kRows = u"release 11;\r\ntable(column=(type=char(10) name=a dbname=\"a\") "
                              u"column=(type=blob name=picture dbname=\"picture\") "
                              u"column=(type=number name=b dbname=\"b\"))\r\n"
                              u"data(\"x\", 1, \"y, z\", 2)\r\n";
// Without the blob column, which is never saved.
const char kCsvRows[] = "\xEF\xBB\xBFx,1\r\n\"y, z\",2\r\n";

RFSaveAsArgs request(const std::u16string& path, int32_t type, int32_t encoding)
{
    RFSaveAsArgs args{};
    path.copy(args.path, path.size());
    args.type = type;
    args.encoding = encoding;
    return args;
}

class SaveAsWindow : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
    }
    LRESULT save(HWND w, const RFSaveAsArgs& args)
    {
        return SendMessageW(w, RF_MSG_SAVE_AS, 0, reinterpret_cast<LPARAM>(&args));
    }
    ScratchDirectory dir;
};

TEST_F(SaveAsWindow, TheRegistrationInstallsTheDispatcher) { EXPECT_NE(rfSaveAsEntry(), nullptr); }

TEST_F(SaveAsWindow, SaveRowsAsAsksForTheFileAndTheType)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    FileChooser chooser;
    // "CSV with headers", in a file of the person's choice.
    chooser.answer = {{dir.wide("chosen.csv")}, 2};
    EXPECT_EQ(SendMessageW(w, WM_COMMAND, MAKEWPARAM(kMenuSaveRowsAs, 0), 0), 2);
    ASSERT_EQ(chooser.seen.size(), 1u);
    const vx::ui::FileDialogShown& shown = chooser.seen[0];
    EXPECT_TRUE(shown.save);
    ASSERT_EQ(shown.filter.size(), 27u);
    EXPECT_EQ(shown.filter[0], (std::pair<std::u16string, std::u16string>{u"CSV", u"*.csv"}));
    EXPECT_EQ(shown.filter[12].first, u"HTML Table");
    // No type asked: "Text with headers" comes preselected.
    EXPECT_EQ(shown.filterIndex, 20u);
    EXPECT_EQ(shown.flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY),
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    EXPECT_EQ(
        dir.read("chosen.csv"), std::string("\xFF\xFE", 2) + [] {
            std::string utf16;
            for (char c : std::string("a,b\r\nx,1\r\n\"y, z\",2\r\n")) {
                utf16 += c;
                utf16 += '\0';
            }
            return utf16;
        }());

    // A cancelled dialog saves nothing.
    chooser.answer = {};
    EXPECT_EQ(SendMessageW(w, WM_COMMAND, MAKEWPARAM(kMenuSaveRowsAs, 0), 0), RF_SAVE_AS_CANCELLED);
}

TEST_F(SaveAsWindow, TheMessageSavesWhatTheRequestNames)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    FileChooser chooser;
    struct Case {
        int32_t type;
        const char* expected;
    } cases[] = {
        {RF_SAVE_AS_CSV, kCsvRows},
        {-RF_SAVE_AS_CSV,
            "\xEF\xBB\xBF"
            "a,b\r\nx,1\r\n\"y, z\",2\r\n"},
        // Any other type saves tab text.
        {25, "\xEF\xBB\xBFx\t1\r\ny, z\t2\r\n"},
        {-25,
            "\xEF\xBB\xBF"
            "a\tb\r\nx\t1\r\ny, z\t2\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(save(w, request(dir.wide("rows.txt"), c.type, RF_ENCODING_UTF8)), 2) << c.type;
        EXPECT_EQ(dir.read("rows.txt"), c.expected) << c.type;
    }
    EXPECT_TRUE(chooser.seen.empty());

    // The clipboard asks for no file.
    EXPECT_EQ(save(w, request(u"", RF_SAVE_AS_CLIPBOARD, RF_ENCODING_UTF8)), 2);
    EXPECT_EQ(vx::window::clipboardText().value_or(u"?"), u"x\t1\r\ny, z\t2\r\n");
    // A type without a file asks, with the type preselected.
    chooser.answer = {};
    EXPECT_EQ(save(w, request(u"", RF_SAVE_AS_CSV, RF_ENCODING_UTF8)), RF_SAVE_AS_CANCELLED);
    ASSERT_EQ(chooser.seen.size(), 1u);
    EXPECT_EQ(chooser.seen[0].filterIndex, 1u);
}

// Picks "Save Rows As..." from the right button's menu.
struct MenuPicker : FileChooser {
    UINT menu(const vx::ui::MenuShown& shown) override
    {
        for (const vx::ui::MenuItemShown& item : shown.items)
            if (item.text == u"Save Rows As...")
                return item.id;
        return 0;
    }
};

TEST_F(SaveAsWindow, TheRightButtonsMenuSavesRows)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    MenuPicker picker;
    picker.answer = {{dir.wide("picked.csv")}, 1};
    SendMessageW(w, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
    pump();
    ASSERT_EQ(picker.seen.size(), 1u);
    EXPECT_EQ(dir.read("picked.csv").size(), 2 + 2 * std::string("x,1\r\n\"y, z\",2\r\n").size());
}

TEST_F(SaveAsWindow, TheDialogsEncodingListChoosesTheTextEncoding)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    FileChooser chooser;
    // "Text", in UTF-8 from the encoding list below the types.
    chooser.answer = {{dir.wide("chosen.txt")}, 19, {{111, u"UTF8"}}};
    EXPECT_EQ(SendMessageW(w, WM_COMMAND, MAKEWPARAM(kMenuSaveRowsAs, 0), 0), 2);
    ASSERT_EQ(chooser.seen.size(), 1u);
    const vx::ui::DialogShown& custom = chooser.seen[0].custom;
    EXPECT_EQ(custom.templateId, 20u);
    const auto list = std::find_if(custom.controls.begin(), custom.controls.end(),
        [](const vx::ui::ControlShown& c) { return c.id == 111; });
    ASSERT_NE(list, custom.controls.end());
    EXPECT_EQ(list->items,
        (std::vector<std::u16string>{u"ANSI/DBCS", u"Unicode BE", u"Unicode LE", u"UTF8"}));
    // The request's encoding comes selected.
    EXPECT_EQ(list->selected, 2);
    EXPECT_EQ(dir.read("chosen.txt"),
        "\xEF\xBB\xBF"
        "x\t1\r\ny, z\t2\r\n");

    // A type that is no text empties and disables the list: what is typed
    // there is not taken, and the worksheet is written.
    chooser.answer = {{dir.wide("chosen.xls")}, 7, {{111, u"UTF8"}}};
    EXPECT_EQ(SendMessageW(w, WM_COMMAND, MAKEWPARAM(kMenuSaveRowsAs, 0), 0), 2);
    EXPECT_EQ(dir.read("chosen.xls").substr(0, 4), std::string("\x09\x00\x04\x00", 4));
}

TEST_F(SaveAsWindow, TheShortListStandsForEntriesOfTheFullList)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    FileChooser chooser;
    // The short list's eighth entry: the report file.
    chooser.answer = {{dir.wide("copy.rfr")}, 8};
    EXPECT_EQ(SendMessageW(w, RF_MSG_SAVE_AS, RF_SAVE_AS_ASK_SHORT, 0), 2);
    ASSERT_EQ(chooser.seen.size(), 1u);
    ASSERT_EQ(chooser.seen[0].filter.size(), 12u);
    EXPECT_EQ(chooser.seen[0].filter[7].first, u"Brevanext Report");
    // A compound file.
    EXPECT_EQ(dir.read("copy.rfr").substr(0, 4), "\xD0\xCF\x11\xE0");
}

TEST_F(SaveAsWindow, ClipboardHeldByAnotherWindowFailsTheSave)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    HWND other = CreateWindowExW(0, testWindowClass(u"VxClipboardHolder"), u"", WS_POPUP, 0, 0, 10,
        10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(vx::window::setClipboardText(other, u"before"));
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_EQ(save(w, request(u"", RF_SAVE_AS_CLIPBOARD, RF_ENCODING_UTF8)), RF_SAVE_AS_FAILED);
    CloseClipboard();
    EXPECT_EQ(vx::window::clipboardText().value_or(u"?"), u"before");
    DestroyWindow(other);
}

int32_t refuse(RFReportRecord*) { return 0; }

TEST_F(SaveAsWindow, ARefusedEditTextFailsTheSaveAndKeepsTheFile)
{
    HWND w = open(kRows);
    ASSERT_NE(w, nullptr);
    dir.write("keep.txt", "old");
    // The report's view refuses the edit text through a port of the test's own.
    RFReportRecord* r = rfReportOfWindow(w);
    ASSERT_NE(r, nullptr);
    RFReportPort port = rfPortOf(r);
    port.acceptText = refuse;
    rfSetReportPort(r, &port);
    // The row writers, the text renderer and the worksheet alike.
    for (int32_t type : {RF_SAVE_AS_CSV, RF_SAVE_AS_TEXT, RF_SAVE_AS_EXCEL, RF_SAVE_AS_CLIPBOARD})
        EXPECT_EQ(save(w, request(dir.wide("keep.txt"), type, RF_ENCODING_UTF8)), RF_SAVE_AS_FAILED)
            << type;
    rfSetReportPort(r, rfEnginePort());
    EXPECT_EQ(dir.read("keep.txt"), "old");
    EXPECT_EQ(save(w, request(dir.wide("keep.txt"), RF_SAVE_AS_CSV, RF_ENCODING_UTF8)), 2);
}

// A report of one number column with `rows` rows, made ready without a
// window.
RFReportRecord* numbers(int32_t rows)
{
    std::u16string source =
        u"release 11;\r\ntable(column=(type=number name=n dbname=\"n\"))\r\ndata(";
    for (int32_t i = 0; i < rows; ++i)
        source += u"1,";
    source += u")\r\n";
    RFReportRecord* r = rfCompile(source.c_str(), nullptr, nullptr, RF_COMPILE_TRUSTED);
    if (r) {
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
    }
    return r;
}

TEST_F(SaveAsWindow, AWorksheetHoldsAtMost65535RowsWithItsHeader)
{
    RFReportRecord* r = numbers(65535);
    ASSERT_NE(r, nullptr);
    RFReportflow* report = r->object;
    RFSaveAsArgs bare = request(dir.wide("bare.xls"), RF_SAVE_AS_EXCEL, RF_ENCODING_UTF16LE);
    EXPECT_EQ(report->SaveAs(&bare), 65535);
    EXPECT_TRUE(dir.exists("bare.xls"));
    RFSaveAsArgs headed = request(dir.wide("headed.xls"), -RF_SAVE_AS_EXCEL, RF_ENCODING_UTF16LE);
    EXPECT_EQ(report->SaveAs(&headed), RF_SAVE_AS_FAILED);
    EXPECT_FALSE(dir.exists("headed.xls"));
    // Without a window the report refuses the dialog.
    RFSaveAsArgs ask = request(u"", RF_SAVE_AS_CSV, RF_ENCODING_UTF16LE);
    EXPECT_EQ(report->SaveAs(&ask), RF_SAVE_AS_CANCELLED);
    rfDestroyReport(r);
}

}  // namespace
