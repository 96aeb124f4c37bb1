/*
 * Edits the item that has the focus: a field window is laid over it, loaded with its value and
 * read back when the text is accepted. ShowEdit chooses the field, list and style word through
 * TakeField, fills them with ReloadEdit and positions them with PlaceEdit; AcceptText goes the
 * other way through GetEditText. changed_ and the field's own modify flag together say whether
 * there is text to accept. Check boxes and radio buttons have no field and write straight through
 * TakeValue. FieldTyped carries typing to a drop-down's list, and ListChosen carries the list's
 * choice back to the field.
 */
#include "engine/edit/edit_style_service.h"

#include <algorithm>
#include <optional>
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
#include "engine/data/table_rows.h"
#include "engine/data/value_list.h"
#include "engine/edit/check_box_state.h"
#include "engine/edit/drop_down_list.h"
#include "engine/edit/drop_down_report.h"
#include "engine/edit/edit_ctrl.h"
#include "engine/edit/edit_style_word.h"
#include "engine/edit/item_painting.h"
#include "engine/edit/mask_field.h"
#include "engine/edit/query_edit_style.h"
#include "engine/edit/radio_layout.h"
#include "engine/edit_mask/mask_functions.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/colors.h"
#include "engine/import/drop_child_service.h"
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
// ddrf.percentwidth of a popup as wide as its field.
constexpr int32_t kFullWidth = 100;
// The type code of a string column.
constexpr uint8_t kStringType = 1;
// The longest criterion typed past a column's edit style.
constexpr WPARAM kCriterionLimit = 256;
// The sort row's list of three choices: three lines and a border.
constexpr int32_t kSortChoices = 3;
constexpr int32_t kSortListBorder = 4;

// The copy comes from the report's memory context and must be freed with memFree on that same
// context. It is null when the allocation fails.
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
    // One character more than the length is reserved, because GetWindowTextW also writes a closing
    // zero. The text is then cut to what was really copied, which may be less than the length
    // asked for; a null window gives an empty text.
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
    // Rows count from 0 in this service, but the table function takes them from 1.
    tblIsItemNull(r, 0, row + 1, column, false, &isNull);
    return isNull != 0;
}

std::u16string valueText(RFReportRecord* r, int32_t row, int32_t column)
{
    // Null is tested first, so that a null item and an empty string stay different values for the
    // code tables.
    if (itemNull(r, row, column))
        return u"null!";
    WCHAR* text = rfGetItemIsoText(r, row, column);
    std::u16string value = text ? text : u"";
    // The text is a copy made for the caller and goes back to the report's context once it is in
    // the string.
    if (text)
        memFree(r->context, text);
    return value;
}

// The drop-down kinds, their lists always shown, and their typing.
bool dropDownKind(uint32_t word)
{
    const uint32_t kind = rfEditKind(word);
    return kind == RF_STYLE_DDLB || kind == RF_STYLE_DDRF;
}

bool listAlwaysShown(uint32_t word)
{
    const uint32_t kind = rfEditKind(word);
    return (kind == RF_STYLE_DDLB && (word & RF_DDLB_SHOWLIST)) ||
        (kind == RF_STYLE_DDRF && (word & RF_DDRF_SHOWLIST));
}

bool dropDownTyped(uint32_t word)
{
    const uint32_t kind = rfEditKind(word);
    return (kind == RF_STYLE_DDLB && (word & RF_DDLB_ALLOWEDIT)) ||
        (kind == RF_STYLE_DDRF && (word & RF_DDRF_ALLOWEDIT));
}

}  // namespace

RFEditStyleService::RFEditStyleService(RFReportflow* report)
    : report_(report), windows_(report->Record())
{
}

RFEditStyleService::~RFEditStyleService() = default;

RFReportRecord* RFEditStyleService::Record() const { return report_->Record(); }

// Looks for the focus column in the tab order, where it must lie in the detail band to count. A
// focus column of 0 or less means none.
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
            // The tab order is filled from 1, while rfGetEditRect takes the index from 0: the
            // entry at 3 gives 2.
            if (index)
                *index = i - 1;
            return rfColumnRecord(o);
        }
    }
    return nullptr;
}

// Works the style out from the focus each time, whereas word_ holds the style of the field taken
// last. Check boxes and radio buttons are tested with this one, as they can be asked about without
// a field in place.
uint32_t RFEditStyleService::CurrentWord() const
{
    const RFColumnRecord* c = CurrentColumn();
    if (!c)
        return 0;
    return rfUsesPlainEdit(Record(), c) ? rfColumnEditStyle(Record(), c)
                                        : windows_.EffectiveWord(c);
}

// Starts over with a fresh set of windows. The old ones are cleared, so the borrowed handles, the
// entry number and the placed rectangle are reset with them, and the report window is noted for
// EnsureWindows to compare.
void RFEditStyleService::CreateEditWindows()
{
    RFReportRecord* r = Record();
    windows_.Clear();
    current_ = -1;
    DropField();
    hidden_ = true;
    placed_ = {-1, -1, -1, -1};
    windowsFor_ = r->window;
    const RFTableRecord* table = r->table;
    for (int32_t i = 1; table && table->tabOrder && i <= table->tabEntries; ++i)
        if (RFObjectRecord* o = table->tabOrder[i]; o && o->type == RF_GOB_COLUMN) {
            // The entry numbers point into the set just cleared and must not survive it.
            rfColumnRecord(o)->entry = -1;
            windows_.CreateEditWindow(rfColumnRecord(o), false);
        }
}

