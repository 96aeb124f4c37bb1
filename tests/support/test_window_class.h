#pragma once
// The window classes that tests make their windows of: each name is
// registered once in the test program, with the procedure, window bytes and
// background of its first registration.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/window/window.h"

// Registers the class on first use and answers its name.
inline LPCWSTR testWindowClass(
    LPCWSTR name, WNDPROC proc = DefWindowProcW, int windowExtra = 0, HBRUSH background = nullptr)
{
    static std::set<std::u16string> registered;
    if (registered.insert(name).second) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.cbWndExtra = windowExtra;
        wc.hbrBackground = background;
        wc.lpszClassName = name;
        if (!RegisterClassW(&wc))
            ADD_FAILURE() << "the test window class cannot be registered";
    }
    return name;
}
