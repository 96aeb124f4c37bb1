#pragma once
// RFCtrl: the object behind a window of the report module's classes (the
// report window, its list box and its static).  The class procedure makes
// it on WM_CREATE and hands it every later message.

#include <cstddef>

#include "platform/window/window.h"

class RFCtrl {
public:
    RFCtrl() = default;
    RFCtrl(const RFCtrl&) = delete;
    RFCtrl& operator=(const RFCtrl&) = delete;
    virtual ~RFCtrl() = default;

    // The WM_CREATE answer.
    virtual LRESULT Create(HWND window, const CREATESTRUCTW* create) = 0;
    // The answer to a message.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) = 0;

    HWND Window() const { return window_; }

    // From the engine's heap; null when memory runs out.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

protected:
    HWND window_ = nullptr;
};
