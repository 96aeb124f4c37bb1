/*
 * Drives property sheets and wizards through window messages, posted messages, simulated keys and
 * dialog answers. Page descriptions share one dialog procedure, which logs notifications and gives
 * the answers a test has planned, and one callback, which counts releases. These are plain
 * functions, so they reach the fixture's log through a global pointer that is set for the length
 * of a test. Modeless sheets are inspected directly, while modal ones run inside osPropertySheet
 * and must have their input arranged beforehand, through g_posted or a responder. Window and icon
 * ownership is checked by counting releases and probing handles after the sheet is gone.
 */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/responder.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "runtime/imagelist/image_list.h"
#include "runtime/propsheet/property_sheet.h"
#include "tests/support/test_window_class.h"

namespace {

// What the pages were told, and what they answer: page number and
// notification code to the answer.
struct PageLog {
    // Grows over the whole test; clear it before checking that a notification came from one
    // particular step.
    std::vector<std::pair<int, int>> seen;  // page, code
    // A pair that is not listed is answered with 0, which lets the sheet go on.
    std::map<std::pair<int, int>, LRESULT> answers;
    std::vector<int> clicked;  // the controls whose BN_CLICKED the pages saw
    int released = 0;
};
// Null outside a test; the page functions check it before logging.
PageLog* g_pageLog = nullptr;

INT_PTR pageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        // The lParam of the page description carries the test's page number. It is kept in the
        // window because later notifications do not bring the description with them.
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        return TRUE;
    }
    // Logged but not claimed: control falls through to the next check, which returns FALSE for a
    // WM_COMMAND.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && g_pageLog)
        g_pageLog->clicked.push_back(LOWORD(wParam));
    if (msg != WM_NOTIFY || !g_pageLog)
        return FALSE;
    int page = static_cast<int>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Notification codes are unsigned values below zero, so they are stored as int; the keys in
    // `answers` need the same cast to match.
    int code = static_cast<int>(reinterpret_cast<const NMHDR*>(lParam)->code);
    g_pageLog->seen.emplace_back(page, code);
    auto it = g_pageLog->answers.find({page, code});
    // A dialog procedure returns its real answer through DWLP_MSGRESULT; the TRUE below merely
    // says that the message was handled.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, it == g_pageLog->answers.end() ? 0 : it->second);
    return TRUE;
}

UINT pageCallback(HWND, UINT code, PROPSHEETPAGEW*)
{
    if (code == PSPCB_RELEASE && g_pageLog)
        ++g_pageLog->released;
    // Non-zero also allows the page to be created when the callback is asked about that.
    return 1;
}

// Describes a page whose number goes into lParam for pageProc to pick up. A null title leaves
// PSP_USETITLE off, so the tab has to take its text from the dialog template.
PROPSHEETPAGEW pageDesc(int number, const char16_t* title)
{
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof(PROPSHEETPAGEW);
    p.dwFlags = PSP_USECALLBACK | (title ? PSP_USETITLE : 0);
    p.pszTemplate = MAKEINTRESOURCEW(1001);  // the Printer Setup template serves as a page
    p.pszTitle = title;
    p.pfnDlgProc = pageProc;
    p.lParam = number;
    p.pfnCallback = pageCallback;
    return p;
}

// A 16 by 16 icon of one colour, wholly opaque.
HICON solidIcon(COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen's DC, because a fresh memory DC would give a monochrome bitmap.
    HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, image);
    RECT all{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The image must be out of the DC before the DC is deleted and the icon is built from it.
    SelectObject(dc, old);
    DeleteDC(dc);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);  // black: the image shows everywhere
    ICONINFO info{TRUE, 0, 0, mask, image};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so the originals are still ours to delete.
    DeleteObject(image);
    DeleteObject(mask);
    return icon;
}

// Pressed by a posted message once the sheet is up.
std::vector<std::pair<UINT, WPARAM>> g_posted;
// Posts the planned messages once the sheet is initialized. They wait in the queue until the modal
// loop runs, which is how a test acts on a sheet while osPropertySheet has not yet returned.
int postingCallback(HWND hwnd, UINT code, LPARAM)
{
    if (code == PSCB_INITIALIZED)
        for (auto [msg, wParam] : g_posted)
            PostMessageW(hwnd, msg, wParam, 0);
    return 0;
}

class Answers : public vx::ui::Responder {
public:
    // Used up from the front; once none are left, dialog() returns an empty answer.
    std::vector<vx::ui::DialogAnswer> replies;
    std::vector<vx::ui::DialogShown> shown;
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& d) override
    {
        shown.push_back(d);
        if (replies.empty())
            return {};
        // A copy, since erasing the front element would invalidate a reference to it.
        auto r = replies.front();
        replies.erase(replies.begin());
        return r;
    }
};

class PropertySheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pageLog = &log;
        // A global, so messages planned by an earlier test would otherwise be posted again.
        g_posted.clear();
    }
    void TearDown() override
    {
        // `answers` is a member of the fixture and is about to go, so it must not stay registered.
        vx::ui::setResponder(nullptr);
        g_pageLog = nullptr;
    }

    // The header points into `pages` without owning it, so the vector must outlive the call to
    // osPropertySheet and must not be resized before it.
    PROPSHEETHEADERW header(std::vector<PROPSHEETPAGEW>& pages, DWORD flags)
    {
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof(PROPSHEETHEADERW);
        h.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | flags;
        h.pszCaption = u"Options";
        h.nPages = static_cast<UINT>(pages.size());
        h.pages = pages.data();
        h.pfnCallback = postingCallback;
        return h;
    }
    // With PSH_MODELESS the result of osPropertySheet is the sheet's window, and the caller
    // destroys it.
    HWND modeless(std::vector<PROPSHEETPAGEW>& pages, DWORD flags = 0)
    {
        PROPSHEETHEADERW h = header(pages, flags | PSH_MODELESS);
        return reinterpret_cast<HWND>(osPropertySheet(&h));
    }
    // Index of the selected tab, asked of the tab control itself. It is a position, not the page's
    // number: the two part ways once a page is removed.
    static int current(HWND sheet)
    {
        return static_cast<int>(
            SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)),
                TCM_GETCURSEL, 0, 0));
    }
    // Searches all that was logged since the log was last reset, in whatever order it came.
    bool saw(int page, UINT code) const
    {
        for (auto [p, c] : log.seen)
            if (p == page && c == static_cast<int>(code))
                return true;
        return false;
    }
    PageLog log;
    Answers answers;
};

TEST_F(PropertySheets, DescriptionsOfTheWrongSizeAreRefused)
{
    PROPSHEETPAGEW p = pageDesc(0, u"A");
    // A size that does not match the structure is refused: null for a page, -1 for a sheet.
    p.dwSize = 40;
    EXPECT_EQ(osCreatePropertySheetPage(&p), nullptr);
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A")};
    PROPSHEETHEADERW h = header(pages, 0);
    h.dwSize = 40;
    EXPECT_EQ(osPropertySheet(&h), -1);
}

TEST_F(PropertySheets, PagesTakeTheTemplateCaptionWhenGivenNoTitleAndAreReleasedWithTheSheet)
{
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, nullptr), pageDesc(1, u"Second")};
    HWND sheet = modeless(pages);
    ASSERT_NE(sheet, nullptr);
    WCHAR text[64];
    GetWindowTextW(sheet, text, 64);
    EXPECT_EQ(std::u16string(text), u"Options");
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // The tab's text was written into the same buffer that held the sheet's caption. The first
    // page has no title, so this is the caption of the template.
    EXPECT_EQ(std::u16string(text), u"Printer Setup");
    EXPECT_EQ(current(sheet), 0);
    EXPECT_TRUE(saw(0, PSN_SETACTIVE));
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), sheet);
    // Checked separately because GetParent also returns the owner of a popup window.
    EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & static_cast<LONG>(WS_CHILD));
    // No page has help, so the Help button is gone; Apply Now starts disabled.
    EXPECT_EQ(GetDlgItem(sheet, IDHELP), nullptr);
    EXPECT_FALSE(osSheetApplyEnabled(page));
    DestroyWindow(sheet);
    // Both pages are released, although this test never turns to the second.
    EXPECT_EQ(log.released, 2);
}

TEST_F(PropertySheets, TheHundredAndFirstPageIsNotAdded)
{
    std::vector<PROPSHEETPAGEW> pages(100, pageDesc(0, u"P"));
    HWND sheet = modeless(pages);
    ASSERT_NE(sheet, nullptr);
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 100);
    PROPSHEETPAGEW extra = pageDesc(100, u"Extra");
    HPROPSHEETPAGE page = osCreatePropertySheetPage(&extra);
    // The sheet is full, so the page is refused and still belongs to the test, which destroys it
    // below.
    EXPECT_FALSE(SendMessageW(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page)));
    EXPECT_EQ(SendMessageW(sheet, PSM_PAGEINDEX, 0, reinterpret_cast<LPARAM>(page)), -1);
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 100);
    EXPECT_TRUE(osDestroyPropertySheetPage(page));
    DestroyWindow(sheet);
    // 100 pages released by the sheet and one by the test's own call.
    EXPECT_EQ(log.released, 101);
}

