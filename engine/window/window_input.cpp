// The report window's input: the mouse, the keys and characters, keyboard
// accelerators, commands of its menu and children, and button actions.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/host_events.h"
#include "engine/base/messages.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/button_gob.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/window_coords.h"
#include "engine/model/report_object.h"
#include "engine/window/cell_selection.h"
#include "engine/window/hit_test.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/row_hit_tests.h"
#include "engine/window/view_geometry.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "engine/window/window_utilities.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/timer.h"

namespace {

constexpr UINT kAutoScrollMilliseconds = 100;
constexpr UINT kContextMenu = 28;
constexpr UINT kMenuSaveRowsAs = 20;
constexpr UINT kMenuPrint = 21;
// The notification of a choice in a drop-down list.
constexpr UINT kListChoice = 1;

// Event arguments are integers, so a string travels as its address and must stay allocated until
// the event returns.
intptr_t text(const WCHAR* value) { return reinterpret_cast<intptr_t>(value); }

// The character after the last single "&" of a text ("&&" is a literal
// ampersand), lower-cased; 0 without one.
WCHAR acceleratorOf(const WCHAR* value)
{
    // The last mark wins: "&Open &File" gives f. In "Save && E&xit" the pair is skipped and x is
    // found. An ampersand at the very end marks nothing.
    WCHAR found = 0;
    for (const WCHAR* p = value; p && *p; ++p) {
        if (*p != u'&')
            continue;
        if (p[1] == u'&') {
            ++p;
            continue;
        }
        if (p[1])
            found = p[1];
    }
    return found >= u'A' && found <= u'Z' ? static_cast<WCHAR>(found - u'A' + u'a') : found;
}

WCHAR lowered(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

// The modifier bits of the key event: 1 Shift, 2 Ctrl.
intptr_t modifiers()
{
    // The high bit of GetKeyState means the key is held; the low bit is only the toggle state.
    return ((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) |
        ((GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0);
}

bool down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Every control of the report's bands.
template <typename Visit>
RFObjectRecord* findControl(RFReportRecord* r, Visit visit)
{
    // Returns the first object in a band that the visitor accepts; a missing band counts as empty.
    auto walk = [&](RFBandRecord* band) -> RFObjectRecord* {
        for (RFObjectRecord* o = band ? band->firstObject : nullptr; o; o = o->next)
            if (visit(o))
                return o;
        return nullptr;
    };
    // Headers are searched first, then the bands in the order listed below, so this order decides
    // which control wins when two share an accelerator.
    for (RFBandRecord* h = r->header; h; h = h->next)
        if (RFObjectRecord* o = walk(h))
            return o;
    for (RFBandRecord* band : {r->detail, r->summary, r->footer, r->background, r->foreground})
        if (RFObjectRecord* o = walk(band))
            return o;
    return nullptr;
}

}  // namespace

void RFReportflowCtrl::ReleaseCaptureState()
{
    // Another window may hold the capture by now, and it must not lose it here.
    if (GetCapture() == window_)
        ReleaseCapture();
    input_.captured = false;
    input_.splitDrag = false;
    input_.dragKind = 0;
    // A drag of a grid's column header ends without being applied.
    if (RFGridFacet* grid = report_->GridService(); grid && grid->HeaderDragging())
        grid->CancelDrag();
    KillTimer(window_, RF_TIMER_AUTOSCROLL);
    EndSelectionDrag();
}

void RFReportflowCtrl::EndSelectionDrag()
{
    if (!input_.selectionDrag)
        return;
    // Cleared before the call, so that a nested call finds no drag and cannot end the selection
    // twice.
    input_.selectionDrag = false;
    if (viewService_)
        viewService_->SelectionEnd();
}

LRESULT RFReportflowCtrl::OnLButtonDown(int32_t x, int32_t y, WPARAM keys)
{
    (void)keys;
    RFReportRecord* r = record_;
    input_.lastTime = GetMessageTime();
    // A click on a tree button is used up here: no host event, focus change or drag follows.
    if (TreeButtonClick(x, y))
        return 0;
    SetPointerShape(x, y);
    RFGridFacet* grid = report_->GridService();
    // The header drag begins before the host is asked, so a refusal further down has to cancel it.
    const bool header = grid && !input_.captured && grid->BeginHeaderDrag();
    RFObjectRecord* object = nullptr;
    int32_t row = -1;
    RFBandRecord* band = nullptr;
    rfHitTest(r, x, y, &object, &row, &band, nullptr);
    // Outside the detail band the row comes from the height of the point and not from the hit
    // test.
    if (band != r->detail && band)
        row = rfRowAtY(r, x, y);
    const int32_t rows = rfRowCount(r);
    const bool inRows = row >= 0 && row < rows;
    if (object && object->type == RF_GOB_BUTTON) {
        // The button is drawn pressed before the host event runs, so the user sees it even if the
        // host's handler takes long.
        input_.pressedButton = object;
        SetCurrentButton(object, row);
        SetButtonPushed(true);
        rfRepaintReport(record_, FALSE);
    }
    // Stored counting from 1, with -1 for none, while the focus row counts from 0.
    input_.pointerRow = row >= 0 ? row + 1 : -1;
    input_.pointerObject = object;
    WCHAR* name = object ? rfGetObjectName(r, object, 0) : nullptr;
    // The host receives the row from 1, or 0 when the point is on no existing row. Any non-zero
    // answer refuses the press.
    const int32_t refused =
        rfWindowEvent(r, RF_EVENT_LEFT_DOWN, {x, y, inRows ? row + 1 : 0, text(name)});
    if (name)
        memFree(r->context, name);
    // A press on a grid's column header moves or resizes the column.
    if (header) {
        if (refused) {
            grid->CancelDrag();
        } else {
            SetCapture(window_);
            input_.captured = true;
        }
        return 0;
    }
    bool columnFocused = false;
    if (!refused) {
        // A column that can take the focus becomes the current item; any
        // other point moves only the row, and only while no column is
        // current.  Then a drag may start there.
        const bool preview = (r->stateA & RF_A_PRINT_PREVIEW) != 0;
        int32_t focusRow = -1;
        int32_t focusIndex = 0;
        if (!preview && inRows && object && object->type == RF_GOB_COLUMN && band == r->detail &&
            rfColumnAtPoint(r, x, y, &focusRow, &focusIndex)) {
            const int32_t id = rfColumnRecord(object)->id;
            // A click on the cell that is already current asks for no move.
            if ((focusRow != r->focus.row || id != r->focus.column) &&
                rfWindowMoveTo(r, focusRow, id))
                rfInvalidateReport(record_, nullptr, FALSE);
            // The focus is read back because the move can be refused or can end elsewhere; only a
            // column that really became current gets the click passed on to its edit control.
            columnFocused = r->focus.row == focusRow && r->focus.column == id;
            if (columnFocused)
                input_.focusPane = static_cast<int16_t>(rfPaneAtX(r, x));
            SetFocus(window_);
            // A check box, radio buttons or a drop-down arrow under the
            // point take the click.
            if (RFEditService* edit = columnFocused ? report_->EditService() : nullptr)
                if (!edit->CheckBoxToggle(x, y) && !edit->RadioSelect(x, y))
                    edit->DropDownHitTest(x, y);
        } else {
            // In a drop-down report even the current row is moved to again, so that clicking it
            // still counts as a choice.
            if (!preview && inRows && r->focus.column == 0 &&
                (row != r->focus.row || (r->windowStyle & RF_WS_DROPCHILD)) &&
                rfWindowMoveTo(r, row, 0))
                rfInvalidateReport(record_, nullptr, FALSE);
            // OnLButtonDblClk falls back on the stored object, so a press that is not on a
            // focusable column must not leave an older one behind.
            input_.pointerRow = -1;
            input_.pointerObject = nullptr;
            // Dragging the split bar returns at once, so the cell selection is kept and no other
            // drag can start from this press.
            if (!input_.pressedButton && viewService_ && viewService_->SplitBarHitTest(x, y)) {
                SetCapture(window_);
                input_.captured = input_.splitDrag = true;
                viewService_->DrawSplitDragBar(x, false);
                return 0;
            }
            if (!input_.pressedButton && input_.selectionAllowed && input_.dragKind == 0 &&
                inRows && band == r->detail && viewService_) {
                // The anchor is set before the capture and the flag, since later moves extend the
                // range that SelectionStart opened.
                viewService_->SelectionStart(x, y);
                SetCapture(window_);
                input_.captured = input_.selectionDrag = true;
            }
        }
    }
    // A press that starts no selection drag drops the cell selection.
    if (!input_.selectionDrag && r->selection)
        rfSelectionClear(r);
    // One kind of drag is chosen, and the order sets the priority: with the highlight style, a
    // press starts highlighting even over a row or object edge.
    if (!input_.captured) {
        if (rfIsGuideDrag(input_.dragKind) && (r->stateA & RF_A_PRINT_PREVIEW)) {
            // A margin guide of the preview's rulers.
            SetCapture(window_);
            input_.captured = true;
            input_.guideLineDrawn = false;
        } else if (r->windowStyle & RF_WS_HIGHLIGHT) {
            SetCapture(window_);
            input_.captured = true;
            // The timer runs for as long as the button is held; both OnLButtonUp and
            // ReleaseCaptureState stop it.
            SetTimer(window_, RF_TIMER_AUTOSCROLL, kAutoScrollMilliseconds, nullptr);
        } else if (input_.dragKind == RF_DRAG_ROW_HEIGHT) {
            SetCapture(window_);
            input_.captured = true;
            RowResizeStart(x, y, row);
        } else if (input_.dragKind >= 1 && input_.dragKind <= 9 && input_.sizedObject) {
            SetCapture(window_);
            input_.captured = true;
            ObjectSizeStart(x, y, row);
        }
    }
    // Also reached when the host refused the press, in which case columnFocused is false.
    TreeNodeClick(y, columnFocused);
    return 0;
}

LRESULT RFReportflowCtrl::OnLButtonUp(int32_t x, int32_t y)
{
    RFReportRecord* r = record_;
    SetPointerShape(x, y);
    RFObjectRecord* object = nullptr;
    int32_t row = -1;
    rfHitTest(r, x, y, &object, &row, nullptr, nullptr);
    if (object && object->type == RF_GOB_BUTTON) {
        // The action runs only when the release is on the same button in the same row as the
        // press, so sliding off a button cancels it.
        if (object == input_.pressedButton && row == CurrentButtonRow()) {
            SetButtonPushed(false);
            RunButtonAction(object);
            rfInvalidateReport(record_, nullptr, FALSE);
        }
    } else if (input_.pressedButton) {
        input_.pressedButton = nullptr;
        input_.pointerRow = -1;
        rfInvalidateReport(record_, nullptr, FALSE);
    }
    SetButtonPushed(false);
    input_.pressedButton = nullptr;
    // Asked first so that no name is allocated for an event that is switched off.
    if (rfWindowEventOn(r, RF_EVENT_LEFT_UP)) {
        WCHAR* name = object ? rfGetObjectName(r, object, 0) : nullptr;
        const int32_t answer =
            rfWindowEvent(r, RF_EVENT_LEFT_UP, {x, y, row >= 0 ? row + 1 : 0, text(name)});
        if (name)
            memFree(r->context, name);
        // A non-zero answer takes over the release: split, size and margin drags end without being
        // applied and a header drag is cancelled, while a selection drag is still ended in the
        // normal way.
        if (answer) {
            ReleaseCaptureState();
            return answer;
        }
    }
    if (!input_.captured) {
        EndSelectionDrag();
        return 0;
    }
    // Copied before the capture is given up, because ReleaseCapture sends WM_CAPTURECHANGED to
    // this window before it returns.
    const bool split = input_.splitDrag;
    const int16_t kind = input_.dragKind;
    if (GetCapture() == window_)
        ReleaseCapture();
    input_.captured = false;
    if (RFGridFacet* grid = report_->GridService(); grid && grid->HeaderDragging()) {
        // A second argument of 1 marks the final position, where OnMouseMove passes 0; EndDrag
        // then closes the drag.
        grid->HeaderDrag(x, 1);
        grid->EndDrag();
        return 0;
    }
    if (split) {
        input_.splitDrag = false;
        if (viewService_) {
            // The drag bar is erased before the split moves, while the picture it was drawn on is
            // still in place.
            viewService_->DrawSplitDragBar(0, true);
            viewService_->SetHorizontalSplit(x);
        }
    } else if (rfIsGuideDrag(kind)) {
        MarginDragEnd(x, y);
        return 0;
    } else if (input_.selectionDrag) {
        EndSelectionDrag();
    } else if (kind == RF_DRAG_ROW_HEIGHT) {
        RowResizeEnd(x, y);
    } else if (kind >= 1 && kind <= 9) {
        ObjectSizeEnd(x, y);
    }
    KillTimer(window_, RF_TIMER_AUTOSCROLL);
    // Highlight drags report their result once, here at the release, and not for each row passed.
    if (r->windowStyle & RF_WS_HIGHLIGHT)
        rfWindowEvent(r, RF_EVENT_ROW_SELECTION, {});
    // A drop-down window closes itself after a click, but not after a split drag, which chooses no
    // row.
    if (!split && (r->windowStyle & RF_WS_DROPCHILD) && !(r->windowStyle & 0x20))
        ShowWindow(window_, SW_HIDE);
    return 0;
}

LRESULT RFReportflowCtrl::OnLButtonDblClk(int32_t x, int32_t y)
{
    RFReportRecord* r = record_;
    RFObjectRecord* object = nullptr;
    int32_t row = -1;
    rfHitTest(r, x, y, &object, &row, nullptr, nullptr);
    // When the second click hits no object, the one remembered from the press is reported instead.
    if (!object)
        object = input_.pointerObject;
    WCHAR* name = object ? rfGetObjectName(r, object, 0) : nullptr;
    rfWindowEvent(r, RF_EVENT_DOUBLE_CLICK, {x, y, row >= 0 ? row + 1 : 0, text(name)});
    if (name)
        memFree(r->context, name);
    // Forgotten after use, so that the next double click cannot report this object again.
    input_.pointerRow = -1;
    input_.pointerObject = nullptr;
    return 0;
}

LRESULT RFReportflowCtrl::OnMouseMove(int32_t x, int32_t y, WPARAM keys)
{
    RFReportRecord* r = record_;
    // Windows drops a leave request once it has fired, so it is made again on every move.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window_, 0};
    TrackMouseEvent(&track);
    // Captured without the button held means the release was never seen; the drag ends here
    // instead of following a free pointer.
    if (!(keys & MK_LBUTTON) && input_.captured) {
        ReleaseCaptureState();
        rfInvalidateReport(record_, nullptr, FALSE);
    }
    // The host's answer to the move event is the result; the pressed look
    // and the drags follow the pointer either way.
    const int32_t row = rfRowAtY(r, x, y);
    LRESULT result = 0;
    if (rfWindowEventOn(r, RF_EVENT_MOUSE_MOVE)) {
        result = rfWindowEvent(r, RF_EVENT_MOUSE_MOVE, {x, y, row >= 0 ? row + 1 : 0});
    } else {
        input_.pointerRow = -1;
        input_.pointerObject = nullptr;
    }
    if (input_.pressedButton) {
        RFObjectRecord* object = nullptr;
        int32_t at = -1;
        rfHitTest(r, x, y, &object, &at, nullptr, nullptr);
        // The button looks pressed only while the pointer is over it in its own row. It pops up
        // when the pointer leaves and goes down again on return, with a repaint only when the look
        // changes.
        const bool on = object == input_.pressedButton && at == CurrentButtonRow();
        if (on != ButtonPushed()) {
            SetButtonPushed(on);
            rfInvalidateReport(record_, nullptr, FALSE);
        }
    }
    if (!input_.captured)
        return result;
    if (RFGridFacet* grid = report_->GridService(); grid && grid->HeaderDragging()) {
        grid->HeaderDrag(x, 0);
    } else if (input_.splitDrag) {
        if (viewService_)
            viewService_->DrawSplitDragBar(x, false);
    } else if (rfIsGuideDrag(input_.dragKind)) {
        MarginDragTo(x, y);
    } else if (input_.selectionDrag) {
        if (viewService_)
            viewService_->SelectionExtend(x, y);
    } else if (r->windowStyle & RF_WS_HIGHLIGHT) {
        const RFOutputState* output = r->output;
        // Only points within the client height and on a row scroll from here.
        if (output && y >= 0 && y <= output->clientHeight && row >= 0 && viewService_)
            viewService_->ScrollToRow(row + 1);
    } else if (input_.dragKind == RF_DRAG_ROW_HEIGHT) {
        RowResizeDrag(x, y);
    } else if (input_.dragKind >= 1 && input_.dragKind <= 9) {
        ObjectSizeDrag(x, y);
    }
    return result;
}

LRESULT RFReportflowCtrl::OnRButtonDown(int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    HMENU menu = LoadMenuW(rfWindowModule(), MAKEINTRESOURCEW(kContextMenu));
    if (!menu)
        return 0;
    POINT at{};
    // TrackPopupMenu takes screen coordinates, while x and y belong to the window, so the cursor
    // position is read afresh.
    GetCursorPos(&at);
    // A menu resource is a bar, and only a submenu of it can pop up. The choice comes back to this
    // window as WM_COMMAND and is handled in OnCommand.
    if (HMENU popup = GetSubMenu(menu, 0))
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    // Destroying the menu frees its submenus too, so the popup needs no call of its own.
    DestroyMenu(menu);
    return 0;
}

LRESULT RFReportflowCtrl::OnKeyDown(WPARAM key, LPARAM lParam)
{
    RFReportRecord* r = record_;
    if (rfWindowEventOn(r, RF_EVENT_KEY) &&
        rfWindowEvent(r, RF_EVENT_KEY, {static_cast<intptr_t>(key), modifiers()}))
        return 1;
    // The handle is copied because the key's handling may destroy the window; the report is
    // updated only if the window still exists.
    HWND window = window_;
    const LRESULT result = KeyHandler(key, lParam);
    if (IsWindow(window))
        rfUpdateReport(r);
    return result;
}

LRESULT RFReportflowCtrl::KeyHandler(WPARAM key, LPARAM lParam)
{
    RFReportRecord* r = record_;
    if (!viewService_)
        return 0;
    const bool shift = down(VK_SHIFT), ctrl = down(VK_CONTROL), alt = down(VK_MENU);
    switch (static_cast<int>(key)) {
    case VK_RETURN:
        // The host can use up Enter with a non-zero answer; otherwise the key goes on to
        // KeyNavigate like the others below.
        if (rfWindowEvent(r, RF_EVENT_ENTER, {}))
            return 1;
        [[fallthrough]];
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        // On radio buttons the arrows choose the previous or next button.
        if (RFEditService* edit = report_->EditService(); edit &&
            (key == VK_LEFT || key == VK_RIGHT) && !shift && !ctrl && !alt &&
            edit->RadioSelect(key == VK_LEFT ? -1 : -2, key == VK_LEFT ? -1 : -2))
            return 1;
        return viewService_->KeyNavigate(key, lParam, shift, ctrl, alt);
    // Up and Down skip the radio buttons and go straight to navigation, since only Left and Right
    // step between buttons.
    case VK_UP:
    case VK_DOWN:
        return viewService_->KeyNavigate(key, lParam, shift, ctrl, alt);
    case VK_ESCAPE:
        SendMessageW(window_, RF_MSG_RELOAD_EDIT, 0, 0);
        return 0;
    default:
        return 0;
    }
}

LRESULT RFReportflowCtrl::OnChar(WPARAM character, LPARAM lParam)
{
    (void)lParam;
    RFReportRecord* r = record_;
    const auto c = static_cast<WCHAR>(character);
    // A plain character is tried as an accelerator. Accelerator may set systemKeyUsed, which
    // belongs to system keys, so the flag is reset.
    if (c != u' ') {
        const int32_t found = Accelerator(c);
        input_.systemKeyUsed = false;
        return found;
    }
    const int32_t row = r->focus.row;
    const int32_t column = r->focus.column;
    // Column 0 means that no column is current. The space is then reported as a left press at 0,0
    // on the current row, with no object name.
    if (column == 0) {
        rfWindowEvent(r, RF_EVENT_LEFT_DOWN, {0, 0, row >= 0 ? row + 1 : 0, 0});
        return 0;
    }
    // A space steps a check box, or radio buttons to the next button.
    if (RFEditService* edit = report_->EditService())
        return edit->CheckBoxToggle(-1, -1) || edit->RadioSelect(-2, -2);
    return 0;
}

int32_t RFReportflowCtrl::Accelerator(WCHAR character)
{
    RFReportRecord* r = record_;
    // Without rows there is no cell to move to and no row for a button to act on, so accelerators
    // are off.
    if (character == 0 || rfRowCount(r) == 0)
        return 0;
    const WCHAR key = lowered(character);
    // Columns are searched before buttons, so a column wins when both use the same character.
    RFObjectRecord* column = findControl(r, [&](RFObjectRecord* o) {
        return o->type == RF_GOB_COLUMN && lowered(rfColumnRecord(o)->accelerator) == key;
    });
    if (column) {
        if (viewService_)
            viewService_->Navigate(RF_NAV_COLUMN, rfColumnRecord(column)->id);
        input_.systemKeyUsed = true;
        // The key counts as used even when Navigate refuses the move or hits an edge.
        return 1;
    }
    RFObjectRecord* button = findControl(r, [&](RFObjectRecord* o) {
        if (o->type != RF_GOB_BUTTON)
            return false;
        auto* b = reinterpret_cast<RFButtonRecord*>(o);
        return b->text && acceleratorOf(rfCellEvalString(r, b->text)) == key;
    });
    if (!button)
        return 0;
    input_.pressedButton = button;
    // Without a current row the focus row is negative, so the button is taken in row 0.
    SetCurrentButton(button, std::max(r->focus.row, 0));
    RunButtonAction(button);
    input_.pressedButton = nullptr;
    rfInvalidateReport(record_, nullptr, FALSE);
    return 1;
}

LRESULT RFReportflowCtrl::OnSysChar(WPARAM character, LPARAM lParam)
{
    if (Accelerator(static_cast<WCHAR>(character)))
        return 0;
    // Set only while the event and the default handling run, so that code called from them can see
    // which key is being processed.
    input_.systemKey = static_cast<WCHAR>(character);
    LRESULT result = 0;
    // If the host uses the key, DefWindowProcW is not called, so the character opens no menu.
    if (rfWindowEvent(record_, RF_EVENT_SYSTEM_KEY, {static_cast<intptr_t>(character)}))
        input_.systemKeyUsed = true;
    else
        result = DefWindowProcW(window_, WM_SYSCHAR, character, lParam);
    input_.systemKey = 0;
    return result;
}

LRESULT RFReportflowCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    RFReportRecord* r = record_;
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kMenuSaveRowsAs && code == 0) {
        // Pending edit text must be accepted before saving; a negative answer means it was
        // refused, and nothing is saved.
        if (SendMessageW(window_, RF_MSG_ACCEPT_TEXT, 0, 0) < 0)
            return 0;
        const LRESULT result = SendMessageW(window_, RF_MSG_SAVE_AS, 0, 0);
        SetFocus(window_);
        return result;
    }
    if (id == kMenuPrint && code == 0) {
        SendMessageW(window_, RF_MSG_PRINT_DIALOG, 0, 0);
        SetFocus(window_);
        return 0;
    }
    // A choice in a column's drop-down list, or a row made current in its
    // drop-down report, goes into its field.
    if ((code == kListChoice || code == RF_EVENT_ROW_FOCUS || code == RF_EVENT_ROW_SELECTION) &&
        lParam)
        if (RFEditService* edit = report_->EditService())
            edit->ListChosen(reinterpret_cast<HWND>(lParam));
    // Code 2306 from a child moves back one column and 2307 moves forward.
    if (id > 9 && (code == 2306 || code == 2307) && viewService_) {
        const int32_t moved =
            viewService_->Navigate(code == 2306 ? RF_NAV_PREVIOUS_COLUMN : RF_NAV_NEXT_COLUMN, 0);
        // Navigate returns 1 at an edge or on a refused move, and a report without rows has
        // nowhere to go. The host then hears that the focus is leaving the report.
        if ((moved || rfRowCount(r) == 0) && rfWindowEventOn(r, RF_EVENT_TAB_OUT)) {
            rfWindowEvent(r, RF_EVENT_TAB_OUT, {});
            return 1;
        }
        return moved;
    }
    return 0;
}

// Applies a Modify request without leaving a trace in the syntax-modified flag: the flag is read
// first, the request is run, and the old value is written back. Without both hooks nothing is
// applied at all.
void RFReportflowCtrl::ModifyKeepingSyntaxModified(const WCHAR* request)
{
    const RFWindowHooks& hooks = rfWindowHooks();
    if (!hooks.modify || !hooks.describe)
        return;
    RFReportRecord* r = record_;
    WCHAR* before = hooks.describe(r, u"reportflow.syntax.modified");
    if (WCHAR* error = hooks.modify(r, request))
        memFree(r->context, error);
    // A null answer means the old value is unknown, so no restore is tried.
    if (before) {
        std::u16string restore = u"reportflow.syntax.modified=";
        // If the answer was "no", the request sent is "reportflow.syntax.modified=no"; at most 255
        // characters of the answer are used.
        restore.append(std::u16string_view(before).substr(0, 255));
        if (WCHAR* error = hooks.modify(r, restore.c_str()))
            memFree(r->context, error);
        memFree(r->context, before);
    }
}
