#include "engine/edit/edit_style_service.h"

#include <algorithm>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/host_events.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/font_block.h"
#include "engine/data/accept_text.h"
#include "engine/data/item_access.h"
#include "engine/data/item_text.h"
#include "engine/data/value_list.h"
#include "engine/edit/check_box_state.h"
#include "engine/edit/drop_down_list.h"
#include "engine/edit/edit_ctrl.h"
#include "engine/edit/edit_style_word.h"
#include "engine/edit/item_painting.h"
#include "engine/edit/radio_layout.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/colors.h"
#include "engine/model/report_object.h"
#include "engine/window/list_box_ctrl.h"
#include "engine/window/row_hit_tests.h"
#include "engine/window/window_hooks.h"
#include "platform/base/wide_string.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "runtime/memory/mem_context.h"

namespace {

// The host's event before a drop-down opens: a non-zero answer keeps it
// closed.
constexpr int32_t kEventDropDownOpening = 2327;
// The longest item text a list gives back.
constexpr int32_t kListTextRoom = 512;
// The type code of a string column.
constexpr uint8_t kStringType = 1;

WCHAR* copyInto(RFReportRecord* r, const std::u16string& text)
{
    const size_t bytes = (text.size() + 1) * sizeof(WCHAR);
    auto* copy = static_cast<WCHAR*>(memAlloc(r->context, bytes, nullptr));
    if (copy) {
        std::copy(text.begin(), text.end(), copy);
        copy[text.size()] = 0;
    }
    return copy;
}

std::u16string windowText(HWND window)
{
    const int32_t length = window ? GetWindowTextLengthW(window) : 0;
    std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
    const int32_t got = window ? GetWindowTextW(window, text.data(), length + 1) : 0;
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

// The item's value as text ("null!" for a null item): what check boxes,
// radio buttons and code tables compare.
std::u16string valueText(RFReportRecord* r, int32_t row, int32_t column);

bool itemNull(RFReportRecord* r, int32_t row, int32_t column)
{
    int32_t isNull = 0;
    tblIsItemNull(r, 0, row + 1, column, false, &isNull);
    return isNull != 0;
}

std::u16string valueText(RFReportRecord* r, int32_t row, int32_t column)
{
    if (itemNull(r, row, column))
        return u"null!";
    WCHAR* text = rfGetItemIsoText(r, row, column);
    std::u16string value = text ? text : u"";
    if (text)
        memFree(r->context, text);
    return value;
}

}  // namespace

RFEditStyleService::RFEditStyleService(RFReportflow* report)
    : report_(report), windows_(report->Record())
{
}

RFEditStyleService::~RFEditStyleService() = default;

RFReportRecord* RFEditStyleService::Record() const { return report_->Record(); }

RFColumnRecord* RFEditStyleService::CurrentColumn(int32_t* index) const
{
    RFReportRecord* r = Record();
    const RFTableRecord* table = r->table;
    if (!table || !table->tabOrder || r->focus.column <= 0)
        return nullptr;
    for (int32_t i = 1; i <= table->tabEntries; ++i) {
        RFObjectRecord* o = table->tabOrder[i];
        if (o && o->type == RF_GOB_COLUMN && o->band == r->detail &&
            rfColumnRecord(o)->id == r->focus.column) {
            if (index)
                *index = i - 1;
            return rfColumnRecord(o);
        }
    }
    return nullptr;
}

uint32_t RFEditStyleService::CurrentWord() const
{
    const RFColumnRecord* c = CurrentColumn();
    return c ? windows_.EffectiveWord(c) : 0;
}

void RFEditStyleService::CreateEditWindows()
{
    RFReportRecord* r = Record();
    windows_.Clear();
    current_ = -1;
    field_ = nullptr;
    hidden_ = true;
    placed_ = {-1, -1, -1, -1};
    windowsFor_ = r->window;
    const RFTableRecord* table = r->table;
    for (int32_t i = 1; table && table->tabOrder && i <= table->tabEntries; ++i)
        if (RFObjectRecord* o = table->tabOrder[i]; o && o->type == RF_GOB_COLUMN) {
            rfColumnRecord(o)->entry = -1;
            windows_.CreateEditWindow(rfColumnRecord(o), false);
        }
}

void RFEditStyleService::EnsureWindows()
{
    if (windowsFor_ != Record()->window)
        CreateEditWindows();
}

void RFEditStyleService::LoadFieldText(const WCHAR* text)
{
    if (!field_)
        return;
    settingText_ = true;
    SetWindowTextW(field_, text ? text : u"");
    settingText_ = false;
    SendMessageW(field_, EM_SETMODIFY, FALSE, 0);
}

void RFEditStyleService::LoadEditValue(const WCHAR* text)
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e)
        return;
    const uint32_t kind = rfEditKind(e->word);
    std::u16string shown = text ? text : u"";
    if ((kind == RF_STYLE_EDIT && (e->word & RF_EDIT_CODETABLE)) || kind == RF_STYLE_DDLB ||
        kind == RF_STYLE_DDRF) {
        // The data value shows as its display text.
        const RFValueList* codes = rfColumnCodeTable(r, c->id);
        const std::u16string data = valueText(r, r->focus.row, c->id);
        if (const RFValueListEntry* found = rfValueListByData(codes, data.c_str()))
            shown = found->display ? found->display : u"";
    }
    LoadFieldText(shown.c_str());
    if (kind == RF_STYLE_DDLB && e->popup) {
        auto index = static_cast<int32_t>(SendMessageW(e->popup, RF_LB_FIND_EXACT,
            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str())));
        if (index < 0)
            index = static_cast<int32_t>(SendMessageW(e->popup, RF_LB_FIND_PREFIX,
                static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str())));
        SendMessageW(e->popup, RF_LB_SELECT, static_cast<WPARAM>(index), 0);
        if (index >= 0)
            SendMessageW(e->popup, RF_LB_SHOW_ITEM, static_cast<WPARAM>(index), 0);
    }
}