TEST_F(PropertySheets, RemovingTheCurrentPageActivatesPageZeroOrPageOne)
{
    std::vector<PROPSHEETPAGEW> pages{
        pageDesc(0, u"A"), pageDesc(1, u"B"), pageDesc(2, u"C"), pageDesc(3, u"D")};
    HWND sheet = modeless(pages);
    ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 2, 0));
    SendMessageW(sheet, PSM_REMOVEPAGE, 2, 0);  // C goes: A takes over
    EXPECT_EQ(current(sheet), 0);
    // The index alone cannot tell which page took over, so the number kept in the page window is
    // read as well. After the second removal, index 0 holds page number 1.
    EXPECT_EQ(
        GetWindowLongPtrW(
            reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), DWLP_USER),
        0);
    SendMessageW(sheet, PSM_REMOVEPAGE, 0, 0);  // A goes: B (now page 0) takes over
    EXPECT_EQ(current(sheet), 0);
    EXPECT_EQ(
        GetWindowLongPtrW(
            reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), DWLP_USER),
        1);
    // Removed pages are released at once, before the sheet is destroyed.
    EXPECT_EQ(log.released, 2);
    DestroyWindow(sheet);
}

TEST_F(PropertySheets, StartPageByTitle)
{
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A"), pageDesc(1, u"B")};
    PROPSHEETHEADERW h = header(pages, PSH_MODELESS | PSH_USEPSTARTPAGE);
    h.pStartPage = u"B";
    auto sheet = reinterpret_cast<HWND>(osPropertySheet(&h));
    EXPECT_EQ(current(sheet), 1);
    DestroyWindow(sheet);
    // A title that matches no page falls back to the first one.
    h.pStartPage = u"No such page";
    sheet = reinterpret_cast<HWND>(osPropertySheet(&h));
    EXPECT_EQ(current(sheet), 0);
    DestroyWindow(sheet);
}

TEST_F(PropertySheets, APageMayRefuseToBeLeft)
{
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A"), pageDesc(1, u"B")};
    HWND sheet = modeless(pages);
    // A non-zero answer to PSN_KILLACTIVE keeps the page, whether the switch comes from a message
    // or from a click.
    log.answers[{0, static_cast<int>(PSN_KILLACTIVE)}] = 1;
    EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
    EXPECT_EQ(current(sheet), 0);
    // A click on the tab is refused the same way.
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    RECT r;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    // Two pixels inside the corner of the second tab.
    SendMessageW(tab, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 2, r.top + 2));
    EXPECT_EQ(current(sheet), 0);
    log.answers.clear();
    SendMessageW(tab, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 2, r.top + 2));
    EXPECT_EQ(current(sheet), 1);
    EXPECT_TRUE(saw(1, PSN_SETACTIVE));
    DestroyWindow(sheet);
}

TEST_F(PropertySheets, ChangedPagesEnableApplyNowAndApplyingAsksEveryPage)
{
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A"), pageDesc(1, u"B")};
    HWND sheet = modeless(pages);
    // Visits both pages, so each has a window and page B is the one asked to give up activation
    // when applying.
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // A list selection change on the page marks it changed.
    HWND list = GetDlgItem(page, 100);
    EXPECT_TRUE(osPageNotifyChange(
        page, WM_COMMAND, MAKEWPARAM(100, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list)));
    // A double click does not alter the selection, so it does not count as a change.
    EXPECT_FALSE(osPageNotifyChange(
        page, WM_COMMAND, MAKEWPARAM(100, LBN_DBLCLK), reinterpret_cast<LPARAM>(list)));
    EXPECT_TRUE(osSheetApplyEnabled(page));
    // Page A is not the current one, yet its refusal fails the apply and leaves Apply Now enabled.
    log.answers[{0, static_cast<int>(PSN_APPLY)}] = 1;
    EXPECT_FALSE(SendMessageW(sheet, PSM_APPLY, 0, 0));
    EXPECT_TRUE(osSheetApplyEnabled(page));
    log.answers.clear();
    // Otherwise the notifications of the failed attempt would satisfy the checks below.
    log.seen.clear();
    EXPECT_TRUE(SendMessageW(sheet, PSM_APPLY, 0, 0));
    EXPECT_TRUE(saw(1, PSN_KILLACTIVE));
    EXPECT_TRUE(saw(0, PSN_APPLY));
    EXPECT_TRUE(saw(1, PSN_APPLY));
    EXPECT_FALSE(osSheetApplyEnabled(page));
    // Applying leaves the sheet open, unlike OK.
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(osCountDialogSiblings(page), 1);  // page A's window
    DestroyWindow(sheet);
}

