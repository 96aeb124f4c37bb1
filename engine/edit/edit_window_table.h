#pragma once
// RFEditWindowTable: the report's field windows, one entry per distinct
// field.  Column controls whose window style, extended style, edit-style
// word and background colour are the same share an entry (and its window);
// each entry keeps the use count of its controls and its field and popup
// windows.  Check boxes and radio buttons have entries without a
// window.

#include <cstdint>
#include <vector>

#include "platform/base/owned.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/window.h"

struct RFColumnRecord;
struct RFReportRecord;

namespace rf_edit {
// Destroys a window that its parent has not taken with it already.
inline BOOL destroyIfWindow(HWND window) { return IsWindow(window) ? DestroyWindow(window) : 0; }
}  // namespace rf_edit

using RFOwnedWindow = vx::Owned<HWND__, rf_edit::destroyIfWindow>;

// Control ids of the field windows: the entry index plus this.
inline constexpr int32_t RF_EDIT_FIRST_ID = 10;

struct RFEditWindowEntry {
    DWORD style = 0;
    DWORD exStyle = 0;
    uint32_t word = 0;  // the effective edit-style word
    COLORREF color = 0;
    int16_t uses = 0;  // 0: a free entry
    RFOwnedWindow field;
    RFOwnedWindow popup;  // the drop-down list
    // The field's background brush and its colour (none for a window-less
    // report).
    vx::gdi::GdiObject<HBRUSH> brush;
    COLORREF brushColor = 0;
};

class RFEditWindowTable {
public:
    explicit RFEditWindowTable(RFReportRecord* report) : report_(report) { }

    // Builds or shares the entry of a column control and makes its windows;
    // `rebuild` first gives up the control's present entry (its edit style
    // changed).  The entry index, -1 for a null control.
    int32_t CreateEditWindow(RFColumnRecord* column, bool rebuild);
    RFEditWindowEntry* Entry(int32_t index);
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // Gives up every entry with its windows and brushes.
    // A drop-down report's child goes with its popup, and with it the
    // column's link to it.
    void Clear();

    // The effective word of a control: its own, or for 0 a drop-down list
    // that takes typing when its table column has a code table, else a
    // plain edit.
    uint32_t EffectiveWord(const RFColumnRecord* column) const;
    // The window style, extended style and class of a control's field
    // (class null: no window).
    const WCHAR* FieldClass(const RFColumnRecord* column, uint32_t word, DWORD* style,
        DWORD* exStyle, DWORD* listStyle) const;
    // The background colour of a control for a row (-1: no row).
    COLORREF BackColor(RFColumnRecord* column, int32_t row) const;

private:
    void Release(RFColumnRecord* column);
    void MakeWindows(int32_t index, RFColumnRecord* column, const WCHAR* cls, DWORD listStyle);

    RFReportRecord* report_;
    std::vector<RFEditWindowEntry> entries_;
};