WCHAR* RFEditStyleService::GetEditText()
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e)
        return nullptr;
    const std::u16string text = windowText(field_);
    if (text.empty() && rfEditNilIsNull(e->word))
        return nullptr;
    WCHAR* copy = copyInto(r, text);
    const uint32_t kind = rfEditKind(e->word);
    if (kind == RF_STYLE_DDLB && e->popup &&
        !rfValueListByDisplay(rfColumnCodeTable(r, c->id), copy)) {
        // A typed beginning takes the entry the list chose for it.
        WCHAR chosen[kListTextRoom] = {};
        if (!text.empty() &&
            SendMessageW(e->popup, RF_LB_SELECTED_TEXT, kListTextRoom,
                reinterpret_cast<LPARAM>(chosen)) >= 0) {
            memFree(r->context, copy);
            copy = copyInto(r, chosen);
        }
    }
    if ((kind == RF_STYLE_EDIT && (e->word & RF_EDIT_CODETABLE)) || kind == RF_STYLE_DDLB) {
        bool toNull = false;
        copy = report_->CodeTableTranslate(copy, c->id, &toNull);
        if (toNull) {
            memFree(r->context, copy);
            return nullptr;
        }
    }
    return copy;
}

void RFEditStyleService::InvalidateItem()
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RECT rect{};
    if (r->window && CurrentColumn(&index) && rfGetEditRect(r, &rect, r->focus.row, index, 1)) {
        InflateRect(&rect, 1, 1);
        InvalidateRect(r->window, &rect, TRUE);
    }
}

