#pragma once
// What a key or character does to an edit mask, with or without a window:
// the window procedure's key and character tables over the mask object.
// Each answers the message's result, or nothing when the key or character is
// left to the plain edit behaviour (the system edit procedure's, or the
// buffer's own without a window).

#include <optional>

#include "engine/edit_mask/edit_mask.h"

std::optional<LRESULT> emKeyDown(RFEditMask& object, WPARAM key, LPARAM lParam);
std::optional<LRESULT> emCharacter(RFEditMask& object, WPARAM ch, LPARAM lParam);
// WM_CUT, WM_PASTE and WM_CLEAR; refused while the mask is read-only.
LRESULT emCut(RFEditMask& object, WPARAM wParam, LPARAM lParam);
LRESULT emPaste(RFEditMask& object);
LRESULT emClear(RFEditMask& object, WPARAM wParam, LPARAM lParam);

// Types a key into a window-less object as the window would take it:
// the key table, then the plain edit behaviour of the buffer.
void emTypeKey(RFEditMask& object, WPARAM key);
// Types characters into a window-less object.
void emTypeText(RFEditMask& object, const std::u16string& text);
