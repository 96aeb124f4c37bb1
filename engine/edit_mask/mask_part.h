#pragma once
// The mask part of an edit mask (one per kind: string, number, date-time)
// and its optional spin part: what a typed, deleted, pasted or cut
// character does, position by position, and how a value goes in and out.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/edit_mask/mask_calendar.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_value.h"
#include "platform/window/window.h"

struct RFEditMask;
struct RFMaskDescription;
class RFMaskPart;

// The spin part of a mask part: the "spin" child window, the request flags
// and the range.
class RFMaskSpin {
public:
    virtual ~RFMaskSpin();
    // Keeps the increment (1 when 0) and range and replaces the mask part's
    // code table by one read from `codeTable` (none when it is empty).
    virtual void SetSpinSettings(
        RFEditMask& object, int32_t increment, const WCHAR* range, const WCHAR* codeTable);
    // Non-zero when a orders after b for this kind.
    virtual int CompareValues(const RFMaskValue& a, const RFMaskValue& b) const = 0;
    // One step up or down as the request flags say.
    virtual void Step(RFEditMask& object) = 0;

    // Draws both buttons into `rect` (the spin window's client area when
    // null).
    void DrawSpinButtons(RFEditMask& object, HDC dc, const RECT* rect);

    HWND window = nullptr;
    bool captured = false;
    bool upRequest = false;
    bool downRequest = false;
    bool savedUp = false;
    bool savedDown = false;
    std::u16string range;
    int32_t increment = 1;
    double maximum = 0;
    double minimum = 0;
    COLORREF background = 0;
};

class RFMaskPart {
public:
    virtual ~RFMaskPart();

    // Non-zero when the mask took the character (also when it refused it
    // with a beep), 0 when the plain edit behaviour is to handle it.
    virtual int OnChar(RFEditMask& object, WCHAR ch, LPARAM lParam) = 0;
    virtual int OnDeleteKey(RFEditMask& object, WPARAM wParam, LPARAM lParam) = 0;
    virtual int OnBackspaceKey(RFEditMask& object, WPARAM wParam, LPARAM lParam) = 0;
    // Blanks the selected input positions; `notify` is 0 while a typed
    // character replaces the selection.  0 when nothing could be cleared.
    virtual int ClearSelection(RFEditMask& object, WPARAM ch, LPARAM lParam, int notify) = 0;
    virtual void OnClick(RFEditMask& object, WPARAM wParam, LPARAM lParam);
    virtual int StepsLeft(RFEditMask& object, int shift) = 0;
    virtual int StepsRight(RFEditMask& object) = 0;
    virtual std::u16string FormatValue(RFEditMask& object, const RFMaskValue& value) = 0;
    virtual int SetFromText(RFEditMask& object, const WCHAR* text) = 0;
    virtual int SetFromValue(RFEditMask& object, const RFMaskValue& value) = 0;
    virtual std::u16string GetText(RFEditMask& object) = 0;
    virtual RFMaskValue GetValue(RFEditMask& object) = 0;
    // The mask character that governs a position of a text, 0 for none.
    virtual WCHAR MaskCharAt(const std::u16string& text, int position) const = 0;
    virtual bool IsPlaceholder(WCHAR c) const = 0;
    virtual bool Accepts(RFEditMask& object, WCHAR ch, WCHAR maskChar) = 0;
    // Shows a pasted candidate text when the mask takes it: 1, else 0 (the
    // caller beeps).
    virtual int TakePaste(RFEditMask& object, const std::u16string& candidate) = 0;
    // Makes the spin part of this kind.
    virtual std::unique_ptr<RFMaskSpin> MakeSpin() const = 0;

    // Clears the selection to the blank template: the whole text selected
    // shows the template (EN_CHANGE, caret home), a part of it takes the
    // template's characters at its positions.  0, and nothing changed, when
    // the template is empty.
    int ClearToTemplate(RFEditMask& object);
    // Delete and Backspace over a selection clear it, send EN_UPDATE and mark
    // the text modified: true; false without a selection.
    bool ClearSelectedForKey(RFEditMask& object, WPARAM wParam, LPARAM lParam);

    std::u16string mask;
    std::unique_ptr<RFMaskSpin> spin;

    std::unique_ptr<RFMaskCodeTable> codeTable;
    bool codeTableFlag = false;
    bool literals = false;
    std::unique_ptr<RFMaskCalendar> calendar;
};

// Makes the mask part of a kind (none for an unknown kind).
std::unique_ptr<RFMaskPart> rfMakeMaskPart(RFEditMask& object, const RFMaskDescription& desc);

// The code-table step of a spin: the entry after (up request) or before
// (down request) the current one shown.
void rfStepCodeTable(RFEditMask& object);

// Makes the spin part of the object's mask part: settings from the
// description, and the "spin" window at the control's right edge.
void rfCreateSpinPart(
    RFEditMask& object, int32_t increment, const WCHAR* range, const WCHAR* codeTable);
