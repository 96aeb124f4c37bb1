#pragma once
// The report's own list box ("vxrflbg110"): the owner-drawn drop-down list
// of a drop-down-list column.  It keeps its item texts, paints them in the
// colours the report window gives (WM_CTLCOLORLISTBOX), tracks the mouse
// while the button is down and tells the report window of a choice with
// WM_COMMAND, notification code 1.  Its private messages (1025 to 1036) add,
// find, select and show items.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/window/window_ctrl.h"

struct RFReportRecord;

// The list box's messages.
inline constexpr UINT RF_LB_ADD = 1025;
inline constexpr UINT RF_LB_FIND_EXACT = 1026;
inline constexpr UINT RF_LB_COUNT = 1027;
inline constexpr UINT RF_LB_SELECTED = 1028;
inline constexpr UINT RF_LB_SELECTED_TEXT = 1029;
inline constexpr UINT RF_LB_RESET = 1030;
inline constexpr UINT RF_LB_SELECT = 1031;
inline constexpr UINT RF_LB_SORT = 1032;
inline constexpr UINT RF_LB_NEXT_BY_CHAR = 1033;
inline constexpr UINT RF_LB_FIND_PREFIX = 1034;
inline constexpr UINT RF_LB_SHOW_ITEM = 1035;
inline constexpr UINT RF_LB_NEXT_BY_PREFIX = 1036;

// Style bits of the list box.
inline constexpr DWORD RF_LBS_SORTED = 0x1;
inline constexpr DWORD RF_LBS_STAYS_OPEN = 0x2;
inline constexpr DWORD RF_LBS_RTL = 0x4;

class RFListBoxCtrl : public RFCtrl {
public:
    LRESULT Create(HWND window, const CREATESTRUCTW* create) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    int32_t Selected() const { return selected_; }

private:
    // The list box's own messages (RF_LB_ADD to RF_LB_NEXT_BY_PREFIX).
    LRESULT ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnVScroll(WORD code, int32_t thumb);
    // The first item from `from` on that starts with the text; selects it
    // when it equals the text, else clears the selection.
    int32_t FindPrefix(std::u16string_view text, int32_t from);
    void Layout();
    void SetItemHeight(HFONT font);
    void Paint();
    void PaintItem(HDC dc, int32_t index);
    RECT ItemRect(int32_t index) const;
    void RepaintItem(int32_t index);
    void ScrollTo(int32_t top);
    LRESULT Select(int32_t index);
    LRESULT ShowItem(int32_t index);
    void Track(int32_t y);
    void EndChoice();
    int32_t NextWithPrefix(std::u16string_view prefix, bool wrap) const;
    HBRUSH ListBrush(HDC dc) const;
    void Release();

    RFReportRecord* report_ = nullptr;
    std::vector<std::u16string> items_;
    HFONT font_ = nullptr;
    int32_t itemHeight_ = 16;
    int32_t fitting_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t selected_ = -1;
    bool scrollBar_ = false;
    bool sorted_ = false;
    bool staysOpen_ = false;
    bool tracking_ = false;
    bool reentered_ = false;
    bool rtl_ = false;
};

VX_EXPORT LRESULT rfWinProcListbox(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
