// The sheet window: made from template 549 (550 for a wizard), it holds the
// pages, answers the PSM_* messages and runs the buttons.  A modal sheet
// runs its own message loop until it closes.

#include <algorithm>
#include <new>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/load_string.h"
#include "platform/ui/responder.h"
#include "platform/window/atoms.h"
#include "platform/window/input.h"
#include "runtime/module/module_instance.h"
#include "runtime/module/shell.h"
#include "runtime/propsheet/sheet_state.h"

namespace {

constexpr UINT kSheetTemplate = 549;
constexpr UINT kWizardTemplate = 550;
constexpr UINT kTitlePrefix = 1020;
constexpr UINT kCloseText = 1021;
// The minimum widths apply when every page template is narrower; layout compares them in the same
// units.
constexpr int kMinSheetWidth = 212;  // dialog units
constexpr int kMinWizardWidth = 276;
constexpr int kMargin = 7;  // pixels
constexpr int kButtonGap = 6;
constexpr int kOldShellIconSize = 16;  // of the page icons
// Rounds of asking the responder before a sheet that will not close is cancelled.
constexpr int kMaxRounds = 16;
// The window property that ties a sheet window to its PropSheet; sheetOf reads it back.
constexpr LPCWSTR kAtomName = u"PropertySheetAtom";

bool wizard(const PropSheet& s) { return (s.desc.dwFlags & PSH_WIZARD) != 0; }

// A dialog procedure's return value only says whether a message was handled, so the value for the
// sender goes into DWLP_MSGRESULT.
void answer(HWND hwnd, LRESULT value) { SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value); }

HWND tab(HWND hwnd) { return GetDlgItem(hwnd, IDC_SHEET_TAB); }

// A pointer that is really a small integer is a string id and is loaded from the given module;
// other pointers are text. Null or a string that cannot be loaded gives an empty string, and
// loaded text is cut to fit 256 characters with its terminator.
std::u16string stringOrText(HINSTANCE instance, LPCWSTR text)
{
    if (!text)
        return {};
    if (!IS_INTRESOURCE(text))
        return text;
    WCHAR buffer[256] = {};
    LoadStringW(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)), buffer, 256);
    return buffer;
}

// The prefix comes from this module's strings and the text from the caller's module, so each id is
// looked up where it belongs.
void setCaption(HWND hwnd, const PropSheet& s, DWORD flags, LPCWSTR text)
{
    std::u16string caption;
    if (flags & PSH_PROPTITLE)
        caption = stringOrText(shInstance(), MAKEINTRESOURCEW(kTitlePrefix));
    caption += stringOrText(s.desc.hInstance, text);
    SetWindowTextW(hwnd, caption.c_str());
}

// Answers -1 for a page the sheet does not hold. activatePage and removePage both refuse -1, so
// their callers can pass the result on unchecked.
int indexOf(const PropSheet& s, HPROPSHEETPAGE page)
{
    auto it = std::find(s.pages.begin(), s.pages.end(), page);
    return it == s.pages.end() ? -1 : static_cast<int>(it - s.pages.begin());
}

