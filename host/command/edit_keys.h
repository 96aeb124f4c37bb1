#pragma once
// The keys of the edit verb's --keys text: characters stand for themselves,
// "{Name}" for a named key (Tab, Enter, Esc, Left, Right, Up, Down, Home,
// End, Back, Del, Ins, PgUp, PgDn, Space, F1 to F12), optionally after
// "Ctrl+", "Shift+" and "Alt+" (which also take a letter or a digit:
// "{Ctrl+V}"); "{{" and "}}" are braces.  Each key is typed through the
// window input of the focus window.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct EditKey {
    int vk = 0;    // the virtual key, 0 for a character without one
    WCHAR ch = 0;  // the character of a key without a virtual key
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The keys of a --keys text; nothing with the reason for a name that is no
// key or an unclosed brace.
std::optional<std::vector<EditKey>> parseEditKeys(const std::string& text, std::string* error);

// Types a key: its modifiers go down, the key down (its character made by
// the message loop) and up, the messages are dispatched, the modifiers up.
void typeEditKey(const EditKey& key);
// Dispatches every message waiting in the thread's queue.
void dispatchWaitingMessages();