TEST_F(PropertySheets, ModalResultsOfTheButtons)
{
    struct Case {
        const char* name;
        // Posted in this order: the restart and reboot requests must come before OK, whose result
        // they change from 1 to 2 or 3.
        std::vector<std::pair<UINT, WPARAM>> post;
        std::map<std::pair<int, int>, LRESULT> answers;
        // What osPropertySheet returns: 0 means cancelled, which is also where a refused OK ends
        // up.
        INT_PTR result;
        // A code that the first page must have been sent.
        UINT mustSee;
    };
    const Case cases[] = {
        {"ok", {{PSM_PRESSBUTTON, PSBTN_OK}}, {}, 1, PSN_APPLY},
        {"cancel", {{PSM_PRESSBUTTON, PSBTN_CANCEL}}, {}, 0, PSN_RESET},
        {"restart", {{PSM_RESTARTWINDOWS, 0}, {PSM_PRESSBUTTON, PSBTN_OK}}, {}, 2, PSN_APPLY},
        {"reboot", {{PSM_REBOOTSYSTEM, 0}, {PSM_PRESSBUTTON, PSBTN_OK}}, {}, 3, PSN_APPLY},
        // OK refused by the page, then the sheet is cancelled for want of a responder.
        {"ok refused", {{PSM_PRESSBUTTON, PSBTN_OK}}, {{{0, static_cast<int>(PSN_KILLACTIVE)}, 1}},
            0, PSN_RESET},
        {"apply refused", {{PSM_PRESSBUTTON, PSBTN_OK}}, {{{0, static_cast<int>(PSN_APPLY)}, 1}}, 0,
            PSN_RESET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Assigning a new value keeps the log's address, so g_pageLog
        // stays valid.
        log = PageLog{};
        log.answers = c.answers;
        g_posted = c.post;
        std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A"), pageDesc(1, u"B")};
        PROPSHEETHEADERW h = header(pages, 0);
        EXPECT_EQ(osPropertySheet(&h), c.result);
        EXPECT_TRUE(saw(0, c.mustSee));
        EXPECT_EQ(log.released, 2);
    }
}

TEST_F(PropertySheets, TheResponderSwitchesPagesAndPressesButtons)
{
    vx::ui::setResponder(&answers);
    // The tab choice in this answer still takes effect: page B becomes active and later gets
    // PSN_APPLY.
    answers.replies.push_back(
        {{{IDC_SHEET_TAB, u"B"}}, IDC_SHEET_APPLYNOW});  // disabled: nothing happens
    answers.replies.push_back({{}, IDOK});
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A"), pageDesc(1, u"B")};
    PROPSHEETHEADERW h = header(pages, PSH_PROPTITLE);
    EXPECT_EQ(osPropertySheet(&h), 1);
    // The disabled button did not end the sheet, so the responder was asked a second time.
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(answers.shown[0].templateId, 549u);
    // PSH_PROPTITLE puts "Properties for" before the caption.
    EXPECT_EQ(answers.shown[0].caption, u"Properties for Options");
    EXPECT_TRUE(saw(1, PSN_SETACTIVE));
    EXPECT_TRUE(saw(1, PSN_APPLY));
    // A refused cancel keeps the sheet until the responder gives up.
    log = PageLog{};
    log.answers[{0, static_cast<int>(PSN_QUERYCANCEL)}] = 1;
    answers.shown.clear();
    answers.replies = {{{}, IDCANCEL}, {{}, IDOK}};
    EXPECT_EQ(osPropertySheet(&h), 1);
    // A refused cancel must not tell the page to reset; the second answer, OK, then ends the sheet
    // with 1.
    EXPECT_FALSE(saw(0, PSN_RESET));
}

TEST_F(PropertySheets, WizardBackNextFinish)
{
    std::vector<PROPSHEETPAGEW> pages{
        pageDesc(0, u"First"), pageDesc(1, u"Second"), pageDesc(2, u"Third")};
    HWND sheet = modeless(pages, PSH_WIZARD);
    ASSERT_NE(sheet, nullptr);
    HWND back = GetDlgItem(sheet, IDC_SHEET_BACK), next = GetDlgItem(sheet, IDC_SHEET_NEXT);
    HWND finish = GetDlgItem(sheet, IDC_SHEET_FINISH);
    WCHAR text[64];
    GetWindowTextW(sheet, text, 64);
    // A wizard shows the current page's title, not the header's "Options".
    EXPECT_EQ(std::u16string(text), u"First");
    EXPECT_FALSE(IsWindowEnabled(back));
    EXPECT_TRUE(IsWindowVisible(next));
    EXPECT_FALSE(IsWindowVisible(finish));
    EXPECT_FALSE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0));  // not on the first page
    ASSERT_TRUE(IsWindow(sheet));

    // An answer of -1 to PSN_WIZNEXT holds the wizard on its page.
    log.answers[{0, static_cast<int>(PSN_WIZNEXT)}] = -1;
    EXPECT_FALSE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0));
    EXPECT_EQ(current(sheet), 0);
    log.answers.clear();
    EXPECT_TRUE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0));
    EXPECT_TRUE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0));
    EXPECT_EQ(current(sheet), 2);
    GetWindowTextW(sheet, text, 64);
    EXPECT_EQ(std::u16string(text), u"Third");
    // On the last page Finish is shown in place of Next.
    EXPECT_TRUE(IsWindowVisible(finish));
    EXPECT_FALSE(IsWindowVisible(next));
    EXPECT_TRUE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_BACK, 0));
    EXPECT_EQ(current(sheet), 1);
    EXPECT_TRUE(saw(2, PSN_WIZBACK));
    // Back on the last page, as the planned refusal belongs to page 2.
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    log.answers[{2, static_cast<int>(PSN_WIZFINISH)}] = 1;
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
    EXPECT_TRUE(IsWindow(sheet));  // refused
    log.answers.clear();
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
    // An accepted Finish closes a modeless wizard too, so there is no DestroyWindow here.
    EXPECT_FALSE(IsWindow(sheet));
    EXPECT_EQ(log.released, 3);
}

