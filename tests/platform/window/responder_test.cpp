/*
 * Checks message boxes, dialogs, menus, the clipboard and help without a user at the screen. A
 * message box, modal dialog or popup menu is put on a shown log and offered to the installed
 * responder, whose answer is carried out as if a button were pressed or an item chosen; without a
 * responder, boxes take their default button and dialogs are cancelled. Tests on the Responders
 * fixture start with an empty log and end with no responder. The printer dialog hands its result
 * back through a structure the test owns.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "platform/ui/help.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/responder.h"
#include "platform/window/clipboard.h"
#include "platform/window/input.h"

namespace {

using vx::ui::Shown;

class Answers : public vx::ui::Responder {
public:
    int box = 0;
    vx::ui::DialogAnswer dialogAnswer;
    UINT command = 0;
    int dialogsSeen = 0;
    int messageBox(const vx::ui::MessageBoxShown&) override { return box; }
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown&) override
    {
        ++dialogsSeen;
        return dialogAnswer;
    }
    UINT menu(const vx::ui::MenuShown&) override { return command; }
};

class Responders : public ::testing::Test {
protected:
    // The log is global and the tests count and index its entries. The answers object goes away
    // with the fixture, so TearDown unhooks it.
    void SetUp() override { vx::ui::clearShownLog(); }
    void TearDown() override { vx::ui::setResponder(nullptr); }
    Answers answers;
};

TEST_F(Responders, MessageBoxesAnswerTheDefaultButtonWithoutAResponder)
{
    // The default button is the answer: the second of Yes and No is No, the third of Yes, No and
    // Cancel is Cancel.
    const struct {
        UINT type;
        int expected;
    } cases[] = {
        {MB_OK, IDOK}, {MB_YESNO | MB_DEFBUTTON2, IDNO}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON4, IDOK},  // no fourth button: the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxW(nullptr, u"Text", nullptr, c.type), c.expected) << c.type;
    ASSERT_EQ(vx::ui::shownLog().size(), 4u);
    EXPECT_EQ(vx::ui::shownLog()[0].box.caption, u"Error");
}

TEST_F(Responders, MessageBoxesRecordTheTextAndTakeOnlyTheirOwnButtons)
{
    vx::ui::setResponder(&answers);
    answers.box = IDNO;
    EXPECT_EQ(MessageBoxW(nullptr, u"Save changes?", u"Report", MB_YESNO | MB_ICONQUESTION), IDNO);
    answers.box = IDRETRY;
    EXPECT_EQ(MessageBoxW(nullptr, u"Done.", u"Report", MB_OK), IDOK)
        << "retry is not a button of the box";
    const Shown& s = vx::ui::shownLog().front();
    EXPECT_EQ(s.kind, Shown::Kind::MessageBox);
    EXPECT_EQ(s.box.text, u"Save changes?");
    EXPECT_EQ(s.box.caption, u"Report");
    EXPECT_EQ(s.box.style, MB_YESNO | MB_ICONQUESTION);
}

// The error dialog's procedure as the report window uses it: a long text
// into the edit 110, a short one into the static 111.
INT_PTR CALLBACK errorDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        // The 22 characters of "Row 3: value required." stay under the limit, so 111 takes the
        // text and 110 is hidden. Exactly 100 still counts as short.
        bool longText = std::u16string_view(text).size() > 100;
        SetDlgItemTextW(dlg, longText ? 110 : 111, text);
        ShowWindow(GetDlgItem(dlg, longText ? 111 : 110), SW_HIDE);
        return TRUE;
    }
    // Only OK ends the dialog; IDCANCEL falls through to FALSE. The test without a responder
    // depends on that.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Responders, AModalDialogIsShownWithItsControlsAndAnswered)
{
    vx::ui::setResponder(&answers);
    answers.dialogAnswer.button = IDOK;
    INT_PTR r = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(11), nullptr, errorDialogProc,
        reinterpret_cast<LPARAM>(u"Row 3: value required."));
    EXPECT_EQ(r, IDOK);
    ASSERT_EQ(vx::ui::shownLog().size(), 1u);
    // The record is made after WM_INITDIALOG, since it holds the text and visibility set there.
    // Controls stand in the order 110, 111, OK.
    const auto& d = vx::ui::shownLog()[0].dialog;
    EXPECT_EQ(d.templateId, 11u);
    EXPECT_EQ(d.caption, u"Reportflow Error");
    ASSERT_EQ(d.controls.size(), 3u);
    EXPECT_EQ(d.controls[1].id, 111);
    EXPECT_EQ(d.controls[1].text, u"Row 3: value required.");
    EXPECT_TRUE(d.controls[1].visible);
    EXPECT_FALSE(d.controls[0].visible);
    EXPECT_EQ(d.controls[2].text, u"OK");
}

TEST_F(Responders, WithoutAResponderADialogIsCancelled)
{
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(11), nullptr, errorDialogProc,
                  reinterpret_cast<LPARAM>(u"x")),
        IDCANCEL)
        << "the procedure ignores IDCANCEL, so the dialog is cancelled for it";
    // A template that does not exist gives -1 before the procedure runs; it would otherwise read
    // the null lParam as text.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(9999), nullptr, errorDialogProc, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

// What printerSetupProc reports. The test owns it and it must outlive the dialog, which keeps just
// a pointer to it.
struct SetupResult {
    std::u16string printer;
    int presses = 0;
};

INT_PTR CALLBACK printerSetupProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, so it is used only under WM_COMMAND.
    auto* result = reinterpret_cast<SetupResult*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        for (auto p : {u"Laser", u"Ink Jet", u"PDF"})
            SendDlgItemMessageW(dlg, 100, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Counted before the selection is checked, so a press that leaves the dialog open
            // counts too.
            ++result->presses;
            auto i = SendDlgItemMessageW(dlg, 100, LB_GETCURSEL, 0, 0);
            if (i < 0)
                return TRUE;  // nothing chosen: the dialog stays
            WCHAR buffer[32];
            SendDlgItemMessageW(
                dlg, 100, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            result->printer = buffer;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

class ChoosePrinter : public vx::ui::Responder {
public:
    int rounds = 0;
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        ++rounds;
        items = shown.controls[1].items;
        // First press OK with nothing chosen, then choose and press again.
        if (rounds == 1)
            return {{}, IDOK};
        // The value for control 100 is applied before OK is pressed, so LB_GETCURSEL finds PDF at
        // index 2.
        return {{{100, u"PDF"}}, IDOK};
    }
    std::vector<std::u16string> items;
};

TEST_F(Responders, DialogValuesReachTheProcedureAndADialogThatStaysIsAskedAgain)
{
    ChoosePrinter responder;
    vx::ui::setResponder(&responder);
    SetupResult result;
    // Round one presses OK with no selection; the procedure returns without EndDialog, so the
    // responder is asked again. Round two selects PDF, and the second press ends the dialog. Hence
    // two presses and two rounds.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(1001), nullptr, printerSetupProc,
                  reinterpret_cast<LPARAM>(&result)),
        IDOK);
    EXPECT_EQ(result.printer, u"PDF");
    EXPECT_EQ(result.presses, 2);
    EXPECT_EQ(responder.rounds, 2);
    EXPECT_EQ(responder.items, (std::vector<std::u16string>{u"Laser", u"Ink Jet", u"PDF"}));
}

TEST_F(Responders, TheOwnerIsDisabledWhileTheDialogRuns)
{
    HWND owner = CreateWindowExW(
        0, u"STATIC", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Looks at the owner from inside dialog(), while the modal dialog is running; after the call
    // the owner is enabled again.
    struct Probe : vx::ui::Responder {
        HWND owner;
        bool ownerEnabled = true;
        vx::ui::DialogAnswer dialog(const vx::ui::DialogShown&) override
        {
            ownerEnabled = IsWindowEnabled(owner);
            return {};
        }
    } probe;
    probe.owner = owner;
    vx::ui::setResponder(&probe);
    SetupResult result;
    DialogBoxParamW(nullptr, MAKEINTRESOURCEW(1001), owner, printerSetupProc,
        reinterpret_cast<LPARAM>(&result));
    EXPECT_FALSE(probe.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(Responders, ModelessDialogsAreDrivenByMessages)
{
    SetupResult result;
    // Returns once WM_INITDIALOG is handled, so the list is already filled. No responder is
    // installed; the test sends the messages itself.
    HWND dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(1001), nullptr, printerSetupProc,
        reinterpret_cast<LPARAM>(&result));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(dlg, 100, LB_GETCOUNT, 0, 0), 3);
    CheckDlgButton(dlg, 101, BST_CHECKED);  // a push button keeps no check
    EXPECT_EQ(IsDlgButtonChecked(dlg, 101), BST_UNCHECKED);
    SetDlgItemTextW(dlg, 101, u"&Options...");
    WCHAR text[32];
    // "&Options..." is 11 characters; the ampersand counts, though on screen it only underlines
    // the O.
    EXPECT_EQ(GetDlgItemTextW(dlg, 101, text, 32), 11u);
    EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, FALSE), GetDlgItem(dlg, 100));
    // Four units across are one average character width and eight down one character height, so
    // this rectangle reads off the size of the dialog's font: 6 by 13 pixels.
    RECT r{0, 0, 4, 8};
    MapDialogRect(dlg, &r);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 13);
    DestroyWindow(dlg);
}

TEST_F(Responders, TheKeyboardMovesThroughAModelessDialog)
{
    SetupResult result;
    HWND dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(1001), nullptr, printerSetupProc,
        reinterpret_cast<LPARAM>(&result));
    ASSERT_NE(dlg, nullptr);
    SetFocus(GetDlgItem(dlg, 100));
    // Built by hand and given straight to IsDialogMessageW, so nothing has to be queued. TRUE
    // means the message was used up and must not be dispatched.
    MSG tab{GetDlgItem(dlg, 100), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dlg, &tab));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK)) << "Tab goes to the next tab stop";
    MSG escape{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dlg, &escape));
    // EndDialog hides a modeless dialog but does not destroy it, so DestroyWindow is still called
    // below.
    EXPECT_FALSE(IsWindowVisible(dlg)) << "Escape pressed Cancel, which ended the dialog";
    MSG elsewhere{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageW(dlg, &elsewhere));
    DestroyWindow(dlg);
}

TEST_F(Responders, PopupMenusAreShownAndTheirCommandPosted)
{
    HWND owner = CreateWindowExW(
        0, u"STATIC", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(28));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(popup), 2);
    vx::ui::setResponder(&answers);
    answers.command = 21;
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 5, 5, 0, owner, nullptr));
    const auto& shown = vx::ui::shownLog().back().menu;
    ASSERT_EQ(shown.items.size(), 2u);
    EXPECT_EQ(shown.items[0].text, u"Save Rows As...");
    EXPECT_EQ(shown.items[1].id, 21u);
    MSG msg;
    // Without TPM_RETURNCMD the choice is posted to the owner, with the id in the low word of
    // wParam.
    ASSERT_TRUE(PeekMessageW(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), 21);

    // A grayed item cannot be chosen; TPM_RETURNCMD answers the command.
    EXPECT_EQ(EnableMenuItem(menu, 21, MF_BYCOMMAND | MF_GRAYED), static_cast<int>(MF_ENABLED));
    // The responder still answers 21, but the item is now grayed, so the result is 0.
    // EnableMenuItem found it from the top menu because MF_BYCOMMAND searches submenus too.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    answers.command = 20;
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 20);
    EXPECT_FALSE(PeekMessageW(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(popup)) << "the popups go with their menu";
    DestroyWindow(owner);
}

TEST_F(Responders, TheWindowMenuSendsSystemCommands)
{
    HWND w = CreateWindowExW(0, u"STATIC", nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
        nullptr, nullptr, nullptr);
    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
    // EnableMenuItem answers the state before the change, or -1 for an id the menu lacks.
    EXPECT_EQ(
        EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), static_cast<int>(MF_ENABLED));
    EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(sys, 0x1234, MF_BYCOMMAND), -1);
    vx::ui::setResponder(&answers);
    answers.command = SC_MOVE;
    TrackPopupMenu(sys, 0, 0, 0, 0, w, nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, w, 0, 0, PM_REMOVE));
    // A choice from the window menu arrives as WM_SYSCOMMAND, where a popup's own items give
    // WM_COMMAND.
    EXPECT_EQ(msg.message, WM_SYSCOMMAND);
    EXPECT_EQ(msg.wParam, SC_MOVE);
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(sys));
}

TEST(Clipboard, MustBeOpenAndKeepsFormats)
{
    HWND a = CreateWindowExW(
        0, u"STATIC", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExW(
        0, u"STATIC", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Null data makes null a normal answer too, so the error code is what shows the refusal.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_FALSE(OpenClipboard(b)) << "held open by another window";
    UINT format = RegisterClipboardFormatW(u"Vx Rows");
    // Registered formats start at 0xC000, and names match without regard to case, so both
    // spellings share one number.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"vx rows"), format);
    // Makes the window that opened the clipboard its owner; it has to come before
    // SetClipboardData.
    EmptyClipboard();
    SetClipboardData(format, nullptr);  // rendered when asked for
    EXPECT_EQ(GetClipboardOwner(), a);
    // The owner is asked to render now, but a STATIC window supplies nothing.
    EXPECT_EQ(GetClipboardData(format), nullptr);
    EXPECT_EQ(EnumClipboardFormats(0), format);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(b));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(CountClipboardFormats(), 0);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(Help, OpeningAHelpFileIsRecorded)
{
    vx::ui::clearShownLog();
    const WCHAR* key = u"totals";
    // The last argument depends on the command: a number for HELP_CONTEXT, recorded as the text
    // 42, a string pointer for HELP_KEY, nothing for HELP_CONTENTS.
    EXPECT_TRUE(WinHelpW(nullptr, u"calc.hlp", HELP_CONTEXT, 42));
    EXPECT_TRUE(WinHelpW(nullptr, u"calc.hlp", HELP_KEY, reinterpret_cast<ULONG_PTR>(key)));
    EXPECT_TRUE(WinHelpW(nullptr, u"calc.hlp", HELP_CONTENTS, 0));
    EXPECT_FALSE(WinHelpW(nullptr, nullptr, HELP_CONTENTS, 0));
    EXPECT_FALSE(WinHelpW(nullptr, u"calc.hlp", 0x77, 0));
    const auto& log = vx::ui::shownLog();
    // Five calls, three entries: those without a file or with an unknown command are refused and
    // not recorded.
    ASSERT_EQ(log.size(), 3u);
    for (const Shown& s : log) {
        EXPECT_EQ(s.kind, Shown::Kind::Help);
        EXPECT_EQ(s.help.file, u"calc.hlp");
    }
    EXPECT_EQ(log[0].help.topic, u"42");
    EXPECT_EQ(log[1].help.command, HELP_KEY);
    EXPECT_EQ(log[1].help.topic, u"totals");
    EXPECT_EQ(log[2].help.topic, u"");
}

}  // namespace
