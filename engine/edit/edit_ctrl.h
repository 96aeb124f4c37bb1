#pragma once
// RFEditCtrl: the subclass object of a field window.  Its procedure decides
// message by message what stays in the field and what goes on to the report
// window: navigation keys (Tab, Esc, Page Up and Down, Ctrl+Home and End,
// Enter in a one-line field, the arrows at the field's first or last line)
// move between items through the report window, editing keys stay in the
// field, F4 and Alt+arrows open and close a drop-down and the arrows step
// through it, and a paste takes the field's case and limit.  The host hears
// of the keys that stay through the key-down event.  The object is found
// from its window through the property "rfedit" and goes with its window.

#include <cstdint>

#include "engine/window/window_ctrl.h"
#include "platform/base/types.h"

struct RFReportRecord;
class RFEditStyleService;

// The window property that holds a field's (or a list's) entry index.
inline constexpr const WCHAR* RF_PROP_ENTRY = u"rfprop";
// The window property that holds the field's subclass object.
inline constexpr const WCHAR* RF_PROP_EDIT = u"rfedit";
// The message that makes the subclass object of a field.
inline constexpr UINT RF_MSG_SUBCLASS = 1025;
// A key the report window forwards to its field, handled as WM_KEYDOWN
// without the key-down event.
inline constexpr UINT RF_MSG_FORWARDED_KEY = 1280;

class RFEditCtrl : public RFCtrl {
public:
    // Takes the window over; `own` is the field's procedure before it was
    // subclassed, which does the default processing.
    LRESULT Attach(HWND window, WNDPROC own);
    LRESULT Create(HWND window, const CREATESTRUCTW*) override { return Attach(window, nullptr); }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The report window's record, null when the parent holds none.
    RFReportRecord* Record() const;
    RFEditStyleService* Service() const;
    // The field's own procedure (the one before subclassing).
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT ToReport(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT KeyDown(UINT msg, WPARAM key, LPARAM lParam);
    // The key-down event (WM_KEYDOWN only): true when the host took the key.
    bool KeyEvent(UINT msg, WPARAM key);
    // The caret's line is the field's first (or last) line.
    bool OnEdgeLine(bool last);
    void Paste();

    RFReportRecord* record_ = nullptr;
    WNDPROC own_ = nullptr;
    bool enterStays_ = false;  // the last Enter belongs to the field
};

// Subclasses a field window with rfWinProcEdit (message 1025 carries the
// field's own procedure in lParam).
void rfSubclassField(HWND field);

VX_EXPORT LRESULT rfWinProcEdit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
