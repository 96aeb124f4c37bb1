#pragma once
// RFEditStyleService: the report object's edit service.  It keeps the
// report's field windows (RFEditWindowTable), moves the field to the
// current item, loads the item's text into it by edit style, lays it over
// the item with the column's font and reads the typed text back, converted
// by the column's code table, for the item (rfAcceptText, which sends the
// item-changed and item-error events).  Check boxes and radio buttons have
// no field: their clicks and keys change the item directly.

#include <cstdint>
#include <string>

#include "engine/edit/edit_window_table.h"
#include "engine/model/report_services.h"
#include "platform/gdi/gdi_owners.h"

struct RFColumnRecord;

class RFEditStyleService : public RFEditService {
public:
    explicit RFEditStyleService(RFReportflow* report);
    ~RFEditStyleService() override;

    void CreateEditWindows() override;
    void ShowEdit() override;
    void Reposition() override;
    int32_t AcceptText() override;
    void ReloadEdit() override;
    void RefreshEditText() override;
    void ColumnChanged(RFObjectRecord* column) override;
    void HideEdit() override;
    void QueryModeLeft() override;
    HWND Field() const override { return field_; }
    int32_t CheckBoxToggle(int32_t x, int32_t y) override;
    int32_t RadioSelect(int32_t x, int32_t y) override;
    int32_t DropDownHitTest(int32_t x, int32_t y) override;
    int32_t PaintItem(HDC dc, RFObjectRecord* control, int32_t row, const RECT& rect) override;
    int32_t FocusItemRect(RECT* rect) override;
    void DrawFocusItem(HDC dc) override;
    HBRUSH FieldColors(UINT msg, HDC dc, HWND child) override;

    RFReportRecord* Record() const;
    RFEditWindowTable& Windows() { return windows_; }
    // The current column's control and its place in the tab order (from 0);
    // null without a current column.
    RFColumnRecord* CurrentColumn(int32_t* index = nullptr) const;
    // The current column's effective edit-style word (0 without one).
    uint32_t CurrentWord() const;
    // Whether Enter belongs to the current field: a string column at least
    // two font lines high whose host does not refuse event 2308.
    bool EnterStaysInField();
    // F4, or Alt with an arrow: opens or closes the current drop-down list;
    // true when the key did.
    bool ToggleDropDown(WPARAM key);
    // An arrow steps the current drop-down list's choice: true when the
    // column has a list (the key is then used up).
    bool DropDownStep(WPARAM key);
    void ListChosen(HWND list) override;
    bool SetFieldText(const WCHAR* text) override;
    // The text typed into a drop-down list's field chooses the first entry
    // that begins with it (without regard to case), or none.
    void FieldTyped();
    // A click at the right end of an edit mask's item, where its calendar
    // button is, opens the calendar over the placed field; always 0.
    int32_t EditMaskDropButtonClick(int32_t x, int32_t y);
    // The text of the field's paste: the clipboard's text in the field's
    // case, up to its first line break.
    std::u16string PasteText(const std::u16string& clipboard) const;

private:
    void EnsureWindows();
    void LoadEditValue(const WCHAR* text);
    // The field's text for the item: null for a null value.  A new text in
    // the report's memory context.
    WCHAR* GetEditText();
    void PlaceEdit();
    // The current column's field, popup and effective word: in query mode
    // the query windows where they take the column's criteria, else those
    // of its entry.
    void TakeField(RFColumnRecord* c, RFEditWindowEntry* e);
    // No current field.
    void DropField();
    void LoadFieldText(const WCHAR* text);
    void ShowPopup(bool show);
    void InvalidateItem();
    // Takes a new value text into the current item as if typed.
    int32_t TakeValue(const WCHAR* text);

    RFReportflow* report_;
    // The column font the field shows; it outlives the fields.
    vx::gdi::GdiObject<HFONT> font_;
    RFEditWindowTable windows_;
    HWND windowsFor_ = nullptr;  // the report window the fields were made for
    int32_t current_ = -1;       // the current entry
    HWND field_ = nullptr;
    HWND popup_ = nullptr;      // the current field's drop-down list
    uint32_t word_ = 0;         // the current field's effective edit-style word
    bool queryWindow_ = false;  // the field is one of the query windows
    RECT placed_{-1, -1, -1, -1};
    RECT framed_{};              // the focus frame drawn last
    std::u16string maskLoaded_;  // an edit mask's text as loaded
    bool hidden_ = true;
    bool changed_ = false;
    bool settingText_ = false;
    bool keyboardOpen_ = false;
};