void RFEditStyleService::ShowPopup(bool show)
{
    RFReportRecord* r = Record();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !e->popup || !field_)
        return;
    if (!show) {
        keyboardOpen_ = false;
        ShowWindow(e->popup, SW_HIDE);
        InvalidateItem();
        return;
    }
    if (!(r->stateA & RF_A_HAS_FOCUS))
        return;
    if (rfWindowEventOn(r, kEventDropDownOpening) && rfWindowEvent(r, kEventDropDownOpening, {}))
        return;
    RECT field{};
    GetWindowRect(field_, &field);
    const auto items = static_cast<int32_t>(SendMessageW(e->popup, RF_LB_COUNT, 0, 0));
    TEXTMETRICW tm{};
    if (const vx::gdi::WindowDc dc{GetDC(field_)}) {
        HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
        GetTextMetricsW(dc, &tm);
        if (old)
            SelectObject(dc, old);
    }
    SendMessageW(e->popup, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    rfPlaceListPopup(e->popup, field, rfListPopupHeight(items, tm.tmHeight));
    ShowWindow(e->popup, SW_SHOWNOACTIVATE);
}

void RFEditStyleService::HideEdit()
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (e && e->popup && IsWindowVisible(e->popup)) {
        keyboardOpen_ = false;
        ShowWindow(e->popup, SW_HIDE);
    }
    if (field_ && IsWindow(field_)) {
        RECT client{};
        GetClientRect(field_, &client);
        ShowWindow(field_, SW_HIDE);
        MoveWindow(field_, -client.right, -client.bottom, client.right, client.bottom, TRUE);
    }
    hidden_ = true;
    placed_ = {-1, -1, -1, -1};
}

void RFEditStyleService::PlaceEdit()
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFColumnRecord* c = CurrentColumn(&index);
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e || !field_)
        return;
    RECT rect{};
    const bool counts = ((r->stateA & RF_A_HAS_FOCUS) || changed_) &&
        !(r->stateA & (RF_A_PRINT_PREVIEW | RF_A_READONLY)) &&
        rfGetEditRect(r, &rect, r->focus.row, index, 1);
    if (!counts || rect.right <= rect.left || rect.bottom <= rect.top) {
        if (!hidden_)
            HideEdit();
        return;
    }
    if (EqualRect(&rect, &placed_) && !hidden_)
        return;
    const uint32_t kind = rfEditKind(e->word);
    if (const vx::gdi::WindowDc dc{GetDC(field_)}) {
        HFONT font = rfFontCreate(r, c->font, r->focus.row, dc);
        SendMessageW(field_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        font_.reset(font);
    }
    RECT field = rect;
    if (kind == RF_STYLE_DDLB && !(e->word & RF_DDLB_SHOWLIST))
        field.right = std::max(field.left + 1, field.right - GetSystemMetrics(SM_CXVSCROLL));
    MoveWindow(
        field_, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
    SendMessageW(field_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    placed_ = rect;
    if (hidden_ && IsWindowVisible(r->window)) {
        ShowWindow(field_, SW_SHOW);
        hidden_ = false;
        if (kind == RF_STYLE_DDLB && (e->word & RF_DDLB_SHOWLIST))
            ShowPopup(true);
        if (r->stateA & RF_A_HAS_FOCUS)
            SetFocus(field_);
    }
}

void RFEditStyleService::ShowEdit()
{
    RFReportRecord* r = Record();
    if (!r->window)
        return;
    EnsureWindows();
    RFColumnRecord* c = CurrentColumn();
    if (!c || r->focus.row < 0) {
        HideEdit();
        current_ = -1;
        field_ = nullptr;
        return;
    }
    // A column whose edit style was changed gets its field made again.
    RFEditWindowEntry* e = windows_.Entry(c->entry);
    if (!e || e->uses <= 0 || e->word != windows_.EffectiveWord(c)) {
        windows_.CreateEditWindow(c, true);
        e = windows_.Entry(c->entry);
    }
    // The field leaves its old item (a drop-down's list closes with it).
    HideEdit();
    current_ = c->entry;
    field_ = e ? e->field.get() : nullptr;
    placed_ = {-1, -1, -1, -1};
    changed_ = false;
    if (!field_) {
        // Check boxes and radio buttons are changed on the item itself.
        InvalidateItem();
        return;
    }
    ReloadEdit();
    hidden_ = true;
    PlaceEdit();
}

void RFEditStyleService::ReloadEdit()
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e || !field_ || r->focus.row < 0)
        return;
    RFItemEditState state{r->focus.column, r->focus.row, u"", false, {&c->style, 0, false}};
    WCHAR* text = rfGetCurrentItemText(r, state);
    LoadEditValue(text);
    if (text)
        memFree(r->context, text);
    if (rfEditTypes(e->word)) {
        SendMessageW(field_, EM_LIMITTEXT, static_cast<WPARAM>(std::max<int16_t>(c->limit, 0)), 0);
        const bool all = rfEditKind(e->word) != RF_STYLE_EDIT || (e->word & RF_EDIT_AUTOSELECT);
        SendMessageW(field_, EM_SETSEL, 0, all ? -1 : 0);
        SendMessageW(field_, EM_SCROLLCARET, 0, 0);
    }
    changed_ = false;
}

