/*
 * Turns rows and controls into window rectangles, and window points back into rows and controls.
 * Measuring goes through rfControlExtentInRow, whose result controlRectBelow places below a row's
 * top; the point tests compare against those same rectangles, so what is hit agrees with what is
 * measured. Evaluating an expression or measuring sets the report's evaluationRow and leaves it
 * set, so callers can't count on its old value. The row and background tests also leave what they
 * found in the control object's input state, where rows count from 1, while rows here count from
 * 0.
 */
#include "engine/window/row_hit_tests.h"

#include <algorithm>
#include <initializer_list>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/expr/window_coords.h"
#include "engine/layout/label_style.h"
#include "engine/model/report_object.h"
#include "engine/window/hit_test.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/view_geometry.h"
#include "engine/window/window_hooks.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// The kinds of control that point tests in the detail band and the edit field accept; texts, lines
// and the like are not found by them.
bool rowControl(const RFObjectRecord* control)
{
    return control->type == RF_GOB_COLUMN || control->type == RF_GOB_TABLEBLOB ||
        control->type == RF_GOB_INKPIC;
}

// Offsets in report units past any window: the 16-bit clamp ends there.
constexpr int64_t kFarUnits = 1 << 20;

// Keeps a coordinate within 16 bits and symmetric about zero: 40000 becomes 32767 and -40000
// becomes -32767.
LONG clamp16(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -32767, 32767)); }

// Right and bottom edges are outside, so two rectangles that share an edge don't both hold a point
// on it, and an empty rectangle holds none.
bool inside(const RECT& rect, int32_t x, int32_t y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

bool shown(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    // The visibility expression is evaluated for this row, so the row must be set first. A row of
    // -1 is evaluated as row 0.
    report->evaluationRow = std::max(row, 0);
    // A control without a visibility expression counts as shown.
    return !control->visible || rfCellEvalLong(report, control->visible) != 0;
}

// Rows may differ in height: the row after the last visible one can show.
bool rowsVary(const RFReportRecord* report)
{
    return report->groups || (report->detail && report->detail->autosize) ||
        (report->stateB & RF_B_OWN_ROW_HEIGHTS);
}

// The visible row whose rectangle's y range holds y, or -1.
int32_t visibleRowAtY(RFReportRecord* report, int32_t y)
{
    const RFOutputState* output = report->output;
    const int32_t rows = rfRowCount(report);
    if (!output || rows == 0 || output->firstVisibleRow < 0)
        return -1;
    // The stored last visible row may lie past the rows there are now, so it is limited to the
    // last existing one.
    int32_t last = std::min(output->lastVisibleRow, rows - 1);
    if (rowsVary(report))
        last = std::min(last + 1, rows - 1);
    for (int32_t row = output->firstVisibleRow; row <= last; ++row) {
        RECT rect{};
        // A row whose rectangle is empty is passed over and the search goes on.
        if (rfGetRowRect(report, &rect, row) && rect.bottom > rect.top && y >= rect.top &&
            y < rect.bottom)
            return row;
    }
    return -1;
}

// The visible row whose label holds the point, or -1.
int32_t labelRowAt(RFReportRecord* report, int32_t x, int32_t y)
{
    const RFOutputState* output = report->output;
    if (!output || output->firstVisibleRow < 0)
        return -1;
    for (int32_t row = output->firstVisibleRow; row <= output->lastVisibleRow; ++row) {
        RECT rect{};
        // rfGetLabelRect refuses rows past the row count, so the loop needs no limit of its own.
        if (rfGetLabelRect(report, &rect, row) && inside(rect, x, y))
            return row;
    }
    return -1;
}

// A control's window rectangle in a row whose top is given: controls of
// the detail band lie in the row, others in their band's area.
int32_t controlRectBelow(RFReportRecord* report, RECT* rect, int32_t row, RFObjectRecord* control,
    int32_t pane, int32_t rowTop)
{
    RFControlExtent extent{};
    if (!rfControlExtentInRow(report, control, row, &extent))
        return 0;
    // A detail control at y 8 in a row whose top is 120 lands at 128; a control of another band
    // starts from its band's top, whatever the row. The sums are made in 64 bits and clamped
    // afterwards, so they can't overflow.
    const int64_t top = control->band == report->detail
        ? int64_t{rowTop} + extent.y
        : int64_t{control->band ? control->band->area.top : 0} + extent.y;
    const int32_t left = rfToWindowX(report, pane, extent.x, true);
    *rect = RECT{
        left, clamp16(top), clamp16(int64_t{left} + extent.width), clamp16(top + extent.height)};
    return 1;
}

// The focused column's control: the focus-list entry of the current column.
RFColumnRecord* focusedColumn(RFReportRecord* report)
{
    const RFTableRecord* table = report->table;
    const int32_t column = report->focus.column;
    if (!table || !table->tabOrder || column <= 0)
        return nullptr;
    // The focus list is counted from 1, so slot 0 is not read and the last entry is at tabEntries.
    for (int32_t i = 1; i <= table->tabEntries; ++i) {
        RFColumnRecord* c = rfColumnRecord(table->tabOrder[i]);
        if (c && c->id == column)
            return c;
    }
    return nullptr;
}

}  // namespace

