/*
 * Carries the text and selection work of a masked edit field, either through a real edit control
 * or, when there is no window, on a plain string buffer with its own selection bounds. Edit
 * control messages go to the saved window procedure, and the buffer branches imitate their effect
 * so that callers need not know which one is in use. RFMaskTextState sits on top as a snapshot of
 * text, selection and caret: its steps act on the object and then capture again, so the next step
 * starts from current positions.
 */
#include "engine/edit_mask/edit_mask.h"

#include <algorithm>
#include <cstring>

#include "engine/edit_mask/mask_calendar.h"
#include "engine/edit_mask/mask_code_table.h"
#include "platform/display/system_metrics.h"
#include "platform/window/messages.h"

namespace {

// The beep of every refusal.
constexpr UINT kRefusalBeep = 1;

}  // namespace

// The part is still alive here, because members are destroyed only after this body has run, so the
// calendar can be detached through it.
RFEditMask::~RFEditMask()
{
    if (part && part->calendar)
        part->calendar->Detach();
}

// Calls the saved procedure directly, so these messages do not pass through whatever procedure the
// window has now. Without a window or saved procedure the result is 0.
LRESULT RFEditMask::Edit(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    if (!window || !editProc)
        return 0;
    return CallWindowProcW(editProc, window, msg, wParam, lParam);
}

std::u16string RFEditMask::ReadText() const
{
    if (!window)
        return buffer;
    WCHAR text[RF_MASK_TEXT_ROOM + 1] = {};
    // The count includes the terminating null, so at most RF_MASK_TEXT_ROOM characters are read
    // and a longer text comes back cut.
    Edit(WM_GETTEXT, RF_MASK_TEXT_ROOM + 1, reinterpret_cast<LPARAM>(text));
    return text;
}

void RFEditMask::ReadTextInto(std::u16string& out) const
{
    if (!window) {
        out.assign(buffer);
        return;
    }
    out = ReadText();
}

