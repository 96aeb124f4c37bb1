#pragma once
// The edit-mask object: one edit mask, driving an edit-mask control window
// or only a text buffer of its own, and the text operations every mask part
// goes through (the system edit procedure with a window, the buffer and its
// selection without one), the snapshot of the text they edit, and the
// notifications to the control's parent.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/edit_mask/mask_description.h"
#include "engine/edit_mask/mask_part.h"
#include "platform/base/types.h"
#include "platform/window/controls.h"

// The longest text of a window-less object.
inline constexpr int RF_MASK_BUFFER_CHARS = 254;
// The longest text a snapshot holds.
inline constexpr int RF_MASK_TEXT_ROOM = 256;

// Codes of the notifications the masks send beyond the edit control's own.
inline constexpr WORD RF_NOTIFY_PREVIOUS_FIELD = 0x902;
inline constexpr WORD RF_NOTIFY_NEXT_FIELD = 0x903;
inline constexpr WORD RF_NOTIFY_SPIN = 0x904;
inline constexpr WORD RF_NOTIFY_CALENDAR_PICK = 0x905;

struct RFEditMask {
    RFEditMask() = default;
    RFEditMask(const RFEditMask&) = delete;
    RFEditMask& operator=(const RFEditMask&) = delete;
    ~RFEditMask();

    HWND window = nullptr;
    int controlId = 0;
    WNDPROC editProc = nullptr;
    HWND parent = nullptr;
    std::unique_ptr<RFMaskPart> part;
    int kind = RF_MASK_STRING;
    int home = 0;
    int rememberedStart = 0;
    int rememberedEnd = 0;
    std::u16string buffer;  // the text without a window
    int bufferStart = 0;    // the selection without a window
    int bufferEnd = 0;
    bool readOnly = false;
    bool autoskip = false;
    bool insertNext = true;
    bool overwriteNext = false;
    bool calendarRightAlign = false;
    COLORREF calendarColours[RF_CALENDAR_COLOUR_COUNT] = {};

    // Calls the system edit procedure (0 without a window).
    LRESULT Edit(UINT msg, WPARAM wParam, LPARAM lParam) const;

    std::u16string ReadText() const;
    // The text into a string the caller keeps (its room is reused).
    void ReadTextInto(std::u16string& out) const;
    void WriteText(const std::u16string& text);
    int TextLength() const;
    void CaretHome();
    void RememberSelection();
    void GetSelection(int& start, int& end) const;
    void SetSelection(int start, int end);
    void MoveCaretLeft(int n);
    void MoveCaretRight(int n);
    void SetModified();
    void EnableRedraw();
    void DisableRedraw();
    void ApplyButtonMargin();
    // Puts the text in place of the selection, the caret after it; EN_CHANGE
    // and EN_UPDATE.
    void ReplaceSelection(const std::u16string& text);
    void CopyToClipboard();
    int PasteFromClipboard();

    void Notify(WORD code);
    void NotifyChange() { Notify(EN_CHANGE); }
    void NotifyUpdate() { Notify(EN_UPDATE); }
    void NotifyNextField() { Notify(RF_NOTIFY_NEXT_FIELD); }
    void NotifyPreviousField() { Notify(RF_NOTIFY_PREVIOUS_FIELD); }
};

// Fills an object from a description: no window, flags and calendar
// settings copied.
void emInitMask(RFEditMask& object, const RFMaskDescription& desc);

// Whether a pasted text holds neither a control character nor an unpaired
// surrogate: a mask shows or stores no other.
bool rfMaskPasteable(const std::u16string& text);

// Every refusal of a mask sounds this beep.
void emBeep();

// A snapshot of the text and selection taken before an edit; each move or
// replacement through it refreshes it.
struct RFMaskTextState {
    explicit RFMaskTextState(RFEditMask& object);

    void Capture();
    void MoveTo(int position);
    void MoveRight(int n);
    // Never in front of the home position.
    void MoveLeft(int n);
    void MoveHome();
    // To the decimal separator (after it when `after`); position 0 or 1
    // without one.
    void MoveToDecimal(WCHAR decimal, bool after);
    // Plain insertion of a character at the selection.
    void Type(WCHAR ch);
    void SelectAfter(int n);
    void SelectBefore(int n);
    void ReplaceAtCaret(const std::u16string& text);
    void ReplaceBefore(WCHAR ch);
    void DeleteBefore();
    void DeleteAtCaret();
    void DeleteSelection();
    int CharsAfter() const { return length - caret; }
    int CharsBefore() const { return caret; }
    bool HasSelection() const { return start != end; }

    RFEditMask& object;
    int start = 0;
    int end = 0;
    int caret = 0;
    int length = 0;
    std::u16string text;
};