int32_t rfGetObjectRect(
    RFReportRecord* report, RECT* rect, int32_t row, RFObjectRecord* control, int32_t pane)
{
    // A null control is let through: it asks for the rectangle of the whole row.
    if (control && !rowControl(control))
        return 0;
    return rfGetControlRect(report, rect, row, control, pane);
}

// Unlike rfGetObjectRect it takes a control of any type. It answers 0 when the row has no
// rectangle, since the control is placed relative to the row's top.
int32_t rfGetControlRect(
    RFReportRecord* report, RECT* rect, int32_t row, RFObjectRecord* control, int32_t pane)
{
    if (!report || !rect)
        return 0;
    RECT rowRect{};
    if (!rfGetRowRect(report, &rowRect, row))
        return 0;
    if (!control) {
        *rect = rowRect;
        return 1;
    }
    return controlRectBelow(report, rect, row, control, pane, rowRect.top);
}

// Gives the part of a cell where the edit field can lie, cut to its pane and clear of foreground
// controls. The caller's rectangle is written on success alone; 0 means no room, no such cell or a
// hidden control.
int32_t rfGetEditRect(
    RFReportRecord* report, RECT* rect, int32_t row, int32_t focusIndex, int32_t visibleOnly)
{
    const RFTableRecord* table = report && rect ? report->table : nullptr;
    const int32_t rows = report ? rfRowCount(report) : 0;
    if (!table || !table->tabOrder || focusIndex < 0 || focusIndex >= table->tabEntries ||
        row < 0 || row >= rows)
        return 0;
    // focusIndex counts from 0 and the focus list from 1.
    RFObjectRecord* control = table->tabOrder[focusIndex + 1];
    if (!control || !rowControl(control))
        return 0;
    const int32_t offset =
        control->type == RF_GOB_COLUMN ? rfColumnRecord(control)->rowInDetail : 0;
    // A column may show a row further on than the line's first. In a line at row 8, a column with
    // offset 2 shows row 10, which doesn't exist in a report of 10 rows.
    if (int64_t{row} + offset >= rows || !shown(report, control, row))
        return 0;
    RECT rowRect{};
    int32_t rowTop = 0;
    if (rfGetRowRect(report, &rowRect, row)) {
        rowTop = rowRect.top;
    } else if (visibleOnly) {
        return 0;
    } else {
        // The row is out of view but the caller accepts that, so its top is worked out from its
        // position in the report and may lie outside the window.
        RFRowPosition position{};
        rfGetRowPosition(report, row, &position);
        rowTop = rfToWindowY(report, report->detail, position.y, false);
    }
    // Without a split there is one pane, 0; otherwise the pane that holds the current item is
    // used.
    const int32_t pane =
        report->hSplit > 0 && report->control ? report->control->Input().focusPane : 0;
    RECT edit{};
    if (!controlRectBelow(report, &edit, row, control, pane, rowTop))
        return 0;
    // The field stays within its pane: the right pane starts past the split
    // bar and ends at the view's edge, the left one ends at the bar.
    if (report->hSplit > 0) {
        const int32_t viewWidth = report->output ? report->output->clientWidth : 0;
        if (pane) {
            edit.right = std::min<LONG>(edit.right, viewWidth);
            // With the split at 200 and a frame width of 4, a field starting at 180 is moved to
            // 200 + 4 * 5 / 4 = 205.
            if (edit.left < report->hSplit)
                edit.left = report->hSplit + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
        } else {
            // With the split at 200, a left pane field from 150 to 260 ends at 200.
            edit.right = std::min<LONG>(edit.right, report->hSplit);
        }
    }
    // Controls of the foreground band lie over the rows: each one over the
    // field cuts it back from the side it covers.
    for (RFObjectRecord* c = report->foreground ? report->foreground->firstObject : nullptr;
         c && edit.left < edit.right; c = c->next) {
        if (!shown(report, c, row))
            continue;
        const RECT over = rfGetBandObjectRect(report, c, 0, row, pane);
        // Controls that merely touch the field's edge don't overlap it and cut nothing.
        if (over.left >= edit.right || edit.left >= over.right || over.top >= edit.bottom ||
            edit.top >= over.bottom)
            continue;
        // For a field from 100 to 300, a control from 80 to 140 moves the left edge to 140, and
        // one from 250 to 320 moves the right edge to 250. One from 180 to 220 leaves 100 to 180;
        // the part to its right is given up. Each cut works on what the earlier ones left.
        if (over.left <= edit.left)
            edit.left = over.right;
        else
            edit.right = over.left;
    }
    if (edit.left >= edit.right || edit.top >= edit.bottom)
        return 0;
    *rect = edit;
    return 1;
}

