#pragma once
// The keys of the edit verb's --keys text: characters stand for themselves,
// "{Name}" for a named key (Tab, Enter, Esc, Left, Right, Up, Down, Home,
// End, Back, Del, Ins, PgUp, PgDn, Space, F1 to F12), optionally after
// "Ctrl+", "Shift+" and "Alt+" (which also take a letter or a digit:
// "{Ctrl+V}"); "{Click X,Y}" is a click of the left button at a point of
// the report window (in its client coordinates), "{MouseDown X,Y}",
// "{MouseMove X,Y}" and "{MouseUp X,Y}" press it, move it (held down after
// a press) and release it there, to drag; "{{" and "}}" are braces.  Each key is typed through the
// window input of the focus window, a click goes to the window under its point.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/window/window.h"

struct EditKey {
    int vk = 0;    // the virtual key, 0 for a character without one
    WCHAR ch = 0;  // the character of a key without a virtual key
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool click = false;  // a click at (x, y) instead of a key
    // One step of a click at (x, y) instead of the whole click.
    enum class Mouse { Click, Down, Move, Up } mouse = Mouse::Click;
    int x = 0;
    int y = 0;
};

// The keys of a --keys text; nothing with the reason for a name that is no
// key or an unclosed brace.
std::optional<std::vector<EditKey>> parseEditKeys(const std::string& text, std::string* error);

// Types a key: its modifiers go down, the key down (its character made by
// the message loop) and up, the messages are dispatched, the modifiers up.
// A click presses and releases the left button at its point of `window`
// over whichever of its children lies there.
void typeEditKey(const EditKey& key, HWND window = nullptr);
// Dispatches every message waiting in the thread's queue.
void dispatchWaitingMessages();
