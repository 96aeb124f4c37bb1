/*
 * Turns a column's edit-style word into an entry of shared or private field windows, and takes it
 * down again. CreateEditWindow settles the effective word, has FieldClass choose the window class
 * and styles and BackColor the colour, then finds a matching entry, a free slot or a new one, and
 * MakeWindows fills it. The column keeps only the entry's index, so entries stay in place while in
 * use and each counts its users. Release gives up one use and empties the entry on the last one,
 * leaving the slot for reuse.
 */
#include "engine/edit/edit_window_table.h"

#include <string>

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/value_list.h"
#include "engine/edit/drop_down_list.h"
#include "engine/edit/drop_down_report.h"
#include "engine/edit/edit_ctrl.h"
#include "engine/edit/edit_style_word.h"
#include "engine/edit/mask_field.h"
#include "engine/edit_mask/mask_window.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/colors.h"
#include "engine/import/drop_child_service.h"
#include "engine/window/list_box_ctrl.h"
#include "engine/window/report_window.h"
#include "engine/window/static_ctrl.h"
#include "platform/window/controls.h"

namespace {

// Every field window: a child that clips its siblings and children, of
// several lines (the report decides where Enter goes).
constexpr DWORD kFieldStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_MULTILINE;
constexpr DWORD kRightToLeftExStyle = 0x3000;  // WS_EX_RIGHT | WS_EX_RTLREADING
constexpr DWORD kListExStyle = 0x6000;         // WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR
constexpr DWORD kPopupStyle = WS_POPUP | WS_BORDER;
// A password field drops these bits, since the system edit control masks its text only when it has
// a single line.
constexpr DWORD kAlignmentBits = ES_CENTER | ES_RIGHT | ES_MULTILINE;
// The report numbers right as 1 and centre as 2, while ES_CENTER is 1 and ES_RIGHT is 2, so an
// alignment must be mapped and never ORed into a style.
constexpr int32_t kAlignRight = 1;
constexpr int32_t kAlignCenter = 2;
// A background colour that follows the report's, and the transparent mode.
constexpr uint32_t kFollowReport = 0x20000000u;
constexpr int32_t kTransparentMode = 1;

bool rightToLeft(const RFColumnRecord* c) { return (c->head.flags & RF_GOB_RIGHTTOLEFT) != 0; }

// Upper case wins when a word carries both case bits.
DWORD caseStyle(uint32_t word, uint32_t upper, uint32_t lower)
{
    if (word & upper)
        return ES_UPPERCASE;
    return (word & lower) ? ES_LOWERCASE : 0;
}

}  // namespace

// A column's own style always wins. With style 0 the table column decides: a code table that is
// not empty gives the typing drop-down list, and a missing definition or empty table gives a plain
// edit.
uint32_t RFEditWindowTable::EffectiveWord(const RFColumnRecord* column) const
{
    if (column->style != 0)
        return column->style;
    const RFColumnDef* def = rfTableColumn(report_->table, column->id);
    return def && def->values && *def->values ? RF_DEFAULT_LIST_WORD : RF_STYLE_EDIT;
}

COLORREF RFEditWindowTable::BackColor(RFColumnRecord* column, int32_t row) const
{
    RFEvaluationRowScope at(report_, row);
    const int32_t mode =
        column->background.mode ? rfCellEvalLong(report_, column->background.mode) : 0;
    const auto color = static_cast<uint32_t>(
        column->background.color ? rfCellEvalLong(report_, column->background.color) : 0);
    // The report's colour stands in when the mode evaluates to 1, when the colour carries the
    // follow bit, or when the column has no colour expression; in that last case the 0 in color is
    // not taken as black.
    if (mode == kTransparentMode || (color & kFollowReport) || !column->background.color)
        return rfColorToRGB(static_cast<uint32_t>(report_->color));
    return rfColorToRGB(color);
}