int32_t rfControlExtentInRow(
    RFReportRecord* report, RFObjectRecord* control, int32_t row, RFControlExtent* extent)
{
    if (!report || !control || !extent || !report->object)
        return 0;
    RFReportflow* object = report->object;
    // Sliding and sizing can depend on the row's data, so the row is set before the measuring
    // calls.
    report->evaluationRow = row;
    // Sliding and autosizing measure texts on the window's DC.
    const vx::gdi::WindowDc dc(GetDC(report->window));
    extent->x = object->GobSlideLeftX(control, dc, row);
    extent->y = object->GobSlideUpY(control, dc, row);
    extent->width = object->GobWidth(control);
    extent->height = object->GobHeight(control, dc, row, 1, 0);
    // A height of 0 is not taken at once: it is asked for again with the fourth argument off.
    if (extent->height == 0)
        extent->height = object->GobHeight(control, dc, row, 0, 0);
    return 1;
}

RFObjectRecord* rfObjectAtPoint(RFReportRecord* report, int32_t row, int32_t x, int32_t y)
{
    if (!report)
        return nullptr;
    const int32_t pane = rfPaneAtX(report, x);
    for (RFObjectRecord* c = report->detail ? report->detail->firstObject : nullptr; c;
         c = c->next) {
        RECT rect{};
        // The tests run from cheap to costly: type, then visibility, then measuring. The first
        // match in the band's list wins, so a later control that overlaps it isn't found.
        if (rowControl(c) && shown(report, c, row) &&
            rfGetObjectRect(report, &rect, row, c, pane) && inside(rect, x, y))
            return c;
    }
    return nullptr;
}

// Labels are placed as a grid from the top left corner of the first visible row, which is why that
// row must have a rectangle. Rows outside the visible range or past the row count give 0.
int32_t rfGetLabelRect(RFReportRecord* report, RECT* rect, int32_t row)
{
    const RFOutputState* output = report && rect ? report->output : nullptr;
    if (!output || output->firstVisibleRow < 0 || row < output->firstVisibleRow ||
        row > output->lastVisibleRow || row >= rfRowCount(report))
        return 0;
    RECT sheet{};
    if (!rfGetRowRect(report, &sheet, output->firstVisibleRow))
        return 0;
    int32_t down = 0;
    int32_t across = 0;
    // The place is counted from the first visible row: with 6 as the first, row 8 is place 2.
    rfLabelPosition(report, row - output->firstVisibleRow, &down, &across);
    const RFUnitScale scale = rfReportUnitScale(report);
    auto offset = [](int32_t places, int32_t step) {
        // The product is made in 64 bits and limited before scaling. Two places across with a
        // label width of 3000 and a spacing of 250 make 6500 units.
        return static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{places} * step, -kFarUnits, kFarUnits));
    };
    const int64_t left = int64_t{sheet.left} +
        rfUnitsToPixelsX(scale, offset(across, report->labelWidth + report->labelColumnsSpacing));
    const int64_t top = int64_t{sheet.top} +
        rfUnitsToPixelsY(scale, offset(down, report->labelHeight + report->labelRowsSpacing));
    // The label is cut at the window's lower edge but doesn't end above its top. In a window 600
    // high, a label 100 high at 580 ends at 600; one at 620 gets bottom 620 and is empty, so no
    // point hits it.
    const int64_t bottom = std::max(top,
        std::min<int64_t>(
            top + rfUnitsToPixelsY(scale, report->labelHeight), output->clientHeight));
    *rect = RECT{clamp16(left), clamp16(top),
        clamp16(left + rfUnitsToPixelsX(scale, report->labelWidth)), clamp16(bottom)};
    return 1;
}

