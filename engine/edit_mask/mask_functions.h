#pragma once
// The function interface of the edit masks: masks without a window, made
// from a description, and the values, formats, options, spin buttons and
// calendar of an edit-mask control reached by its window.  Every function
// that takes a window does nothing (or answers none or 0) when the window
// has no mask object.

#include <memory>
#include <optional>
#include <string>

#include "engine/edit_mask/edit_mask.h"

using RFEditMaskOwner = std::unique_ptr<RFEditMask>;

// A new window-less mask of the description's kind, with its spin part
// (flag 2) or calendar part (flag 0x20, dates) but no windows.
RFEditMaskOwner emCreateMask(const RFMaskDescription& desc);

// The text the control's mask makes of a value.
std::optional<std::u16string> emFormatValue(HWND hwnd, const RFMaskValue& value);
// The text a window-less mask makes of a value; a null object is first
// made from the description, and the caller keeps it for the next call.
std::u16string emFormatValueEx(
    RFEditMaskOwner& object, const RFMaskValue& value, const RFMaskDescription& desc);

// The value of a control: a text for string, number and decimal masks, a
// date-time for the others (none when empty).
RFMaskValue emGetText(HWND hwnd);
void emSetValue(HWND hwnd, const RFMaskValue& value);
void emSetText(HWND hwnd, const WCHAR* text);
// Switches the control's mask: 1 when the mask was taken as given (or is a
// locale keyword, or the string default), 0 when it was replaced by a
// default, the kind is unknown, the kind would change under spin buttons, a
// calendar or a code table, or the window has no mask.
int emSetFormat(HWND hwnd, const WCHAR* mask, int kind);

void emSetAutoSkip(HWND hwnd, int flag);
void emSetReadOnly(HWND hwnd, int flag);
void emSetCalendarAlign(HWND hwnd, int flag);
void emSetCalendarColor(HWND hwnd, COLORREF colour, int index);
// The spin part's settings; the code-table flag is bit 0x8000000 of the
// column flags.
void emSetSpinSettings(
    HWND hwnd, int32_t increment, const WCHAR* range, const WCHAR* codeTable, uint32_t columnFlags);
void emSetSpinColor(HWND hwnd, COLORREF colour);
void emForgetSelection(HWND hwnd);
void emApplyButtonMargin(HWND hwnd);
int16_t emGetKind(HWND hwnd);

void emCreateSpin(HWND hwnd);
void emDestroySpin(HWND hwnd);
void emDrawSpin(HWND hwnd, HDC dc, const RECT* rect);
int emSpinButtonWidth();
void emCreateCalendar(HWND hwnd);
void emDestroyCalendar(HWND hwnd);
void emDrawCalendarButton(HWND hwnd, HDC dc, const RECT* rect, int pressedLook);
int16_t emDropButtonWidth(HWND hwnd);
int emDropDownCalendar(HWND hwnd);

// The column flag that puts a spin's values through the code table.
inline constexpr uint32_t RF_COLUMN_CODE_TABLE = 0x8000000;