void RFEditStyleService::EnsureWindows()
{
    // A report that got another window needs its fields made again as children of that one.
    if (windowsFor_ != Record()->window)
        CreateEditWindows();
}

void RFEditStyleService::LoadFieldText(const WCHAR* text)
{
    if (!field_)
        return;
    // The flag is up during the call so that a change notice raised by it can be told apart from
    // typing.
    settingText_ = true;
    SetWindowTextW(field_, text ? text : u"");
    settingText_ = false;
    // A loaded text is no edit. Callers that mean it as a change, such as ListChosen, set changed_
    // themselves afterwards.
    SendMessageW(field_, EM_SETMODIFY, FALSE, 0);
}

// Shows the item's value in the form its edit style asks for: a criterion as it stands, a mask in
// the column's type, a drop-down report through its child row, a code table through its display
// text. The list's selection is moved along with the field.
void RFEditStyleService::LoadEditValue(const WCHAR* text)
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e)
        return;
    if (queryWindow_) {
        // A criterion shows as typed; on the sort row the list marks the
        // choice the static shows.
        LoadFieldText(text);
        if (popup_)
            SendMessageW(popup_, RF_LB_SELECT,
                static_cast<WPARAM>(SendMessageW(popup_, RF_LB_FIND_EXACT, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(text ? text : u""))),
                0);
        return;
    }
    const uint32_t kind = rfEditKind(word_);
    if (kind == RF_STYLE_EDITMASK && field_) {
        // The mask takes the item's value itself, in the column's type.
        const RFColumnDef* def = rfTableColumn(r->table, c->id);
        // Null reaches the mask as a null pointer and not as an empty text, which keeps the two
        // apart.
        const bool isNull = itemNull(r, r->focus.row, c->id);
        const std::u16string value = isNull ? u"" : valueText(r, r->focus.row, c->id);
        settingText_ = true;
        rfMaskFieldLoad(field_, def ? def->type : kStringType, def ? def->scale : 0,
            isNull ? nullptr : value.c_str());
        settingText_ = false;
        SendMessageW(field_, EM_SETMODIFY, FALSE, 0);
        // Not every step of a mask marks the field modified: a text other
        // than the one loaded is a change.
        maskLoaded_ = windowText(field_);
        return;
    }
    if (kind == RF_STYLE_DDRF) {
        // The child row of the item's value becomes the child's current row
        // and its display value the field's text.
        keyboardOpen_ = false;
        RFReportRecord* child = rfDropDownChild(r, c->id);
        RFDropChildService* service = report_->DropChildService();
        const std::u16string value = valueText(r, r->focus.row, c->id);
        // The child row is found by data value and counted from 1, with 0 for no match: an answer
        // of 3 is child row 2. Without a match the child goes to its first row and the field keeps
        // the text passed in.
        const int32_t found = child && service
            ? service->FindChildRow(
                  itemNull(r, r->focus.row, c->id) ? u"" : value.c_str(), &c->head, 0)
            : 0;
        std::u16string shown = text ? text : u"";
        if (found > 0) {
            rfDropChildGoTo(child, found - 1);
            shown = rfDropChildRowText(r, c, child, found - 1);
        } else {
            rfDropChildGoTo(child, 0);
        }
        LoadFieldText(shown.c_str());
        return;
    }
    std::u16string shown = text ? text : u"";
    if ((kind == RF_STYLE_EDIT && (word_ & RF_EDIT_CODETABLE)) || kind == RF_STYLE_DDLB) {
        // The data value shows as its display text.
        const RFValueList* codes = rfColumnCodeTable(r, c->id);
        const std::u16string data = valueText(r, r->focus.row, c->id);
        // With a code table pair of data A and display Active, an item holding A shows Active. A
        // value missing from the table shows the text passed in.
        if (const RFValueListEntry* found = rfValueListByData(codes, data.c_str()))
            shown = found->display ? found->display : u"";
    }
    LoadFieldText(shown.c_str());
    if (kind == RF_STYLE_DDLB && popup_) {
        // The exact search goes first, since a search by beginning could stop at a longer item:
        // the text Red might select Redwood although Red is in the list too.
        auto index = static_cast<int32_t>(SendMessageW(popup_, RF_LB_FIND_EXACT,
            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str())));
        if (index < 0)
            index = static_cast<int32_t>(SendMessageW(popup_, RF_LB_FIND_PREFIX,
                static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str())));
        SendMessageW(popup_, RF_LB_SELECT, static_cast<WPARAM>(index), 0);
        if (index >= 0)
            SendMessageW(popup_, RF_LB_SHOW_ITEM, static_cast<WPARAM>(index), 0);
    }
}

