#pragma once
// The drop-down calendar of a date or datetime mask: a button at the
// control's right edge and a hidden host window that parents the platform's
// date picker while its month calendar is open; the picked date goes into
// the mask, keeping the control's time of day.

#include "engine/edit_mask/mask_value.h"
#include "platform/window/controls.h"

struct RFEditMask;

class RFMaskCalendar {
public:
    explicit RFMaskCalendar(RFEditMask& object) : object_(&object) { }
    ~RFMaskCalendar();
    RFMaskCalendar(const RFMaskCalendar&) = delete;
    RFMaskCalendar& operator=(const RFMaskCalendar&) = delete;

    // Makes the button and the host as children of `parent` (none without
    // a parent): 1, or 0 when a window could not be made.
    int Create(HWND parent, DWORD style, DWORD exStyle);
    void DrawButton(HDC dc, const RECT* rect, bool pressedLook);
    // Unsubclasses the button and destroys the picker and the host.
    void Destroy();
    // The button at `rect`, the host just below the control's client area.
    void SetRect(const RECT& rect);
    void SetValue(const ShDateTime& value) { value_ = value; }
    HWND PickerWindow() const { return picker_; }
    HWND ButtonWindow() const { return button_; }
    // Opens the picker's month calendar: 1, or 0 when it did not open.
    int DropDown();
    // F4 in the control: the mask's value (1 January 1900 when none) handed
    // to the picker, which drops down.
    void DropDownFromKey(RFEditMask& object);
    // The arrow keys of a control with a calendar and no spin buttons.
    void KeyStep(RFEditMask& object, bool up);
    // Drops the link to the object and the button's subclass.
    void Detach();

    bool Dropped() const { return dropped_; }

private:
    static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(const NMHDR& header, LPARAM lParam);
    void Unsubclass(HWND& window, WNDPROC& saved);

    RFEditMask* object_;
    HWND button_ = nullptr;
    HWND host_ = nullptr;
    HWND picker_ = nullptr;
    WNDPROC buttonProc_ = nullptr;
    WNDPROC hostProc_ = nullptr;
    bool dropped_ = false;
    bool changed_ = false;
    bool noValue_ = false;
    bool escaped_ = false;
    bool hover_ = false;
    ShDateTime value_{};
};
