// The import file dialog: what the person sees, the file chosen imported by
// its extension, a cancel importing nothing; and the state the hook keeps
// while the dialog lives.

#include "engine/import/import_dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/window/messages.h"
#include "tests/engine/import/import_fixture.h"
#include "tests/support/file_chooser.h"
#include "tests/support/test_window_class.h"

namespace {

// Drives the dialog from both ends. One test calls rfImportFile with no arguments while a
// FileChooser stands in for the person, supplying the answer and keeping what the dialog was asked
// to show. The other needs no real file dialog: it sends messages straight to RF_ImportDlgProc on
// a plain popup window, and follows the hook's state block from WM_INITDIALOG until IDCANCEL takes
// it away.
class ImportDialog : public import_fixture::ImportTest { };

TEST_F(ImportDialog, TheChosenFileImportsByItsExtension)
{
    ScratchDirectory dir;
    dir.write("rows.csv", "a,1\r\nb,2\r\n");
    RFReportRecord* r = compile(import_fixture::kFourColumns);
    ASSERT_NE(r, nullptr);
    FileChooser chooser;
    chooser.answer = {{dir.wide("rows.csv")}, 2};
    // Null arguments bring up the dialog; the 2 returned is the number of lines imported.
    EXPECT_EQ(rfImportFile(r, nullptr), 2);
    EXPECT_EQ(rows(r), (std::vector<std::string>{"a|1|-|-", "b|2|-|-"}));
    ASSERT_EQ(chooser.seen.size(), 1u);
    const vx::ui::FileDialogShown& shown = chooser.seen[0];
    EXPECT_FALSE(shown.save);
    EXPECT_EQ(shown.title, u"Select Import File");
    using Filter = std::vector<std::pair<std::u16string, std::u16string>>;
    EXPECT_EQ(shown.filter,
        (Filter{{u"Tab-separated file(.txt)", u"*.txt"}, {u"CSV(.csv)", u"*.csv"},
            {u"Dbase II & III(.dbf)", u"*.dbf"}, {u"XML(.xml)", u"*.xml"}}));
    // The mask picks out three flags, so OFN_SHOWHELP must be clear and the other two set; flags
    // outside the mask are left open.
    EXPECT_EQ(shown.flags & (OFN_FILEMUSTEXIST | OFN_EXTENSIONDIFFERENT | OFN_SHOWHELP),
        OFN_FILEMUSTEXIST | OFN_EXTENSIONDIFFERENT);

    // An empty answer acts as a cancel: the result is 0 and the two rows imported before stay.
    chooser.answer = {};
    EXPECT_EQ(rfImportFile(r, nullptr), 0);
    EXPECT_EQ(r->table->primary->Count(), 2);
}

TEST_F(ImportDialog, TheHookKeepsItsStateWhileTheDialogLives)
{
    RFReportRecord* r = compile(import_fixture::kFourColumns);
    HWND dialog = CreateWindowExW(0, testWindowClass(u"VxImportDialogTest"), u"", WS_POPUP, 0, 0,
        200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    OPENFILENAMEW ofn{};
    // The report travels in lCustData; the hook must have its state in place once WM_INITDIALOG
    // returns.
    ofn.lCustData = reinterpret_cast<LPARAM>(r);
    RF_ImportDlgProc(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn));
    auto* block = static_cast<HGLOBAL>(GetPropW(dialog, RF_IMPORT_DIALOG_PROPERTY));
    ASSERT_NE(block, nullptr);
    auto* state = static_cast<RFImportDialogState*>(GlobalLock(block));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->report, r);
    // The handle is copied out while the block is locked, since the state pointer must not be used
    // after GlobalUnlock.
    const HBRUSH brush = state->brush;
    GlobalUnlock(block);
    HDC dc = GetDC(dialog);
    EXPECT_EQ(RF_ImportDlgProc(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0),
        reinterpret_cast<UINT_PTR>(brush));
    ReleaseDC(dialog, dc);
    RF_ImportDlgProc(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(GetPropW(dialog, RF_IMPORT_DIALOG_PROPERTY), nullptr);
    // With the property gone the hook has no brush to hand out, so a colour message gets 0.
    EXPECT_EQ(RF_ImportDlgProc(dialog, WM_CTLCOLORDLG, 0, 0), 0u);
    // A second ending finds nothing left to free.
    RF_ImportDlgProc(dialog, WM_DESTROY, 0, 0);
    DestroyWindow(dialog);
}

}  // namespace