// Window procedure of an owner that destroys its modal sheet as soon as the sheet's loop is idle.
// WM_ENTERIDLE goes to the owner and carries the dialog's window in lParam.
LRESULT destroysSheetWhenIdle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ENTERIDLE)
        DestroyWindow(reinterpret_cast<HWND>(lParam));
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(PropertySheets, AModalSheetDestroyedByItsOwnerEndsWithZeroAndFreesTheOwner)
{
    testWindowClass(u"VxSheetOwner", destroysSheetWhenIdle);
    HWND owner = CreateWindowExW(0, u"VxSheetOwner", u"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A")};
    PROPSHEETHEADERW h = header(pages, 0);
    h.hwndParent = owner;
    // Nothing was posted and no button pressed: the loop has to notice that its window is gone and
    // return 0.
    EXPECT_EQ(osPropertySheet(&h), 0);
    // A modal sheet disables its owner, and this must be undone even when the sheet does not end
    // through a button.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(log.released, 1);
    DestroyWindow(owner);
}

TEST_F(PropertySheets, ModalWizardFinishesWithOne)
{
    // Next has to come first, as Finish is refused on the first page.
    g_posted = {{PSM_PRESSBUTTON, PSBTN_NEXT}, {PSM_PRESSBUTTON, PSBTN_FINISH}};
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"First"), pageDesc(1, u"Second")};
    PROPSHEETHEADERW h = header(pages, PSH_WIZARD);
    EXPECT_EQ(osPropertySheet(&h), 1);
    EXPECT_TRUE(saw(1, PSN_WIZFINISH));
}

TEST_F(PropertySheets, KeyboardSwitchesPagesAndPressesButtons)
{
    std::vector<PROPSHEETPAGEW> pages{
        pageDesc(0, u"A"), pageDesc(1, u"B"), pageDesc(2, u"C"), pageDesc(3, u"D")};
    HWND sheet = modeless(pages);
    SendMessageW(sheet, PSM_SKIPPAGE, 1, 0);
    SendMessageW(sheet, PSM_DISABLEPAGE, 2, 0);
    auto key = [&](UINT message, int vk) {
        // Carries the key alone; Ctrl and Shift are read from the key state, so they are set
        // separately around these calls.
        MSG msg{sheet, message, static_cast<WPARAM>(vk), 0, 0, {0, 0}};
        return SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg));
    };
    vx::window::setKeyState(VK_CONTROL, true);
    EXPECT_TRUE(key(WM_KEYDOWN, VK_TAB));  // B is skipped and C disabled
    EXPECT_EQ(current(sheet), 3);
    EXPECT_TRUE(key(WM_KEYUP, VK_TAB));  // the key-up is eaten
    // One key-down takes one key-up with it; a second one passes through.
    EXPECT_FALSE(key(WM_KEYUP, VK_TAB));
    vx::window::setKeyState(VK_SHIFT, true);
    EXPECT_TRUE(key(WM_KEYDOWN, VK_TAB));
    // Backwards from D, again over the disabled C and the skipped B.
    EXPECT_EQ(current(sheet), 0);
    vx::window::setKeyState(VK_SHIFT, false);
    vx::window::setKeyState(VK_CONTROL, false);
    SendMessageW(sheet, PSM_UNSKIPPAGE, 1, 0);
    vx::window::setKeyState(VK_CONTROL, true);
    key(WM_KEYDOWN, VK_TAB);
    vx::window::setKeyState(VK_CONTROL, false);
    // Page B can be reached once it is no longer skipped.
    EXPECT_EQ(current(sheet), 1);
    DestroyWindow(sheet);

    // Escape in a modal sheet cancels it, Enter presses OK.
    log = PageLog{};
    // The key goes to the sheet window and is handled by the modal loop itself, not by
    // PSM_ISDIALOGMESSAGE as above.
    g_posted = {{WM_KEYDOWN, VK_ESCAPE}};
    PROPSHEETHEADERW h = header(pages, 0);
    EXPECT_EQ(osPropertySheet(&h), 0);
    EXPECT_TRUE(saw(0, PSN_RESET));
    g_posted = {{WM_KEYDOWN, VK_RETURN}};
    EXPECT_EQ(osPropertySheet(&h), 1);
    EXPECT_TRUE(saw(0, PSN_APPLY));
}

