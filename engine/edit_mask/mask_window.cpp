/*
 * Builds the edit-mask window class on top of the system edit class and routes its messages to the
 * mask object. Registration must come first, because it saves the system edit procedure that the
 * other messages are passed to. WM_CREATE makes the object and stores its address as a window
 * property, and WM_DESTROY takes it back and deletes it. A window without an object, or whose
 * creation gave no description, behaves as a plain edit. Settings are read at registration and
 * again on WM_WININICHANGE.
 */
#include "engine/edit_mask/mask_window.h"

#include <memory>

#include "engine/edit_mask/mask_calendar.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_keys.h"
#include "engine/edit_mask/mask_settings.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/atoms.h"
#include "platform/window/cursor.h"
#include "platform/window/paint.h"

namespace {

constexpr int kSpinWindowExtra = 4;

WNDPROC g_editProc = nullptr;
HINSTANCE g_module = nullptr;
ATOM g_mainAtom = 0;
bool g_registered = false;

// The property "MAIN", its atom added once.
LPCWSTR mainProperty()
{
    // A failed atom stays 0, so the next call tries again.
    if (!g_mainAtom)
        g_mainAtom = GlobalAddAtomW(u"MAIN");
    return MAKEINTATOM(g_mainAtom);
}

// A spin hides any calendar here, and the answer is null when there is no button. The object must
// have a part, which emWinProc checks before it gets this far.
HWND buttonWindow(const RFEditMask& object)
{
    if (object.part->spin)
        return object.part->spin->window;
    if (object.part->calendar)
        return object.part->calendar->ButtonWindow();
    return nullptr;
}

LRESULT create(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // The system edit has to finish its own creation before the mask can write text into the
    // window.
    const LRESULT answer = CallWindowProcW(g_editProc, hwnd, WM_CREATE, wParam, lParam);
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    const auto* desc = cs ? static_cast<const RFMaskDescription*>(cs->lpCreateParams) : nullptr;
    if (answer == -1 || !desc)
        return answer;
    auto object = std::make_unique<RFEditMask>();
    emInitMask(*object, *desc);
    object->window = hwnd;
    object->editProc = g_editProc;
    object->parent = cs->hwndParent;
    // For a child window the menu field carries the control identifier.
    object->controlId = static_cast<int>(reinterpret_cast<intptr_t>(cs->hMenu));
    object->part = rfMakeMaskPart(*object, *desc);
    // With an unknown kind the unfinished object is freed on return, and the window carries on as
    // a plain edit.
    if (!object->part)
        return answer;
    if (desc->flags & RF_MASK_SPIN) {
        rfCreateSpinPart(*object, desc->spinIncrement, desc->spinRange, desc->codeTable);
        object->part->codeTableFlag = (desc->flags & RF_MASK_CODE_TABLE) != 0;
    } else if ((desc->flags & RF_MASK_CALENDAR) && rfMaskIsDateKind(desc->kind)) {
        object->part->calendar = std::make_unique<RFMaskCalendar>(*object);
        object->part->calendar->Create(hwnd, WS_CHILD | WS_VISIBLE, 0);
    }
    // The property is not set yet, so messages this window receives while the first text goes in
    // reach the system edit procedure directly, bypassing the mask.
    object->part->SetFromText(*object, desc->initialText);
    // From here the window property owns the object; WM_DESTROY is where it is deleted.
    emSetObject(hwnd, object.release());
    return answer;
}

void size(RFEditMask& object)
{
    RECT screen{};
    GetWindowRect(object.window, &screen);
    RECT client{};
    GetClientRect(object.window, &client);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    if (object.part->spin && object.part->spin->window) {
        // While the control has no area, the spin window is left where it is.
        if (IsRectEmpty(&screen))
            return;
        // The spin is kept flush with the right edge: a client width of 200 and a scroll bar width
        // of 17 put it at 183.
        MoveWindow(object.part->spin->window, client.right - width, client.top, width,
            client.bottom - client.top, TRUE);
        ShowWindow(object.part->spin->window, SW_SHOW);
    } else if (object.part->calendar) {
        RECT button = client;
        button.left = client.right - width;
        object.part->calendar->SetRect(button);
        ShowWindow(object.part->calendar->ButtonWindow(), SW_SHOW);
    }
}

}  // namespace

HINSTANCE emModule() { return g_module; }

