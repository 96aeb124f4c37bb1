/*
 * Routes keys, characters and clipboard commands to the mask part and turns the outcome into a
 * message result. An engaged result, even 0, means the input is used up, while an empty one hands
 * it to the plain edit behaviour. Anything that would change the text first passes the read-only
 * test, which beeps and uses up the input. Deletion happens on the key message, so the backspace
 * character that follows is normally swallowed. The last two functions drive the same tables
 * without a window and supply the plain edit behaviour themselves.
 */
#include "engine/edit_mask/mask_keys.h"

#include "engine/edit_mask/mask_calendar.h"
#include "engine/edit_mask/mask_settings.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"

namespace {

constexpr WPARAM kBackspace = 8;
constexpr WPARAM kControlC = 3;
constexpr WPARAM kControlV = 22;
constexpr WPARAM kControlX = 24;

// The high bit of GetKeyState says the key is down; the low bit is only the toggle state and is
// masked out.
bool pressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A read-only mask changes nothing: every change beeps instead.
bool refused(const RFEditMask& object)
{
    if (!object.readOnly)
        return false;
    emBeep();
    return true;
}

// The direction reaches Step through the request flags, which are cleared afterwards so that a
// later step does not see a stale request. The caller must have checked that the part has a spin.
void spinStep(RFEditMask& object, bool up)
{
    RFMaskSpin& spin = *object.part->spin;
    (up ? spin.upRequest : spin.downRequest) = true;
    spin.Step(object);
    spin.upRequest = spin.downRequest = false;
    object.NotifyChange();
    if (spin.window)
        InvalidateRect(spin.window, nullptr, FALSE);
}

}  // namespace

std::optional<LRESULT> emKeyDown(RFEditMask& object, WPARAM key, LPARAM lParam)
{
    RFMaskPart* part = object.part.get();
    // Without a mask there are no positions to guard, so every key, Escape included, is left to
    // the plain edit.
    if (!part || part->mask.empty())
        return std::nullopt;
    const bool shift = pressed(VK_SHIFT);
    switch (key) {
    case VK_BACK:
        if (refused(object))
            return 0;
        if (!part->OnBackspaceKey(object, key, lParam))
            return std::nullopt;
        return 0;
    case VK_DELETE:
        if (refused(object))
            return 0;
        // Shift+Delete is a cut, so the copy must come before the deletion removes the selected
        // text.
        if (shift)
            object.CopyToClipboard();
        if (!part->OnDeleteKey(object, key, lParam))
            return std::nullopt;
        return 0;
    case VK_ESCAPE:
        object.CaretHome();
        return 0;
    case VK_HOME:
        if (shift)
            return std::nullopt;
        object.CaretHome();
        return 0;
    case VK_END:
        return std::nullopt;
    case VK_LEFT:
        if (shift)
            return std::nullopt;
        // The part decides how many positions one key press covers.
        object.MoveCaretLeft(part->StepsLeft(object, 0));
        return 0;
    case VK_RIGHT:
        if (shift)
            return std::nullopt;
        object.MoveCaretRight(part->StepsRight(object));
        return 0;
    case VK_UP:
    case VK_DOWN:
        // A spin takes precedence over a calendar. On a read-only mask the arrow is still used up
        // after the beep, so it does not move the caret instead.
        if (part->spin) {
            if (!refused(object))
                spinStep(object, key == VK_UP);
            return 0;
        }
        if (part->calendar && rfMaskIsDateKind(object.kind)) {
            if (!refused(object))
                part->calendar->KeyStep(object, key == VK_UP);
            return 0;
        }
        return std::nullopt;
    case VK_INSERT:
        if (shift) {
            if (!refused(object)) {
                object.PasteFromClipboard();
                object.SetModified();
            }
            return 0;
        }
        // Ctrl+Insert copies, and the key still goes on to the plain edit.
        if (pressed(VK_CONTROL))
            object.CopyToClipboard();
        return std::nullopt;
    case VK_DECIMAL:
        if (!rfMaskIsNumberKind(object.kind))
            return 0;
        if (refused(object))
            return 0;
        // The keypad's decimal key types the separator from the settings, so a locale with a comma
        // gets a comma here.
        if (!part->OnChar(object, emMaskLocale().decimal, lParam))
            return std::nullopt;
        return 0;
    case VK_F4:
        if (!part->calendar)
            return std::nullopt;
        part->calendar->DropDownFromKey(object);
        return 0;
    default:
        // Swallowing the remaining keys loses no typed text, because characters arrive separately
        // as WM_CHAR.
        return 0;
    }
}