// Returns the field's content as the data value to store, in memory the caller frees from the
// report's context. Null stands for a null value, and also for the case that there is no column or
// no entry to read.
WCHAR* RFEditStyleService::GetEditText()
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e)
        return nullptr;
    // A query window's text is the criterion or the sort row's choice, as
    // typed or chosen; the column's code table plays no part.
    if (queryWindow_)
        return copyInto(r, windowText(field_));
    const uint32_t kind = rfEditKind(word_);
    if (kind == RF_STYLE_EDITMASK && field_) {
        const RFColumnDef* def = rfTableColumn(r->table, c->id);
        const std::optional<std::u16string> value =
            rfMaskFieldRead(field_, def ? def->type : kStringType);
        if (!value)
            return nullptr;
        // A mask with a code table can yield the text "null!". When the table has a pair for it,
        // the item becomes null instead of holding those five characters.
        if ((word_ & RF_EDITMASK_CODETABLE) && lstrcmpiW(value->c_str(), u"null!") == 0 &&
            rfValueListByData(rfColumnCodeTable(r, c->id), u"null!"))
            return nullptr;
        return copyInto(r, *value);
    }
    const std::u16string text = windowText(field_);
    // This comes before the code table steps, so an emptied field becomes null without a lookup
    // when the style says so.
    if (text.empty() && rfEditNilIsNull(word_))
        return nullptr;
    WCHAR* copy = copyInto(r, text);
    // Typing Fr lets the list select France through FieldTyped. Fr is no display text, so the
    // selected France is taken in its place before the translation below. An empty field is left
    // empty whatever the list has selected.
    if (kind == RF_STYLE_DDLB && popup_ &&
        !rfValueListByDisplay(rfColumnCodeTable(r, c->id), copy)) {
        // A typed beginning takes the entry the list chose for it.
        WCHAR chosen[kListTextRoom] = {};
        if (!text.empty() &&
            SendMessageW(popup_, RF_LB_SELECTED_TEXT, kListTextRoom,
                reinterpret_cast<LPARAM>(chosen)) >= 0) {
            // The first copy is given back before the pointer is reused.
            memFree(r->context, copy);
            copy = copyInto(r, chosen);
        }
    }
    if (kind == RF_STYLE_DDRF) {
        // The display text typed or chosen stands for the data value of its
        // child row.
        RFDropChildService* service = report_->DropChildService();
        return service && rfDropDownChild(r, c->id) ? service->DataValueForDisplay(&c->head, copy)
                                                    : copy;
    }
    if ((kind == RF_STYLE_EDIT && (word_ & RF_EDIT_CODETABLE)) || kind == RF_STYLE_DDLB) {
        bool toNull = false;
        // The pointer returned here replaces the copy, and it is the one freed or handed out from
        // now on. toNull reports a display text whose data value stands for null.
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
    // The item's rectangle is widened by a pixel on each side, because the focus frame is drawn
    // that far outside it.
    if (r->window && CurrentColumn(&index) && rfGetEditRect(r, &rect, r->focus.row, index, 1)) {
        InflateRect(&rect, 1, 1);
        InvalidateRect(r->window, &rect, TRUE);
    }
}

// Closing works at once, but opening needs the report window to have the focus and the host to
// agree. Callers must therefore not assume that the list is open after asking for it.
void RFEditStyleService::ShowPopup(bool show)
{
    RFReportRecord* r = Record();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !popup_ || !field_)
        return;
    if (!show) {
        keyboardOpen_ = false;
        ShowWindow(popup_, SW_HIDE);
        InvalidateItem();
        return;
    }
    // Without the focus the list would stand open over another window, so it is not shown.
    if (!(r->stateA & RF_A_HAS_FOCUS))
        return;
    // The host is asked after the other conditions hold, so it hears of the opening when nothing
    // else here prevents it.
    if (rfWindowEventOn(r, kEventDropDownOpening) && rfWindowEvent(r, kEventDropDownOpening, {}))
        return;
    RECT field{};
    GetWindowRect(field_, &field);
    const auto items = static_cast<int32_t>(SendMessageW(popup_, RF_LB_COUNT, 0, 0));
    TEXTMETRICW tm{};
    if (const vx::gdi::WindowDc dc{GetDC(field_)}) {
        // A fresh device context carries the system font, so the field's font is selected for
        // measuring and taken out again before the context is released.
        HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
        GetTextMetricsW(dc, &tm);
        if (old)
            SelectObject(dc, old);
    }
    if (rfEditKind(word_) == RF_STYLE_DDRF) {
        // The child report's popup: as high as its rows ask, as wide as the
        // column's share of the field.
        RFColumnRecord* c = CurrentColumn();
        RFReportRecord* child = c ? rfDropDownChild(r, c->id) : nullptr;
        const auto* ddrf = c ? static_cast<const RFDdrfBlock*>(c->styleBlock) : nullptr;
        const RECT at =
            rfPlaceListPopup(popup_, field, rfDropChildPopupHeight(child, c, tm.tmHeight));
        if (ddrf && ddrf->percentWidth > 0) {
            // A field 200 pixels wide with a percentage of 150 gets a popup 300 pixels wide. A
            // percentage of 0 or less leaves the field's width. The left edge and the height found
            // by the placement are kept.
            const int32_t width = (field.right - field.left) * ddrf->percentWidth / kFullWidth;
            MoveWindow(popup_, at.left, at.top, std::max(width, 1), at.bottom - at.top, TRUE);
        }
        ShowWindow(popup_, SW_SHOWNOACTIVATE);
        return;
    }
    SendMessageW(popup_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // The sort row's list has a fixed size: with a 16 pixel font 3 * 16 + 4 = 52 pixels.
    const int32_t height = queryWindow_ ? kSortChoices * tm.tmHeight + kSortListBorder
                                        : rfListPopupHeight(items, tm.tmHeight);
    rfPlaceListPopup(popup_, field, height);
    // Shown without activation, so the keyboard focus stays in the field and typing goes on.
    ShowWindow(popup_, SW_SHOWNOACTIVATE);
}

