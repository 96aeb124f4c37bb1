#pragma once
// The edit-mask control window "VXEDIT110": a superclass of the system edit
// control that puts its mask object in front of every change, and the
// "spin" child class of its spin buttons.

#include "engine/edit_mask/edit_mask.h"

inline constexpr const WCHAR* RF_EDIT_MASK_CLASS = u"VXEDIT110";
inline constexpr const WCHAR* RF_SPIN_CLASS = u"spin";

// Registers both classes for the module `instance` and reads the locale
// settings: 1, or 0 when a class could not be registered.
int emRegisterClasses(HINSTANCE instance);
// Unregisters both classes when `flag` is 0.
void emUnregisterClasses(int flag);
// The module the classes were registered for.
HINSTANCE emModule();

LRESULT CALLBACK emWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK emSpinWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The mask object of an edit-mask or spin window ("MAIN"), or null.
RFEditMask* emGetObject(HWND hwnd);
void emSetObject(HWND hwnd, RFEditMask* object);
void emRemoveObject(HWND hwnd);

// The button window's margin: the formatting rectangle narrowed so that the
// text never runs under a spin or calendar button.
void emPlaceButtons(RFEditMask& object);
