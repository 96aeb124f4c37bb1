/*
 * Asks the user for the report's retrieval arguments in a modal dialog and turns the typed texts
 * into an argument list. rfRetrievalArgsPrompt keeps a PromptState on its stack, which the dialog
 * and its subclassed controls reach through a window property. Four rows of controls show a window
 * onto the arguments starting at `top`; typing goes straight into the state's texts, and scrolling
 * refills the rows from them. The value fields handle the navigation keys themselves. OK closes
 * the dialog only when no text is empty, and any other ending gives null.
 */
#include "engine/print/arguments_prompt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/database/retrieval_args.h"
#include "engine/pictures/transparent_bitmap.h"
#include "engine/pictures/window_placement.h"
#include "engine/window/report_window.h"
#include "engine/window/window_utilities.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/window/controls.h"
#include "platform/window/cursor.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"

namespace {

constexpr int kDialog = 9;
constexpr int kRows = 4;
constexpr int kFirstRow = 110;  // each row: marker, number, name, type, value
constexpr int kRowIds = 5;
// A row's controls by their place in it.
enum RowPart { kMark = 0, kNumber, kName, kType, kValue };
constexpr int kScrollBar = 130;
constexpr int kHelp = 131;
constexpr int kStop = 133;
constexpr uint32_t kMsgEmpty = 14083;
constexpr uint32_t kMsgErrorTitle = 14158;
constexpr int16_t kDecimalType = 10;
constexpr int kIndicator = 10;  // bitmap: the mark of the row with the focus
constexpr COLORREF kMagenta = RGB(255, 0, 255);
const WCHAR* const kStateProperty = u"PARGDLG";
// The procedure a value field or row mark had before the prompt took its
// messages.
const WCHAR* const kPreviousProc = u"PARGPROC";

struct PromptState {
    RFReportRecord* report;
    const RFRetrieveArgList* arguments;
    // One text per argument, at the argument's index. The fields cannot hold them, as four fields
    // serve all arguments in turn.
    std::vector<std::u16string> texts;
    int top = 0;           // the argument in the first row
    bool filling = false;  // the rows are being filled: their edits change nothing
    // A place on the screen, not an argument: the argument is top + focusRow.
    int focusRow = -1;     // the row whose value field has the focus, -1 none
    vx::gdi::GdiObject<HBITMAP> indicator;
};

// Null before WM_INITDIALOG has set the property and after end() has removed it, so callers test
// the result.
PromptState* stateOf(HWND dialog)
{
    return static_cast<PromptState*>(GetPropW(dialog, kStateProperty));
}

int count(const PromptState* s) { return s->arguments ? s->arguments->count : 0; }

// The value field of row 2, for example, is 110 + 2 * 5 + 4 = 124.
int partId(int row, int part) { return kFirstRow + row * kRowIds + part; }

std::u16string typeText(const RFRetrieveArg& arg)
{
    if (arg.type == kDecimalType)
        return rfMessage(arg.list ? 14292 : 14291);
    // Types outside 1 to 5, decimal apart, show no text. Type 3 takes message 14148 + 3 - 1 =
    // 14150, or 14155 for a list.
    if (arg.type < 1 || arg.type > 5)
        return u"";
    return rfMessage(static_cast<uint32_t>((arg.list ? 14153 : 14148) + arg.type - 1));
}

std::u16string number(int v)
{
    const std::string s = std::to_string(v);
    // Digits and the minus sign are ASCII, so each char widens to the same UTF-16 character.
    return std::u16string(s.begin(), s.end());
}

// Shows the four arguments from `top`; rows past the last are empty and
// hidden.
void fillRows(HWND dialog, PromptState* s)
{
    // Setting a field's text makes it send EN_CHANGE just as typing does. The flag keeps the
    // WM_COMMAND handler from storing these texts as input.
    s->filling = true;
    for (int row = 0; row < kRows; ++row) {
        const int index = s->top + row;
        const bool shown = index < count(s);
        const RFRetrieveArg* arg = shown ? &s->arguments->args[index] : nullptr;
        // Arguments are counted from 1 for the user. The temporary string lives until the call
        // returns, so its pointer is good for that long.
        SetDlgItemTextW(dialog, partId(row, kNumber), shown ? number(index + 1).c_str() : u"");
        SetDlgItemTextW(dialog, partId(row, kName), arg && arg->name ? arg->name : u"");
        SetDlgItemTextW(dialog, partId(row, kType), arg ? typeText(*arg).c_str() : u"");
        SetDlgItemTextW(dialog, partId(row, kValue),
            shown ? s->texts[static_cast<size_t>(index)].c_str() : u"");
        for (int part = kMark; part <= kValue; ++part)
            ShowWindow(GetDlgItem(dialog, partId(row, part)), shown ? SW_SHOW : SW_HIDE);
    }
    // The thumb is placed here, so every scroll moves it, whether it came from the bar or a key.
    SetScrollPos(GetDlgItem(dialog, kScrollBar), SB_CTL, s->top, TRUE);
    s->filling = false;
}

void scrollTo(HWND dialog, PromptState* s, int top)
{
    // Callers may ask for any position. With 6 arguments top stays within 0 to 2, so a page down
    // from 1 asks for 5 and gets 2; with 4 or fewer it stays 0.
    top = std::clamp(top, 0, std::max(count(s) - kRows, 0));
    if (top == s->top)
        return;
    s->top = top;
    fillRows(dialog, s);
}

void onScroll(HWND dialog, PromptState* s, int code, int position)
{
    switch (code) {
    case SB_LINEUP:
        scrollTo(dialog, s, s->top - 1);
        break;
    case SB_LINEDOWN:
        scrollTo(dialog, s, s->top + 1);
        break;
    case SB_PAGEUP:
        scrollTo(dialog, s, s->top - kRows);
        break;
    case SB_PAGEDOWN:
        scrollTo(dialog, s, s->top + kRows);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scrollTo(dialog, s, position);
        break;
    case SB_TOP:
        scrollTo(dialog, s, 0);
        break;
    case SB_BOTTOM:
        // Past the end on purpose: scrollTo brings it back to the last full set of rows.
        scrollTo(dialog, s, count(s));
        break;
    default:
        break;
    }
}

// The row (0 to 3) of a value field or row mark, -1 for other windows.
int rowOf(HWND dialog, HWND control, RowPart part)
{
    for (int row = 0; row < kRows; ++row)
        if (GetDlgItem(dialog, partId(row, part)) == control)
            return row;
    return -1;
}

void markFocus(HWND dialog, PromptState* s, int row)
{
    if (row == s->focusRow)
        return;
    // Both the mark that loses the focus and the one that gains it are repainted; -1 has no mark.
    // Painting waits for WM_PAINT, which by then sees the new focusRow.
    for (int r : {s->focusRow, row})
        if (r >= 0)
            InvalidateRect(GetDlgItem(dialog, partId(r, kMark)), nullptr, TRUE);
    s->focusRow = row;
}

// Tab and Down: the next row's field; from the last row the rows scroll
// one down.  At the last argument Tab goes on to OK, Down stays.
void moveDown(HWND dialog, PromptState* s, int row, bool leave)
{
    // With 6 arguments and top 2, row 3 gives 2 + 3 + 1 = 6, so it holds the last one.
    if (s->top + row + 1 >= count(s)) {
        if (leave)
            SetFocus(GetDlgItem(dialog, IDOK));
    } else if (row + 1 < kRows) {
        SetFocus(GetDlgItem(dialog, partId(row + 1, kValue)));
    } else {
        // The focus stays in the bottom field, and the next argument moves in under it.
        scrollTo(dialog, s, s->top + 1);
    }
}

// Shift+Tab and Up: the previous row's field; from the first row the rows
// scroll one up.  At the first argument Shift+Tab goes on to Cancel.
void moveUp(HWND dialog, PromptState* s, int row, bool leave)
{
    if (row > 0)
        SetFocus(GetDlgItem(dialog, partId(row - 1, kValue)));
    else if (s->top > 0)
        scrollTo(dialog, s, s->top - 1);
    else if (leave)
        SetFocus(GetDlgItem(dialog, IDCANCEL));
}

// Sends what a click on the button would send, so a key and a click take the same path through the
// dialog procedure.
void press(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
        reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The keys a value field leaves to the prompt; false for the field's own.
bool fieldKey(HWND dialog, PromptState* s, int row, WPARAM key)
{
    // GetKeyState sets the high bit of its result while the key is down, which makes the value
    // negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (static_cast<int>(key)) {
    case VK_TAB:
        if (shift)
            moveUp(dialog, s, row, true);
        else
            moveDown(dialog, s, row, true);
        return true;
    case VK_DOWN:
        moveDown(dialog, s, row, false);
        return true;
    case VK_UP:
        moveUp(dialog, s, row, false);
        return true;
    case VK_RETURN:
        press(dialog, IDOK);
        return true;
    case VK_ESCAPE:
        press(dialog, IDCANCEL);
        return true;
    case VK_PRIOR:
        scrollTo(dialog, s, s->top - kRows);
        return true;
    case VK_NEXT:
        scrollTo(dialog, s, s->top + kRows);
        return true;
    case VK_HOME:
    case VK_END:
        // Plain Home and End move the caret and are left to the field; with Ctrl they go to the
        // first or last arguments.
        if (!control)
            return false;
        scrollTo(dialog, s, key == VK_HOME ? 0 : count(s));
        return true;
    default:
        return false;
    }
}

LRESULT passOn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Fetched before the property is removed, as WM_NCDESTROY, the last message, must still reach
    // the old procedure.
    auto proc = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kPreviousProc));
    if (msg == WM_NCDESTROY)
        RemovePropW(hwnd, kPreviousProc);
    return proc ? CallWindowProcW(proc, hwnd, msg, wParam, lParam)
                : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A value field: it wants every key, so that Tab, Enter and Escape come to