void RFEditStyleService::Reposition()
{
    if (field_ && !hidden_)
        PlaceEdit();
}

int32_t RFEditStyleService::AcceptText()
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    if (!c || r->focus.row < 0 || windowsFor_ != r->window)
        return 1;
    const bool modified = changed_ || (field_ && SendMessageW(field_, EM_GETMODIFY, 0, 0) != 0);
    WCHAR* text = field_ && modified ? GetEditText() : nullptr;
    const WCHAR* given = text ? text : u"null!";
    RFItemEditState state{r->focus.column, r->focus.row, given, modified, {&c->style, 0, false}};
    const int32_t taken = rfAcceptText(r, state, given);
    if (text)
        memFree(r->context, text);
    if (!state.changed) {
        changed_ = false;
        if (field_)
            SendMessageW(field_, EM_SETMODIFY, FALSE, 0);
    }
    return taken;
}

int32_t RFEditStyleService::TakeValue(const WCHAR* text)
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    if (!c)
        return 0;
    RFItemEditState state{r->focus.column, r->focus.row, text, true, {&c->style, 0, false}};
    const int32_t taken = rfAcceptText(r, state, text);
    InvalidateItem();
    if (r->window)
        UpdateWindow(r->window);
    return taken;
}

bool RFEditStyleService::EnterStaysInField()
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    if (!c || rfEditKind(windows_.EffectiveWord(c)) == RF_STYLE_EDITMASK)
        return false;
    const RFColumnDef* def = rfTableColumn(r->table, c->id);
    if (!def || def->type != kStringType || !field_)
        return false;
    TEXTMETRICW tm{};
    if (const vx::gdi::WindowDc dc{GetDC(field_)}) {
        HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
        GetTextMetricsW(dc, &tm);
        if (old)
            SelectObject(dc, old);
    }
    RECT client{};
    GetClientRect(field_, &client);
    if (tm.tmHeight <= 0 || 2 * tm.tmHeight >= client.bottom)
        return false;
    if (rfWindowEventOn(r, RF_EVENT_ENTER) && rfWindowEvent(r, RF_EVENT_ENTER, {}))
        return false;
    return true;
}

bool RFEditStyleService::ToggleDropDown(WPARAM key)
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !e->popup || rfEditKind(e->word) != RF_STYLE_DDLB || (e->word & RF_DDLB_SHOWLIST))
        return false;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    if (key != VK_F4 && !((key == VK_UP || key == VK_DOWN) && alt))
        return false;
    const bool open = !IsWindowVisible(e->popup);
    keyboardOpen_ = open;
    ShowPopup(open);
    return true;
}

