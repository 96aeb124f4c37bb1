// The save dialog of a save-as request: the system's save-file dialog with
// the list of save-as types, answered by the responder.

#include "export/save_as_dialog.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/base/wait_cursor.h"
#include "engine/window/report_window.h"
#include "export/save_as_file.h"
#include "export/save_as_request.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "runtime/os/files/file_dialog.h"

namespace {

// One entry of the dialog's type list: the label and pattern shown, and the save type and option
// bits given to choose() when it is picked. The position of an entry matters, because kShortList,
// kText and preselected() name entries by their place counted from 1; inserting one means
// renumbering them.
struct SaveAsChoice {
    const char16_t* name;
    const char16_t* pattern;
    int32_t type;
    int32_t options;
};

// The full list, filter index 1 upward.
constexpr SaveAsChoice kFullList[] = {
    {u"CSV", u"*.csv", RF_SAVE_AS_CSV, 0},
    {u"CSV with headers", u"*.csv", RF_SAVE_AS_CSV, RF_SAVE_HEADER},
    {u"Dbase 2", u"*.dbf", RF_SAVE_AS_DBASE2, 0},
    {u"Dbase 3", u"*.dbf", RF_SAVE_AS_DBASE3, 0},
    {u"DIF", u"*.dif", RF_SAVE_AS_DIF, 0},
    {u"Enhanced Metafile", u"*.emf", RF_SAVE_AS_EMF, 0},
    {u"Excel", u"*.xls", RF_SAVE_AS_EXCEL, 0},
    {u"Excel with headers", u"*.xls", RF_SAVE_AS_EXCEL, RF_SAVE_HEADER},
    {u"Excel5", u"*.xls", RF_SAVE_AS_EXCEL5, RF_SAVE_OWN_OUTPUT},
    {u"Excel5 with headers", u"*.xls", RF_SAVE_AS_EXCEL5, RF_SAVE_HEADER | RF_SAVE_OWN_OUTPUT},
    {u"Excel8 (97 / 2000 / XP / 2003)", u"*.xls", RF_SAVE_AS_EXCEL8, RF_SAVE_OWN_OUTPUT},
    {u"Excel8 (97 / 2000 / XP / 2003) with headers", u"*.xls", RF_SAVE_AS_EXCEL8,
        RF_SAVE_HEADER | RF_SAVE_OWN_OUTPUT},
    {u"HTML Table", u"*.html;*.htm", RF_SAVE_AS_HTML_TABLE, 0},
    {u"PDF", u"*.pdf", RF_SAVE_AS_PDF, 0},
    {u"Brevanext Report", u"*.rfr", RF_SAVE_AS_REPORT_FILE, 0},
    {u"SQL", u"*.sql", RF_SAVE_AS_SQL, 0},
    {u"SYLK", u"*.xls", RF_SAVE_AS_SYLK, 0},
    {u"SYLK with headers", u"*.xls", RF_SAVE_AS_SYLK, RF_SAVE_HEADER},
    {u"Text", u"*.txt", RF_SAVE_AS_TEXT, 0},
    {u"Text with headers", u"*.txt", RF_SAVE_AS_TEXT, RF_SAVE_HEADER},
    {u"WKS", u"*.wks", RF_SAVE_AS_WKS, 0},
    {u"WKS with headers", u"*.wks", RF_SAVE_AS_WKS, RF_SAVE_HEADER},
    {u"WK1", u"*.wk1", RF_SAVE_AS_WK1, 0},
    {u"WK1 with headers", u"*.wk1", RF_SAVE_AS_WK1, RF_SAVE_HEADER},
    {u"Windows Metafile", u"*.wmf", RF_SAVE_AS_WMF, 0},
    {u"XML", u"*.xml", RF_SAVE_AS_XML, 0},
    {u"XSL-FO", u"*.fo", RF_SAVE_AS_XSLFO, 0},
};
constexpr DWORD kFullCount = static_cast<DWORD>(std::size(kFullList));
// "Text with headers": what an index outside the list chooses.
constexpr DWORD kTextWithHeaders = 20;

// The short list: the full-list index of each entry.
constexpr DWORD kShortList[] = {1, 2, 6, 11, 12, 13, 14, 15, 16, 19, 20, 26};

// The full-list entry a request's type preselects.
DWORD preselected(int32_t type, bool header)
{
    // Where a type has a variant with headers, it directly follows the plain entry, so adding h
    // reaches it: Excel is 7, with headers 8.
    const DWORD h = header ? 1 : 0;
    switch (type) {
    case RF_SAVE_AS_EXCEL:
        return 7 + h;
    case RF_SAVE_AS_TEXT:
        return 19 + h;
    case RF_SAVE_AS_CSV:
        return 1 + h;
    case RF_SAVE_AS_SYLK:
        return 17 + h;
    case RF_SAVE_AS_WKS:
        return 21 + h;
    case RF_SAVE_AS_WK1:
        return 23 + h;
    case RF_SAVE_AS_DIF:
        return 5;
    case RF_SAVE_AS_DBASE2:
        return 3;
    case RF_SAVE_AS_DBASE3:
        return 4;
    case RF_SAVE_AS_SQL:
        return 16;
    case RF_SAVE_AS_REPORT_FILE:
        return 15;
    case RF_SAVE_AS_WMF:
        return 25;
    case RF_SAVE_AS_HTML_TABLE:
        return 13;
    case RF_SAVE_AS_EXCEL5:
        return 9 + h;
    case RF_SAVE_AS_XML:
        return 26;
    case RF_SAVE_AS_XSLFO:
        return 27;
    case RF_SAVE_AS_PDF:
        return 14;
    case RF_SAVE_AS_EXCEL8:
        return 11 + h;
    case RF_SAVE_AS_EMF:
        return 6;
    default:
        return kTextWithHeaders;
    }
}

// Builds the filter in the form the save dialog reads: label, zero, pattern, zero for each entry,
// and one more zero to end the list. The order of the entries fixes the filter index the dialog
// reports back.
std::u16string filterText(bool shortList)
{
    std::u16string text;
    auto add = [&text](const SaveAsChoice& choice) {
        text.append(choice.name).push_back(0);
        text.append(choice.pattern).push_back(0);
    };
    if (shortList)
        for (DWORD index : kShortList)
            add(kFullList[index - 1]);
    else
        for (const SaveAsChoice& choice : kFullList)
            add(choice);
    text.push_back(0);
    return text;
}

constexpr WORD kSaveAsTemplate = 20;
constexpr int kEncodingList = 111;
// The property must be set, read and removed under this one name.
constexpr const char16_t* kHookState = u"PEXPORTDLG";

// The code is stored as the item's data, so reading a selection back depends neither on its label
// nor on its place in the list.
struct EncodingChoice {
    const char16_t* name;
    int32_t encoding;
};
constexpr EncodingChoice kEncodings[] = {{u"ANSI/DBCS", RF_ENCODING_ANSI},
    {u"Unicode LE", RF_ENCODING_UTF16LE}, {u"Unicode BE", RF_ENCODING_UTF16BE},
    {u"UTF8", RF_ENCODING_UTF8}};

// The full-list entries whose types are text in an encoding.
bool textEntry(DWORD full)
{
    // The CSV, DIF, HTML, SQL and text entries. Picking another type, such as XML at 26, empties
    // and disables the encoding list.
    constexpr DWORD kText[] = {1, 2, 5, 13, 16, 19, 20};
    return std::find(std::begin(kText), std::end(kText), full) != std::end(kText);
}

// The full-list index of a filter index of the dialog.
DWORD fullIndex(const RFSaveAsRequest* request, DWORD index)
{
    if (!request->shortList())
        return index;
    // Short index 4 gives 11, the plain Excel8 entry. An index outside the list gives 0, which
    // names no entry.
    return index >= 1 && index <= std::size(kShortList) ? kShortList[index - 1] : 0;
}

// What the hook keeps while the dialog lives, in a movable global block
// under the dialog's property.
struct HookState {
    // Borrowed from the code that opened the dialog, and may be null.
    RFSaveAsRequest* request;
    // Owned: releaseState deletes it.
    HBRUSH brush;
};

// Fills the encoding list and selects the encoding.
void fillEncodings(HWND dialog, int32_t encoding)
{
    // The list may already be filled, so it is emptied to avoid double entries.
    SendDlgItemMessageW(dialog, kEncodingList, CB_RESETCONTENT, 0, 0);
    for (const EncodingChoice& choice : kEncodings) {
        const LRESULT at = SendDlgItemMessageW(
            dialog, kEncodingList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.name));
        // A sorted list may insert the label anywhere, so the index that CB_ADDSTRING returned is
        // used, not a running count.
        SendDlgItemMessageW(dialog, kEncodingList, CB_SETITEMDATA, static_cast<WPARAM>(at),
            static_cast<LPARAM>(choice.encoding));
    }
    // These texts must match the names in kEncodings, since the item is found by its label. An
    // encoding that is none of the first three selects Unicode LE.
    const char16_t* selected = encoding == RF_ENCODING_ANSI ? u"ANSI/DBCS"
        : encoding == RF_ENCODING_UTF8                      ? u"UTF8"
        : encoding == RF_ENCODING_UTF16BE                   ? u"Unicode BE"
                                                            : u"Unicode LE";
    // A start of -1 searches the list from its top.
    const LRESULT at = SendDlgItemMessageW(dialog, kEncodingList, CB_FINDSTRINGEXACT,
        static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(selected));
    SendDlgItemMessageW(dialog, kEncodingList, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// The hook's state (null when there is none): locked until the scope ends.
class LockedState {
public:
    // state_ is computed from block_, which works because block_ is declared first; the two
    // members must keep that order.
    explicit LockedState(HWND dialog)
        : block_(static_cast<HGLOBAL>(GetPropW(dialog, kHookState))),
          state_(block_ ? static_cast<HookState*>(GlobalLock(block_)) : nullptr)
    {
    }
    ~LockedState()
    {
        if (state_)
            GlobalUnlock(block_);
    }
    LockedState(const LockedState&) = delete;
    LockedState& operator=(const LockedState&) = delete;
    HookState* get() const { return state_; }

private:
    HGLOBAL block_;
    HookState* state_;
};

// Taking the property off the dialog makes a second call harmless: after OK or Cancel has released
// the state, WM_DESTROY finds no block and returns.
void releaseState(HWND dialog)
{
    auto* block = static_cast<HGLOBAL>(RemovePropW(dialog, kHookState));
    if (!block)
        return;
    if (auto* state = static_cast<HookState*>(GlobalLock(block))) {
        // The brush handle lives inside the block, so it is deleted before the block goes.
        DeleteObject(state->brush);
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

// The top-level window above the report's window.
HWND ownerOf(const RFReportRecord* report)
{
    // Follows the parents until a window has none; a report without a window gives null.
    HWND window = report->window;
    while (window && GetParent(window))
        window = GetParent(window);
    return window;
}

}  // namespace

// Keeps the template's encoding list in step with the dialog. WM_INITDIALOG creates the state and
// fills the list, a type change refills or disables it, and CDN_FILEOK passes the selection to the
// request. Notifications and colour messages that find no state are answered with 0.
UINT_PTR rfSaveAsDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        // askUser() puts the request into lCustData, which is how this free function reaches it.
        auto* request = ofn ? reinterpret_cast<RFSaveAsRequest*>(ofn->lCustData) : nullptr;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(HookState));
        // If the lock fails, the block was never attached to the dialog and releaseState could not
        // find it, so it is freed here.
        if (auto* state = block ? static_cast<HookState*>(GlobalLock(block)) : nullptr) {
            state->request = request;
            state->brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            GlobalUnlock(block);
            SetPropW(dialog, kHookState, block);
        } else if (block) {
            GlobalFree(block);
        }
        fillEncodings(dialog, request ? request->encoding() : RF_ENCODING_UTF16LE);
        return 0;
    }
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
        const LockedState state(dialog);
        if (!notice || !state.get() || !state.get()->request)
            return 0;
        RFSaveAsRequest* request = state.get()->request;
        if (notice->hdr.code == CDN_TYPECHANGE) {
            // Each type change drops the earlier choice of encoding: moving between two text types
            // also goes back to Unicode LE.
            SendDlgItemMessageW(dialog, kEncodingList, CB_RESETCONTENT, 0, 0);
            const bool text =
                notice->lpOFN && textEntry(fullIndex(request, notice->lpOFN->nFilterIndex));
            if (text)
                fillEncodings(dialog, RF_ENCODING_UTF16LE);
            EnableWindow(GetDlgItem(dialog, kEncodingList), text ? TRUE : FALSE);
        } else if (notice->hdr.code == CDN_FILEOK) {
            const LRESULT at = SendDlgItemMessageW(dialog, kEncodingList, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected, as after a non-text type emptied the
            // list; the request then gets RF_ENCODING_NONE.
            request->chooseEncoding(at < 0
                    ? RF_ENCODING_NONE
                    : static_cast<int32_t>(SendDlgItemMessageW(
                          dialog, kEncodingList, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            releaseState(dialog);
        return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        const LockedState state(dialog);
        if (!state.get())
            return 0;
        // The text background gets the same colour as the brush, or labels would stand on patches
        // of another colour.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        // The brush stays owned by the state, so it has to outlive the painting.
        return reinterpret_cast<UINT_PTR>(state.get()->brush);
    }
    case WM_DESTROY:
        releaseState(dialog);
        return 1;
    default:
        return 0;
    }
}

// Runs the dialog and returns 1 after passing the answer to choose(), or 0 without calling it when
// no file was chosen. The hook reports the encoding to this object while the dialog is up, so
// encoding_ is read only afterwards.
int32_t RFSaveAsRequest::askUser()
{
    const std::u16string filter = filterText(shortList_);
    std::u16string directory(path_);
    // A slash is looked for only when there is no backslash: C:\data\a.csv gives the folder
    // C:\data.
    size_t cut = directory.find_last_of(u'\\');
    if (cut == std::u16string::npos)
        cut = directory.find_last_of(u'/');
    if (cut != std::u16string::npos)
        directory.resize(cut);
    WCHAR file[RF_SAVE_AS_PATH_ROOM] = {};
    // The copy stops one character short of a buffer that starts as zeros, so the name ends in a
    // zero however full path_ is.
    std::memcpy(file, path_, sizeof file - sizeof(WCHAR));
    DWORD index = preselected(type_, options_ & RF_SAVE_HEADER);
    // Turns a full-list number into its place in the short list: 11 becomes 4. The loop runs on
    // after a match, so kShortList must stay ascending; otherwise a later entry could equal the
    // new index and change it again.
    if (shortList_)
        for (DWORD i = 0; i < std::size(kShortList); ++i)
            if (kShortList[i] == index)
                index = i + 1;

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = report_ ? ownerOf(report_) : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = index;
    ofn.lpstrFile = file;
    // A count of characters, not bytes.
    ofn.nMaxFile = RF_SAVE_AS_PATH_ROOM;
    ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.hInstance = rfWindowModule();
    ofn.lpTemplateName = MAKEINTRESOURCEW(kSaveAsTemplate);
    // The pointer stays valid because the call below returns only after the dialog has closed.
    ofn.lCustData = reinterpret_cast<LPARAM>(this);
    ofn.lpfnHook = rfSaveAsDialogHook;

    HWND focus = GetFocus();
    BOOL chosen = FALSE;
    {
        RFCursor wait(IDC_WAIT);
        HWND disabled = ofn.hwndOwner;
        // The owner takes no input while the dialog is up. It is enabled again before the focus
        // goes back, since a disabled window cannot take the focus.
        if (disabled)
            EnableWindow(disabled, FALSE);
        chosen = osGetSaveFileName(&ofn);
        if (disabled)
            EnableWindow(disabled, TRUE);
    }
    if (focus)
        SetFocus(focus);
    if (!chosen)
        return 0;
    DWORD full = ofn.nFilterIndex;
    // The dialog counts within the list it was shown, so a short-list place is turned back into a
    // full-list number: 4 gives 11.
    if (shortList_)
        full = full >= 1 && full <= std::size(kShortList) ? kShortList[full - 1] : 0;
    // Catches 0 and numbers past the end, so the subscript full - 1 below stays inside the table.
    if (full < 1 || full > kFullCount)
        full = kTextWithHeaders;
    const SaveAsChoice& choice = kFullList[full - 1];
    choose(file, choice.type, choice.options, encoding_);
    return 1;
}