// A sheet whose first page holds controls of the test's own making.
class SheetKeyboard : public PropertySheets {
protected:
    // Opens a sheet and empties its first page, so that the controls a test adds are the only ones
    // there. The first child is fetched anew each time round, because destroying it changes the
    // list.
    void SetUp() override
    {
        PropertySheets::SetUp();
        sheet = modeless(pages);
        ASSERT_NE(sheet, nullptr);
        page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        while (HWND c = GetWindow(page, GW_CHILD))
            DestroyWindow(c);
    }
    void TearDown() override
    {
        // Before the base class clears g_pageLog, so the releases still reach the log.
        DestroyWindow(sheet);
        PropertySheets::TearDown();
    }
    // Adds a child control to the page. The controls all lie at the same spot: what matters is the
    // order of creation, which sets the order for Tab, for groups and for a label and its
    // successor. For a child window the menu argument is the control's id.
    HWND add(const char16_t* cls, const char16_t* text, DWORD style, int id)
    {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 60, 14, page,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    // A key message to the focus, through the sheet's keyboard processing.
    bool key(UINT message, WPARAM wParam)
    {
        MSG msg{GetFocus() ? GetFocus() : sheet, message, wParam, 0, 0, {0, 0}};
        return SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg)) != 0;
    }
    // Start and end of the selected text, both fetched through pointers.
    static std::pair<DWORD, DWORD> selection(HWND edit)
    {
        DWORD start = 0, end = 0;
        SendMessageW(
            edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    static bool checked(HWND button)
    {
        return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    static bool tabStop(HWND hwnd)
    {
        return (GetWindowLongW(hwnd, GWL_STYLE) & static_cast<LONG>(WS_TABSTOP)) != 0;
    }

    // Members, since the sheet is opened in SetUp and one test opens a second sheet from the same
    // descriptions.
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A"), pageDesc(1, u"B")};
    HWND sheet = nullptr;
    HWND page = nullptr;
};

WNDPROC g_buttonProc = nullptr;
// Subclass procedure that adds DLGC_WANTARROWS to what the button reports about itself. The
// original bits stay, so it still counts as a radio button.
LRESULT wantsArrows(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = CallWindowProcW(g_buttonProc, hwnd, msg, wParam, lParam);
    return msg == WM_GETDLGCODE ? r | DLGC_WANTARROWS : r;
}

TEST_F(SheetKeyboard, ArrowsMoveWithinAGroupCheckingRadioButtons)
{
    // WS_GROUP on the first button opens the group and on the edit control closes it, which leaves
    // the three buttons between them.
    HWND one = add(u"BUTTON", u"&One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 301);
    HWND two = add(u"BUTTON", u"&Two", BS_AUTORADIOBUTTON, 302);
    HWND three = add(u"BUTTON", u"T&hree", BS_AUTORADIOBUTTON, 303);
    HWND edit = add(u"edit", u"text", WS_GROUP | WS_TABSTOP | WS_BORDER, 304);
    // Setting the check mark by message sends no click, so the log stays empty until the arrow key
    // is pressed.
    SendMessageW(one, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(one);

    EXPECT_TRUE(key(WM_KEYDOWN, VK_DOWN));
    EXPECT_EQ(GetFocus(), two);
    EXPECT_TRUE(checked(two));
    EXPECT_FALSE(checked(one));
    EXPECT_TRUE(tabStop(two));  // the tab stop goes along
    EXPECT_FALSE(tabStop(one));
    EXPECT_EQ(log.clicked, std::vector<int>{302});
    EXPECT_TRUE(key(WM_KEYUP, VK_DOWN));  // eaten
    EXPECT_FALSE(key(WM_KEYUP, VK_DOWN));

    // A disabled button is passed over, and the group wraps round without
    // reaching the edit control, which starts a group of its own.
    EnableWindow(three, FALSE);
    EXPECT_TRUE(key(WM_KEYDOWN, VK_RIGHT));
    // From the second button over the disabled third, and round to the first.
    EXPECT_EQ(GetFocus(), one);
    EXPECT_TRUE(checked(one));
    EXPECT_TRUE(key(WM_KEYDOWN, VK_UP));
    EXPECT_EQ(GetFocus(), two);

    // The edit control asks for the arrows and keeps them; so does a radio
    // button that asks for them.
    SetFocus(edit);
    EXPECT_FALSE(key(WM_KEYDOWN, VK_DOWN));
    EXPECT_FALSE(key(WM_KEYDOWN, VK_LEFT));
    EXPECT_EQ(GetFocus(), edit);
    // The original procedure has to be kept, because wantsArrows passes its messages on to it.
    g_buttonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(two, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wantsArrows)));
    SetFocus(two);
    EXPECT_FALSE(key(WM_KEYDOWN, VK_DOWN));
    EXPECT_EQ(GetFocus(), two);
    EXPECT_TRUE(checked(two));
}

TEST_F(SheetKeyboard, MnemonicsFocusTheControlAfterALabelAndClickButtons)
{
    HWND button = add(u"BUTTON", u"C&lick", BS_PUSHBUTTON | WS_TABSTOP, 201);
    add(u"STATIC", u"&Name:", SS_LEFT, 202);
    HWND name = add(u"edit", u"Smith", WS_TABSTOP | WS_BORDER, 203);
    add(u"STATIC", u"Salt &&Pepper", SS_LEFT, 204);
    HWND other = add(u"edit", u"Mustard", WS_TABSTOP | WS_BORDER, 205);
    add(u"STATIC", u"&Zed", SS_LEFT | SS_NOPREFIX, 206);  // shows its ampersand
    SetFocus(button);

    // Alt+N: the label hands the focus on, and the edit's text is selected.
    EXPECT_FALSE(key(WM_SYSKEYDOWN, 'N'));
    EXPECT_TRUE(key(WM_SYSCHAR, u'n'));
    EXPECT_EQ(GetFocus(), name);
    // All five characters of "Smith".
    EXPECT_EQ(selection(name), std::make_pair(DWORD{0}, DWORD{5}));
    EXPECT_TRUE(key(WM_SYSKEYUP, 'N'));  // the key-up is eaten
    EXPECT_FALSE(key(WM_SYSKEYUP, 'N'));

    // Alt+L clicks the button with a space key; the page sees the click.
    EXPECT_TRUE(key(WM_SYSCHAR, u'L'));
    // The letter matches regardless of case: u'L' finds the "l" in "C&lick". The focus stays in
    // the edit.
    EXPECT_EQ(log.clicked, std::vector<int>{201});
    EXPECT_EQ(GetFocus(), name);

    // A doubled ampersand is the character itself, no mnemonic.
    EXPECT_FALSE(key(WM_SYSCHAR, u'p'));
    // SS_NOPREFIX makes the ampersand of "&Zed" plain text, so Z is no mnemonic.
    EXPECT_FALSE(key(WM_SYSCHAR, u'z'));
    SetFocus(button);
    EXPECT_FALSE(key(WM_CHAR, u'&'));
    EXPECT_EQ(GetFocus(), button);
    SetFocus(name);

    // A plain character is a mnemonic only where the focus does not want
    // characters.
    EXPECT_FALSE(key(WM_CHAR, u'l'));
    SetFocus(other);
    // An edit wants characters, so "n" is left for it to take as typed text.
    EXPECT_FALSE(key(WM_CHAR, u'n'));
    EXPECT_EQ(GetFocus(), other);
    SetFocus(button);
    // A push button does not want characters, so the letter works without Alt.
    EXPECT_TRUE(key(WM_CHAR, u'n'));
    EXPECT_EQ(GetFocus(), name);
    // Still the one click from Alt+L: the plain "l" typed in the edit did not press the button.
    EXPECT_EQ(log.clicked, std::vector<int>{201});

    // The sheet's own buttons take part: Alt+A is Apply Now once enabled.
    EXPECT_FALSE(key(WM_SYSCHAR, u'a'));
    // Marks the page as changed, which enables Apply Now; until then its mnemonic is not taken.
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_TRUE(key(WM_SYSCHAR, u'a'));
    EXPECT_TRUE(saw(0, PSN_APPLY));
    EXPECT_FALSE(osSheetApplyEnabled(page));
}

TEST_F(SheetKeyboard, EscapeAndAMnemonicOfCancelCloseAModelessSheet)
{
    EXPECT_TRUE(key(WM_KEYDOWN, VK_ESCAPE));
    EXPECT_FALSE(IsWindow(sheet));
    EXPECT_TRUE(saw(0, PSN_RESET));
    // The new sheet is stored in the member, so key() and TearDown work on it and not on the
    // closed one. The caption gives the Cancel button its mnemonic C.
    SetDlgItemTextW(sheet = modeless(pages), IDCANCEL, u"&Cancel");
    // Cleared so that the PSN_RESET below can come from the second sheet alone.
    log = PageLog{};
    EXPECT_TRUE(key(WM_SYSCHAR, u'c'));
    EXPECT_FALSE(IsWindow(sheet));
    EXPECT_TRUE(saw(0, PSN_RESET));
}

TEST_F(SheetKeyboard, TabSelectsTheTextOfAnEditItReaches)
{
    HWND button = add(u"BUTTON", u"Go", BS_PUSHBUTTON | WS_TABSTOP, 201);
    add(u"STATIC", u"Label", SS_LEFT, 202);
    HWND edit = add(u"edit", u"Selected", WS_TABSTOP | WS_BORDER, 203);
    // Starts with nothing selected, so the selection found later is the work of the Tab key.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    SetFocus(button);
    EXPECT_TRUE(key(WM_KEYDOWN, VK_TAB));
    EXPECT_EQ(GetFocus(), edit);
    // All eight characters of "Selected"; the label in between has no tab stop and is passed over.
    EXPECT_EQ(selection(edit), std::make_pair(DWORD{0}, DWORD{8}));
    vx::window::setKeyState(VK_SHIFT, true);
    EXPECT_TRUE(key(WM_KEYDOWN, VK_TAB));
    vx::window::setKeyState(VK_SHIFT, false);
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(PropertySheets, AltAndALetterInTheModalLoopClicksTheButtonOfThatMnemonic)
{
    // The page template's "&Setup..." button is 101; Escape then cancels.
    g_posted = {{WM_SYSKEYDOWN, 'S'}, {WM_SYSKEYUP, 'S'}, {WM_KEYDOWN, VK_ESCAPE}};
    // The posted keys hold no WM_SYSCHAR, which the mnemonic needs, so the loop has to translate
    // the key-down first.
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A")};
    PROPSHEETHEADERW h = header(pages, 0);
    EXPECT_EQ(osPropertySheet(&h), 0);
    EXPECT_EQ(log.clicked, std::vector<int>{101});
}

TEST_F(PropertySheets, TheSheetShowsTheCallersIconAndLeavesItToTheCaller)
{
    HICON icon = solidIcon(RGB(200, 0, 0));
    std::vector<PROPSHEETPAGEW> pages{pageDesc(0, u"A")};
    PROPSHEETHEADERW h = header(pages, PSH_MODELESS | PSH_USEHICON);
    // With PSH_USEHICON this field holds an icon handle instead of a resource name.
    h.pszIcon = reinterpret_cast<LPCWSTR>(icon);
    auto sheet = reinterpret_cast<HWND>(osPropertySheet(&h));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(sheet, WM_GETICON, ICON_BIG, 0)), icon);
    DestroyWindow(sheet);
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(icon, &info));  // still the caller's
    // GetIconInfo hands out new bitmaps, which the caller has to delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));

    // An icon resource the module does not hold leaves the sheet without one.
    h.dwFlags = (h.dwFlags & ~PSH_USEHICON) | PSH_USEICONID;
    h.pszIcon = MAKEINTRESOURCEW(1);
    sheet = reinterpret_cast<HWND>(osPropertySheet(&h));
    // The missing icon does not stop the sheet from opening.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SendMessageW(sheet, WM_GETICON, ICON_BIG, 0), 0);
    DestroyWindow(sheet);
}

