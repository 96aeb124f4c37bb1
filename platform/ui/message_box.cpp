/*
 * Turns a message box into a question for the responder. The type selects an ordered button list
 * and a default; the box is recorded, and the responder's answer counts only if it names a button
 * in that list.
 */
#include "platform/ui/message_box.h"

#include <cstdlib>
#include <vector>

#include "platform/ui/responder.h"
#include "platform/window/window_manager.h"

namespace {

std::vector<int> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::vector<int> buttons = buttonsOf(type);
    size_t def = (type & MB_DEFMASK) >> 8;
    // The default field is an index into the list: MB_YESNO with MB_DEFBUTTON2 gives 1, IDNO. An
    // index past the end falls back to the first button.
    int answer = buttons[def < buttons.size() ? def : 0];
    vx::ui::Shown shown{vx::ui::Shown::Kind::MessageBox,
        {vx::window::toText(text), caption ? std::u16string(caption) : u"Error", type}, {}, {}, {}};
    vx::ui::record(shown);
    // Only an owner that was enabled is disabled and later restored, so one already disabled stays
    // so.
    bool reenable = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (reenable)
        EnableWindow(owner, FALSE);
    if (vx::ui::Responder* r = vx::ui::responder()) {
        int chosen = r->messageBox(shown.box);
        for (int b : buttons)
            if (b == chosen)
                answer = chosen;
    }
    // The owner may have been destroyed while the responder ran.
    if (reenable && IsWindow(owner))
        EnableWindow(owner, TRUE);
    return answer;
}

int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD)
{
    return MessageBoxW(owner, text, caption, type);
}

void FatalAppExitW(UINT, LPCWSTR text)
{
    MessageBoxW(nullptr, text, u"Fatal Application Exit", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    // Ends at once, without running atexit handlers or static destructors.
    std::_Exit(255);
}