// Returns the window class for the word, or null when the kind has no field window. It also fills
// the styles, with listStyle staying 0 unless the kind is a drop-down list.
const WCHAR* RFEditWindowTable::FieldClass(const RFColumnRecord* column, uint32_t word,
    DWORD* style, DWORD* exStyle, DWORD* listStyle) const
{
    const bool rtl = rightToLeft(column);
    DWORD s = kFieldStyle | (rtl ? ES_RIGHT : 0);
    *exStyle = rtl ? kRightToLeftExStyle : 0;
    *listStyle = 0;
    RFEvaluationRowScope at(report_, -1);
    const int32_t alignment = column->alignment ? rfCellEvalLong(report_, column->alignment) : 0;
    switch (rfEditKind(word)) {
    case RF_STYLE_DDLB:
        *listStyle = kPopupStyle | (rtl ? RF_LBS_RTL : 0) |
            ((word & RF_DDLB_SORTED) ? RF_LBS_SORTED : 0) |
            ((word & RF_DDLB_SHOWLIST) ? RF_LBS_STAYS_OPEN : 0) |
            ((word & RF_DDLB_VSCROLLBAR) ? WS_VSCROLL : 0);
        // Without typing the field is a static one, so the edit control's alignment, case and
        // multiline bits are left out.
        if (!(word & RF_DDLB_ALLOWEDIT)) {
            *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
            return RF_STATIC_CLASS;
        }
        s |= caseStyle(word, RF_DDLB_UPPER, RF_DDLB_LOWER) |
            ((word & RF_DDLB_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        *style = s;
        return u"edit";
    case RF_STYLE_CHECKBOX:
    case RF_STYLE_RADIO:
        *style = s;
        // The style is set even though no window is made, because CreateEditWindow compares it
        // when looking for an entry to share.
        return nullptr;
    case RF_STYLE_DDRF:
        // The drop-down report's popup is the drop-down child's window; its
        // field is laid out as the list's.
        if (!(word & RF_DDRF_ALLOWEDIT)) {
            *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
            return RF_STATIC_CLASS;
        }
        s |= caseStyle(word, RF_DDRF_UPPER, RF_DDRF_LOWER) |
            ((word & RF_DDRF_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        *style = s;
        return u"edit";
    case RF_STYLE_EDITMASK:
        // The mask scrolls its text sideways; right-to-left columns align
        // right.
        s |= ES_AUTOHSCROLL;
        if (alignment == kAlignRight || rtl)
            s |= ES_RIGHT;
        else if (alignment == kAlignCenter)
            s |= ES_CENTER;
        *style = s;
        return RF_EDIT_MASK_CLASS;
    default:
        break;
    }
    // Edit and ink edit (its field is a plain edit while no ink control
    // starts).
    if (alignment == kAlignRight)
        s |= ES_RIGHT;
    else if (alignment == kAlignCenter)
        s |= ES_CENTER;
    s |= caseStyle(word, RF_EDIT_UPPER, RF_EDIT_LOWER);
    if (word & RF_EDIT_PASSWORD)
        s = (s & ~kAlignmentBits) | ES_PASSWORD;
    if (word & RF_EDIT_AUTOHSCROLL)
        s |= ES_AUTOHSCROLL;
    if (word & RF_EDIT_AUTOVSCROLL)
        s |= ES_AUTOVSCROLL;
    if (word & RF_EDIT_HSCROLLBAR)
        s |= WS_HSCROLL;
    if (word & RF_EDIT_VSCROLLBAR)
        s |= WS_VSCROLL;
    if (word & RF_EDIT_DISPLAYONLY)
        s |= ES_READONLY;
    *style = s;
    return u"edit";
}

// A column without an entry holds -1 and gets null here. The pointer is good only until entries_
// grows or is cleared.
RFEditWindowEntry* RFEditWindowTable::Entry(int32_t index)
{
    return index >= 0 && index < Count() ? &entries_[static_cast<size_t>(index)] : nullptr;
}

void RFEditWindowTable::Clear()
{
    // The report's drop-down table also holds these popup handles, so its slots are emptied before
    // the entries that own the popups go. The search starts at slot 1 and leaves slot 0 alone.
    for (const RFEditWindowEntry& e : entries_)
        for (int32_t c = 1; e.popup && report_->dropDowns && c < report_->dropDownCount; ++c)
            if (report_->dropDowns[c].listWindow == e.popup.get())
                report_->dropDowns[c] = RFDropDownEntry{nullptr, nullptr};
    entries_.clear();
}

void RFEditWindowTable::Release(RFColumnRecord* column)
{
    RFEditWindowEntry* e = Entry(column->entry);
    column->entry = -1;
    // With three columns on one entry, the first release takes uses from 3 to 2 and stops here;
    // only the release that reaches 0 goes on to drop the windows and brush.
    if (!e || e->uses <= 0 || --e->uses > 0)
        return;
    // The child report is unregistered while its popup still exists, before the reset below gives
    // the popup up.
    if (rfEditKind(e->word) == RF_STYLE_DDRF)
        rfSetDropDownChild(report_, column->id, nullptr, nullptr);
    e->field.reset();
    e->popup.reset();
    e->brush.reset();
    e->style = e->exStyle = 0;
    e->word = 0;
    e->color = 0;
}

int32_t RFEditWindowTable::CreateEditWindow(RFColumnRecord* column, bool rebuild)
{
    if (!column)
        return -1;
    // Giving up the old use first lets the searches below take the slot again if this column was
    // its last user. Otherwise the remaining users keep their windows.
    if (rebuild)
        Release(column);
    // An ink edit is edited as a plain edit: no ink control can be started
    // here, so the column takes the ink field's fallback.
    if (rfEditKind(column->style) == RF_STYLE_INKEDIT)
        column->style = (column->style & ~RF_STYLE_INKEDIT) | RF_STYLE_EDIT;
    // Read after the ink bit has been replaced, so the word, and the kind taken from it, are those
    // of a plain edit.
    const uint32_t word = EffectiveWord(column);
    DWORD style = 0, exStyle = 0, listStyle = 0;
    const WCHAR* cls = FieldClass(column, word, &style, &exStyle, &listStyle);
    const COLORREF color = BackColor(column, -1);
    const uint32_t kind = rfEditKind(word);
    // Only these kinds share an entry; lists, drop-down reports and masks are filled or built from
    // their own column's data.
    const bool shares =
        kind == RF_STYLE_EDIT || kind == RF_STYLE_CHECKBOX || kind == RF_STYLE_RADIO;
    if (shares) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            RFEditWindowEntry& e = entries_[i];
            // Freed slots are skipped by the uses test. Alignment and case are part of style, so
            // columns that differ in them do not match.
            if (e.uses > 0 && e.style == style && e.exStyle == exStyle && e.word == word &&
                e.color == color) {
                ++e.uses;
                column->entry = static_cast<int16_t>(i);
                return column->entry;
            }
        }
    }
    int32_t index = -1;
    // A first-time list, drop-down report or mask is always appended; freed slots serve the
    // sharing kinds and rebuilds.
    if (shares || rebuild) {
        for (size_t i = 0; i < entries_.size() && index < 0; ++i)
            if (entries_[i].uses == 0)
                index = static_cast<int32_t>(i);
    }
    if (index < 0) {
        // The index must fit the column's int16_t entry, so the table stops at 32767 entries, the
        // last index being 32766.
        if (entries_.size() >= static_cast<size_t>(INT16_MAX))
            return -1;
        entries_.emplace_back();
        index = Count() - 1;
    }
    // Taken only now, because emplace_back may move the entries and leave an earlier reference
    // dangling.
    RFEditWindowEntry& e = entries_[static_cast<size_t>(index)];
    e.style = style;
    e.exStyle = exStyle;
    e.word = word;
    e.color = color;
    e.uses = 1;
    e.brush.reset(report_->window ? CreateSolidBrush(color) : nullptr);
    e.brushColor = color;
    column->entry = static_cast<int16_t>(index);
    // Without a report window the entry is still recorded and its index returned, but it has
    // neither brush nor windows.
    if (report_->window && cls)
        MakeWindows(index, column, cls, listStyle);
    return index;
}

void RFEditWindowTable::MakeWindows(
    int32_t index, RFColumnRecord* column, const WCHAR* cls, DWORD listStyle)
{
    RFEditWindowEntry& e = entries_[static_cast<size_t>(index)];
    const auto id = reinterpret_cast<HMENU>(static_cast<intptr_t>(index + RF_EDIT_FIRST_ID));
    // An edit mask is made from its column's mask description; the other
    // fields take the report record.
    RFMaskFieldSetup mask;
    void* param = report_;
    DWORD exStyle = e.exStyle;
    // This compares addresses, not text, so cls must be the very pointer FieldClass returned. The
    // mask setup has to outlive the CreateWindowExW call that reads it through param.
    if (cls == RF_EDIT_MASK_CLASS) {
        rfMaskFieldSetup(report_, column, e.word, report_->focus.row, nullptr, &mask);
        param = &mask.desc;
        exStyle = 0;
    }
    e.field.reset(CreateWindowExW(
        exStyle, cls, u"", e.style, 0, 0, 0, 0, report_->window, id, rfWindowModule(), param));
    // On failure the entry stays in use with a null field, and CreateEditWindow still returns its
    // index.
    if (!e.field)
        return;
    SetPropW(e.field, RF_PROP_ENTRY, reinterpret_cast<HANDLE>(static_cast<intptr_t>(index)));
    rfSubclassField(e.field);
    if (rfEditKind(e.word) == RF_STYLE_DDRF) {
        // The child report its popup shows; the popup window owns it.
        e.popup.reset(
            rfMakeDropChildPopup(report_, rfLoadDropChild(report_, column), rightToLeft(column)));
        RFReportRecord* child = e.popup ? rfReportOfWindow(e.popup) : nullptr;
        if (!child || !rfSetDropDownChild(report_, column->id, child, e.popup))
            return;
        // Here the property holds the report's window handle, whereas on a field or a list popup
        // it holds the entry index; code reading it must know which window it has.
        SetPropW(e.popup, RF_PROP_ENTRY, reinterpret_cast<HANDLE>(report_->window));
        if (cls == RF_STATIC_CLASS) {
            SendMessageW(e.field, RF_ST_PARTNER, reinterpret_cast<WPARAM>(e.popup.get()), 1);
            SendMessageW(e.field, RF_ST_RTL, 0, rightToLeft(column) ? 1 : 0);
        }
        return;
    }
    if (rfEditKind(e.word) != RF_STYLE_DDLB)
        return;
    e.popup.reset(CreateWindowExW(rightToLeft(column) ? kListExStyle : 0, RF_LISTBOX_CLASS, nullptr,
        listStyle, 0, 0, 0, 0, report_->window, nullptr, rfWindowModule(), report_));
    if (!e.popup)
        return;
    SetPropW(e.popup, RF_PROP_ENTRY, reinterpret_cast<HANDLE>(static_cast<intptr_t>(index)));
    rfFillCodeList(rfColumnCodeTable(report_, column->id), e.popup, 0);
    // Only the static field is linked to its popup here; the last argument is 0 for a list and 1
    // for a drop-down report.
    if (cls == RF_STATIC_CLASS) {
        // The static field opens its list and types ahead in it.
        SendMessageW(e.field, RF_ST_PARTNER, reinterpret_cast<WPARAM>(e.popup.get()), 0);
        SendMessageW(e.field, RF_ST_RTL, 0, rightToLeft(column) ? 1 : 0);
    }
}