// Hides the field and its list but keeps the handles, so the same field can be placed again. The
// text in the field is not accepted or cleared here.
void RFEditStyleService::HideEdit()
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (e && popup_ && IsWindowVisible(popup_)) {
        keyboardOpen_ = false;
        ShowWindow(popup_, SW_HIDE);
    }
    if (field_ && IsWindow(field_)) {
        RECT client{};
        GetClientRect(field_, &client);
        ShowWindow(field_, SW_HIDE);
        // The hidden field is parked outside the window at its own size: one of 80 by 20 pixels
        // goes to -80, -20.
        MoveWindow(field_, -client.right, -client.bottom, client.right, client.bottom, TRUE);
    }
    hidden_ = true;
    // A rectangle no item can have, so that the next PlaceEdit does not take the field for already
    // in place.
    placed_ = {-1, -1, -1, -1};
}

// Lays the field over the focus item, or hides it when the item cannot be edited or seen now. It
// may be called after any scroll or resize, as it does nothing when the place is unchanged.
void RFEditStyleService::PlaceEdit()
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFColumnRecord* c = CurrentColumn(&index);
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e || !field_)
        return;
    RECT rect{};
    // A field with changed text stays even without the focus, so what was typed remains in view
    // until it is accepted.
    const bool counts = ((r->stateA & RF_A_HAS_FOCUS) || changed_) &&
        !(r->stateA & (RF_A_PRINT_PREVIEW | RF_A_READONLY)) &&
        rfGetEditRect(r, &rect, r->focus.row, index, 1);
    if (!counts || rect.right <= rect.left || rect.bottom <= rect.top) {
        if (!hidden_)
            HideEdit();
        return;
    }
    // Leaving early also spares making a new font and redrawing the field on each call.
    if (EqualRect(&rect, &placed_) && !hidden_)
        return;
    if (const vx::gdi::WindowDc dc{GetDC(field_)}) {
        // The field is given the new font before font_ releases the old one; the other way round
        // it would hold a deleted font for a moment. The font is made for the focus row.
        HFONT font = rfFontCreate(r, c->font, r->focus.row, dc);
        SendMessageW(field_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        font_.reset(font);
    }
    RECT field = rect;
    // The arrow needs a scroll bar's width beside the field: an item 100 pixels wide and a scroll
    // bar of 17 leave 83. At least one pixel remains in a very narrow item.
    if (dropDownKind(word_) && !listAlwaysShown(word_))
        field.right = std::max(field.left + 1, field.right - GetSystemMetrics(SM_CXVSCROLL));
    MoveWindow(
        field_, field.left, field.top, field.right - field.left, field.bottom - field.top, TRUE);
    SendMessageW(field_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // The whole item is remembered, arrow included. DropDownHitTest relies on this to recognise a
    // click on the arrow.
    placed_ = rect;
    // The field is shown and given the focus on the change from hidden to shown, not on each move.
    // While the report window is invisible hidden_ stays set, so a later PlaceEdit can still show
    // the field.
    if (hidden_ && IsWindowVisible(r->window)) {
        ShowWindow(field_, SW_SHOW);
        hidden_ = false;
        if (listAlwaysShown(word_))
            ShowPopup(true);
        if (r->stateA & RF_A_HAS_FOCUS)
            SetFocus(field_);
    }
}

// Moves editing to the item that has the focus now, leaving the old one. It does not accept the
// old field's text and it clears changed_, so a text that matters has to be accepted before this
// is called.
void RFEditStyleService::ShowEdit()
{
    RFReportRecord* r = Record();
    if (!r->window)
        return;
    EnsureWindows();
    RFColumnRecord* c = CurrentColumn();
    // With nothing to edit the field is let go, and no column number is left for the child
    // searches.
    if (!c || r->focus.row < 0) {
        HideEdit();
        current_ = -1;
        DropField();
        r->focus.editColumn = -1;
        return;
    }
    // The column the field edits, which the drop-down child's searches go
    // by.
    r->focus.editColumn = static_cast<int16_t>(c->id);
    // A column whose edit style was changed gets its field made again.
    RFEditWindowEntry* e = windows_.Entry(c->entry);
    if (!e || e->uses <= 0 || e->word != windows_.EffectiveWord(c)) {
        windows_.CreateEditWindow(c, true);
        // The column's entry number is read again, because making the window may have put it into
        // another entry.
        e = windows_.Entry(c->entry);
    }
    // The field leaves its old item (a drop-down's list closes with it),
    // and the old item's focus frame goes.
    if (r->window && framed_.right > framed_.left) {
        InvalidateRect(r->window, &framed_, TRUE);
        framed_ = {};
    }
    // This works on the field and list of the old item and so must come before current_, field_
    // and popup_ change.
    HideEdit();
    current_ = c->entry;
    TakeField(c, e);
    placed_ = {-1, -1, -1, -1};
    changed_ = false;
    if (!field_) {
        // Check boxes and radio buttons are changed on the item itself.
        InvalidateItem();
        return;
    }
    // The text is loaded while the field is still hidden, so it appears with the new value and not
    // with that of the item before.
    ReloadEdit();
    hidden_ = true;
    PlaceEdit();
}

// Fills field_, popup_ and word_ together, which the other methods read as one set. In query mode
// they are the report's own windows: the sort row gets the choice and its list, a criterion row
// the plain edit without a list. Otherwise they come from the column's entry. The handles are
// borrowed in both cases.
void RFEditStyleService::TakeField(RFColumnRecord* c, RFEditWindowEntry* e)
{
    RFReportRecord* r = Record();
    queryWindow_ = rfUsesPlainEdit(r, c);
    if (queryWindow_) {
        const bool sortRow = rfOnQuerySortRow(r);
        field_ = sortRow ? r->queryChoice : r->queryEdit;
        popup_ = sortRow ? r->queryList : nullptr;
        word_ = rfColumnEditStyle(r, c);
        return;
    }
    field_ = e ? e->field.get() : nullptr;
    popup_ = e ? e->popup.get() : nullptr;
    word_ = e ? e->word : 0;
}

// Forgets the windows without destroying them; their owners do that.
void RFEditStyleService::DropField()
{
    field_ = nullptr;
    popup_ = nullptr;
    word_ = 0;
    queryWindow_ = false;
}

void RFEditStyleService::QueryModeLeft()
{
    // The query windows must not stay in use after query mode, so the column's own field is chosen
    // again. A column that already had its own field needs nothing.
    if (queryWindow_)
        ShowEdit();
}

// Reads the item's text again and puts it into the field, which discards what was typed. The limit
// and the selection are set after the text, because setting the text resets the selection.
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
    if (queryWindow_) {
        // A criterion typed past the column's edit style is selected whole
        // and may be longer than the column's values; the sort row's static
        // takes no typing.
        if (!rfOnQuerySortRow(r)) {
            SendMessageW(field_, EM_SETSEL, 0, -1);
            SendMessageW(field_, EM_SCROLLCARET, 0, 0);
            SendMessageW(field_, EM_LIMITTEXT, kCriterionLimit, 0);
        }
    } else if (rfEditTypes(word_)) {
        // A negative limit becomes 0, which an edit control takes as its largest size, not as no
        // typing at all.
        SendMessageW(field_, EM_LIMITTEXT, static_cast<WPARAM>(std::max<int16_t>(c->limit, 0)), 0);
        // A plain edit is selected whole when its style asks for it and otherwise gets the caret
        // at the start; the other typed styles are selected whole.
        const bool all = rfEditKind(word_) != RF_STYLE_EDIT || (word_ & RF_EDIT_AUTOSELECT);
        SendMessageW(field_, EM_SETSEL, 0, all ? -1 : 0);
        SendMessageW(field_, EM_SCROLLCARET, 0, 0);
    }
    changed_ = false;
}