int32_t rfRowAtPoint(RFReportRecord* report, int32_t x, int32_t y, RFObjectRecord** hit)
{
    if (hit)
        *hit = nullptr;
    if (!report)
        return -1;
    const bool labels = report->processing == RF_PROCESSING_LABEL;
    const int32_t row = labels ? labelRowAt(report, x, y) : visibleRowAtY(report, y);
    // A label shows its row through the copies of the detail controls made
    // for its place in the line: they are found in the line's first row.
    RFRowPosition position{};
    // If a line holds rows 6 to 8 and the point is on row 7, the controls are looked up in row 6.
    // Without a position the row itself is used.
    const int32_t line = labels && row >= 0 && rfGetRowPosition(report, row, &position) >= 0
        ? position.firstInLine
        : row;
    RFObjectRecord* control = row >= 0 ? rfObjectAtPoint(report, line, x, y) : nullptr;
    if (hit)
        *hit = control;
    int32_t kept = row;
    // In a line at row 4, a column with offset 1 gives row 5. For labels the row found is already
    // the exact one, so nothing is added.
    if (!labels && control && control->type == RF_GOB_COLUMN)
        kept += rfColumnRecord(control)->rowInDetail;
    if (RFReportflowCtrl* window = report->control) {
        // Stored from 1, so row 0 becomes 1; -1 means the pointer is on no row. Both fields are
        // also written on a miss, which clears what an earlier call left.
        window->Input().pointerRow = kept >= 0 ? kept + 1 : -1;
        window->Input().pointerObject = control;
    }
    return kept;
}

// Finds the cell that a point could make current: a column with a tab stop that is in the focus
// list and not protected. The outputs are optional and written on success alone, so on 0 they keep
// the caller's values.
int32_t rfColumnAtPoint(
    RFReportRecord* report, int32_t x, int32_t y, int32_t* row, int32_t* focusIndex)
{
    if (!report || !report->detail || !report->table || !report->table->tabOrder)
        return 0;
    const int32_t line = visibleRowAtY(report, y);
    RFObjectRecord* control = line >= 0 ? rfObjectAtPoint(report, line, x, y) : nullptr;
    if (!control || control->type != RF_GOB_COLUMN)
        return 0;
    RFColumnRecord* c = rfColumnRecord(control);
    if (c->tabOrder == RF_NO_TAB_STOP)
        return 0;
    const int32_t at = line + c->rowInDetail;
    // The line exists, but the row this column shows may lie past the last one.
    if (at < 0 || at >= rfRowCount(report))
        return 0;
    const RFTableRecord* table = report->table;
    int32_t index = 0;
    for (int32_t i = 1; i <= table->tabEntries && !index; ++i)
        if (table->tabOrder[i] == control)
            index = i;
    if (!index)
        return 0;
    if (c->protect) {
        // Protection is evaluated for the row the column shows, not for the line's first row.
        report->evaluationRow = at;
        const bool focused = at == report->focus.row && c->id == report->focus.column;
        // The cell that is already current still counts as hit when its protection is on.
        if (rfCellEvalLong(report, c->protect) != 0 && !focused)
            return 0;
    }
    if (row)
        *row = at;
    // Back to counting from 0, as rfGetEditRect takes it.
    if (focusIndex)
        *focusIndex = index - 1;
    return 1;
}

RFObjectRecord* rfBackgroundObjectAtPoint(RFReportRecord* report, int32_t x, int32_t y)
{
    if (!report)
        return nullptr;
    // These bands don't belong to a row, so the first visible one stands in for expressions; -1,
    // or no output state, gives row 0.
    const int32_t row = report->output ? std::max(report->output->firstVisibleRow, 0) : 0;
    const int32_t pane = rfPaneAtX(report, x);
    RFObjectRecord* hit = nullptr;
    // The foreground lies over the background, so it is searched first and a hit there ends the
    // search.
    for (RFBandRecord* band : {report->foreground, report->background})
        if (!hit && band)
            hit = rfHitTestObjects(band->firstObject, report, band, x, y, pane, 0, row);
    if (RFReportflowCtrl* window = report->control)
        window->Input().pointerObject = hit;
    return hit;
}

// Null when there is no report, no current column, or the current column isn't in the focus list;
// the three functions below answer 0 or null in the same cases.
RFFontBlock* rfCurrentColumnFont(RFReportRecord* report)
{
    RFColumnRecord* c = report ? focusedColumn(report) : nullptr;
    return c ? c->font : nullptr;
}

uint32_t rfCurrentColumnEditWord(RFReportRecord* report)
{
    RFColumnRecord* c = report ? focusedColumn(report) : nullptr;
    // The column's style as stored; rfCurrentColumnEditStyle passes the same value through
    // rfColumnStyleBit.
    return c ? c->style : 0;
}

uint32_t rfCurrentColumnEditStyle(RFReportRecord* report)
{
    RFColumnRecord* c = report ? focusedColumn(report) : nullptr;
    return c ? rfColumnStyleBit(c->style) : 0;
}

RFValueList* rfCurrentColumnCodeTable(RFReportRecord* report)
{
    RFColumnRecord* c = report ? focusedColumn(report) : nullptr;
    // A focused column was found through the table's focus list, so the table isn't null here. The
    // code table hangs from the column's definition, not from its control.
    RFColumnDef* def = c ? rfTableColumn(report->table, c->id) : nullptr;
    return def ? static_cast<RFValueList*>(def->codeTable) : nullptr;
}
