/*
 * Turns mouse drags and selection texts into ranges that pair a span of rows with a list of
 * controls, and turns the ranges back into text, cell data and highlighting. A drag runs through
 * SelectionStart, SelectionExtend and SelectionEnd; a text goes through readRanges and
 * rfSelectionSet. Both finish, when controls were selected, in rfSelectionNormalize, which
 * rebuilds the list in report->selection that painting and the text getters walk. Ranges own their
 * control lists but not the control records. Rows count from 0 in ranges and from 1 in texts.
 */
#include "engine/window/cell_selection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/gob.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/window_coords.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"
#include "engine/window/hit_test.h"
#include "engine/window/row_hit_tests.h"
#include "engine/window/view_service.h"
#include "platform/base/ascii_case.h"
#include "platform/display/system_metrics.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "runtime/containers/sh_list.h"
#include "runtime/strings/context_strings.h"

namespace {

// The longest control name and row number a selection text may hold.
constexpr size_t kNameChars = 41;
// Twelve digits fit an int64_t, so the parser can compare a number with the row count before
// narrowing it to int32_t.
constexpr size_t kRowDigits = 12;

// Copies the pointers out first, so a caller may free ranges or replace the list while it loops
// over the result.
std::vector<RFSelectionRange*> rangesOf(ShList* list)
{
    std::vector<RFSelectionRange*> ranges;
    for (void* p = shListFirst(list); p; p = shListNext(list))
        ranges.push_back(static_cast<RFSelectionRange*>(p));
    return ranges;
}

std::vector<RFObjectRecord*> controlsOf(const RFSelectionRange* range)
{
    std::vector<RFObjectRecord*> controls;
    for (void* p = shListFirst(range->controls); p; p = shListNext(range->controls))
        controls.push_back(static_cast<RFObjectRecord*>(p));
    return controls;
}

// Frees the range with the list it owns; the control records in that list stay. The list goes
// first, since its pointer is read from the range.
void freeRange(RFReportRecord* report, RFSelectionRange* range)
{
    shListFree(range->controls);
    memFree(report->context, range);
}

void freeList(RFReportRecord* report, ShList* list)
{
    for (RFSelectionRange* range : rangesOf(list))
        freeRange(report, range);
    shListFree(list);
}

void invalidate(RFReportRecord* report)
{
    if (report->window)
        rfInvalidateReport(report, nullptr, TRUE);
}

WCHAR* newText(RFReportRecord* report, const std::u16string& text)
{
    return osStrDup(report->context, text.c_str(), nullptr);
}

// The control's x for a row, as the painter would place it.
int32_t xForRow(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    RFGob* gob = report->object ? static_cast<RFGob*>(report->object->FindGob(control)) : nullptr;
    if (!gob)
        return 0;
    // The x is asked for at the report's runtimeRow, so the row is set for the call and put back
    // after it. The field holds 16 bits: row 40000 is asked for as 32767.
    const int16_t saved = report->runtimeRow;
    report->runtimeRow = static_cast<int16_t>(std::min<int32_t>(row, INT16_MAX));
    const int32_t x = gob->X(report);
    report->runtimeRow = saved;
    return x;
}

// The cell text of a control in a row.
std::u16string cellText(RFReportRecord* report, RFObjectRecord* control, int32_t row)
{
    if (control->type == RF_GOB_COLUMN)
        return rfColumnDisplayText(report, rfGobRecordAs<RFColumnRecord>(control), row);
    if (control->type != RF_GOB_COMPUTE)
        return {};
    WCHAR* text = nullptr;
    {
        RFEvaluationRowScope at(report, row);
        int32_t color = 0;
        text = rfComputeText(report, rfGobRecordAs<RFComputeRecord>(control), &color);
    }
    std::u16string shown = text ? text : u"";
    memFree(report->context, text);
    return shown;
}

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool isLetter(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isNameChar(WCHAR c) { return isLetter(c) || isDigit(c) || c == u'$' || c == u'_'; }
// What starts a control's name: a letter, or "#" of an unnamed column's
// number as the Describe text writes it.
bool startsName(WCHAR c) { return isLetter(c) || c == u'#'; }

// The control of "#n" at `p` (moved past it): the column's control; null
// when the column has none.
RFObjectRecord* numberedColumn(RFReportRecord* report, const WCHAR*& p)
{
    // For "#7/total" the loop starts past "#", reads 7 and leaves `p` on "/", where the caller
    // looks for the separator. A lone "#" gives null, which refuses the whole text.
    int32_t n = 0;
    size_t digits = 0;
    for (++p; isDigit(*p); ++p) {
        if (++digits > kRowDigits)
            return nullptr;
        n = n * 10 + (*p - u'0');
    }
    RFColumnDef* def = digits ? rfTableColumn(report->table, n) : nullptr;
    auto* control = def ? static_cast<RFObjectRecord*>(def->controls) : nullptr;
    return control && control->type == RF_GOB_COLUMN ? control : nullptr;
}

// Reads the ranges of a selection text into `list`: false when the text is
// refused.
bool readRanges(RFReportRecord* report, const WCHAR* p, ShList* list)
{
    // With ten rows, "2/4/name/#7;6/6/name" gives rows 1 to 3 with two controls and row 5 with
    // one. A range joins `list` as soon as its rows are read, so on false the list may be partly
    // filled and the caller must free it.
    const int32_t rows = rfRowCount(report);
    while (*p) {
        // The first row; blanks inside it are skipped.  A text that ends
        // here drops the unfinished range.
        int64_t first = 0;
        size_t digits = 0;
        for (; *p != u'/'; ++p) {
            if (!*p)
                return true;
            // Blanks are skipped in the first row alone: "1 2/12/name" starts at row 12, while a
            // blank in the last row or after a name refuses the text.
            if (*p == u' ')
                continue;
            if (!isDigit(*p) || ++digits > kRowDigits)
                return false;
            first = first * 10 + (*p - u'0');
        }
        ++p;
        int64_t last = 0;
        digits = 0;
        for (; isDigit(*p); ++p) {
            if (++digits > kRowDigits)
                return false;
            last = last * 10 + (*p - u'0');
        }
        // Both rows must lie between 1 and the row count, so an empty report takes no range, but
        // the first may be larger than the last. A missing first number is still 0 and fails here
        // too.
        if (digits == 0 || first < 1 || first > rows || last < 1 || last > rows || *p != u'/' ||
            !startsName(p[1]))
            return false;
        ++p;
        auto* range = static_cast<RFSelectionRange*>(
            memAlloc(report->context, sizeof(RFSelectionRange), nullptr));
        if (!range)
            return false;
        std::memset(range, 0, sizeof *range);
        range->firstRow = static_cast<int32_t>(first - 1);
        range->lastRow = static_cast<int32_t>(last - 1);
        range->controls = shListCreate(report->context, nullptr);
        // Until the append succeeds nothing else holds the range, so it is freed here; from then
        // on the caller frees it through the list.
        if (!range->controls || !shListAppend(list, range)) {
            freeRange(report, range);
            return false;
        }
        // The control names, each ended by "/", ";" or the end of the text.
        for (;;) {
            RFObjectRecord* control = nullptr;
            if (*p == u'#') {
                control = numberedColumn(report, p);
            } else {
                std::u16string name;
                for (; isNameChar(*p); ++p) {
                    if (name.size() == kNameChars)
                        return false;
                    // Lowered before the lookup, so "Total" and "total" ask FindNamed for the same
                    // name. A 42nd character refuses the text.
                    name += vx::asciiLower(*p);
                }
                RFNamedObject* named = report->object && !name.empty()
                    ? report->object->FindNamed(name.c_str())
                    : nullptr;
                control = named ? named->record : nullptr;
            }
            if (!control || !shListAppend(range->controls, control))
                return false;
            if (!*p)
                return true;
            // A trailing "/" or ";" is accepted, a digit after ";" starts the next range, and a
            // letter or "#" after "/" starts the next control. Anything else is refused, so the
            // "no name" that rfSelectionDescribe writes can't be read back.
            const WCHAR separator = *p++;
            if (!*p && (separator == u'/' || separator == u';'))
                return true;
            if (separator == u';' && isDigit(*p))
                break;
            if (separator != u'/' || !startsName(*p))
                return false;
        }
    }
    return true;
}

}  // namespace

// Rows are written in their stored order, so a drag upwards from row 4 to row 2 gives "4/2".
// Ranges without controls are skipped before the ";" is added, which leaves no stray separator.
WCHAR* rfSelectionDescribe(RFReportRecord* report)
{
    std::u16string text;
    bool firstRange = true;
    for (RFSelectionRange* range : rangesOf(report->selection)) {
        std::vector<RFObjectRecord*> controls = controlsOf(range);
        if (controls.empty())
            continue;
        if (!firstRange)
            text += u';';
        firstRange = false;
        const std::string rows =
            std::to_string(range->firstRow + 1) + "/" + std::to_string(range->lastRow + 1);
        text.append(rows.begin(), rows.end());
        for (RFObjectRecord* control : controls) {
            text += u'/';
            if (control->name) {
                text += control->name;
            } else if (control->type == RF_GOB_COLUMN) {
                const std::string number =
                    "#" + std::to_string(rfGobRecordAs<RFColumnRecord>(control)->id);
                text.append(number.begin(), number.end());
            } else {
                text += u"no name";
            }
        }
    }
    return newText(report, text);
}

// One firstLine flag serves all ranges, so CR LF also parts the last row of one range from the
// first row of the next. A row that lies in two ranges is written for each.
WCHAR* rfSelectionData(RFReportRecord* report)
{
    std::u16string text;
    bool firstLine = true;
    const int32_t rows = rfRowCount(report);
    for (RFSelectionRange* range : rangesOf(report->selection)) {
        std::vector<RFObjectRecord*> controls = controlsOf(range);
        if (controls.empty())
            continue;
        const int32_t from = std::min(range->firstRow, range->lastRow);
        // Cuts off rows past the end: with 5 rows, a range from 3 to 9 writes rows 3 and 4. In an
        // empty report `to` is -1 and the loop doesn't run.
        const int32_t to = std::min(std::max(range->firstRow, range->lastRow), rows - 1);
        for (int32_t row = from; row <= to; ++row) {
            if (!firstLine)
                text += u"\r\n";
            firstLine = false;
            for (size_t i = 0; i < controls.size(); ++i) {
                if (i)
                    text += u'\t';
                text += cellText(report, controls[i], row);
            }
        }
    }
    return newText(report, text);
}

// The new list is read in full before the old one is freed, which is what keeps the current
// selection when the text is refused.
bool rfSelectionSet(RFReportRecord* report, const WCHAR* text)
{
    if (!text || !*text) {
        rfSelectionClear(report);
        return true;
    }
    ShList* list = shListCreate(report->context, nullptr);
    if (!list || !readRanges(report, text, list)) {
        freeList(report, list);
        return false;
    }
    // A text such as "5" ends before its first "/" and so is accepted without yielding a range; it
    // clears the selection.
    if (shListCount(list) == 0) {
        shListFree(list);
        rfSelectionClear(report);
        return true;
    }
    freeList(report, report->selection);
    report->selection = list;
    rfSelectionNormalize(report);
    invalidate(report);
    return true;
}

// The first pass frees empty ranges and merges equal ones into `kept`; the second rebuilds each
// kept range's controls without repeats. The list is replaced and ranges may be freed, so no
// pointer to either may be held across the call.
void rfSelectionNormalize(RFReportRecord* report)
{
    ShList* list = report->selection;
    std::vector<RFSelectionRange*> kept;
    for (RFSelectionRange* range : rangesOf(list)) {
        if (shListCount(range->controls) == 0) {
            freeRange(report, range);
            continue;
        }
        // A range over the same rows as an earlier one gives it its controls.
        const int32_t low = std::min(range->firstRow, range->lastRow);
        // The ends are sorted before comparing, so a range dragged up from 3 to 1 matches one
        // dragged down from 1 to 3. Ranges that merely overlap stay apart.
        const int32_t high = std::max(range->firstRow, range->lastRow);
        auto same = std::find_if(kept.begin(), kept.end(), [&](RFSelectionRange* k) {
            return std::min(k->firstRow, k->lastRow) == low &&
                std::max(k->firstRow, k->lastRow) == high;
        });
        if (same == kept.end()) {
            kept.push_back(range);
            continue;
        }
        // Controls that both ranges hold are now listed twice; the second pass drops the repeats.
        for (RFObjectRecord* control : controlsOf(range))
            shListAppend((*same)->controls, control);
        freeRange(report, range);
    }
    shListFree(list);
    report->selection = nullptr;
    if (kept.empty())
        return;
    report->selection = shListCreate(report->context, nullptr);
    for (RFSelectionRange* range : kept) {
        std::vector<RFObjectRecord*> controls = controlsOf(range);
        std::vector<RFObjectRecord*> unique;
        for (RFObjectRecord* control : controls) {
            if (std::find(unique.begin(), unique.end(), control) == unique.end())
                unique.push_back(control);
        }
        // Each x is worked out once, before the sort. The sort is stable, so controls with the
        // same x keep the order they were added in.
        if (unique.size() > 1) {
            std::vector<std::pair<int32_t, RFObjectRecord*>> byX;
            for (RFObjectRecord* control : unique)
                byX.emplace_back(xForRow(report, control, range->firstRow), control);
            std::stable_sort(byX.begin(), byX.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < byX.size(); ++i)
                unique[i] = byX[i].second;
        }
        shListFree(range->controls);
        range->controls = shListCreate(report->context, nullptr);
        for (RFObjectRecord* control : unique)
            shListAppend(range->controls, control);
        range->rightPane = 0;
        // A range that can't join the new list would have no owner, so it is freed.
        if (!report->selection || !shListAppend(report->selection, range))
            freeRange(report, range);
    }
}

void rfSelectionClear(RFReportRecord* report)
{
    if (!report->selection)
        return;
    freeList(report, report->selection);
    report->selection = nullptr;
    invalidate(report);
}

namespace {

// A client x in report pixels, in the pane the range was started in.
int32_t reportX(const RFReportRecord* report, int16_t rightPane, int32_t x)
{
    // With x 300, the split at 200, a right scroll position of 50 and a frame width of 4, the
    // result is 300 + 50 - 200 - 5 = 145. Without a split the left scroll position applies even
    // when rightPane is set.
    if (rightPane && report->hSplit > 0)
        return x + report->hScrollPosition[1] - report->hSplit -
            GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    return x + report->hScrollPosition[0];
}

// A client y in report pixels of the detail area.
int32_t reportY(const RFReportRecord* report, int32_t y)
{
    // Adding the scroll position ties a point to the content, not the window: y 120 with the
    // detail area's top at 40 and a scroll position of 500 gives 580.
    return y - (report->detail ? report->detail->area.top : 0) + report->vScrollPosition;
}

RFSelectionRange* lastRange(const RFReportRecord* report)
{
    RFSelectionRange* last = nullptr;
    for (RFSelectionRange* range : rangesOf(report->selection))
        last = range;
    return last;
}

// Whether a control of the detail band shows a cell of `row`: a column in
// its slot of the row's line, a computed field in the line's first row,
// and only when it is visible for the row.
bool showsCellOf(RFReportRecord* report, RFObjectRecord* control, int32_t row, int32_t lineFirst)
{
    // In a line that starts at row 4, a column with rowInDetail 1 shows row 5 and a computed field
    // shows row 4.
    const int32_t slot = control->type == RF_GOB_COLUMN ? rfColumnRecord(control)->rowInDetail : 0;
    if (lineFirst + slot != row)
        return false;
    // The visible expression must be evaluated for this row, so the row is set first. A control
    // without an expression counts as visible.
    report->evaluationRow = row;
    return !control->visible || rfCellEvalLong(report, control->visible) != 0;
}

}  // namespace

// Shift alone moves the end of the latest range, Ctrl keeps the ranges and adds one, and a plain
// press starts over. With both keys held, Ctrl wins.
void RFReportView::SelectionStart(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (r->selection && shift && !ctrl) {
        SelectionExtend(x, y);
        return;
    }
    if (!ctrl)
        rfSelectionClear(r);
    if (!r->selection && !(r->selection = shListCreate(r->context, nullptr)))
        return;
    auto* range =
        static_cast<RFSelectionRange*>(memAlloc(r->context, sizeof(RFSelectionRange), nullptr));
    if (!range)
        return;
    std::memset(range, 0, sizeof *range);
    // The pane comes first because reportX needs it. Both corners start at the same point.
    range->rightPane = rfPaneAtX(r, x);
    range->startX = range->currentX = reportX(r, range->rightPane, x);
    range->startY = range->currentY = reportY(r, y);
    int32_t row = rfRowAtY(r, x, y);
    // A press off the rows starts at the first visible row, or at row 0 without output.
    if (row < 0 || row >= rfRowCount(r))
        row = r->output ? std::max(r->output->firstVisibleRow, 0) : 0;
    range->firstRow = range->lastRow = row;
    if (!shListAppend(r->selection, range)) {
        freeRange(r, range);
        return;
    }
    for (RFSelectionRange* each : rangesOf(r->selection))
        each->rightPane = range->rightPane;
    SelectionExtend(x, y);
}

void RFReportView::SelectionExtend(int32_t x, int32_t y)
{
    RFReportRecord* r = Record();
    RFSelectionRange* range = lastRange(r);
    if (!range)
        return;
    // Controls are collected anew on each call, so a shrinking rectangle lets go of those it no
    // longer touches.
    shListFree(range->controls);
    range->controls = shListCreate(r->context, nullptr);
    range->currentX = reportX(r, range->rightPane, x);
    range->currentY = reportY(r, y);
    const int32_t at = rfRowAtY(r, x, y);
    if (at >= 0)
        range->lastRow = at;
    const RECT area{std::min(range->startX, range->currentX),
        std::min(range->startY, range->currentY), std::max(range->startX, range->currentX),
        std::max(range->startY, range->currentY)};
    const int32_t rows = rfRowCount(r);
    const int32_t from = std::max(std::min(range->firstRow, range->lastRow), 0);
    const int32_t to = std::min(std::max(range->firstRow, range->lastRow), rows - 1);
    // A control joins once, as soon as its cell in one of the rows overlaps the rectangle, and
    // then counts as selected in every row of the range.
    std::vector<RFObjectRecord*> touched;
    for (int32_t row = from; range->controls && row <= to; ++row) {
        RFRowPosition position{};
        if (rfGetRowPosition(r, row, &position) < 0)
            continue;
        for (RFObjectRecord* c = r->detail ? r->detail->firstObject : nullptr; c; c = c->next) {
            if ((c->type != RF_GOB_COLUMN && c->type != RF_GOB_COMPUTE) ||
                !showsCellOf(r, c, row, position.firstInLine) ||
                std::find(touched.begin(), touched.end(), c) != touched.end())
                continue;
            RFControlExtent extent{};
            if (!rfControlExtentInRow(r, c, row, &extent))
                continue;
            const RECT cell{extent.x, position.y + extent.y, extent.x + extent.width,
                position.y + extent.y + extent.height};
            if (rfRectsOverlap(&cell, &area) && shListAppend(range->controls, c))
                touched.push_back(c);
        }
    }
    if (r->window) {
        rfRepaintReport(r, FALSE);
    }
}

// An earlier range with controls keeps the selection alive even when the latest drag touched
// nothing; normalizing then drops the empty range.
void RFReportView::SelectionEnd()
{
    RFReportRecord* r = Record();
    bool cells = false;
    for (RFSelectionRange* range : rangesOf(r->selection))
        cells = cells || shListCount(range->controls) > 0;
    if (cells) {
        rfSelectionNormalize(r);
        invalidate(r);
    } else {
        rfSelectionClear(r);
    }
}

int32_t RFReportView::SelectionPaintCell(
    RFPaintContext* paint, RFObjectRecord* control, int32_t row)
{
    RFReportRecord* r = Record();
    for (RFSelectionRange* range : rangesOf(r->selection)) {
        if (row < std::min(range->firstRow, range->lastRow) ||
            row > std::max(range->firstRow, range->lastRow))
            continue;
        std::vector<RFObjectRecord*> controls = controlsOf(range);
        if (std::find(controls.begin(), controls.end(), control) == controls.end())
            continue;
        // The paint context mirrors the device context's mode and colour, so each pair is changed
        // together and the call is skipped when they already match. Opaque mode is needed for the
        // highlight colour to appear behind the text.
        if (paint->backgroundMode != 0) {
            paint->backgroundMode = 0;
            SetBkMode(paint->dc, OPAQUE);
        }
        const auto highlight = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT));
        if (paint->backgroundColor != highlight) {
            paint->backgroundColor = highlight;
            SetBkColor(paint->dc, static_cast<COLORREF>(highlight));
        }
        rfApplyTextColor(r, static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHTTEXT)), paint);
        return 1;
    }
    return 0;
}

void rfFillCellSelectionSlots(RFReportPort& port)
{
    port.selectionText = rfSelectionDescribe;
    port.selectionData = rfSelectionData;
    port.setSelection = rfSelectionSet;
    port.clearSelection = rfSelectionClear;
}