bool RFEditStyleService::DropDownStep(WPARAM key)
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !e->popup || rfEditKind(e->word) != RF_STYLE_DDLB)
        return false;
    if (Record()->stateA & RF_A_READONLY)
        return true;
    const auto selected = static_cast<int32_t>(SendMessageW(e->popup, RF_LB_SELECTED, 0, 0));
    int32_t prefix = -1;
    if (selected < 0) {
        const std::u16string text = windowText(field_);
        prefix = static_cast<int32_t>(SendMessageW(e->popup, RF_LB_FIND_PREFIX,
            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    }
    const auto count = static_cast<int32_t>(SendMessageW(e->popup, RF_LB_COUNT, 0, 0));
    const int32_t next = rfListStep(selected, prefix, count, key == VK_DOWN ? 1 : -1);
    if (next < 0)
        return true;
    SendMessageW(e->popup, RF_LB_SELECT, static_cast<WPARAM>(next), 0);
    SendMessageW(e->popup, RF_LB_SHOW_ITEM, static_cast<WPARAM>(next), 0);
    ListChosen(e->popup);
    return true;
}

void RFEditStyleService::ListChosen(HWND list)
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !list || e->popup.get() != list || !field_)
        return;
    WCHAR text[kListTextRoom] = {};
    if (SendMessageW(list, RF_LB_SELECTED_TEXT, kListTextRoom, reinterpret_cast<LPARAM>(text)) < 0)
        return;
    LoadFieldText(text);
    changed_ = true;
    SendMessageW(field_, EM_SETSEL, 0, -1);
    if (!keyboardOpen_ && IsWindowVisible(list) && !(e->word & RF_DDLB_SHOWLIST))
        ShowPopup(false);
}

bool RFEditStyleService::SetFieldText(const WCHAR* text)
{
    if (!field_ || !IsWindow(field_))
        return false;
    LoadFieldText(text);
    changed_ = true;
    return true;
}

