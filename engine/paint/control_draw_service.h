#pragma once
// The themed parts of small owner-drawn controls: picture buttons, spin
// buttons, tab controls and drop-down arrows.  Each service is bound to one
// window, opens the theme class of its kind for it, draws parts in a state,
// reports the content rectangle inside a part, tracks the hover, and opens
// its theme data again when the system theme changes.  A service's copies
// share its theme data, which the last of them closes.  Exported whole.

#include "engine/paint/theme_help.h"

class [[gnu::visibility("default")]] CCTRL_DrawService : public VXXPThemeHelp
{
public:
    explicit CCTRL_DrawService(HWND window);
    CCTRL_DrawService(const CCTRL_DrawService&) = default;
    CCTRL_DrawService& operator=(const CCTRL_DrawService&) = default;
    ~CCTRL_DrawService() override = default;

    virtual void SetMouseHover(BOOL hover);
    virtual void PreMessageProcess(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void DrawCtrlBackground(HDC dc, int state, const RECT* rect) = 0;
    virtual void GetCtrlBackgroundContentRect(
        HDC dc, int state, const RECT* rect, RECT* content) = 0;

    BOOL IsMouseHovering() const { return hover_; }

protected:
    CCTRL_DrawService(HWND window, int part, LPCWSTR themeClass);
    // WM_THEMECHANGED: the theme data is opened again and the window repainted.
    void reopenOnThemeChange(UINT message);
    // The parent background when the part is partly transparent, then the
    // current part in the state, clipped to the rectangle.
    void drawPart(HDC dc, int state, const RECT* rect);
    void contentRect(HDC dc, int state, const RECT* rect, RECT* content);

    HWND window_;
    int part_;
    BOOL hover_ = FALSE;
    LPCWSTR themeClass_ = nullptr;
};

class [[gnu::visibility("default")]] CCTRL_DrawService_PicButton : public CCTRL_DrawService
{
public:
    explicit CCTRL_DrawService_PicButton(HWND window);

    void SetMouseHover(BOOL hover) override;
    void PreMessageProcess(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawCtrlBackground(HDC dc, int state, const RECT* clip) override;
    void GetCtrlBackgroundContentRect(HDC dc, int state, const RECT* rect, RECT* content) override;

    BOOL IsFlatStyle() const { return flat_; }
    void SetFlatStyle(BOOL flat) { flat_ = flat; }

private:
    BOOL flat_ = FALSE;
    BOOL parentRedraw_ = FALSE;
};

class [[gnu::visibility("default")]] CCTRL_DrawService_SpinControl : public CCTRL_DrawService
{
public:
    explicit CCTRL_DrawService_SpinControl(HWND window);

    void PreMessageProcess(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawCtrlBackground(HDC dc, int state, const RECT* rect) override;
    void GetCtrlBackgroundContentRect(HDC dc, int state, const RECT* rect, RECT* content) override;

    void SetUpSpinHover(BOOL hover) { upHover_ = hover; }
    void SetDownSpinHover(BOOL hover) { downHover_ = hover; }
    BOOL IsUpSpinHover() const { return upHover_; }
    BOOL IsDownSpinHover() const { return downHover_; }
    const RECT* GetSpinUpRect() const { return &up_; }
    const RECT* GetSpinDownRect() const { return &down_; }
    // The upper half (rounded down) is the up button; the down button is as
    // high from the middle, but ends no lower than the rectangle.
    void SetSpinRect(const RECT* rect);
    void DrawUpSpinButton(HDC dc, int state, const RECT* rect = nullptr);
    void DrawDownSpinButton(HDC dc, int state, const RECT* rect = nullptr);
    void DrawLeftSpinButton(HDC dc, int state, const RECT* rect);
    void DrawRightSpinButton(HDC dc, int state, const RECT* rect);

private:
    BOOL upHover_ = FALSE, downHover_ = FALSE;
    RECT up_{0, 0, 0, 0}, down_{0, 0, 0, 0};
};

class [[gnu::visibility("default")]] CCTRL_DrawService_TabControl : public CCTRL_DrawService
{
public:
    explicit CCTRL_DrawService_TabControl(HWND window);

    void PreMessageProcess(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawCtrlBackground(HDC dc, int state, const RECT* rect) override;
    void GetCtrlBackgroundContentRect(HDC dc, int state, const RECT* rect, RECT* content) override;

    void DrawTabItem(HDC dc, int part, int state, const RECT* rect);
    void DrawTabBody(HDC dc, const RECT* rect);
};

class [[gnu::visibility("default")]] CCTRL_DrawService_DropdownArrow : public CCTRL_DrawService
{
public:
    explicit CCTRL_DrawService_DropdownArrow(HWND window);

    void PreMessageProcess(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawCtrlBackground(HDC dc, int state, const RECT* rect) override;
    void GetCtrlBackgroundContentRect(HDC dc, int state, const RECT* rect, RECT* content) override;

    void SetButtonRect(const RECT* rect) { button_ = *rect; }
    const RECT* GetButtonRect() const { return &button_; }
    void DrawArrowButton(HDC dc, int state, const RECT* rect = nullptr);

private:
    RECT button_{0, 0, 0, 0};
};