// it, and moves, scrolls or ends the prompt by them.
LRESULT CALLBACK valueFieldProc(HWND field, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(field);
    PromptState* s = dialog ? stateOf(dialog) : nullptr;
    // Stays -1 when no state is attached, and the field then behaves as an ordinary edit control.
    const int row = s ? rowOf(dialog, field, kValue) : -1;
    switch (msg) {
    case WM_GETDLGCODE:
        // Or-ed in, so the flags of the field's own answer are kept.
        return passOn(field, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (row >= 0 && fieldKey(dialog, s, row, wParam))
            return 0;
        break;
    case WM_CHAR:
        // The character that follows a key already handled in WM_KEYDOWN; it is dropped so that
        // the edit control does not act on it as well.
        if (wParam == u'\t' || wParam == u'\r' || wParam == 0x1B)
            return 0;
        break;
    case WM_SETFOCUS:
        if (row >= 0)
            markFocus(dialog, s, row);
        break;
    case WM_KILLFOCUS:
        // When the focus moves to another value field, that field's WM_SETFOCUS sets the mark
        // again.
        if (row >= 0)
            markFocus(dialog, s, -1);
        break;
    default:
        break;
    }
    return passOn(field, msg, wParam, lParam);
}

// A row mark: the indicator on the face colour while its row has the focus.
LRESULT CALLBACK rowMarkProc(HWND mark, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(mark);
    PromptState* s = dialog ? stateOf(dialog) : nullptr;
    // Reported as erased because WM_PAINT fills the whole client area itself; erasing first would
    // only make it flicker.
    if (msg == WM_ERASEBKGND && s)
        return 1;
    if (msg != WM_PAINT || !s)
        return passOn(mark, msg, wParam, lParam);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(mark, &ps);
    RECT client{};
    GetClientRect(mark, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    BITMAP size{};
    // The bitmap is centred down the mark: 12 high in 20 gives an offset of 4, and one taller than
    // the mark starts at 0.
    if (s->indicator && s->focusRow >= 0 && rowOf(dialog, mark, kMark) == s->focusRow &&
        GetObjectW(s->indicator, sizeof size, &size))
        osDrawTransparentBitmap(
            dc, s->indicator, 0, std::max<int>((client.bottom - size.bmHeight) / 2, 0), kMagenta);
    EndPaint(mark, &ps);
    return 0;
}

void takeOver(HWND control, WNDPROC proc)
{
    if (!control)
        return;
    // SetWindowLongPtrW installs the new procedure and returns the old one, which passOn later
    // finds in this property.
    SetPropW(control, kPreviousProc,
        reinterpret_cast<HANDLE>(
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc))));
}