TEST_F(PropertySheets, PageIconsGoIntoTheTabControlsImageListAndShowInTheTabs)
{
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    HICON redIcon = solidIcon(red), blueIcon = solidIcon(blue);
    std::vector<PROPSHEETPAGEW> pages{
        pageDesc(0, u"Red"), pageDesc(1, u"Plain"), pageDesc(2, u"Blue")};
    pages[0].dwFlags |= PSP_USEHICON;
    pages[0].pszIcon = reinterpret_cast<LPCWSTR>(redIcon);
    pages[2].dwFlags |= PSP_USEHICON;
    pages[2].pszIcon = reinterpret_cast<LPCWSTR>(blueIcon);
    HWND sheet = modeless(pages);
    ASSERT_NE(sheet, nullptr);
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_GETIMAGELIST, 0, 0));
    ASSERT_NE(list, nullptr);
    // Two images for three pages: the page without an icon takes no slot.
    EXPECT_EQ(shImageList_GetImageCount(list), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(shImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(cy, GetSystemMetrics(SM_CYSMICON));
    // Image index per tab. The plain page has -1, so the third page gets index 1, not 2.
    const int images[] = {0, -1, 1};
    for (int i = 0; i < 3; ++i) {
        TCITEMW item{};
        item.mask = TCIF_IMAGE;
        ASSERT_TRUE(SendMessageW(
            tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.iImage, images[i]) << "tab " << i;
    }

    // The tabs' picture: each icon's colour in its own tab only.
    MSG msg;
    // Handles the pending paint messages, so the tabs are drawn before their pixels are read.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    // Counts the pixels of exactly this colour between the tab's left and right edges, from the
    // top of the control down to the tab's bottom.
    auto count = [&](int index, COLORREF colour) {
        RECT r;
        SendMessageW(
            tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        HDC dc = GetDC(tab);
        int n = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetPixel(dc, x, y) == colour;
        ReleaseDC(tab, dc);
        return n;
    };
    // More than 144 pixels; a 16 by 16 icon has 256, so some may be lost and the icon is still
    // recognised.
    EXPECT_GT(count(0, red), 12 * 12);
    EXPECT_EQ(count(0, blue), 0);
    EXPECT_EQ(count(1, red) + count(1, blue), 0);
    EXPECT_GT(count(2, blue), 12 * 12);

    // The sheet destroys its list; the icons stay the caller's.
    DestroyWindow(sheet);
    // The count of 0 shows that the list handle no longer works.
    EXPECT_EQ(shImageList_GetImageCount(list), 0);
    EXPECT_TRUE(DestroyIcon(redIcon));
    EXPECT_TRUE(DestroyIcon(blueIcon));
}

}  // namespace