int emRegisterClasses(HINSTANCE instance)
{
    // Repeated calls succeed without registering anything again.
    if (g_registered)
        return 1;
    g_module = instance;
    WNDCLASSW wc{};
    if (!GetClassInfoW(nullptr, u"edit", &wc))
        return 0;
    // This must be saved before lpfnWndProc is overwritten below, as it is the procedure every
    // unhandled message is passed to.
    g_editProc = wc.lpfnWndProc;
    // The global style lets other modules in the process create windows of this class.
    wc.style |= CS_GLOBALCLASS;
    wc.hInstance = instance;
    wc.lpszClassName = RF_EDIT_MASK_CLASS;
    wc.lpszMenuName = nullptr;
    wc.lpfnWndProc = emWinProc;
    if (!RegisterClassW(&wc))
        return 0;
    WNDCLASSW spin{};
    spin.lpfnWndProc = emSpinWinProc;
    spin.cbWndExtra = kSpinWindowExtra;
    spin.hInstance = instance;
    spin.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    spin.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    spin.lpszClassName = RF_SPIN_CLASS;
    if (!RegisterClassW(&spin)) {
        // Either both classes are registered or neither, so a later call can start again from the
        // beginning.
        UnregisterClassW(RF_EDIT_MASK_CLASS, instance);
        return 0;
    }
    g_registered = true;
    mainProperty();
    emLoadIntlSettings();
    return 1;
}

void emUnregisterClasses(int flag)
{
    // A non-zero flag leaves the classes registered.
    if (flag || !g_registered)
        return;
    UnregisterClassW(RF_EDIT_MASK_CLASS, g_module);
    UnregisterClassW(RF_SPIN_CLASS, g_module);
    g_registered = false;
}

RFEditMask* emGetObject(HWND hwnd)
{
    // The property holds the object's address itself, which a 4-byte
    // block could not.
    return static_cast<RFEditMask*>(GetPropW(hwnd, mainProperty()));
}

// Only the address is stored; replacing it does not delete an object stored earlier.
void emSetObject(HWND hwnd, RFEditMask* object) { SetPropW(hwnd, mainProperty(), object); }

void emRemoveObject(HWND hwnd) { RemovePropW(hwnd, mainProperty()); }

void emPlaceButtons(RFEditMask& object) { size(object); }

LRESULT CALLBACK emWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // There is no object to look up yet, so creation is handled before the lookup.
    if (msg == WM_CREATE)
        return create(hwnd, wParam, lParam);
    RFEditMask* object = emGetObject(hwnd);
    auto pass = [&] { return CallWindowProcW(g_editProc, hwnd, msg, wParam, lParam); };
    // This also covers messages that arrive before creation is complete and after WM_DESTROY has
    // removed the object.
    if (!object || !object->part)
        return pass();
    RFMaskPart& part = *object->part;
    switch (msg) {
    case WM_DESTROY: {
        std::unique_ptr<RFEditMask> owned(object);
        // The property goes before the object does, so messages sent while the destructors close
        // child windows no longer find it. The part reference is dead after the reset and must not
        // be used again in this case.
        emRemoveObject(hwnd);
        owned.reset();
        return pass();
    }
    case WM_MOVE:
        if (part.codeTable)
            part.codeTable->ForgetCurrent();
        return pass();
    case WM_SIZE:
        size(*object);
        return pass();
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (HWND button = buttonWindow(*object))
            InvalidateRect(button, nullptr, TRUE);
        // The selection is noted before the edit procedure processes the loss of focus.
        if (msg == WM_KILLFOCUS)
            object->RememberSelection();
        return pass();
    case WM_PAINT:
        if (HWND button = buttonWindow(*object)) {
            ShowWindow(button, SW_SHOW);
            InvalidateRect(button, nullptr, TRUE);
            // UpdateWindow paints the button at once, ahead of the edit's own painting.
            UpdateWindow(button);
        }
        return pass();
    case WM_WININICHANGE:
        emLoadIntlSettings();
        return pass();
    case EM_SETSEL:
        // The message stops here, so SetSelection has to do all of the selecting.
        object->SetSelection(static_cast<int>(wParam), static_cast<int>(lParam));
        object->RememberSelection();
        return 0;
    case EM_SETREADONLY:
        // The flag is kept in the object for the key and clipboard handling, and the edit still
        // gets the message to set its own state.
        object->readOnly = wParam != 0;
        return pass();
    case WM_KEYDOWN:
        // An engaged answer of 0 also ends the message; only an empty one reaches the edit
        // procedure.
        if (auto answer = emKeyDown(*object, wParam, lParam))
            return *answer;
        return pass();
    case WM_CHAR:
        if (auto answer = emCharacter(*object, wParam, lParam))
            return *answer;
        return pass();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (HWND button = buttonWindow(*object)) {
            object->ApplyButtonMargin();
            InvalidateRect(button, nullptr, TRUE);
        }
        return pass();
    case WM_LBUTTONUP: {
        // The edit procedure runs first, so OnClick works from the caret and selection the click
        // has left.
        const LRESULT answer = pass();
        part.OnClick(*object, wParam, lParam);
        return answer;
    }
    case WM_CUT:
        // The clipboard messages do not go on to the edit procedure, which would change the text
        // without regard to the mask.
        return emCut(*object, wParam, lParam);
    case WM_COPY:
        object->CopyToClipboard();
        return 0;
    case WM_PASTE:
        return emPaste(*object);
    case WM_CLEAR:
        return emClear(*object, wParam, lParam);
    default:
        return pass();
    }
}