void RFEditStyleService::RefreshEditText()
{
    // Fields made for a former report window are left alone; ShowEdit makes them again.
    if (field_ && windowsFor_ == Record()->window)
        ReloadEdit();
}

// Rebuilds one column's field after the column was changed. For the column being edited the order
// matters: save the typed text, let the old field go, make the new one, show it, then put the text
// back.
void RFEditStyleService::ColumnChanged(RFObjectRecord* object)
{
    RFReportRecord* r = Record();
    if (!object || object->type != RF_GOB_COLUMN || !r->window || windowsFor_ != r->window)
        return;
    RFColumnRecord* c = rfColumnRecord(object);
    const bool current = CurrentColumn() == c && current_ >= 0;
    // The text typed into the current field so far goes into the new one.
    const bool typed =
        current && field_ && (changed_ || SendMessageW(field_, EM_GETMODIFY, 0, 0) != 0);
    // Read now, since the old field's window is replaced further down and its text would be gone.
    const std::u16string kept = typed ? windowText(field_) : std::u16string();
    // current_, field_ and popup_ must not point to the old window while CreateEditWindow replaces
    // it.
    if (current) {
        HideEdit();
        DropField();
        current_ = -1;
    }
    windows_.CreateEditWindow(c, true);
    if (!current)
        return;
    ShowEdit();
    // ShowEdit has loaded the stored value and cleared changed_, so the saved text goes over it
    // and the change is marked again; without the mark AcceptText could pass it by.
    if (typed && field_) {
        if (rfEditKind(windows_.Entry(current_)->word) == RF_STYLE_EDITMASK) {
            settingText_ = true;
            emSetText(field_, kept.c_str());
            settingText_ = false;
        } else {
            LoadFieldText(kept.c_str());
        }
        changed_ = true;
    }
}

void RFEditStyleService::Reposition()
{
    // A field that is hidden stays so: a scroll alone does not bring it back.
    if (field_ && !hidden_)
        PlaceEdit();
}

// Hands the field's text to rfAcceptText and returns its answer. With no current item, or with
// fields of another report window, there is nothing to accept and the answer is 1.
int32_t RFEditStyleService::AcceptText()
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    if (!c || r->focus.row < 0 || windowsFor_ != r->window)
        return 1;
    const bool masked = field_ && rfEditKind(CurrentWord()) == RF_STYLE_EDITMASK;
    // Three signs of a change are joined: changed_ for text set from a list or by a caller, the
    // control's own flag for typing, and the comparison with the loaded text for masks.
    const bool modified = changed_ || (field_ && SendMessageW(field_, EM_GETMODIFY, 0, 0) != 0) ||
        (masked && windowText(field_) != maskLoaded_);
    WCHAR* text = field_ && modified ? GetEditText() : nullptr;
    // A modified field whose text stands for null gives "null!"; a field
    // left as it was gives no text, which changes nothing (a criterion of
    // query mode stays as it is).
    const WCHAR* given = text ? text : (modified ? u"null!" : nullptr);
    RFItemEditState state{r->focus.column, r->focus.row, given, modified, {&c->style, 0, false}};
    const int32_t taken = rfAcceptText(r, state, given);
    if (text)
        memFree(r->context, text);
    // state.changed is read after the call. While it is still set, the marks of a change stay, so
    // the next accept hands over the same text again; once it is cleared, the present text is the
    // new starting point.
    if (!state.changed) {
        changed_ = false;
        if (field_)
            SendMessageW(field_, EM_SETMODIFY, FALSE, 0);
        if (masked)
            maskLoaded_ = windowText(field_);
    }
    return taken;
}

