#pragma once
// RFReportView: the report window's view service.  It maps the bands and
// rows onto the client area: it sets up the window's scroll bars (always
// the range 0 to 10000, the thumb page and position scaled to it) or the
// split-scrolling child bars, answers WM_HSCROLL and WM_VSCROLL, moves the
// current row and column (Navigate, the engine of every keyboard and
// scroll message), and moves the bands' pixels with ScrollDC before it
// paints only what they uncovered.

#include <cstdint>

#include "engine/model/report_services.h"
#include "platform/gdi/gdi.h"

class RFReportflowCtrl;
struct RFReportRecord;

// Navigation codes.
enum RFNavigateCode : int32_t {
    RF_NAV_UP = 1,
    RF_NAV_DOWN = 2,
    RF_NAV_PREVIOUS_COLUMN = 3,
    RF_NAV_NEXT_COLUMN = 4,
    RF_NAV_FIRST_COLUMN = 5,
    RF_NAV_FIRST = 6,
    RF_NAV_LAST_COLUMN = 7,
    RF_NAV_LAST = 8,
    RF_NAV_PAGE_UP = 9,
    RF_NAV_PAGE_DOWN = 10,
    RF_NAV_ROW = 11,
    RF_NAV_COLUMN = 12,
};

// The private scroll code of WM_HSCROLL and WM_VSCROLL: to a pixel offset.
inline constexpr int32_t RF_SB_TO_OFFSET = 1000;
// The scroll bars' range.
inline constexpr int32_t RF_SCROLL_SCALE = 10000;

class RFReportView final : public RFViewService {
public:
    explicit RFReportView(RFReportflow* report) : report_(report) { }

    int32_t HScroll(HWND bar, int32_t position, int32_t code) override;
    int32_t VScroll(HWND bar, int32_t position, int32_t code) override;
    // Messages 1315 to 1319, 1324 to 1327 and 1348 as navigation codes; the
    // first visible row from 1 (0 when there is none).
    int32_t ScrollCommand(int32_t msg, int32_t argument) override;
    int32_t LayoutScrollBars(int32_t value) override;
    void SetHorizontalSplit(int32_t x) override;
    int32_t SplitBarHitTest(int32_t x, int32_t y) override;
    int32_t ScrollToRow(int32_t row) override;
    int32_t SelectionPaintCell(
        RFPaintContext* paint, RFObjectRecord* control, int32_t row) override;

    // The cell selection with the mouse (cell_selection.cpp).  A press in
    // the detail area starts a range: with Shift (and a selection) it
    // extends the last range instead; without Ctrl the selection is cleared
    // first.  Moves with the button down extend the last range to the
    // columns and computed fields its rectangle touches; the release keeps
    // the ranges that touched cells and drops the rest.
    void SelectionStart(int32_t x, int32_t y);
    void SelectionExtend(int32_t x, int32_t y);
    void SelectionEnd();

    // 1 when the move hit an edge or was refused, else 0.
    int32_t Navigate(int32_t code, int32_t argument);
    // Tab, Enter, Page Up, Page Down, End, Home and the arrows.
    int32_t KeyNavigate(WPARAM key, LPARAM lParam, bool shift, bool ctrl, bool alt);
    // Moves the pixels by (dx, dy) in a pane (0 left or only, 1 right) and
    // paints what they uncovered.
    void ScrollBy(int32_t dx, int32_t dy, int32_t pane);
    void DrawSplitDragBar(int32_t x, bool eraseOnly);
    void PaintSplitBar(HDC dc);
    // Makes or destroys the split-scrolling child windows for the style.
    void MakeSplitScrollBars();
    // Replaces the report's style word: the scroll-bar windows are made
    // again when split scrolling or a scroll bar came or went; the window's
    // own bars hide where the style has none (the vertical one also while
    // a split child bar stands in for it); the bars are laid out again.
    void ChangeStyle(uint32_t style);
    void PlaceSplitChildren();
    // The first visible row from 1, 0 when there is none.
    int32_t FirstVisibleRow() const;

    // Print preview: whether the view shows measured preview pages; the
    // page shown (from 0) and the scroll within it; the table put on that
    // page for painting (its rows visible, the report's origin on the
    // sheet).
    bool InPreview() const;
    int32_t PreviewPage() const;
    int32_t PreviewScroll() const;
    void PlacePreviewPage();
    // Shows page `page` (from 0, clamped to the pages) scrolled down by
    // `within` pixels; event 2318 when the page changed.  False when
    // nothing moved.
    bool PreviewGoTo(int32_t page, int32_t within);
    // Navigation codes between preview pages: 1 when nothing moved.
    int32_t PreviewNavigate(int32_t code, int32_t argument);
    int32_t PreviewVScroll(int32_t position, int32_t code);
    // The vertical bar over all preview pages.
    void SetUpPreviewVertical();
    // The pages side by side in print preview: a report wider than the
    // page shows each page's horizontal panels next to each other, as the
    // job prints them one after another (1 outside preview).
    int32_t PreviewPagesAcross() const;
    // The rows of pages that n pages take, at least 1.
    int32_t PreviewRowsOfPages(int32_t n) const;
    // Runs the paint entry once per page across that the view shows: each
    // pass moves the sheet one preview page to the right and the report one
    // panel to the left, clipped to `clip` again, and the view is restored
    // afterwards.
    void PaintPreviewPages(RFPaintContext* context, HRGN clip);

private:
    RFReportRecord* Record() const;
    RFReportflowCtrl* Control() const;
    // Sets the horizontal bar up; true when the view or detail height changed.
    bool SetUpHorizontal();
    void SetUpVertical();
    void SetBar(HWND window, int bar, int32_t page, int32_t range, int32_t offset);
    int32_t VerticalDelta(int32_t code, int32_t position);
    void MakeVisible(int32_t row, int32_t column, int32_t oldFirst);
    void ShowScrollTip(int32_t page);
    void HideScrollTip();

    RFReportflow* report_;
};

// Installs the view service's factory.
void rfRegisterViewService();