void RFEditMask::WriteText(const std::u16string& text)
{
    if (window) {
        Edit(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    buffer = text.substr(0, RF_MASK_BUFFER_CHARS);
    const int length = static_cast<int>(buffer.size());
    // A shorter text must not leave the selection past its end: 5 to 8 over a new text of 6
    // characters becomes 5 to 6.
    bufferStart = std::min(bufferStart, length);
    bufferEnd = std::min(bufferEnd, length);
}

int RFEditMask::TextLength() const
{
    if (!window)
        return static_cast<int>(buffer.size());
    return static_cast<int>(Edit(WM_GETTEXTLENGTH, 0, 0));
}

void RFEditMask::CaretHome() { SetSelection(home, home); }

void RFEditMask::GetSelection(int& start, int& end) const
{
    if (!window) {
        start = bufferStart;
        end = bufferEnd;
        return;
    }
    // The packed result holds 16 bits for each end, so positions above 65535 do not fit.
    const DWORD selection = static_cast<DWORD>(Edit(EM_GETSEL, 0, 0));
    start = LOWORD(selection);
    end = HIWORD(selection);
}

void RFEditMask::RememberSelection() { GetSelection(rememberedStart, rememberedEnd); }

void RFEditMask::SetSelection(int start, int end)
{
    if (!window) {
        const int length = static_cast<int>(buffer.size());
        // Both ends are clamped before they are ordered: 7 and 2 on 5 characters become 5 and 2,
        // then 2 to 5.
        bufferStart = std::clamp(start, 0, length);
        bufferEnd = std::clamp(end, 0, length);
        if (bufferEnd < bufferStart)
            std::swap(bufferStart, bufferEnd);
        return;
    }
    Edit(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    Edit(EM_SCROLLCARET, 0, 0);
}

// The caret moves set the selection at the new place, which is what the
// edit control's unshifted arrow keys do.
void RFEditMask::MoveCaretLeft(int n)
{
    int start = 0;
    int end = 0;
    GetSelection(start, end);
    // Counts from the start of the selection, not its end: 4 to 7 moved by 1 puts the caret at 3.
    const int to = std::max(0, start - n);
    SetSelection(to, to);
}

void RFEditMask::MoveCaretRight(int n)
{
    int start = 0;
    int end = 0;
    GetSelection(start, end);
    const int to = std::min(TextLength(), start + n);
    SetSelection(to, to);
}

void RFEditMask::SetModified() { Edit(EM_SETMODIFY, TRUE, 0); }

void RFEditMask::EnableRedraw() { Edit(WM_SETREDRAW, TRUE, 0); }

void RFEditMask::DisableRedraw() { Edit(WM_SETREDRAW, FALSE, 0); }

void RFEditMask::ApplyButtonMargin()
{
    if (!window || !part)
        return;
    const bool button = part->spin || (rfMaskIsDateKind(kind) && part->calendar);
    if (!button)
        return;
    // Starting from the whole client area each time keeps repeated calls from narrowing the text
    // further.
    RECT client{};
    GetClientRect(window, &client);
    client.right -= GetSystemMetrics(SM_CXVSCROLL) + 2;
    Edit(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&client));
}

void RFEditMask::ReplaceSelection(const std::u16string& text)
{
    if (!window) {
        // The buffer is changed where it lies.
        const int length = static_cast<int>(buffer.size());
        const int start = std::clamp(bufferStart, 0, length);
        const int end = std::clamp(bufferEnd, start, length);
        buffer.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
        if (buffer.size() > RF_MASK_BUFFER_CHARS)
            buffer.resize(RF_MASK_BUFFER_CHARS);
        const int caret =
            std::min(start + static_cast<int>(text.size()), static_cast<int>(buffer.size()));
        bufferStart = bufferEnd = caret;
        return;
    }
    // The snapshot's clamped bounds keep both substr calls within the text. Replacing 2 to 4 of
    // "123456" with "x" gives "12x56" and caret 3. The notifications come last, so the parent's
    // handler finds the new text and caret in place.
    RFMaskTextState state(*this);
    std::u16string next = state.text.substr(0, static_cast<size_t>(state.start));
    next += text;
    const int caret = static_cast<int>(next.size());
    next += state.text.substr(static_cast<size_t>(state.end));
    WriteText(next);
    SetSelection(caret, caret);
    NotifyChange();
    NotifyUpdate();
}

void RFEditMask::Notify(WORD code)
{
    if (!window)
        return;
    // The send is synchronous: the parent's handler finishes before this returns.
    HWND to = parent ? parent : GetParent(window);
    if (to)
        SendMessageW(to, WM_COMMAND, MAKELONG(static_cast<WORD>(controlId), code),
            reinterpret_cast<LPARAM>(window));
}

void emInitMask(RFEditMask& object, const RFMaskDescription& desc)
{
    object.kind = desc.kind;
    object.readOnly = (desc.flags & RF_MASK_READONLY) != 0;
    object.autoskip = (desc.flags & RF_MASK_AUTOSKIP) != 0;
    object.calendarRightAlign = desc.calendarRightAlign != 0;
    std::copy(std::begin(desc.calendarColours), std::end(desc.calendarColours),
        std::begin(object.calendarColours));
}

void emBeep() { MessageBeep(kRefusalBeep); }

RFMaskTextState::RFMaskTextState(RFEditMask& owner) : object(owner) { Capture(); }

void RFMaskTextState::Capture()
{
    object.ReadTextInto(text);
    length = static_cast<int>(text.size());
    object.GetSelection(start, end);
    // Keeps start <= end <= length even if the reported selection does not match the text read.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    caret = start;
}

void RFMaskTextState::MoveTo(int position)
{
    if (position < caret)
        object.MoveCaretLeft(caret - position);
    else
        object.MoveCaretRight(position - caret);
    Capture();
}

void RFMaskTextState::MoveRight(int n)
{
    object.MoveCaretRight(n);
    Capture();
}

void RFMaskTextState::MoveLeft(int n)
{
    // Stops at home, but never moves right: with home 2, caret 4 and n 5 it goes to 2, while a
    // caret already at 1 stays there.
    const int to = std::max(caret - n, std::min(caret, object.home));
    MoveTo(to);
}

void RFMaskTextState::MoveHome()
{
    object.CaretHome();
    Capture();
}

void RFMaskTextState::MoveToDecimal(WCHAR decimal, bool after)
{
    // In "12.5" the caret goes to 2, or to 3 with after set. Without a separator it goes to 0, or
    // past the first character if there is one.
    const size_t at = text.find(decimal);
    if (at == std::u16string::npos) {
        MoveTo(after ? std::min(1, length) : 0);
        return;
    }
    MoveTo(static_cast<int>(at) + (after ? 1 : 0));
}

void RFMaskTextState::Type(WCHAR ch)
{
    if (object.window)
        object.Edit(WM_CHAR, ch, 0);
    else
        object.ReplaceSelection(std::u16string(1, ch));
    Capture();
}

void RFMaskTextState::SelectAfter(int n)
{
    object.SetSelection(caret, std::min(length, caret + n));
    Capture();
}

void RFMaskTextState::SelectBefore(int n)
{
    object.SetSelection(std::max(0, caret - n), caret);
    Capture();
}

void RFMaskTextState::ReplaceAtCaret(const std::u16string& replacement)
{
    // At the end of the text the selection is empty, so the replacement is appended.
    object.SetSelection(caret, std::min(length, caret + 1));
    object.ReplaceSelection(replacement);
    Capture();
}

void RFMaskTextState::ReplaceBefore(WCHAR ch)
{
    if (caret == 0)
        return;
    object.SetSelection(caret - 1, caret);
    object.ReplaceSelection(ch ? std::u16string(1, ch) : std::u16string());
    Capture();
    // Replacing leaves the caret behind the new character, so it is moved back in front: "abc"
    // with caret 2 and 'x' becomes "axc" with caret 1. A zero character just deletes.
    if (ch)
        MoveTo(caret - 1);
}

void RFMaskTextState::DeleteBefore()
{
    if (caret == 0)
        return;
    object.SetSelection(caret - 1, caret);
    object.ReplaceSelection(std::u16string());
    Capture();
}

void RFMaskTextState::DeleteAtCaret()
{
    if (caret >= length)
        return;
    object.SetSelection(caret, caret + 1);
    object.ReplaceSelection(std::u16string());
    Capture();
}

void RFMaskTextState::DeleteSelection()
{
    // With nothing selected the text stays the same, but a window is still rewritten and its
    // parent notified.
    object.ReplaceSelection(std::u16string());
    Capture();
}