// Stores a value for a style that is changed on the item itself. It goes through rfAcceptText like
// typed text and is always given as modified.
int32_t RFEditStyleService::TakeValue(const WCHAR* text)
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    if (!c)
        return 0;
    RFItemEditState state{r->focus.column, r->focus.row, text, true, {&c->style, 0, false}};
    const int32_t taken = rfAcceptText(r, state, text);
    InvalidateItem();
    // The repaint is forced at once, so the new state of the check box or button shows before the
    // caller goes on.
    if (r->window)
        UpdateWindow(r->window);
    return taken;
}

// Decides whether Enter makes a new line. That needs a string column, a field that is neither a
// mask nor a query window, and room for more than two lines of text.
bool RFEditStyleService::EnterStaysInField()
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    if (!c || queryWindow_ || rfEditKind(CurrentWord()) == RF_STYLE_EDITMASK)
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
    // With a 16 pixel font a client height of 32 still counts as too low, as 2 * 16 >= 32; from 33
    // pixels on Enter can stay.
    if (tm.tmHeight <= 0 || 2 * tm.tmHeight >= client.bottom)
        return false;
    // The host is asked last, and a non-zero answer sends Enter on to the report window.
    if (rfWindowEventOn(r, RF_EVENT_ENTER) && rfWindowEvent(r, RF_EVENT_ENTER, {}))
        return false;
    return true;
}

// Opens or closes the list for F4 and for Alt with an arrow. False means the key was not meant for
// a list, so the caller can try it as a step or pass it on; a list that is always shown is not
// toggled.
bool RFEditStyleService::ToggleDropDown(WPARAM key)
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !popup_ || !dropDownKind(word_) || listAlwaysShown(word_))
        return false;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    if (key != VK_F4 && !((key == VK_UP || key == VK_DOWN) && alt))
        return false;
    const bool open = !IsWindowVisible(popup_);
    // Set before opening, because it keeps the list open while the arrows step through it;
    // ListChosen would otherwise close it after the first step.
    keyboardOpen_ = open;
    ShowPopup(open);
    return true;
}

// Moves the choice by one for an arrow key. True means the key is used up, also when the choice is
// at the end or the report is read-only; false tells the caller that this field is no drop-down.
bool RFEditStyleService::DropDownStep(WPARAM key)
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !popup_ || !dropDownKind(word_))
        return false;
    if (Record()->stateA & RF_A_READONLY)
        return true;
    if (rfEditKind(word_) == RF_STYLE_DDRF) {
        // The child's current row moves by one and is the choice.
        RFColumnRecord* c = CurrentColumn();
        RFReportRecord* child = c ? rfDropDownChild(Record(), c->id) : nullptr;
        const int32_t current = rfDropChildCurrent(child);
        const int32_t next = current + (key == VK_DOWN ? 1 : -1);
        // On the first row an up arrow gives -1 and on the last a down arrow gives the row count;
        // both leave the choice as it is. A child without rows has the current row -1 and stops
        // here too.
        if (current < 0 || next < 0 || next >= rfRowCount(child))
            return true;
        rfDropChildGoTo(child, next);
        ListChosen(popup_);
        return true;
    }
    const auto selected = static_cast<int32_t>(SendMessageW(popup_, RF_LB_SELECTED, 0, 0));
    int32_t prefix = -1;
    // The typed text gives a starting point when the list has no selection; otherwise the
    // selection itself is the start.
    if (selected < 0) {
        const std::u16string text = windowText(field_);
        prefix = static_cast<int32_t>(SendMessageW(popup_, RF_LB_FIND_PREFIX,
            static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    }
    const auto count = static_cast<int32_t>(SendMessageW(popup_, RF_LB_COUNT, 0, 0));
    const int32_t next = rfListStep(selected, prefix, count, key == VK_DOWN ? 1 : -1);
    if (next < 0)
        return true;
    // The list is moved first, since ListChosen reads the choice back from its selection.
    SendMessageW(popup_, RF_LB_SELECT, static_cast<WPARAM>(next), 0);
    SendMessageW(popup_, RF_LB_SHOW_ITEM, static_cast<WPARAM>(next), 0);
    ListChosen(popup_);
    return true;
}

// Copies the list's choice into the field and marks it as changed. It is called for a step from
// the keyboard as well as for a list given by its window, and a list that is not the current popup
// is ignored.
void RFEditStyleService::ListChosen(HWND list)
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !list || popup_ != list || !field_)
        return;
    if (rfEditKind(word_) == RF_STYLE_DDRF) {
        // The child's current row is the choice: its display value goes
        // into the field.
        RFColumnRecord* c = CurrentColumn();
        RFReportRecord* child = c ? rfDropDownChild(Record(), c->id) : nullptr;
        const int32_t row = rfDropChildCurrent(child);
        if (row < 0)
            return;
        LoadFieldText(rfDropChildRowText(Record(), c, child, row).c_str());
        changed_ = true;
        SendMessageW(field_, EM_SETSEL, 0, -1);
        // The list closes after a choice unless it was opened from the keyboard or is always
        // shown. The field's text is set before that, so closing loses nothing.
        if (!keyboardOpen_ && IsWindowVisible(list) && !listAlwaysShown(word_))
            ShowPopup(false);
        return;
    }
    WCHAR text[kListTextRoom] = {};
    // A negative answer means that nothing is selected, and the field keeps its text.
    if (SendMessageW(list, RF_LB_SELECTED_TEXT, kListTextRoom, reinterpret_cast<LPARAM>(text)) < 0)
        return;
    LoadFieldText(text);
    // LoadFieldText cleared the control's own flag, so changed_ alone tells AcceptText of this
    // choice.
    changed_ = true;
    SendMessageW(field_, EM_SETSEL, 0, -1);
    if (!keyboardOpen_ && IsWindowVisible(list) && !(word_ & RF_DDLB_SHOWLIST))
        ShowPopup(false);
}

