#pragma once
// What the edit-mask tests share: locale settings read by the masks for one
// test, key scripts typed into a mask object or an edit-mask window, and a
// parent window that records the notifications it gets.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/edit_mask/mask_functions.h"
#include "engine/edit_mask/mask_keys.h"
#include "engine/edit_mask/mask_settings.h"
#include "engine/edit_mask/mask_window.h"
#include "platform/base/utf.h"
#include "platform/display/system_metrics.h"
#include "platform/window/clipboard.h"
#include "platform/window/input.h"
#include "tests/support/locale_settings.h"
#include "tests/support/test_window_class.h"

// A text for a trace or a failure message.
inline std::string utf8(std::u16string_view text) { return utf16ToUtf8(text); }
inline std::string utf8(const char16_t* text) { return text ? utf16ToUtf8(text) : "(none)"; }

// The locale settings of the masks for one test, read again on the way out.
class MaskLocale {
public:
    explicit MaskLocale(std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries)
        : settings_(entries)
    {
        emLoadIntlSettings();
    }

private:
    struct ReloadOnExit {
        ~ReloadOnExit() { emLoadIntlSettings(); }
    };
    ReloadOnExit reload_;
    ScopedLocaleSettings settings_;
};

// A key script: characters are typed; "{BS}", "{DEL}", "{HOME}", "{END}",
// "{LEFT}", "{RIGHT}", "{UP}", "{DOWN}", "{ESC}", "{F4}" are keys, and
// "{+...}" holds Shift while the keys inside are pressed.
struct ScriptStep {
    bool key;
    WPARAM code;
    bool shift;
};

inline std::vector<ScriptStep> parseScript(std::u16string_view script)
{
    static const std::pair<std::u16string_view, int> keys[] = {{u"BS", VK_BACK},
        {u"DEL", VK_DELETE}, {u"HOME", VK_HOME}, {u"END", VK_END}, {u"LEFT", VK_LEFT},
        {u"RIGHT", VK_RIGHT}, {u"UP", VK_UP}, {u"DOWN", VK_DOWN}, {u"ESC", VK_ESCAPE},
        {u"F4", VK_F4}};
    std::vector<ScriptStep> steps;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != u'{') {
            steps.push_back({false, script[i], false});
            continue;
        }
        const size_t close = script.find(u'}', i);
        std::u16string_view name = script.substr(i + 1, close - i - 1);
        const bool shift = !name.empty() && name[0] == u'+';
        if (shift)
            name.remove_prefix(1);
        bool found = false;
        for (const auto& [keyName, code] : keys)
            if (keyName == name) {
                steps.push_back({true, static_cast<WPARAM>(code), shift});
                found = true;
            }
        EXPECT_TRUE(found) << "unknown key in a script";
        i = close;
    }
    return steps;
}

// Types a script into a mask object without a window.
inline void play(RFEditMask& object, std::u16string_view script)
{
    for (const ScriptStep& step : parseScript(script)) {
        if (!step.key) {
            emTypeText(object, std::u16string(1, static_cast<char16_t>(step.code)));
            continue;
        }
        vx::window::setKeyState(VK_SHIFT, step.shift);
        emTypeKey(object, step.code);
        vx::window::setKeyState(VK_SHIFT, false);
    }
}

// Types a script into an edit-mask window: WM_KEYDOWN for keys, WM_CHAR for
// characters (and the WM_CHAR of Backspace after its key).
inline void playWindow(HWND hwnd, std::u16string_view script)
{
    for (const ScriptStep& step : parseScript(script)) {
        if (!step.key) {
            SendMessageW(hwnd, WM_CHAR, step.code, 0);
            continue;
        }
        vx::window::setKeyState(VK_SHIFT, step.shift);
        SendMessageW(hwnd, WM_KEYDOWN, step.code, 0);
        if (step.code == VK_BACK)
            SendMessageW(hwnd, WM_CHAR, VK_BACK, 0);
        vx::window::setKeyState(VK_SHIFT, false);
    }
}

inline std::u16string windowText(HWND hwnd)
{
    WCHAR buffer[300] = {};
    SendMessageW(hwnd, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

inline int caretOf(HWND hwnd) { return LOWORD(SendMessageW(hwnd, EM_GETSEL, 0, 0)); }

inline int caretOf(const RFEditMask& object)
{
    int start = 0;
    int end = 0;
    object.GetSelection(start, end);
    return start;
}

inline std::u16string textOf(const RFEditMask& object) { return object.ReadText(); }

// Empties the clipboard, whose block made for a paste goes with it.
inline void emptyClipboard()
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}

// A window-less mask of a kind.
inline RFEditMaskOwner makeMask(const WCHAR* mask, int kind, const WCHAR* initial = nullptr,
    uint32_t flags = 0, const WCHAR* range = nullptr, int32_t increment = 0,
    const WCHAR* codeTable = nullptr)
{
    RFMaskDescription desc;
    desc.mask = mask;
    desc.kind = kind;
    desc.initialText = initial;
    desc.flags = flags;
    desc.spinRange = range;
    desc.spinIncrement = increment;
    desc.codeTable = codeTable;
    return emCreateMask(desc);
}

// A parent window for edit-mask controls that records each WM_COMMAND's
// (control id, code).
class MaskWindows : public ::testing::Test {
protected:
    static inline std::vector<std::pair<int, WORD>> notes;

    static LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_COMMAND)
            notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    void SetUp() override
    {
        ASSERT_EQ(emRegisterClasses(nullptr), 1);
        notes.clear();
        parent = CreateWindowExW(0, testWindowClass(u"VxMaskParent", parentProc), nullptr,
            WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(parent);
        emptyClipboard();
    }

    HWND make(RFMaskDescription& desc, int id = 7)
    {
        return CreateWindowExW(0, RF_EDIT_MASK_CLASS, u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24,
            parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, &desc);
    }
    int count(WORD code) const
    {
        int n = 0;
        for (const auto& note : notes)
            n += note.second == code;
        return n;
    }

    HWND parent = nullptr;
};