void RFEditStyleService::FieldTyped()
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !e->popup || rfEditKind(e->word) != RF_STYLE_DDLB || !field_)
        return;
    const std::u16string text = windowText(field_);
    const auto found = static_cast<int32_t>(SendMessageW(e->popup, RF_LB_FIND_PREFIX,
        static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    SendMessageW(e->popup, RF_LB_SELECT, static_cast<WPARAM>(found), 0);
    if (found >= 0)
        SendMessageW(e->popup, RF_LB_SHOW_ITEM, static_cast<WPARAM>(found), 0);
}

std::u16string RFEditStyleService::PasteText(const std::u16string& clipboard) const
{
    std::u16string text = clipboard;
    const size_t stop = text.find_first_of(u"\r\n");
    if (stop != std::u16string::npos)
        text.resize(stop);
    const auto style = static_cast<DWORD>(field_ ? GetWindowLongW(field_, GWL_STYLE) : 0);
    for (char16_t& ch : text) {
        if (style & ES_UPPERCASE)
            ch = CharUpperW(static_cast<WCHAR>(ch));
        else if (style & ES_LOWERCASE)
            ch = CharLowerW(static_cast<WCHAR>(ch));
    }
    return text;
}

int32_t RFEditStyleService::CheckBoxToggle(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFColumnRecord* c = CurrentColumn(&index);
    if (!c || rfEditKind(windows_.EffectiveWord(c)) != RF_STYLE_CHECKBOX || !c->styleBlock ||
        r->focus.row < 0 || (r->stateA & (RF_A_PRINT_PREVIEW | RF_A_READONLY)))
        return 0;
    if (x != -1 || y != -1) {
        RECT rect{};
        const POINT at{x, y};
        if (!rfGetEditRect(r, &rect, r->focus.row, index, 1) || !PtInRect(&rect, at))
            return 0;
    }
    const auto* block = static_cast<const RFCheckboxBlock*>(c->styleBlock);
    const std::u16string value = valueText(r, r->focus.row, c->id);
    const WCHAR* next = rfCheckBoxNext(*block, value.c_str());
    TakeValue(next);
    return 1;
}

int32_t RFEditStyleService::RadioSelect(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFColumnRecord* c = CurrentColumn(&index);
    if (!c || rfEditKind(windows_.EffectiveWord(c)) != RF_STYLE_RADIO || r->focus.row < 0 ||
        (r->stateA & (RF_A_PRINT_PREVIEW | RF_A_READONLY)))
        return 0;
    const RFValueList* codes = rfColumnCodeTable(r, c->id);
    if (!codes || codes->used < 2)
        return 0;
    const std::u16string value = valueText(r, r->focus.row, c->id);
    const int32_t current = rfRadioCurrent(*codes, value.c_str());
    int32_t chosen = -1;
    if (x == -1 && y == -1) {
        chosen = current >= codes->used ? 0 : current - 1;
    } else if (x == -2 && y == -2) {
        chosen = current >= codes->used ? 0 : current + 1;
    } else if (x == -3) {
        chosen = y;
    } else {
        RECT rect{};
        const POINT at{x, y};
        if (!rfGetEditRect(r, &rect, r->focus.row, index, 1) || !PtInRect(&rect, at))
            return 0;
        chosen = rfRadioItemAt(rfRadioLayout(rect, codes->used, c->limit), x, y);
    }
    if (chosen == current || chosen < 0 || chosen >= codes->used)
        return 1;
    const WCHAR* data = codes->entries[chosen].data;
    TakeValue(data ? data : u"");
    return 1;
}

int32_t RFEditStyleService::DropDownHitTest(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !e->popup || rfEditKind(e->word) != RF_STYLE_DDLB || (e->word & RF_DDLB_SHOWLIST) ||
        (r->stateA & (RF_A_PRINT_PREVIEW | RF_A_READONLY)))
        return 0;
    const POINT at{x, y};
    if (!PtInRect(&placed_, at)) {
        if (IsWindowVisible(e->popup))
            ShowPopup(false);
        return 0;
    }
    // With typing allowed only the arrow opens the list.
    if ((e->word & RF_DDLB_ALLOWEDIT) && x < placed_.right - GetSystemMetrics(SM_CXVSCROLL))
        return 0;
    const bool open = !IsWindowVisible(e->popup);
    keyboardOpen_ = false;
    ShowPopup(open);
    return 1;
}

int32_t RFEditStyleService::PaintItem(
    HDC dc, RFObjectRecord* control, int32_t row, const RECT& rect)
{
    RFReportRecord* r = Record();
    if (!control || control->type != RF_GOB_COLUMN)
        return 0;
    RFColumnRecord* c = rfColumnRecord(control);
    const uint32_t kind = rfEditKind(windows_.EffectiveWord(c));
    const std::u16string value = valueText(r, row, c->id);
    RFEvaluationRowScope at(r, row);
    const COLORREF text =
        rfColorToRGB(static_cast<uint32_t>(c->color ? rfCellEvalLong(r, c->color) : 0));
    if (kind == RF_STYLE_CHECKBOX && c->styleBlock) {
        const auto* block = static_cast<const RFCheckboxBlock*>(c->styleBlock);
        rfPaintCheckBox(dc, rect, rfCheckBoxState(*block, value.c_str()), block->text, text,
            (c->style & RF_CHECK_LEFTTEXT) != 0);
        return 1;
    }
    if (kind == RF_STYLE_RADIO) {
        const RFValueList* codes = rfColumnCodeTable(r, c->id);
        if (!codes || codes->used < 2)
            return 1;
        rfPaintRadioButtons(dc, rfRadioLayout(rect, codes->used, c->limit), *codes,
            rfRadioCurrent(*codes, value.c_str()), text);
        return 1;
    }
    if (kind == RF_STYLE_DDLB && !(c->style & RF_DDLB_SHOWLIST)) {
        rfPaintDropDownArrow(dc, rect, (c->style & RF_DDLB_ALLOWEDIT) != 0);
        return 0;  // the painter draws the text beside the arrow
    }
    return 0;
}