bool RFEditStyleService::SetFieldText(const WCHAR* text)
{
    if (!field_ || !IsWindow(field_))
        return false;
    LoadFieldText(text);
    // The text counts as an edit and will be offered to the item on the next accept. A drop-down's
    // list is not moved to match it.
    changed_ = true;
    return true;
}

// Lets the list follow the typing. The field's text stays as typed: after Fr the list may stand on
// France while the field still reads Fr, and GetEditText makes the exchange when the text is
// accepted.
void RFEditStyleService::FieldTyped()
{
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || !popup_ || !dropDownKind(word_) || !field_)
        return;
    const std::u16string text = windowText(field_);
    if (rfEditKind(word_) == RF_STYLE_DDRF) {
        // The first child row whose display value begins with the text
        // becomes the child's current row.
        RFColumnRecord* c = CurrentColumn();
        RFDropChildService* service = report_->DropChildService();
        const int32_t found =
            c && service && !text.empty() ? service->MatchRow(popup_, Record(), text.c_str()) : 0;
        // Without a match, or with an empty field, the child keeps its current row.
        if (found > 0)
            rfDropChildGoTo(rfDropDownChild(Record(), c->id), found - 1);
        return;
    }
    const auto found = static_cast<int32_t>(SendMessageW(popup_, RF_LB_FIND_PREFIX,
        static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    // The result is passed on even when it is negative, so a selection from earlier typing is not
    // kept on purpose for a text that no item begins with.
    SendMessageW(popup_, RF_LB_SELECT, static_cast<WPARAM>(found), 0);
    if (found >= 0)
        SendMessageW(popup_, RF_LB_SHOW_ITEM, static_cast<WPARAM>(found), 0);
}

std::u16string RFEditStyleService::PasteText(const std::u16string& clipboard) const
{
    std::u16string text = clipboard;
    // A field takes one line of the clipboard: the text ab, a line break and cd give ab. A
    // clipboard that begins with a line break gives an empty text.
    const size_t stop = text.find_first_of(u"\r\n");
    if (stop != std::u16string::npos)
        text.resize(stop);
    const auto style = static_cast<DWORD>(field_ ? GetWindowLongW(field_, GWL_STYLE) : 0);
    // The case follows the field's window style, with upper case tested first; without a field the
    // text keeps its case.
    for (char16_t& ch : text) {
        if (style & ES_UPPERCASE)
            ch = CharUpperW(static_cast<WCHAR>(ch));
        else if (style & ES_LOWERCASE)
            ch = CharLowerW(static_cast<WCHAR>(ch));
    }
    return text;
}

// Switches the check box under the focus to its next value. The point -1, -1 stands for no mouse
// position and skips the hit test. The answer 1 means the action was used, whether or not the
// value was accepted.
int32_t RFEditStyleService::CheckBoxToggle(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFColumnRecord* c = CurrentColumn(&index);
    if (!c || rfEditKind(CurrentWord()) != RF_STYLE_CHECKBOX || !c->styleBlock ||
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

// Chooses a radio button. The point doubles as a command: -1, -1 is the button before, -2, -2 the
// one after, an x of -3 takes y as the button's index, and other points are looked up in the
// layout.
int32_t RFEditStyleService::RadioSelect(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFColumnRecord* c = CurrentColumn(&index);
    if (!c || rfEditKind(CurrentWord()) != RF_STYLE_RADIO || r->focus.row < 0 ||
        (r->stateA & (RF_A_PRINT_PREVIEW | RF_A_READONLY)))
        return 0;
    const RFValueList* codes = rfColumnCodeTable(r, c->id);
    if (!codes || codes->used < 2)
        return 0;
    const std::u16string value = valueText(r, r->focus.row, c->id);
    const int32_t current = rfRadioCurrent(*codes, value.c_str());
    int32_t chosen = -1;
    if (x == -1 && y == -1) {
        // A current index at or past the count means that no button matches the value, and both
        // steps then start at the first button. With 3 buttons an index of 3 gives 0.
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
    // Stepping before the first or past the last button lands here and changes nothing, but still
    // counts as used. The same test drops a click beside the buttons or on the current one.
    if (chosen == current || chosen < 0 || chosen >= codes->used)
        return 1;
    const WCHAR* data = codes->entries[chosen].data;
    TakeValue(data ? data : u"");
    return 1;
}

int32_t RFEditStyleService::EditMaskDropButtonClick(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!e || rfEditKind(word_) != RF_STYLE_EDITMASK || !field_ || !CurrentColumn(&index))
        return 0;
    // The width is asked of the mask field itself and is 0 or less when there is no button to hit.
    const int16_t button = emDropButtonWidth(field_);
    RECT rect{};
    const POINT at{x, y};
    // With a button 17 pixels wide and an item ending at 200, the button begins at 183. The item's
    // own rectangle is tested, so this also works while the field is hidden.
    if (button <= 0 || !rfGetEditRect(r, &rect, r->focus.row, index, 1) || !PtInRect(&rect, at) ||
        x < rect.right - button)
        return 0;
    // The field over the item, then its calendar opened as by its button.
    PlaceEdit();
    emDropDownCalendar(field_);
    // The answer is 0 even when the calendar was opened, so the caller does not learn of it from
    // here.
    return 0;
}

// Handles a click for the current drop-down and answers 1 when the list was asked to open or
// close. A click outside the item closes an open list but answers 0, so it can still serve what
// lies under it.
int32_t RFEditStyleService::DropDownHitTest(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (e && rfEditKind(word_) == RF_STYLE_EDITMASK)
        return EditMaskDropButtonClick(x, y);
    if (!e || !popup_ || !dropDownKind(word_) || listAlwaysShown(word_) ||
        (r->stateA & (RF_A_PRINT_PREVIEW | RF_A_READONLY)))
        return 0;
    const POINT at{x, y};
    // While the field is hidden the placed rectangle is empty and holds no point, so a click
    // cannot open the list then.
    if (!PtInRect(&placed_, at)) {
        if (IsWindowVisible(popup_))
            ShowPopup(false);
        return 0;
    }
    // With typing allowed only the arrow opens the list.
    if (dropDownTyped(word_) && x < placed_.right - GetSystemMetrics(SM_CXVSCROLL))
        return 0;
    const bool open = !IsWindowVisible(popup_);
    // The list was opened with the mouse, so the next choice may close it.
    keyboardOpen_ = false;
    ShowPopup(open);
    return 1;
}

// Gives the rectangle of the focus frame, one pixel outside the item, and 0 when no frame is due:
// while printing or in preview, or without the focus.
int32_t RFEditStyleService::FocusItemRect(RECT* rect)
{
    RFReportRecord* r = Record();
    int32_t index = 0;
    RFColumnRecord* c = CurrentColumn(&index);
    if (!rect || !c || r->focus.row < 0 || (r->stateA & (RF_A_PRINTING | RF_A_PRINT_PREVIEW)) ||
        !(r->stateA & RF_A_HAS_FOCUS))
        return 0;
    const uint32_t kind = rfEditKind(CurrentWord());
    // In a grid the typed fields go without a frame, while check boxes, radio buttons and
    // drop-downs keep theirs.
    if (rfIsGridStyle(r->processing) && (kind == RF_STYLE_EDIT || kind == RF_STYLE_EDITMASK))
        return 0;
    if (!rfGetEditRect(r, rect, r->focus.row, index, 1))
        return 0;
    InflateRect(rect, 1, 1);
    return 1;
}

void RFEditStyleService::DrawFocusItem(HDC dc)
{
    RECT rect{};
    if (dc && FocusItemRect(&rect)) {
        DrawFocusRect(dc, &rect);
        // Remembered so that ShowEdit can erase the frame when the focus moves on, even after the
        // item itself has moved.
        framed_ = rect;
    }
}

// Answers the colour messages of the current field and its list. The brush belongs to the entry
// and must not be deleted by the receiver; null means that the window is not one of these.
HBRUSH RFEditStyleService::FieldColors(UINT msg, HDC dc, HWND child)
{
    RFReportRecord* r = Record();
    RFColumnRecord* c = CurrentColumn();
    RFEditWindowEntry* e = windows_.Entry(current_);
    if (!c || !e || r->focus.row < 0 || !child)
        return nullptr;
    if (msg == WM_CTLCOLORLISTBOX)
        return child == e->popup.get() ? e->brush.get() : nullptr;
    if (child != field_)
        return nullptr;
    // The brush follows the background colour of the row.
    const COLORREF back = windows_.BackColor(c, r->focus.row);
    // The message comes with each repaint, so the brush is kept and made again just when the row's
    // colour differs from the last one.
    if (back != e->brushColor || !e->brush) {
        e->brush.reset(CreateSolidBrush(back));
        e->brushColor = back;
    }
    // The colour may be an expression, which has to be evaluated for the focus row.
    RFEvaluationRowScope at(r, r->focus.row);
    const COLORREF text =
        rfColorToRGB(static_cast<uint32_t>(c->color ? rfCellEvalLong(r, c->color) : 0));
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    return e->brush.get();
}

// Paints the edit styles that need more than text. 1 tells the painter that the item is done, 0
// that the text is still to be drawn.
int32_t RFEditStyleService::PaintItem(
    HDC dc, RFObjectRecord* control, int32_t row, const RECT& rect)
{
    RFReportRecord* r = Record();
    if (!control || control->type != RF_GOB_COLUMN)
        return 0;
    RFColumnRecord* c = rfColumnRecord(control);
    const uint32_t kind = rfEditKind(windows_.EffectiveWord(c));
    const std::u16string value = valueText(r, row, c->id);
    // Holds the evaluation on the painted row, which need not be the focus row, until the method
    // returns.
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
        // Fewer than two pairs make no choice; nothing is drawn and the item still counts as
        // painted. RadioSelect applies the same limit.
        if (!codes || codes->used < 2)
            return 1;
        rfPaintRadioButtons(dc, rfRadioLayout(rect, codes->used, c->limit), *codes,
            rfRadioCurrent(*codes, value.c_str()), text);
        return 1;
    }
    if (dropDownKind(c->style) && !listAlwaysShown(c->style)) {
        rfPaintDropDownArrow(dc, rect, dropDownTyped(c->style));
        return 0;  // the painter draws the text beside the arrow
    }
    return 0;
}
