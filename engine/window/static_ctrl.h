#pragma once
// The report's static field ("vxrfstg110"): it shows a drop-down column's
// value and lets the user pick by typing.  Typed characters search its
// partner (the drop-down list box, or the drop-down child report) for the
// item that starts with them; a click opens or closes the drop-down.  Its
// private messages: 1025 names the partner, 1026 shows or hides it, 1027
// sets right-to-left.

#include <cstdint>
#include <string>

#include "engine/window/window_ctrl.h"

struct RFReportRecord;

inline constexpr UINT RF_ST_PARTNER = 1025;
inline constexpr UINT RF_ST_SHOW = 1026;
inline constexpr UINT RF_ST_RTL = 1027;

class RFStaticCtrl : public RFCtrl {
public:
    LRESULT Create(HWND window, const CREATESTRUCTW* create) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Sets the kept client size directly.
    void SetSize(int32_t width, int32_t height)
    {
        width_ = width;
        height_ = height;
    }

private:
    void Paint();
    void TypeAhead(WCHAR character);
    void Repaint();
    int32_t PartnerId() const;

    RFReportRecord* report_ = nullptr;
    std::u16string text_;
    HFONT font_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    HWND partner_ = nullptr;
    bool partnerIsReport_ = false;
    bool rtl_ = false;
    LONG lastKey_ = 0x7FFFFFFF;
    std::u16string search_;
};

VX_EXPORT LRESULT rfWinProcStatic(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
