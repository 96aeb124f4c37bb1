/*
 * Turns a key text into a list of strokes and plays them as window input. The parser walks UTF-16
 * units: a plain character is one stroke, and a braced name is tried as a mouse step first, then
 * as a key behind its modifiers. The first error ends parsing without any strokes. Playing empties
 * the message queue after each injected message, so one step is handled before the next arrives.
 * Whether the button is held is remembered from one stroke to the next, which lets separate
 * strokes make a drag.
 */
#include "host/command/edit_keys.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/base/utf.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {

// Names match by exact spelling, so "{tab}" is no key. The function keys follow one another from
// VK_F1, which makes F12 VK_F1 + 11.
const std::map<std::string, int> kNamedKeys = {
    {"Tab", VK_TAB},
    {"Enter", VK_RETURN},
    {"Esc", VK_ESCAPE},
    {"Left", VK_LEFT},
    {"Right", VK_RIGHT},
    {"Up", VK_UP},
    {"Down", VK_DOWN},
    {"Home", VK_HOME},
    {"End", VK_END},
    {"Back", VK_BACK},
    {"Del", VK_DELETE},
    {"Ins", VK_INSERT},
    {"PgUp", VK_PRIOR},
    {"PgDn", VK_NEXT},
    {"Space", VK_SPACE},
    {"F1", VK_F1},
    {"F2", VK_F1 + 1},
    {"F3", VK_F1 + 2},
    {"F4", VK_F4},
    {"F5", VK_F1 + 4},
    {"F6", VK_F1 + 5},
    {"F7", VK_F1 + 6},
    {"F8", VK_F1 + 7},
    {"F9", VK_F1 + 8},
    {"F10", VK_F1 + 9},
    {"F11", VK_F1 + 10},
    {"F12", VK_F1 + 11},
};

// The key of a plain character: letters and digits by their keys (capitals
// with Shift), the space bar, and any other character as itself.
EditKey characterKey(char16_t c)
{
    EditKey key;
    if (c >= u'a' && c <= u'z') {
        // A letter's virtual key is the code of its capital: 'c' gives 2 + 65 = 67.
        key.vk = c - u'a' + 'A';
    } else if (c >= u'A' && c <= u'Z') {
        key.vk = c;
        key.shift = true;
    } else if (c >= u'0' && c <= u'9') {
        key.vk = c;
    } else if (c == u' ') {
        key.vk = VK_SPACE;
    } else {
        // vk stays 0, which tells typeEditKey to send the character itself. A character outside
        // the basic plane arrives here as two surrogates and makes two strokes.
        key.ch = static_cast<WCHAR>(c);
    }
    return key;
}

// "Click X,Y", "MouseDown X,Y", "MouseMove X,Y", "MouseUp X,Y": the mouse
// at a point of the window (two whole numbers).
bool clickKey(const std::string& name, EditKey* key)
{
    // The largest positive value of a signed 16-bit half, as typeEditKey packs both coordinates
    // into one LPARAM.
    constexpr int kLargest = 32767;
    static const std::pair<const char*, EditKey::Mouse> kSteps[] = {
        {"Click ", EditKey::Mouse::Click},
        {"MouseDown ", EditKey::Mouse::Down},
        {"MouseMove ", EditKey::Mouse::Move},
        {"MouseUp ", EditKey::Mouse::Up},
    };
    std::string point;
    for (const auto& [word, step] : kSteps)
        if (name.rfind(word, 0) == 0) {
            point = name.substr(std::char_traits<char>::length(word));
            key->mouse = step;
        }
    if (point.empty())
        return false;
    const size_t comma = point.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 >= point.size())
        return false;
    int values[2] = {};
    const std::string parts[2] = {point.substr(0, comma), point.substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        // Five digits at most keep std::stoi from overflowing. Signs and blanks fail here, as does
        // "1,2,3", whose second part is "2,3".
        if (parts[i].size() > 5 || !std::all_of(parts[i].begin(), parts[i].end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) != 0;
            }))
            return false;
        values[i] = std::stoi(parts[i]);
        if (values[i] > kLargest)
            return false;
    }
    key->click = true;
    key->x = values[0];
    key->y = values[1];
    return true;
}