// The first argument without a value, -1 when every one has one.
int firstEmpty(const PromptState* s)
{
    // Only a text without characters counts as empty; blanks are a value.
    for (int i = 0; i < count(s); ++i)
        if (s->texts[static_cast<size_t>(i)].empty())
            return i;
    return -1;
}

void sayEmpty(HWND dialog, const PromptState* s, int index)
{
    std::u16string text = rfMessage(kMsgEmpty);
    const RFRetrieveArg& arg = s->arguments->args[index];
    // The name is put in by a plain replace, not by formatting, so a percent sign in it does no
    // harm. A message without "%s" is shown as it is.
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, arg.name ? arg.name : u"");
    const std::u16string title =
        s->report->messageTitle ? s->report->messageTitle : rfMessage(kMsgErrorTitle);
    MessageBoxW(dialog, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

void end(HWND dialog, INT_PTR result)
{
    // Removed before the dialog closes, so messages that still arrive, such as a loss of focus,
    // find no state and go to the controls' own procedures.
    RemovePropW(dialog, kStateProperty);
    EndDialog(dialog, result);
}

}  // namespace

// Ends with IDOK, 0 for Cancel or -1 for the stop button; rfRetrievalArgsPrompt treats the last
// two alike.
INT_PTR rfRetrievalArgsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<PromptState*>(lParam);
        if (!s)
            return FALSE;
        // Comes first, since the controls taken over below look up their state through it.
        SetPropW(dialog, kStateProperty, s);
        s->indicator.reset(LoadBitmapW(rfWindowModule(), MAKEINTRESOURCEW(kIndicator)));
        for (int row = 0; row < kRows; ++row) {
            takeOver(GetDlgItem(dialog, partId(row, kValue)), valueFieldProc);
            takeOver(GetDlgItem(dialog, partId(row, kMark)), rowMarkProc);
        }
        HWND bar = GetDlgItem(dialog, kScrollBar);
        // The range is the highest value of top: 6 arguments give 0 to 2. With 4 or fewer there is
        // nothing to scroll and the bar is hidden.
        if (count(s) > kRows)
            SetScrollRange(bar, SB_CTL, 0, count(s) - kRows, FALSE);
        ShowWindow(bar, count(s) > kRows ? SW_SHOW : SW_HIDE);
        if (!s->report->helpFile || !*s->report->helpFile)
            ShowWindow(GetDlgItem(dialog, kHelp), SW_HIDE);
        fillRows(dialog, s);
        osCenterWindow(dialog);
        // TRUE leaves it to the dialog manager to give the first control the focus.
        return TRUE;
    }
    case WM_VSCROLL:
        if (PromptState* s = stateOf(dialog))
            onScroll(dialog, s, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND: {
        PromptState* s = stateOf(dialog);
        if (!s)
            return FALSE;
        const int id = LOWORD(wParam);
        // For id 124 the row is 14 / 5 = 2 and the remainder 4 is the value part. Ids outside the
        // rows give a meaningless row, which the range test below keeps from being used.
        const int row = (id - kFirstRow) / kRowIds;
        if (id >= kFirstRow && id < kFirstRow + kRows * kRowIds &&
            (id - kFirstRow) % kRowIds == kValue) {
            // Typed text is kept per argument.
            if (HIWORD(wParam) == EN_CHANGE && !s->filling && s->top + row < count(s)) {
                // At most 1023 characters are kept. They go to argument top + row, so they survive
                // when the row scrolls away.
                WCHAR text[1024] = {};
                GetDlgItemTextW(dialog, id, text, 1024);
                s->texts[static_cast<size_t>(s->top + row)] = text;
            }
            return TRUE;
        }
        switch (id) {
        case IDOK: {
            // The dialog stays open after the message, and the texts typed so far are kept.
            const int empty = firstEmpty(s);
            if (empty >= 0)
                sayEmpty(dialog, s, empty);
            else
                end(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            end(dialog, 0);
            return TRUE;
        case kStop:
            end(dialog, -1);
            return TRUE;
        case kHelp:
            rfShowHelp(s->report, nullptr);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

RFRetrieveArgList* rfRetrievalArgsPrompt(RFReportRecord* report)
{
    // Null stands for prompting being off or having nothing to ask as well as for a cancelled
    // prompt, so callers cannot tell these apart.
    if (!report || (report->stateC & RF_C_NOUSERPROMPT) || !report->table)
        return nullptr;
    const RFRetrieveArgList* arguments = report->table->arguments;
    if (!arguments || arguments->count <= 0)
        return nullptr;
    PromptState state{
        report, arguments, std::vector<std::u16string>(static_cast<size_t>(arguments->count))};
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The top-level window, because a modal dialog disables its owner; a child window as owner
    // would not stand for the whole frame.
    HWND owner = report->window ? GetAncestor(report->window, GA_ROOT) : nullptr;
    const INT_PTR result = DialogBoxParamW(rfWindowModule(), MAKEINTRESOURCEW(kDialog), owner,
        rfRetrievalArgsDlgProc, reinterpret_cast<LPARAM>(&state));
    SetCursor(previous);
    // Covers Cancel, stop and a dialog that could not be created, for which DialogBoxParamW
    // answers -1.
    if (result != IDOK)
        return nullptr;
    std::vector<const WCHAR*> texts;
    // The pointers lead into state.texts, which must not change until the call below has returned.
    for (const std::u16string& t : state.texts)
        texts.push_back(t.c_str());
    return rfRetrievalArgsFromTexts(report, texts.data(), arguments->count);
}