// Updates one of the two state words addPage stores with a tab: slot 6 for skipped, slot 7 for
// enabled. The mask names just that word, so text and image stay as they are.
void setTabWord(HWND hwnd, int index, UINT mask, DWORD value)
{
    TCITEMW item{};
    item.mask = mask;
    item.extra[mask == TCIF_EXTRA13 ? 6 : 7] = value;
    SendMessageW(
        tab(hwnd), TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

BOOL drawTabImage(LPARAM list, int index, HDC dc, int x, int y)
{
    return shImageList_Draw(reinterpret_cast<HIMAGELIST>(list), index, dc, x, y, ILD_TRANSPARENT);
}

// Puts the page's icon into the sheet's image list (made on first use and
// given to the tab control); answers its image index, or -1.
int pageImage(HWND hwnd, PropSheet& s, const PropSheetPage& page)
{
    DWORD flags = page.desc.dwFlags;
    if (!(flags & (PSP_USEHICON | PSP_USEICONID)) || !page.desc.pszIcon)
        return -1;
    // The size counts for loading the icon and for making the image list, so the first page with
    // an icon fixes the size for the whole sheet.
    bool newShell = shNewShell();
    int cx = newShell ? GetSystemMetrics(SM_CXSMICON) : kOldShellIconSize;
    int cy = newShell ? GetSystemMetrics(SM_CYSMICON) : kOldShellIconSize;
    // With PSP_USEHICON the field holds the caller's handle, which is only borrowed; an icon
    // loaded here is destroyed below.
    HICON icon = (flags & PSP_USEHICON)
        ? reinterpret_cast<HICON>(const_cast<WCHAR*>(page.desc.pszIcon))
        : static_cast<HICON>(LoadImageW(
              page.desc.hInstance, page.desc.pszIcon, IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    if (!icon)
        return -1;
    if (!s.images) {
        s.images.reset(shImageList_Create(cx, cy, ILC_MASK, 4, 4));
        if (s.images) {
            vx::window::setTabImageDrawer(drawTabImage);
            SendMessageW(tab(hwnd), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(s.images.get()));
        }
    }
    // Index -1 appends the icon instead of replacing one.
    int image = s.images ? shImageList_ReplaceIcon(s.images, -1, icon) : -1;
    if (!(flags & PSP_USEHICON))
        DestroyIcon(icon);  // the list holds a copy
    return image;
}

// Refuses a null page, a page already held and one beyond kMaxPages, before changing anything.
// Once accepted, the page belongs to the sheet, which destroys it when the page is removed or the
// window goes.
bool addPage(HWND hwnd, PropSheet& s, HPROPSHEETPAGE page)
{
    if (!page || s.pages.size() >= kMaxPages || indexOf(s, page) >= 0)
        return false;
    if (s.pages.size() == s.pages.capacity())
        s.pages.reserve(s.pages.size() + 16);
    page->sheet = hwnd;
    // One page with help is enough to keep the Help button, which initialise checks after adding
    // the pages.
    if (page->desc.dwFlags & PSP_HASHELP)
        s.desc.dwFlags |= PSH_HASHELP;
    page->image = pageImage(hwnd, s, *page);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_EXTRA13 | TCIF_EXTRA14;
    item.pszText = page->title.data();
    item.iImage = page->image;
    // The two words have opposite senses: 1 in slot 6 means skipped, while 1 in slot 7 means not
    // disabled. A plain page gets 0 and 1.
    item.extra[6] = (page->desc.dwFlags & PSP_SKIPPED) ? 1 : 0;
    item.extra[7] = (page->desc.dwFlags & PSP_DISABLED) ? 0 : 1;
    // The tab goes in at the current page count, before the page is appended, so tab index and
    // page index are the same number. The rest of the sheet relies on that.
    SendMessageW(tab(hwnd), TCM_INSERTITEMW, s.pages.size(), reinterpret_cast<LPARAM>(&item));
    s.pages.push_back(page);
    return true;
}

// Only one button may look like the default, so the old one is restyled first. It may have been
// destroyed meanwhile, hence the IsWindow test.
void setDefaultButton(PropSheet& s, HWND button)
{
    if (s.defaultButton && s.defaultButton != button && IsWindow(s.defaultButton))
        SendMessageW(s.defaultButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (button)
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    s.defaultButton = button;
}

// Next and Finish share one place, so exactly one is shown. With three pages, index 0 shows Next
// with Back disabled, index 1 enables Back and Next, and index 2 shows Finish as the default
// button.
void wizardButtons(HWND hwnd, PropSheet& s)
{
    auto last = static_cast<int>(s.pages.size()) - 1;
    bool finish = s.current == last;
    ShowWindow(GetDlgItem(hwnd, IDC_SHEET_NEXT), finish ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(hwnd, IDC_SHEET_FINISH), finish ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(hwnd, IDC_SHEET_BACK), s.current > 0);
    EnableWindow(GetDlgItem(hwnd, IDC_SHEET_NEXT), s.current < last);
    EnableWindow(GetDlgItem(hwnd, IDC_SHEET_FINISH), finish);
    setDefaultButton(s, GetDlgItem(hwnd, finish ? IDC_SHEET_FINISH : IDC_SHEET_NEXT));
}

}  // namespace

// Makes a page current, creating its window if needed. It answers false, with the old page still
// current, when the index is out of range, the old page refuses to leave, or the new window cannot
// be made. Callers pass ask as false when the old page was already asked or has no say.
bool activatePage(HWND hwnd, PropSheet& s, int index, bool ask)
{
    if (index < 0 || index >= static_cast<int>(s.pages.size()))
        return false;
    HPROPSHEETPAGE old = s.current >= 0 && s.current < static_cast<int>(s.pages.size())
        ? s.pages[static_cast<size_t>(s.current)]
        : nullptr;
    HPROPSHEETPAGE page = s.pages[static_cast<size_t>(index)];
    // A nonzero answer means the page wants to stay, for example because a field is invalid.
    if (ask && old && old != page && notifyPage(hwnd, old, PSN_KILLACTIVE, 0))
        return false;
    if (!createPageWindow(page, hwnd))
        return false;
    // Set before PSN_SETACTIVE, so that messages the page sends back to the sheet already find it
    // current.
    s.current = index;
    if (wizard(s)) {
        SetWindowTextW(hwnd, page->title.c_str());
        // This must come before PSN_SETACTIVE: a page may answer that with PSM_SETWIZBUTTONS, and
        // its choice would be overwritten otherwise.
        wizardButtons(hwnd, s);
    }
    // The page is told before it is shown, so it can refresh its controls unseen.
    notifyPage(hwnd, page, PSN_SETACTIVE, 0);
    EnableWindow(GetDlgItem(hwnd, IDHELP), (page->desc.dwFlags & PSP_HASHELP) != 0);
    // Keeps the tab in step when the change came from a message or a button and not from a click
    // on the tab.
    SendMessageW(tab(hwnd), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The new page appears before the old one goes, so the bare sheet does not show between them.
    // Activating the current page again must not hide it, hence the comparison.
    ShowWindow(page->window, SW_SHOW);
    if (old && old != page && old->window)
        ShowWindow(old->window, SW_HIDE);
    // With no control given, this finds the page's first tab stop. A page without one leaves the
    // focus where it was.
    if (HWND first = GetNextDlgTabItem(page->window, nullptr, FALSE)) {
        focusControl(first);
        s.focusInPage = true;
    }
    if (!wizard(s))
        setDefaultButton(s, s.okButton);
    return true;
}

namespace {

void removePage(HWND hwnd, PropSheet& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.pages.size()))
        return;
    // Activation runs while the leaving page is still in the list, so the new index counts it. The
    // leaving page is not asked. If it was the only one, index 1 is out of range and no page is
    // current.
    if (index == s.current) {
        // The current page goes: page 0 takes over, or page 1 when page 0 goes.
        if (!activatePage(hwnd, s, index == 0 ? 1 : 0, false))
            s.current = -1;
    }
    HPROPSHEETPAGE page = s.pages[static_cast<size_t>(index)];
    s.pages.erase(s.pages.begin() + index);
    SendMessageW(tab(hwnd), TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    // Later pages move down by one. When current page 0 is removed, page 1 takes over and its
    // index becomes 0 here; when current page 2 is removed, page 0 takes over and stays 0.
    if (s.current > index)
        --s.current;
    SendMessageW(tab(hwnd), TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
    // Destroyed last, when neither the list nor the tab control refers to it.
    osDestroyPropertySheetPage(page);
}

// A modal sheet is only marked and hidden; runModal still needs its state for the result and
// destroys it later. A modeless sheet is destroyed at once, and its PropSheet with it, so callers
// must not touch the state after this call.
void close(HWND hwnd, PropSheet& s)
{
    if (s.modal) {
        // The owner is enabled before the sheet disappears, so that Windows can activate it and
        // need not pick another window.
        if (s.owner && IsWindow(s.owner))
            EnableWindow(s.owner, TRUE);
        s.closed = true;
        ShowWindow(hwnd, SW_HIDE);
    } else {
        DestroyWindow(hwnd);
    }
}

// Every page with a window is asked to apply; false when one refuses.
bool applyAll(HWND hwnd, PropSheet& s, LPARAM value)
{
    // The current page is asked to validate first, so nothing is applied while it refuses.
    if (s.current >= 0 &&
        notifyPage(hwnd, s.pages[static_cast<size_t>(s.current)], PSN_KILLACTIVE, 0))
        return false;
    // The first refusal ends the round, and the changed marks stay set. Pages never shown have no
    // window and are passed over as agreeing.
    for (HPROPSHEETPAGE page : s.pages)
        if (notifyPage(hwnd, page, PSN_APPLY, value))
            return false;
    for (HPROPSHEETPAGE page : s.pages)
        page->changed = false;
    EnableWindow(GetDlgItem(hwnd, IDC_SHEET_APPLYNOW), FALSE);
    return true;
}

}  // namespace

// Both clicks and PSM_PRESSBUTTON end here, so the rules for disabled buttons hold for messages
// too. Answers whether the press took effect. A press that closes a modeless sheet has freed the
// state by the time this returns.
LRESULT pressSheetButton(HWND hwnd, PropSheet& s, int button)
{
    // Without a current page this is null, and notifyPage answers 0 for it.
    HPROPSHEETPAGE page = s.current >= 0 ? s.pages[static_cast<size_t>(s.current)] : nullptr;
    switch (button) {
    case PSBTN_BACK:
    case PSBTN_NEXT: {
        if (!wizard(s) ||
            !IsWindowEnabled(
                GetDlgItem(hwnd, button == PSBTN_BACK ? IDC_SHEET_BACK : IDC_SHEET_NEXT)))
            return FALSE;
        // Only -1 stops the move; other answers go on to the neighbouring page. That step still
        // sends PSN_KILLACTIVE, so the page has a second chance to refuse.
        if (notifyPage(hwnd, page, button == PSBTN_BACK ? PSN_WIZBACK : PSN_WIZNEXT, 0) == -1)
            return FALSE;
        return activatePage(hwnd, s, s.current + (button == PSBTN_BACK ? -1 : 1), true);
    }
    case PSBTN_FINISH:
        // Finish asks the current page alone; no PSN_APPLY is sent, so a wizard does its work on
        // PSN_WIZFINISH.
        if (!wizard(s) || !IsWindowEnabled(GetDlgItem(hwnd, IDC_SHEET_FINISH)) ||
            notifyPage(hwnd, page, PSN_WIZFINISH, 0))
            return FALSE;
        close(hwnd, s);
        return TRUE;
    case PSBTN_OK:
        if (wizard(s) || !applyAll(hwnd, s, 1))
            return FALSE;
        close(hwnd, s);
        return TRUE;
    case PSBTN_APPLYNOW:
        if (wizard(s) || !applyAll(hwnd, s, 0))
            return FALSE;
        // applyAll has just disabled Apply Now, and a disabled button that kept the focus would
        // leave the keyboard dead.
        SetFocus(tab(hwnd));
        s.focusInPage = false;
        return TRUE;
    case PSBTN_CANCEL: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        // A wizard's Cancel button is disabled by PSM_CANCELTOCLOSE, and then cancelling is
        // refused here too.
        if (cancel && !IsWindowEnabled(cancel))
            return FALSE;
        // Only the current page can veto the cancel; once it agrees, each page with a window gets
        // PSN_RESET.
        if (notifyPage(hwnd, page, PSN_QUERYCANCEL, 0))
            return FALSE;
        for (HPROPSHEETPAGE p : s.pages)
            notifyPage(hwnd, p, PSN_RESET, 0);
        // Drops an earlier restart request: after PSM_REBOOTSYSTEM set 3, Cancel still answers 0.
        s.result = 0;
        close(hwnd, s);
        return TRUE;
    }
    case PSBTN_HELP:
        notifyPage(hwnd, page, PSN_HELP, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Translates a control id to a button code; -1 marks controls that are not sheet buttons, whose
// commands sheetProc leaves alone.
int sheetButtonOfControl(int id)
{
    switch (id) {
    case IDC_SHEET_BACK:
        return PSBTN_BACK;
    case IDC_SHEET_NEXT:
        return PSBTN_NEXT;
    case IDC_SHEET_FINISH:
        return PSBTN_FINISH;
    case IDOK:
        return PSBTN_OK;
    case IDC_SHEET_APPLYNOW:
        return PSBTN_APPLYNOW;
    case IDCANCEL:
        return PSBTN_CANCEL;
    case IDHELP:
        return PSBTN_HELP;
    default:
        return -1;
    }
}

namespace {

// Apply Now depends on all pages together: with two pages changed, PSM_UNCHANGED from one leaves
// it enabled.
void anyChanged(HWND hwnd, const PropSheet& s)
{
    bool changed =
        std::any_of(s.pages.begin(), s.pages.end(), [](HPROPSHEETPAGE p) { return p->changed; });
    EnableWindow(GetDlgItem(hwnd, IDC_SHEET_APPLYNOW), changed);
}

// Sizes the page area to the largest page and places the tab control,
// the pages and the remaining buttons (right-aligned, so a removed button
// leaves no gap).
void layout(HWND hwnd, PropSheet& s)
{
    // Templates are measured in dialog units, so the largest size is found in those units and
    // converted once. Pages of 200 by 140 and 240 by 120 give 240 by 140.
    int width = wizard(s) ? kMinWizardWidth : kMinSheetWidth, height = 0;
    for (HPROPSHEETPAGE page : s.pages) {
        width = std::max(width, page->templateWidth);
        height = std::max(height, page->templateHeight);
    }
    RECT area{0, 0, width, height};
    MapDialogRect(hwnd, &area);
    RECT button{0, 0, 50, 14};
    MapDialogRect(hwnd, &button);
    int bw = button.right, bh = button.bottom;
    RECT tabRect{kMargin, kMargin, kMargin + area.right, kMargin + area.bottom};
    RECT pageRect = tabRect;
    int below;
    if (wizard(s)) {
        ShowWindow(tab(hwnd), SW_HIDE);
        below = tabRect.bottom + kMargin;
        MoveWindow(GetDlgItem(hwnd, IDC_SHEET_DIVIDER), kMargin, below, area.right, 2, FALSE);
        below += 2 + kMargin;
    } else {
        // The area is what the pages need, so the tab control is sized around it. If the tabs add
        // 4 pixels at each edge and 20 more on top, (7,7,407,307) grows to (3,-17,411,311), and
        // the shift to the margin makes it (7,7,415,335). Asking the other way below gives the
        // page area (11,31,411,331), again 400 by 300.
        SendMessageW(tab(hwnd), TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
        OffsetRect(&tabRect, kMargin - tabRect.left, kMargin - tabRect.top);
        MoveWindow(tab(hwnd), tabRect.left, tabRect.top, tabRect.right - tabRect.left,
            tabRect.bottom - tabRect.top, FALSE);
        pageRect = tabRect;
        SendMessageW(tab(hwnd), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pageRect));
        below = tabRect.bottom + kMargin;
    }
    // Kept for pages added later, which take this area without a new layout.
    s.pageRect = pageRect;
    // pageHook reads this rectangle when it makes the window, so layout must run before the first
    // page is activated.
    for (HPROPSHEETPAGE page : s.pages)
        page->rect = pageRect;
    int clientWidth = std::max(tabRect.right, pageRect.right) + kMargin;
    const int order[] = {
        IDC_SHEET_BACK, IDC_SHEET_NEXT, IDOK, IDCANCEL, IDC_SHEET_APPLYNOW, IDHELP};
    int x = clientWidth - kMargin;
    // Placed from the right edge leftwards. With that edge at 407 and buttons 75 wide, Apply Now
    // lands at 332, Cancel at 251 and OK at 170, each 6 apart. A missing button uses no space.
    for (auto it = std::rbegin(order); it != std::rend(order); ++it) {
        HWND b = GetDlgItem(hwnd, *it);
        if (!b)
            continue;
        x -= bw;
        MoveWindow(b, x, below, bw, bh, FALSE);
        // Finish lies exactly over Next, as only one of them is shown; Back then touches Next
        // without a gap.
        if (*it == IDC_SHEET_NEXT)
            MoveWindow(GetDlgItem(hwnd, IDC_SHEET_FINISH), x, below, bw, bh, FALSE);
        x -= *it == IDC_SHEET_NEXT ? 0 : kButtonGap;
    }
    RECT frame{0, 0, clientWidth, below + bh + kMargin};
    // Turns the client size into the outer window size, which MoveWindow expects.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
        static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    RECT work;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Centres the sheet in the work area: a sheet 420 wide in a work area from 0 to 1920 starts at
    // 750.
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    MoveWindow(hwnd, work.left + (work.right - work.left - w) / 2,
        work.top + (work.bottom - work.top - h) / 2, w, h, FALSE);
}

// The index counts pages the sheet accepted. An index past the end, such as 7 with three pages,
// falls back to page 0, and so does a title that matches no page. Of equal titles the first wins.
int startPage(const PropSheet& s)
{
    if (!(s.desc.dwFlags & PSH_USEPSTARTPAGE))
        return static_cast<int>(s.desc.nStartPage) < static_cast<int>(s.pages.size())
            ? static_cast<int>(s.desc.nStartPage)
            : 0;
    std::u16string title = stringOrText(s.desc.hInstance, s.desc.pStartPage);
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (s.pages[i]->title == title)
            return static_cast<int>(i);
    return 0;
}

// The sheet's big icon, on new shells: the caller's handle, or an icon
// loaded from the caller's resources, which the sheet destroys with itself.
void setIcon(HWND hwnd, PropSheet& s)
{
    if (!shNewShell() || !s.desc.pszIcon)
        return;
    HICON icon = nullptr;
    if (s.desc.dwFlags & PSH_USEHICON) {
        icon = reinterpret_cast<HICON>(const_cast<WCHAR*>(s.desc.pszIcon));
    } else if (s.desc.dwFlags & PSH_USEICONID) {
        icon = static_cast<HICON>(LoadImageW(s.desc.hInstance, s.desc.pszIcon, IMAGE_ICON,
            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
        s.loadedIcon.reset(icon);
    }
    if (icon)
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

// Sets up the sheet inside WM_INITDIALOG. The order matters: pages come first, as they decide
// about the Help button and the size, then unwanted buttons go, then the layout is made, and only
// then is a page activated.
void initialise(HWND hwnd, PropSheet& s)
{
    setIcon(hwnd, s);
    setCaption(hwnd, s, s.desc.dwFlags, s.desc.pszCaption);
    // The room for extra data per tab can only be set while the tab control is empty, so this
    // comes before the first addPage.
    SendMessageW(tab(hwnd), TCM_SETITEMEXTRA, sizeof(TCITEMW) - offsetof(TCITEMW, lParam), 0);
    for (UINT i = 0; s.desc.pages && i < s.desc.nPages; ++i) {
        // The same pointer is either an array of descriptions, each made into a page here, or an
        // array of handles the caller has made.
        HPROPSHEETPAGE page = (s.desc.dwFlags & PSH_PROPSHEETPAGE)
            ? osCreatePropertySheetPage(&static_cast<const PROPSHEETPAGEW*>(s.desc.pages)[i])
            : static_cast<HPROPSHEETPAGE const*>(s.desc.pages)[i];
        if (!addPage(hwnd, s, page))
            osDestroyPropertySheetPage(page);
    }
    if (!(s.desc.dwFlags & PSH_HASHELP))
        DestroyWindow(GetDlgItem(hwnd, IDHELP));
    if (s.desc.dwFlags & PSH_NOAPPLYNOW)
        DestroyWindow(GetDlgItem(hwnd, IDC_SHEET_APPLYNOW));
    layout(hwnd, s);
    // The callback sees a laid-out sheet before its first page is shown.
    if ((s.desc.dwFlags & PSH_USECALLBACK) && s.desc.pfnCallback)
        s.desc.pfnCallback(hwnd, PSCB_INITIALIZED, 0);
    activatePage(hwnd, s, startPage(s), false);
}

// Runs on WM_NCDESTROY, when the child windows are already gone. The property goes first, so that
// sheetOf answers null from then on and nothing reaches the state being freed.
void destroyed(HWND hwnd, PropSheet* s)
{
    RemovePropW(hwnd, kAtomName);
    for (HPROPSHEETPAGE page : s->pages)
        osDestroyPropertySheetPage(page);
    delete s;
}

// Answers the message's result, or -1 for a message it does not know; sheetProc turns that into
// "not handled".
LRESULT sheetMessage(HWND hwnd, PropSheet& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only some messages carry a page in lParam; the others read lParam in their own way and
    // ignore this.
    auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
    switch (msg) {
    case PSM_SETCURSEL:
        // A page handle wins over the index in wParam. An unknown handle becomes -1, which
        // activatePage refuses.
        return activatePage(hwnd, s, page ? indexOf(s, page) : static_cast<int>(wParam), true);
    case PSM_SETCURSELID:
        // Ids are compared as pointer values, so a page whose template is given by name is not
        // found this way.
        for (size_t i = 0; i < s.pages.size(); ++i)
            if (s.pages[i]->desc.pszTemplate == MAKEINTRESOURCEW(static_cast<UINT>(lParam)))
                return activatePage(hwnd, s, static_cast<int>(i), true);
        return FALSE;
    case PSM_REMOVEPAGE:
        removePage(hwnd, s, page ? indexOf(s, page) : static_cast<int>(wParam));
        return TRUE;
    case PSM_ADDPAGE:
        if (!addPage(hwnd, s, page))
            return FALSE;
        // The sheet is not laid out again, so a page larger than the others gets the existing
        // area.
        page->rect = s.pageRect;
        return TRUE;
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        for (HPROPSHEETPAGE p : s.pages)
            if (p->window == reinterpret_cast<HWND>(wParam))
                p->changed = msg == PSM_CHANGED;
        anyChanged(hwnd, s);
        return TRUE;
    case PSM_RESTARTWINDOWS:
        // Only noted here; the sheet stays open, and the caller gets the value when the sheet
        // closes without Cancel.
        s.result = ID_PSRESTARTWINDOWS;
        return TRUE;
    case PSM_REBOOTSYSTEM:
        s.result = ID_PSREBOOTSYSTEM;
        return TRUE;
    case PSM_CANCELTOCLOSE:
        s.cancelToClose = true;
        if (wizard(s))
            EnableWindow(GetDlgItem(hwnd, IDCANCEL), FALSE);
        else
            SetDlgItemTextW(
                hwnd, IDCANCEL, stringOrText(shInstance(), MAKEINTRESOURCEW(kCloseText)).c_str());
        return TRUE;
    case PSM_QUERYSIBLINGS:
        // The pages are asked in order and the first nonzero answer ends the search. The result
        // slot is cleared before each question, for the same reason as in notifyPage.
        for (HPROPSHEETPAGE p : s.pages)
            if (p->window) {
                SetWindowLongPtrW(p->window, DWLP_MSGRESULT, 0);
                if (LRESULT r = SendMessageW(p->window, PSM_QUERYSIBLINGS, wParam, lParam))
                    return r;
            }
        return 0;
    case PSM_APPLY:
        return pressSheetButton(hwnd, s, PSBTN_APPLYNOW);
    case PSM_SETWIZBUTTONS:
        // Changes enabling only, not which button is shown, and holds until the next activation,
        // when wizardButtons works the states out again.
        EnableWindow(GetDlgItem(hwnd, IDC_SHEET_BACK), (lParam & PSWIZB_BACK) != 0);
        EnableWindow(GetDlgItem(hwnd, IDC_SHEET_NEXT), (lParam & PSWIZB_NEXT) != 0);
        EnableWindow(GetDlgItem(hwnd, IDC_SHEET_FINISH), (lParam & PSWIZB_FINISH) != 0);
        return TRUE;
    case PSM_PRESSBUTTON:
        return pressSheetButton(hwnd, s, static_cast<int>(wParam));
    case PSM_GETTABCONTROL:
        return reinterpret_cast<LRESULT>(tab(hwnd));
    case PSM_GETCURRENTPAGEHWND:
        return s.current >= 0
            ? reinterpret_cast<LRESULT>(s.pages[static_cast<size_t>(s.current)]->window)
            : 0;
    case PSM_SETTITLEW:
        setCaption(hwnd, s, static_cast<DWORD>(wParam), reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case PSM_SETFINISHTEXTW:
        SetDlgItemTextW(hwnd, IDC_SHEET_FINISH, reinterpret_cast<LPCWSTR>(lParam));
        // The page declares itself the end of the wizard, so Finish takes the place of Next even
        // if more pages follow.
        ShowWindow(GetDlgItem(hwnd, IDC_SHEET_NEXT), SW_HIDE);
        ShowWindow(GetDlgItem(hwnd, IDC_SHEET_FINISH), SW_SHOW);
        EnableWindow(GetDlgItem(hwnd, IDC_SHEET_FINISH), TRUE);
        return TRUE;
    case PSM_UNSKIPPAGE:
    case PSM_SKIPPAGE:
    case PSM_DISABLEPAGE:
    case PSM_ENABLEPAGE: {
        auto index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(s.pages.size()))
            return FALSE;
        DWORD& flags = s.pages[static_cast<size_t>(index)]->desc.dwFlags;
        bool skip = msg == PSM_UNSKIPPAGE || msg == PSM_SKIPPAGE;
        DWORD flag = skip ? PSP_SKIPPED : PSP_DISABLED;
        bool set = msg == PSM_SKIPPAGE || msg == PSM_DISABLEPAGE;
        // PSM_SKIPPAGE sets PSP_SKIPPED and sends 1 to its word. PSM_ENABLEPAGE clears
        // PSP_DISABLED and also sends 1, because that word means enabled; hence the inversion for
        // the second pair.
        flags = set ? flags | flag : flags & ~flag;
        setTabWord(hwnd, index, skip ? TCIF_EXTRA13 : TCIF_EXTRA14, skip ? set : !set);
        return TRUE;
    }
    case PSM_PAGEINDEX:
        return indexOf(s, page);
    case PSM_ISDIALOGMESSAGE:
        return sheetKeyboard(hwnd, s, reinterpret_cast<const MSG*>(lParam));
    default:
        return -1;
    }
}

INT_PTR sheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        GlobalAddAtomW(kAtomName);
        auto* s = reinterpret_cast<PropSheet*>(lParam);
        // Stored before initialise, which sends messages and runs callbacks that may need sheetOf
        // to find the state.
        SetPropW(hwnd, kAtomName, s);
        s->okButton = GetDlgItem(hwnd, IDOK);
        initialise(hwnd, *s);
        // FALSE tells the dialog manager to leave the focus alone, as activatePage has already
        // placed it.
        return FALSE;
    }
    PropSheet* s = sheetOf(hwnd);
    // Messages sent before WM_INITDIALOG or after the state was freed find nothing and get default
    // handling.
    if (!s)
        return FALSE;
    switch (msg) {
    case WM_NCDESTROY:
        destroyed(hwnd, s);
        return FALSE;
    case WM_COMMAND: {
        int button = sheetButtonOfControl(LOWORD(wParam));
        if (button < 0 || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        pressSheetButton(hwnd, *s, button);
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lParam);
        if (!n || n->hwndFrom != tab(hwnd))
            return FALSE;
        if (n->code == TCN_SELCHANGING) {
            HPROPSHEETPAGE page =
                s->current >= 0 ? s->pages[static_cast<size_t>(s->current)] : nullptr;
            // TRUE as the result of TCN_SELCHANGING keeps the old tab, so a page's refusal is
            // passed on as it is.
            answer(hwnd, notifyPage(hwnd, page, PSN_KILLACTIVE, 0) ? TRUE : FALSE);
            return TRUE;
        }
        // The tab has already moved and the old page agreed during TCN_SELCHANGING, so it is not
        // asked again.
        if (n->code == TCN_SELCHANGE)
            activatePage(
                hwnd, *s, static_cast<int>(SendMessageW(tab(hwnd), TCM_GETCURSEL, 0, 0)), false);
        return TRUE;
    }
    case WM_CTLCOLORDLG:
        // For this message the brush is the procedure's return value itself and does not go
        // through DWLP_MSGRESULT.
        return reinterpret_cast<INT_PTR>(s->background.get());
    default:
        if (msg >= PSM_SETCURSEL && msg <= PSM_PAGEINDEX) {
            LRESULT r = sheetMessage(hwnd, *s, msg, wParam, lParam);
            // For PSM_PAGEINDEX -1 is a real answer, "no such page", and has to reach the sender.
            if (r == -1 && msg != PSM_PAGEINDEX && msg != PSM_SETTITLEW)
                return FALSE;
            // The message may have closed a modeless sheet, and then there is no window to hold a
            // result.
            if (IsWindow(hwnd))
                answer(hwnd, r);
            return TRUE;
        }
        return FALSE;
    }
}

// What the responder sees of the sheet: its caption, the current page's
// title as the tab control's text, and the buttons.
vx::ui::DialogShown describe(HWND hwnd, const PropSheet& s)
{
    vx::ui::DialogShown shown;
    shown.templateId = wizard(s) ? kWizardTemplate : kSheetTemplate;
    WCHAR text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    shown.caption = text;
    // Only direct children are listed. A page's dialog appears as one entry, without the controls
    // inside it.
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        vx::ui::ControlShown control;
        control.id = GetDlgCtrlID(c);
        control.style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
        control.visible = IsWindowVisible(c) != FALSE;
        GetClassNameW(c, text, 512);
        control.className = text;
        if (control.id == IDC_SHEET_TAB) {
            for (HPROPSHEETPAGE page : s.pages)
                control.items.push_back(page->title);
            control.selected = s.current;
        } else {
            GetWindowTextW(c, text, 512);
            control.text = text;
        }
        shown.controls.push_back(std::move(control));
    }
    return shown;
}

// Asks the responder once: a value for the tab control selects the page
// with that title, then the button is pressed.
void askResponder(HWND hwnd, PropSheet& s)
{
    vx::ui::Shown shown{vx::ui::Shown::Kind::Dialog, {}, describe(hwnd, s), {}};
    vx::ui::record(shown);
    vx::ui::DialogAnswer reply;
    if (vx::ui::Responder* r = vx::ui::responder())
        reply = r->dialog(shown.dialog);
    // The page is chosen by message and before the button is pressed, so the page being left can
    // still refuse as it could with a user.
    for (const auto& value : reply.values)
        if (value.id == IDC_SHEET_TAB && !s.closed)
            for (size_t i = 0; i < s.pages.size(); ++i)
                if (s.pages[i]->title == value.text)
                    SendMessageW(hwnd, PSM_SETCURSEL, i, 0);
    HWND button = GetDlgItem(hwnd, reply.button);
    // A button that is hidden or disabled is not pressed, as a user could not press it either.
    if (!s.closed && button && IsWindowEnabled(button) && IsWindowVisible(button))
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(reply.button), BN_CLICKED),
            reinterpret_cast<LPARAM>(button));
}

// The modal loop: posted messages are dispatched; when none waits the owner
// gets WM_ENTERIDLE, and when still none waits the responder is asked.  A
// sheet the responder does not close is cancelled.
INT_PTR runModal(HWND hwnd, PropSheet& s)
{
    // The state dies with the window, which anyone may destroy meanwhile.
    HWND owner = s.owner;
    int rounds = 0;
    bool quit = false;
    int quitCode = 0;
    // The window is tested first, because the state may be read only while the window exists.
    while (IsWindow(hwnd) && !s.closed) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // WM_QUIT is meant for the outer loops as well, so it is remembered and posted
                // again after the sheet is gone. The sheet then answers 0.
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                break;
            }
            // Keys the sheet has used up must not be dispatched a second time.
            if (!sheetKeyboard(hwnd, s, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        if (owner)
            SendMessageW(owner, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(hwnd));
        // The owner may have destroyed the sheet or posted messages while idle. This peek leaves
        // any message in the queue for the next turn.
        if (!IsWindow(hwnd) || PeekMessageW(&msg, nullptr, 0, 0, 0))
            continue;
        // The responder is asked 16 times, then Cancel is pressed. If a page refuses, the next
        // idle turn presses Cancel once more, and then the count passes 17 and the loop ends
        // regardless.
        if (rounds++ < kMaxRounds)
            askResponder(hwnd, s);
        else
            pressSheetButton(hwnd, s, PSBTN_CANCEL);
        if (rounds > kMaxRounds + 1)
            break;
    }
    // Read before DestroyWindow below, which frees the state. A sheet destroyed from outside
    // counts as cancelled.
    INT_PTR result = IsWindow(hwnd) && s.closed ? s.result : 0;
    // close has done this for a sheet closed by a button, but the loop can also end by quitting or
    // by running out of rounds.
    if (owner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    if (quit)
        PostQuitMessage(quitCode);
    return result;
}

}  // namespace

// Null for a null window and for one that carries no sheet state.
PropSheet* sheetOf(HWND sheet)
{
    return sheet ? static_cast<PropSheet*>(GetPropW(sheet, kAtomName)) : nullptr;
}

INT_PTR osPropertySheet(const PROPSHEETHEADERW* header)
{
    if (!header || header->dwSize != sizeof(PROPSHEETHEADERW))
        return -1;
    auto* s = new (std::nothrow) PropSheet;
    if (!s)
        return -1;
    // A plain copy: the strings and the page array it points to remain the caller's.
    s->desc = *header;
    s->modal = !(header->dwFlags & PSH_MODELESS);
    s->background.reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
        header->pfnCallback(nullptr, PSCB_PRECREATE, 0);
    HWND parent = header->hwndParent && IsWindow(header->hwndParent) ? header->hwndParent : nullptr;
    // A child window cannot own another window, so the search climbs to the nearest window without
    // WS_CHILD. Given a button inside a dialog in a main frame, it stops at the first of these
    // that is not a child, and that window is disabled.
    HWND owner = parent;
    while (owner && (GetWindowLongW(owner, GWL_STYLE) & static_cast<LONG>(WS_CHILD)))
        owner = GetParent(owner);
    s->owner = owner;
    UINT id = (header->dwFlags & PSH_WIZARD) ? kWizardTemplate : kSheetTemplate;
    // The state travels as lParam to WM_INITDIALOG. Once creation succeeds it belongs to the
    // window and is freed with it.
    HWND hwnd = CreateDialogParamW(
        shInstance(), MAKEINTRESOURCEW(id), parent, sheetProc, reinterpret_cast<LPARAM>(s));
    if (!hwnd) {
        // The sheet procedure never destroys the window while initialising,
        // so the state was not taken over.
        delete s;
        return -1;
    }
    ShowWindow(hwnd, SW_SHOW);
    // A modeless sheet has no loop of its own; the caller's loop can offer it keys through
    // PSM_ISDIALOGMESSAGE.
    if (!s->modal)
        return reinterpret_cast<INT_PTR>(hwnd);
    // Disabled only after the window exists, so a failed creation leaves the owner usable.
    if (owner)
        EnableWindow(owner, FALSE);
    return runModal(hwnd, *s);
}
