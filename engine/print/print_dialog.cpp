/*
 * Shows the print dialog and writes its choices into the report as property statements, which the
 * print job then works from. Values travel as text both ways: rfPrintDescribe reads a property,
 * and rfModifyKeepingState sets one without changing the report's modified mark. The choices are
 * applied on OK while the controls still exist; the output file is asked for only after the dialog
 * has closed. rfPrintAfterDialog joins the dialog and the print job.
 */
#include "engine/print/print_dialog.h"

#include <string>

#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/pictures/window_placement.h"
#include "engine/print/print_job.h"
#include "engine/print/print_statements.h"
#include "platform/resources/resource_name.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "runtime/module/module_instance.h"
#include "runtime/os/files/file_dialog.h"
#include "runtime/printer/printer_selection.h"

namespace {

constexpr int kDialog = 3502;
constexpr int kPrinterLine = 3110;
constexpr int kCopies = 3111;
constexpr int kAll = 3112;
constexpr int kCurrentPage = 3113;
constexpr int kPages = 3114;
constexpr int kPageList = 3115;
constexpr int kInclude = 3116;
constexpr int kPrinterButton = 3117;
constexpr int kToFile = 3119;
constexpr int kCollate = 3120;
constexpr int kAllPagesText = 5430;
constexpr int kOddPagesText = 5431;
constexpr int kEvenPagesText = 5432;
constexpr int kToFileTitle = 5433;
constexpr int kToFileFilter = 5438;
constexpr size_t kPageListLength = 199;
constexpr int kFileLength = 256;
const WCHAR* const kStateProperty = u"PPRINTDLG";

// What one run of the dialog keeps.
struct PrintDialogState {
    RFReportRecord* report;
    HWND window;
    bool preview;
    bool toFile;
};

std::u16string describe(RFReportRecord* report, const WCHAR* request)
{
    return rfPrintDescribe(report, request);
}

// Null on success, else the error text (in the report's context).
WCHAR* modify(RFReportRecord* report, const WCHAR* statement)
{
    RFModifyEntry entry = rfModifyEntry();
    return entry && report->object ? entry(report->object, statement) : nullptr;
}

std::u16string number(int64_t v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string itemText(HWND dialog, int id)
{
    // Room for the text and its terminator; longer input is cut to 199 characters.
    WCHAR text[kPageListLength + 1] = {};
    GetDlgItemTextW(dialog, id, text, static_cast<int>(kPageListLength + 1));
    return text;
}

void showPrinter(HWND dialog, RFReportRecord* report)
{
    SetDlgItemTextW(dialog, kPrinterLine, describe(report, u"reportflow.printer").c_str());
}

void initialise(HWND dialog, PrintDialogState* state)
{
    // Clears a file name set by an earlier run, since one is set again only when printing to a
    // file is chosen.
    rfModifyKeepingState(state->report, u"reportflow.print.filename=''");
    showPrinter(dialog, state->report);
    SetDlgItemTextW(dialog, kCopies, u"1");
    CheckRadioButton(dialog, kAll, kPages, kAll);
    CheckDlgButton(dialog, kCollate, BST_CHECKED);
    // The order matters: confirm writes the selected index as rangeinclude, so 0 is all, 1 even
    // and 2 odd pages, although the odd text has the lower message id.
    for (int id : {kAllPagesText, kEvenPagesText, kOddPagesText})
        SendDlgItemMessageW(
            dialog, kInclude, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rfMessage(id).c_str()));
    SendDlgItemMessageW(dialog, kInclude, CB_SETCURSEL, 0, 0);
    // Any answer but "no" counts as preview. Outside preview the current-page choice is disabled.
    state->preview = describe(state->report, u"reportflow.print.preview") != u"no";
    if (!state->preview)
        EnableWindow(GetDlgItem(dialog, kCurrentPage), FALSE);
    osCenterWindow(dialog);
}

// The page of the first row on the page the window shows.
std::u16string currentPage(RFReportRecord* report)
{
    const std::u16string row = describe(report, u"reportflow.firstrowonpage");
    // Without a usable answer, empty or "!", row 1 stands in. Row 41 leads to the request
    // evaluate('page()', 41), whose answer becomes the page range.
    const int64_t first =
        row.empty() || row == u"!" ? 1 : std::stoll(std::string(row.begin(), row.end()));
    const std::u16string request = u"evaluate('page()', " + number(first) + u")";
    return describe(report, request.c_str());
}

void confirm(HWND dialog, PrintDialogState* state)
{
    RFReportRecord* report = state->report;
    BOOL translated = FALSE;
    const UINT copies = GetDlgItemInt(dialog, kCopies, &translated, FALSE);
    // Text that is not a number, or does not fit one, prints one copy.
    const std::u16string copiesStatement =
        u"reportflow.print.copies=" + number(translated ? copies : 1);
    rfModifyKeepingState(report, copiesStatement.c_str());
    rfModifyKeepingState(report,
        IsDlgButtonChecked(dialog, kCollate) == BST_CHECKED ? u"reportflow.print.collate=yes"
                                                            : u"reportflow.print.collate=no");
    // Stays empty when all pages are chosen, and RFPageRange reads empty text as every page. The
    // statement is sent even then, so it replaces a range left from an earlier run.
    std::u16string range;
    if (IsDlgButtonChecked(dialog, kCurrentPage) == BST_CHECKED)
        range = currentPage(report);
    else if (IsDlgButtonChecked(dialog, kPages) == BST_CHECKED)
        range = itemText(dialog, kPageList).substr(0, kPageListLength);
    rfModifyKeepingState(report, rfPrintStatement(u"print.page.range", range).c_str());
    state->toFile = IsDlgButtonChecked(dialog, kToFile) == BST_CHECKED;
    const LRESULT include = SendDlgItemMessageW(dialog, kInclude, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected; that becomes 0, all
    // pages.
    const std::u16string includeStatement =
        u"reportflow.print.page.rangeinclude=" + number(include > 0 ? include : 0);
    rfModifyKeepingState(report, includeStatement.c_str());
}

INT_PTR CALLBACK printDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, and again once it is removed on closing;
    // commands arriving then are left unhandled.
    auto* state = static_cast<PrintDialogState*>(GetPropW(dialog, kStateProperty));
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<PrintDialogState*>(lParam);
        SetPropW(dialog, kStateProperty, state);
        initialise(dialog, state);
        return TRUE;
    case WM_COMMAND: {
        if (!state)
            return FALSE;
        const int id = LOWORD(wParam);
        // Typing in the page list moves the radio choice to the pages button, so confirm uses the
        // typed list.
        if (id == kPageList && HIWORD(wParam) == EN_CHANGE) {
            CheckRadioButton(dialog, kAll, kPages, kPages);
        } else if (id == kPrinterButton) {
            prnPrinterSetupDialog(dialog);
            // The setup dialog may have changed the printer, so its line is read from the report
            // again.
            showPrinter(dialog, state->report);
        } else if (id == IDOK) {
            confirm(dialog, state);
            // Window properties have to be removed before their window is destroyed, and confirm
            // must come first as it still needs the state and the controls.
            RemovePropW(dialog, kStateProperty);
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            RemovePropW(dialog, kStateProperty);
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

UINT_PTR CALLBACK centreHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        osCenterWindow(dialog);
    return 0;
}

// The print-to-file prompt: the chosen path, or empty when cancelled.
std::u16string promptForFile(HWND owner)
{
    // The message separates its parts with tabs, but the file dialog wants NULs and a double NUL
    // at the end. "A\t*.a" becomes A, NUL, *.a, NUL, and c_str() supplies the last NUL.
    std::u16string filter = rfMessage(kToFileFilter);
    for (char16_t& c : filter)
        if (c == u'\t')
            c = 0;
    filter.push_back(0);
    const std::u16string title = rfMessage(kToFileTitle);
    WCHAR file[kFileLength] = {};
    WCHAR fileTitle[kFileLength] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileLength;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = kFileLength;
    ofn.lpstrInitialDir = u"*.prn";
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_SHOWHELP |
        OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    ofn.lpfnHook = centreHook;
    // Cancelling and failing look alike to the caller: both give an empty path, and nothing is
    // printed.
    if (!osGetSaveFileName(&ofn))
        return u"";
    return file;
}

}  // namespace

std::u16string rfPrintDescribe(RFReportRecord* report, const WCHAR* request)
{
    WCHAR* answer = report->object ? report->object->DescribeText(request) : nullptr;
    // The answer is copied first because its memory goes back to the report's context on the next
    // line.
    std::u16string text = answer ? answer : u"";
    memFree(report->context, answer);
    return text;
}

bool rfModifyKeepingState(RFReportRecord* report, const WCHAR* statement)
{
    // The mark has to be read before the statement runs, since the statement may change it; an
    // empty answer is restored as "no". The result tells only of the requested statement, and an
    // error from the restoring one is freed unreported.
    const std::u16string modified = describe(report, u"reportflow.syntax.modified");
    WCHAR* error = modify(report, statement);
    const bool ok = error == nullptr;
    memFree(report->context, error);
    const std::u16string restore =
        u"reportflow.syntax.modified=" + (modified.empty() ? u"no" : modified);
    memFree(report->context, modify(report, restore.c_str()));
    return ok;
}

INT_PTR rfPrintDialog(RFReportRecord* report, HWND window)
{
    PrintDialogState state{report, window, false, false};
    const INT_PTR result = DialogBoxParamW(shInstance(), MAKEINTRESOURCEW(kDialog), window,
        printDialogProc, reinterpret_cast<LPARAM>(&state));
    if (result != IDOK)
        return 0;
    if (state.toFile) {
        const std::u16string path = promptForFile(window);
        // Giving up here stops the printing, but the copies, collation and page range applied on
        // OK stay in the report.
        if (path.empty())
            return 0;
        rfModifyKeepingState(report, rfPrintStatement(u"print.filename", path).c_str());
    }
    return IDOK;
}

int32_t rfPrintAfterDialog(
    RFReportRecord* report, HWND window, int32_t showCancelDialog, HDC targetDC)
{
    // A nested report is turned away before any dialog appears.
    if (report->stateB & RF_B_NESTED)
        return -1;
    const INT_PTR result = rfPrintDialog(report, window);
    int32_t answer = static_cast<int32_t>(result);
    if (result == IDOK)
        answer = rfPrintReport(report, showCancelDialog, targetDC, 0);
    // Only rich text processing passes on the job's result, or 0 after a cancelled dialog;
    // otherwise the answer is 0 whether or not anything was printed.
    return report->processing == RF_PROCESSING_RICH_TEXT ? answer : 0;
}
