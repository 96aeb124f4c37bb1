/*
 * Loads the child report behind a drop-down column, wraps it in a popup window, and then reads and
 * moves the child's current row. A child that was loaded belongs to the caller until the popup is
 * made, which takes it over; the later functions borrow it. The current row is the child's own
 * focus row, so the popup and the field share one choice without a second copy of it.
 */
#include "engine/edit/drop_down_report.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/data/focus_cell.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/import/drop_child_parts.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "engine/window/window_hooks.h"
#include "platform/window/paint.h"

namespace {

// The popup of a drop-down report: a hidden popup with a border, whose
// report picks rows whole and scrolls while its thumb is tracked.
constexpr DWORD kPopupStyle = WS_POPUP | WS_BORDER | RF_WS_LIVE_SCROLL | RF_WS_DROPCHILD;
constexpr int32_t kDefaultLines = 8;
constexpr int32_t kDefaultExtra = 9;
constexpr int32_t kFrame = 2;

}  // namespace

RFReportRecord* rfLoadDropChild(RFReportRecord* report, const RFColumnRecord* column)
{
    const auto* ddrf = static_cast<const RFDdrfBlock*>(column ? column->styleBlock : nullptr);
    const RFWindowHooks& hooks = rfWindowHooks();
    // A missing style block, name, loader hook or library list ends the search before any library
    // is opened.
    if (!ddrf || !ddrf->name || !*ddrf->name || !hooks.loadLibrary || !report->libraryList)
        return nullptr;
    // Libraries are tried in list order and the first hit wins; an empty slot is passed over
    // without ending the search.
    for (int16_t i = 0; i < report->libraryCount; ++i) {
        const WCHAR* library = report->libraryList[i];
        if (!library)
            continue;
        if (RFReportRecord* child = hooks.loadLibrary(library, ddrf->name, report->trusted != 0))
            return child;
    }
    return nullptr;
}

HWND rfMakeDropChildPopup(RFReportRecord* report, RFReportRecord* child, bool rightToLeft)
{
    if (!child)
        return nullptr;
    HWND popup = rfCreateWindow(nullptr, nullptr, kPopupStyle | (rightToLeft ? RF_WS_RTL : 0), 0, 0,
        0, 0, report->window, nullptr, rfWindowModule(), child);
    // The window would have freed the child, so without a window it must be freed here.
    if (!popup)
        rfFreeReport(child);
    return popup;
}

int32_t rfDropChildCurrent(RFReportRecord* child)
{
    if (!child || rfRowCount(child) == 0)
        return -1;
    // The focus row may lie outside the rows the child has now: row 7 of 5 rows answers 4.
    return std::clamp(child->focus.row, 0, rfRowCount(child) - 1);
}

void rfDropChildGoTo(RFReportRecord* child, int32_t row)
{
    if (!child || row < 0 || row >= rfRowCount(child))
        return;
    rfSetFocusCell(child, row, child->focus.column, 0);
    // The view counts rows from 1, the focus cell from 0.
    if (RFViewService* view = child->object ? child->object->ViewService() : nullptr)
        view->ScrollToRow(row + 1);
    if (child->window)
        InvalidateRect(child->window, nullptr, TRUE);
}

std::u16string rfDropChildRowText(
    RFReportRecord* report, RFColumnRecord* column, RFReportRecord* child, int32_t row)
{
    vx::import::DropDown dropDown = vx::import::dropDownOf(report, &column->head);
    if (!dropDown.ddrf || !child || row < 0 || row >= rfRowCount(child))
        return u"";
    // The caller's child is the one read, whatever child the lookup above filled in.
    dropDown.child = child;
    const vx::import::ChildColumn shown = vx::import::childColumn(dropDown, true);
    std::u16string text;
    if (shown.number < 1 || vx::import::childItemText(child, row, shown, &text) != 0)
        return u"";
    return text;
}

int32_t rfDropChildPopupHeight(
    RFReportRecord* child, const RFColumnRecord* column, int32_t fontHeight)
{
    const auto* ddrf = static_cast<const RFDdrfBlock*>(column->styleBlock);
    // With a 16 pixel font this gives 8 * 16 + 9 = 137 pixels.
    if (!child || !ddrf || ddrf->lines <= 0)
        return kDefaultLines * fontHeight + kDefaultExtra;
    const int32_t rows = std::clamp<int32_t>(rfRowCount(child), 1, ddrf->lines);
    const RFUnitScale scale = rfReportUnitScale(child);
    const auto pixels = [&](const RFBandRecord* band) {
        return band ? rfUnitsToPixelsY(scale, band->height) : 0;
    };
    // A 20 pixel header, no footer, 18 pixel rows, 40 rows and a limit of 5 lines give 20 + 0 + 90
    // + 2 = 112 pixels.
    return pixels(child->header) + pixels(child->footer) + pixels(child->detail) * rows + kFrame;
}