std::optional<LRESULT> emCharacter(RFEditMask& object, WPARAM ch, LPARAM lParam)
{
    RFMaskPart* part = object.part.get();
    if (!part)
        return std::nullopt;
    // Copying changes nothing, so it is handled before the read-only test.
    if (ch == kControlC) {
        object.CopyToClipboard();
        return 0;
    }
    if (refused(object))
        return 0;
    // emKeyDown has already dealt with Backspace, and passing the character on would delete a
    // second time. A string kind without a mask is the exception: emKeyDown left the key alone, so
    // the edit has to do the deleting.
    if (ch == kBackspace) {
        if (object.kind == RF_MASK_STRING && part->mask.empty())
            return std::nullopt;
        return 0;
    }
    if (ch == kControlX)
        return emCut(object, ch, lParam);
    if (ch == kControlV) {
        object.PasteFromClipboard();
        object.SetModified();
        return 0;
    }
    if (part->OnChar(object, static_cast<WCHAR>(ch), lParam))
        return 0;
    return std::nullopt;
}

LRESULT emCut(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    if (refused(object))
        return 0;
    // The copy needs the selection that the next call clears.
    object.CopyToClipboard();
    object.part->ClearSelection(object, wParam, lParam, 1);
    object.SetModified();
    return 0;
}

LRESULT emPaste(RFEditMask& object)
{
    if (refused(object))
        return 0;
    const int taken = object.PasteFromClipboard();
    object.SetModified();
    return taken;
}

LRESULT emClear(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    if (refused(object))
        return 0;
    object.part->ClearSelection(object, wParam, lParam, 1);
    return 0;
}

void emTypeKey(RFEditMask& object, WPARAM key)
{
    // This tests whether there is an answer, not its value: a result of 0 still means the key was
    // handled.
    if (emKeyDown(object, key, 0))
        return;
    // The plain edit behaviour of a buffer: End, and the shifted moves that
    // extend the selection.
    int start = 0;
    int end = 0;
    object.GetSelection(start, end);
    const int length = object.TextLength();
    switch (key) {
    case VK_END:
        // With 5 characters and a selection starting at 2, Shift+End selects 2 to 5, while End
        // alone puts the caret at 5.
        object.SetSelection(pressed(VK_SHIFT) ? start : length, length);
        break;
    case VK_HOME:
        object.SetSelection(0, end);
        break;
    case VK_LEFT:
        object.SetSelection(std::max(0, start - 1), end);
        break;
    case VK_RIGHT:
        object.SetSelection(start, std::min(length, end + 1));
        break;
    case VK_DELETE:
    case VK_BACK:
        // A bare caret is first widened to one character: at 3, Backspace selects 2 to 3 and
        // Delete 3 to 4. At either end of the text the clamping leaves the range empty, so nothing
        // is removed.
        if (start == end)
            object.SetSelection(key == VK_BACK ? std::max(0, start - 1) : start,
                key == VK_BACK ? start : std::min(length, start + 1));
        object.ReplaceSelection(std::u16string());
        break;
    default:
        break;
    }
}

void emTypeText(RFEditMask& object, const std::u16string& text)
{
    // A character the table leaves alone replaces the selection, as an edit control would do. Each
    // one is offered separately, because the one before may have moved the caret.
    for (char16_t c : text)
        if (!emCharacter(object, c, 0))
            object.ReplaceSelection(std::u16string(1, c));
}