bool namedKey(std::string name, EditKey* key)
{
    if (clickKey(name, key))
        return true;
    // Goes round until a pass strips nothing, so the prefixes may come in any order:
    // "Shift+Ctrl+A" loses "Shift+" in the first pass and "Ctrl+" in the second.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, flag] : {std::pair{"Ctrl+", &key->ctrl},
                 std::pair{"Shift+", &key->shift}, std::pair{"Alt+", &key->alt}}) {
            const std::string p = prefix;
            // The size must be greater, so a bare "Ctrl+" is not stripped to an empty name.
            if (name.size() > p.size() && name.compare(0, p.size(), p) == 0) {
                *flag = true;
                name = name.substr(p.size());
                more = true;
            }
        }
    }
    if (auto found = kNamedKeys.find(name); found != kNamedKeys.end()) {
        key->vk = found->second;
        return true;
    }
    // Unlike a plain character, a capital here does not set Shift: "{Ctrl+v}" and "{Ctrl+V}" are
    // the same stroke.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        key->vk = std::toupper(static_cast<unsigned char>(name[0]));
        return true;
    }
    return false;
}

}  // namespace

void dispatchWaitingMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Posts the character of a key down to the same queue, where a later turn of this loop
        // finds it.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::optional<std::vector<EditKey>> parseEditKeys(const std::string& text, std::string* error)
{
    const std::u16string wide = utf8ToUtf16(text);
    std::vector<EditKey> keys;
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        // Doubled braces come before the other brace tests: "{{a}}" gives the three strokes "{",
        // "a" and "}".
        if ((c == u'{' || c == u'}') && i + 1 < wide.size() && wide[i + 1] == c) {
            keys.push_back(characterKey(c));
            ++i;
            continue;
        }
        if (c == u'}') {
            *error = "a \"}\" that closes nothing (write \"}}\" for a brace)";
            return std::nullopt;
        }
        if (c != u'{') {
            keys.push_back(characterKey(c));
            continue;
        }
        const size_t end = wide.find(u'}', i + 1);
        if (end == std::u16string::npos) {
            *error = "an unclosed \"{\" (write \"{{\" for a brace)";
            return std::nullopt;
        }
        const std::string name = utf16ToUtf8(wide.substr(i + 1, end - i - 1));
        EditKey key;
        if (!namedKey(name, &key)) {
            *error = "no such key: {" + name + "}";
            return std::nullopt;
        }
        keys.push_back(key);
        // Leaves i on the closing brace, and the loop's own step passes it.
        i = end;
    }
    return keys;
}

void typeEditKey(const EditKey& key, HWND window)
{
    if (key.click) {
        POINT at{key.x, key.y};
        // Looked up anew for each step, so a drag across children reaches each in turn. Without a
        // window, or with a point outside it, the step is dropped.
        HWND target = window ? ChildWindowFromPoint(window, at) : nullptr;
        if (!target)
            return;
        // Mouse messages carry the receiver's own coordinates: for a child at (10,20), the point
        // (50,60) becomes (40,40).
        MapWindowPoints(window, target, &at, 1);
        const LPARAM point = MAKELPARAM(at.x, at.y);
        // Whether the left button is held after a "MouseDown".
        static bool held = false;
        using Mouse = EditKey::Mouse;
        // A whole click passes through this block and the release below, while Down and Up take
        // one each.
        if (key.mouse == Mouse::Click || key.mouse == Mouse::Down) {
            vx::window::injectInput(target, WM_LBUTTONDOWN, MK_LBUTTON, point);
            dispatchWaitingMessages();
            held = true;
        }
        if (key.mouse == Mouse::Move) {
            vx::window::injectInput(target, WM_MOUSEMOVE, held ? MK_LBUTTON : 0, point);
            dispatchWaitingMessages();
        }
        if (key.mouse == Mouse::Click || key.mouse == Mouse::Up) {
            vx::window::injectInput(target, WM_LBUTTONUP, 0, point);
            dispatchWaitingMessages();
            held = false;
        }
        return;
    }
    if (!key.vk) {
        vx::window::injectInput(nullptr, WM_CHAR, key.ch, 0);
        dispatchWaitingMessages();
        return;
    }
    const std::pair<bool, int> modifiers[] = {
        {key.shift, VK_SHIFT}, {key.ctrl, VK_CONTROL}, {key.alt, VK_MENU}};
    // The key state must be set before the key down and last until its messages are dispatched,
    // since handlers may ask for it.
    for (const auto& [on, vk] : modifiers)
        if (on)
            vx::window::setKeyState(vk, true);
    // With Alt, the system key messages are used, which TranslateMessage turns into WM_SYSCHAR
    // instead of WM_CHAR.
    const UINT downMsg = key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT upMsg = key.alt ? WM_SYSKEYUP : WM_KEYUP;
    vx::window::injectInput(nullptr, downMsg, static_cast<WPARAM>(key.vk), 0);
    dispatchWaitingMessages();
    vx::window::injectInput(nullptr, upMsg, static_cast<WPARAM>(key.vk), 0);
    dispatchWaitingMessages();
    for (const auto& [on, vk] : modifiers)
        if (on)
            vx::window::setKeyState(vk, false);
}
